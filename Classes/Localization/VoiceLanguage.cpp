// Spoken sentences in the player's language: the language folder handed to the engine's lookup.
#include "Localization/VoiceLanguage.h"

#include <set>
#include <sstream>

#include "App/Globals.h"
#include "App/LanguageId.h"
#include "engine/texture.h"

namespace {

// The languages of the language popup that have voices of their own (English is the default).
constexpr int kVoicedLanguages[] = {54, 19, 10, 15, 41, 29, 26, 34, 2, 21};

constexpr const char* kVoiceList = "lang/voices.txt";

}  // namespace

std::string VoiceFolderForLanguage(int languageId) {
  for (int id : kVoicedLanguages)
    if (id == languageId) return std::string("lang/") + LanguageCodeTable[id];
  return "";
}

void UseVoicesOfLanguageID() {
  std::set<std::string> names;
  std::istringstream list(eng::FileUtils::get().getString(kVoiceList));
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) names.insert(line);
  // A pack made without other languages has no list: every sentence speaks English, as it should.
  eng::FileUtils::get().setLanguageFolder([] { return VoiceFolderForLanguage(LanguageID); }, std::move(names));
}
