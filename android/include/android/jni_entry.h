// Entry points of the game library for the Java host (exported C symbols).
#pragma once

#include <jni.h>

extern "C" {
// Load hook: hands the VM to the engine; returns JNI_VERSION_1_4.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
// Where the player's data (the store, the shared picture) lives; before the first surface. Without
// it the desktop's default data folder is used.
JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeSetDataDir(JNIEnv* env, jclass cls,
                                                                                jstring dir);
// Surface ready (each time the host's GL surface is created): the first call launches the game.
JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass cls,
                                                                           jint width, jint height);
JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeRender(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeOnPause(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_tindlewick_engine_EngineRenderer_nativeOnResume(JNIEnv* env, jclass cls);
}

// Registers the scenes of the game libraries linked into this library (defined next to the
// library's own sources, so that a test linking the entry points can bring its own).
void TwRegisterLinkedScenes();

// True once the first surface launched the game.
bool TwJniAppLaunched();
