// Headless scripts: any text parses into commands the driver can play, or names its bad line.
#include <cmath>
#include <cstdlib>

#include "engine/application.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<eng::ScriptCommand> cmds;
  std::string error;
  if (!eng::parseScript(std::string(reinterpret_cast<const char*>(data), size), cmds, &error)) {
    if (error.compare(0, 12, "script line ") != 0 || !cmds.empty()) std::abort();
    return 0;
  }
  for (const auto& c : cmds)
    for (double a : c.args)
      if (!std::isfinite(a)) std::abort();
  return 0;
}
