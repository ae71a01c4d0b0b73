// The screen library's scenes, registered by name for everyone who changes scenes.
#include "Screens/ScreenCommon.h"

#include "App/SceneRegistry.h"
#include "Screens/LevelScreen.h"
#include "Screens/MainScreen.h"

void RegisterScreenScenes() {
  RegisterScene("MainScreen", [] { return MainScreen::scene(); });
  RegisterScene("LevelScreen", [] { return LevelScreen::scene(); });
}
