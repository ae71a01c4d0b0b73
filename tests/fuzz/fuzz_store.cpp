// The save file: any bytes open as a store (or are set aside as corrupt), read back, and are
// written out again as a valid file.
#include <cstdlib>

#include "engine/store.h"
#include "engine/value.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  const std::string path = fuzz::writeScratch("UserDefault.json", data, size);
  eng::UserDefault& store = eng::UserDefault::get();
  store.open(path);
  for (const char* key : {"MyMultiLanguageID", "IsLocalAppLanguage", "AdScaleRatio", "a", "0", ""}) {
    (void)store.getIntegerForKey(key);
    (void)store.getBoolForKey(key);
    (void)store.getFloatForKey(key);
    (void)store.getStringForKey(key);
  }
  store.setIntegerForKey("fuzz", 1);
  store.flush();
  // What was written must read back as a store, not as a corrupt file.
  std::string text;
  store.open(path);
  if (!store.hasKey("fuzz")) std::abort();
  store.open("");
  return 0;
}
