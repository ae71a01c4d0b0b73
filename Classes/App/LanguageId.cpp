/*
 * Turns a language code into its position in one fixed table, and picks the index to show by
 * gathering the stored choice and the device code in one function and judging them in another that
 * uses only its arguments.
 */
#include "App/LanguageId.h"

#include "App/Globals.h"
#include "engine/application.h"
#include "engine/store.h"

// The player's choice is stored as a position, so inserting or reordering codes would change the
// meaning of saved choices.
const char* const LanguageCodeTable[55] = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de",  // 0-10
    "el", "em", "en", "eo", "es", "et", "fa", "fi", "fr", "he", "hi",  // 11-21
    "hr", "hu", "id", "it", "ja", "ka", "kn", "ko", "lt", "lv", "mk",  // 22-32
    "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru", "sk", "sl",  // 33-43
    "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh",  // 44-54
};

int LanguageIndexForCode(const std::string& code) {
  for (int i = 0; i < kLanguageCount; ++i) {
    if (code == LanguageCodeTable[i]) return i;
  }
  return kDefaultLanguageIndex;
}

int getCurrentLanguageID() {
  return LanguageIndexForCode(eng::Application::get().getCurrentLanguageCode());
}

int ChosenLanguageIDFor(bool hasChoice, int stored, const std::string& deviceCode) {
  // The range check keeps a bad index from reaching the table: 54 is accepted, while 55 or the -1
  // read for a missing key falls through to the device code.
  if (hasChoice && stored >= 0 && stored < kLanguageCount) return stored;
  return LanguageIndexForCode(deviceCode);
}

int ChosenLanguageID() {
  auto& store = eng::UserDefault::get();
  return ChosenLanguageIDFor(store.getBoolForKey(keys::IsLocalAppLanguage),
                             store.getIntegerForKey(keys::MyMultiLanguageID, -1),
                             eng::Application::get().getCurrentLanguageCode());
}
