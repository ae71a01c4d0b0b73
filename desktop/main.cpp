// The desktop game: the same launch as on the device, in a window or headless.
#include "Startup/AppDelegate.h"
#include "App/SceneRegistry.h"
#include "engine/application.h"

int main(int argc, char** argv) {
  RegisterScreenScenes();
  RegisterLevelScenes();
  AppDelegate app;
  return eng::runApplication(argc, argv, app);
}
