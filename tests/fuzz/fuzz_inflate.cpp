// base64 and gzip / zlib / raw inflation (embedded particle textures): any input decodes to
// bytes, within the size limit, or to nothing.
#include "engine/value.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  const std::vector<unsigned char> raw(data, data + size);
  (void)eng::inflateMaybe(raw);
  (void)eng::inflateMaybe(eng::base64Decode(std::string(raw.begin(), raw.end())));
  return 0;
}
