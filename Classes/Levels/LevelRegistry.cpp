// Registers the level scenes with the scene registry, so the level map and the settings panel
// can build them by name.
#include "App/SceneRegistry.h"
#include "Levels/Phase1.h"
#include "Levels/Phase2.h"
#include "Levels/Phase3.h"
#include "Levels/Phase4.h"
#include "Levels/Phase5.h"
#include "Levels/Phase6.h"
#include "Levels/Phase7.h"
#include "Levels/Phase8.h"
#include "Levels/Phase9.h"
#include "Levels/Phase10.h"
#include "Levels/Phase11.h"

void RegisterLevelScenes() {
  RegisterScene("Phase1", [] { return Phase1::scene(); });
  RegisterScene("Phase2", [] { return Phase2::scene(); });
  RegisterScene("Phase3", [] { return Phase3::scene(); });
  RegisterScene("Phase4", [] { return Phase4::scene(); });
  RegisterScene("Phase5", [] { return Phase5::scene(); });
  RegisterScene("Phase6", [] { return Phase6::scene(); });
  RegisterScene("Phase7", [] { return Phase7::scene(); });
  RegisterScene("Phase8", [] { return Phase8::scene(); });
  RegisterScene("Phase9", [] { return Phase9::scene(); });
  RegisterScene("Phase10", [] { return Phase10::scene(); });
  RegisterScene("Phase11", [] { return Phase11::scene(); });
}
