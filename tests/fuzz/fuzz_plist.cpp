// Property lists (XML): any text gives a value tree or an empty one with a reason.
#include "engine/value.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  eng::Value v = eng::plist::parse(text, &error);
  // Walk what came out the way readers do: numbers, strings, nested lookups.
  if (v.type() == eng::Value::Type::Dict) {
    for (const auto& [key, value] : v.asDict()) {
      (void)value.asInt();
      (void)value.asFloat();
      (void)value.asString();
    }
  }
  return 0;
}
