// The language index: a position in the table of two-letter language codes, for the device's
// language and for the player's stored choice.
#pragma once

#include <string>

// The 55 two-letter language codes; a language index is a position in this table.
extern const char* const LanguageCodeTable[55];
inline constexpr int kLanguageCount = 55;
inline constexpr int kDefaultLanguageIndex = 13;   // "en", for codes not in the table

// Index of the code in LanguageCodeTable (exact, case-sensitive), or 13.
int LanguageIndexForCode(const std::string& code);

// The device language's index: the platform's language code looked up in LanguageCodeTable.
int getCurrentLanguageID();

// The language to show: the player's stored choice when it is an index of LanguageCodeTable,
// else (no choice, or a damaged or edited store) the device language.
int ChosenLanguageID();

// The same choice from given values: `hasChoice` and `stored` as the store holds them
// (IsLocalAppLanguage, MyMultiLanguageID), `deviceCode` the device's language code. For a host
// that decides before the game starts which language's files it needs.
int ChosenLanguageIDFor(bool hasChoice, int stored, const std::string& deviceCode);
