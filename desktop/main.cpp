// The desktop game: the same launch as on the device, in a window or headless.
#include "App/AppDelegate.h"
#include "App/SceneRegistry.h"
#include "engine/application.h"

int main(int argc, char** argv) {
#ifdef TW_HAVE_SCREENS
  RegisterScreenScenes();
#endif
#ifdef TW_HAVE_LEVELS
  RegisterLevelScenes();
#endif
  AppDelegate app;
  return eng::runApplication(argc, argv, app);
}
