// The two callbacks the Java host makes into the game (static natives of
// com.tindlewick.game.AndroidJNI) and the hand-over of the banner value to the main thread.
#pragma once

#include <string>

#if TW_HAVE_JNI
#include <jni.h>

extern "C" {
// AndroidJNI.ScaleMyView(String): the host's banner allowance, one less than the percent wanted.
JNIEXPORT void JNICALL Java_com_tindlewick_game_AndroidJNI_ScaleMyView(JNIEnv* env, jclass cls,
                                                                      jstring text);
// AndroidJNI.saveShareCallback(): the share sheet is done.
JNIEXPORT void JNICALL Java_com_tindlewick_game_AndroidJNI_saveShareCallback(JNIEnv* env, jclass cls);
}
#endif

// Decimal text to int the usual way (leading blanks, optional sign, digits up to the first
// non-digit, none = 0), saturating at the int range instead of overflowing.
int ParseBannerNumber(const char* text);

// The callback's work, from any thread: logs "<n> View Scale" and leaves n + 1 pending for the
// main thread.
void OnScaleMyView(const char* text);
void OnSaveShareCallback();

// Main thread: moves a pending banner value into ScalePixels and sets IsScaleWithAnimation.
// Returns true when there was one. Runs at the start of every frame once installed.
bool ApplyPendingBannerScale();
void InstallBannerHandover();
bool HasPendingBannerScale();
