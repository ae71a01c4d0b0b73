// Localized strings from "MultiLanguage.plist".
#include "Localization/MultiLanguage.h"

#include <set>

#include "App/LanguageId.h"
#include "App/Globals.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/value.h"

namespace {
// Looks up texts in a table held in the global towerPositions, and remembers which keys have
// already been reported missing so each is logged once per loaded table.
std::set<std::string>& reportedKeys() {
  static std::set<std::string> keys;
  return keys;
}
}  // namespace

void LoadLocalizationTable(const std::string& file) {
  UnloadLocalizationTable();
  towerPositions = new eng::ValueMap(eng::plist::readDictionary(file));
}

void UnloadLocalizationTable() {
  // Deleting null is harmless, so this also works before the first load.
  delete towerPositions;
  towerPositions = nullptr;
  reportedKeys().clear();
}

std::string MultiLanguageString(const std::string& key) {
  LanguageID = ChosenLanguageID();

  if (towerPositions) {
    auto it = towerPositions->find(key);
    // A negative id would turn into a huge index in the size_t cast, so it falls through to the
    // key.
    if (it != towerPositions->end() && LanguageID >= 0) {
      const eng::Value& text = it->second.at(size_t(LanguageID));
      if (text.type() == eng::Value::Type::String) return text.asString();
    }
  }
  // Better the English key on screen than nothing; say so once per key.
  if (reportedKeys().insert(key).second) {
    eng::log("MultiLanguage: no text for \"%s\" in language %d, showing the key", key.c_str(), LanguageID);
  }
  return key;
}
