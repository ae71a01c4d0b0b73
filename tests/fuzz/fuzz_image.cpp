// PNG, JPEG and TIFF decoding: any bytes give pixels of the stated size or a refusal.
#include <cstdlib>

#include "engine/texture.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::DecodedImage img;
  std::string why;
  if (eng::decodeImage(data, size, img, &why)) {
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() != size_t(img.width) * img.height * 4) std::abort();
  } else if (why.empty() || !img.rgba.empty()) {
    std::abort();
  }
  return 0;
}
