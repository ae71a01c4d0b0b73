// The scenes of the game libraries linked into the JNI library.
#include "App/SceneRegistry.h"
#include "android/jni_entry.h"

void TwRegisterLinkedScenes() {
#ifdef TW_HAVE_SCREENS
  RegisterScreenScenes();
#endif
#ifdef TW_HAVE_LEVELS
  RegisterLevelScenes();
#endif
}
