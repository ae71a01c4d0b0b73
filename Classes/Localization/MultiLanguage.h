// Localized texts: a sentence looked up by its English key in "MultiLanguage.plist", in the
// language the player chose or, failing that, the device's.
#pragma once

#include <string>

// Refreshes LanguageID (device language, then the stored choice if any) and returns element
// LanguageID of the key's array. A key the table lacks, or an array too short, gives the key
// itself (and one log line per key).
std::string MultiLanguageString(const std::string& key);

// Loads the table into towerPositions (replacing any earlier one); a missing or broken file
// leaves it empty.
void LoadLocalizationTable(const std::string& file = "MultiLanguage.plist");
void UnloadLocalizationTable();
