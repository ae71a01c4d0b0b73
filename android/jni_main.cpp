// Entry points of the game library as the Java host loads and drives it: the load hook, the
// surface-ready hook of the engine's renderer, and the frame / pause / resume calls.
#include <jni.h>

#include "Startup/AppDelegate.h"
#include "android/jni_entry.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/jni_helper.h"
#include "engine/notification.h"

#include <string>

namespace {
AppDelegate* g_app = nullptr;
std::string g_dataDir;   // the player's data folder, as the host names it
}  // namespace

bool TwJniAppLaunched() { return g_app != nullptr; }

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  eng::JniHelper::setJavaVM(vm);
  return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeSetDataDir(JNIEnv*, jclass, jstring dir) {
  g_dataDir = eng::JniHelper::jstring2string(dir);
}

JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeInit(JNIEnv*, jclass, jint w, jint h) {
  if (!g_app) {
    // First surface: the engine comes up at the surface's size and the game launches.
    eng::RunOptions options;
    options.headless = true;
    options.windowW = w;
    options.windowH = h;
    // Never a scratch folder: the store must survive from one launch to the next.
    options.dataDir = g_dataDir.empty() ? eng::defaultDataDir() : g_dataDir;
    eng::Driver::setUpHeadless(options);
    eng::Director::get().setFrameSize(float(w), float(h));
    TwRegisterLinkedScenes();
    g_app = new AppDelegate();
    eng::Driver::launch(*g_app);
    return;
  }
  // The surface was re-created (back from the background): GL state is rebuilt lazily by the
  // renderer; tell the game and restore the director's defaults.
  eng::NotificationCenter::get().postNotification("event_come_to_foreground", nullptr);
  eng::Director::get().setGLDefaultValues();
}

JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeRender(JNIEnv*, jclass) {
  if (g_app) eng::Director::get().mainLoop(float(eng::Director::get().getAnimationInterval()));
}

JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeOnPause(JNIEnv*, jclass) {
  if (g_app) eng::Application::get().enterBackground();
}

JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeOnResume(JNIEnv*, jclass) {
  if (g_app) eng::Application::get().enterForeground();
}

}  // extern "C"
