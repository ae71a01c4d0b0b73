// Atlas text: any input gives pages and regions with finite texture coordinates, or null.
#include <cmath>
#include <cstdlib>

#include "fuzz_util.h"
#include "spine/atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  auto atlas = spine::Atlas::parse(std::string(reinterpret_cast<const char*>(data), size), "", nullptr, "fuzz.atlas");
  if (!atlas) return 0;
  for (const auto& r : atlas->regions())
    if (!std::isfinite(r->u) || !std::isfinite(r->v) || !std::isfinite(r->u2) || !std::isfinite(r->v2)) std::abort();
  return 0;
}
