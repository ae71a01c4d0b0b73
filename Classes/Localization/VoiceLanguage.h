// Spoken sentences in the player's language. The pack keeps each language's voices in a folder of
// its own under the English file names ("lang/fr/GOOD JOB .mp3"); the engine's file lookup tries
// the folder of the current LanguageID first and falls back to the English file, so the game
// keeps naming every sound as before.
#pragma once

#include <string>

// The pack folder of a language's voices ("lang/fr"), or "" for English and for every language
// without voices of its own (they hear English, as they read the English story).
std::string VoiceFolderForLanguage(int languageId);

// Makes every sentence from here on speak LanguageID's language, following it as it changes.
// Reads the pack's list of the sentences that come in languages ("lang/voices.txt"); a pack
// without one speaks English. A listed sentence missing from the language's folder is spoken in
// English, with one log line.
void UseVoicesOfLanguageID();
