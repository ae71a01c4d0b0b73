// The scenes of the game libraries linked into the JNI library.
#include "App/SceneRegistry.h"
#include "android/jni_entry.h"

void TwRegisterLinkedScenes() {
  RegisterScreenScenes();
  RegisterLevelScenes();
}
