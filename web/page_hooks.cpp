// What the page asks the game before and while it runs: which pack folder holds the voices of the
// language the game speaks, so the page fetches that language's voices and no other's.
#include <emscripten/emscripten.h>

#include <string>

#include "App/LanguageId.h"
#include "Localization/VoiceLanguage.h"
#include "engine/application.h"

// The voice folder ("lang/ko", or "" for the voices of the pack itself) of the language the game
// speaks with this save: `hasChoice` and `stored` are the save's IsLocalAppLanguage and
// MyMultiLanguageID (0 and -1 without a save); no choice means the browser's language, as at launch.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tw_voice_folder(int hasChoice, int stored) {
  static std::string folder;
  folder = VoiceFolderForLanguage(ChosenLanguageIDFor(hasChoice != 0, stored, eng::languageFromEnvironment()));
  return folder.c_str();
}
