// The game's door to the Java host: promotion button and popup, banner and interstitial ads,
// multi-touch switch, language code, share sheet. Every call is fire-and-forget, recorded in the
// trace, and does nothing (one log line) when the host or its method is not there.
#pragma once

#include <string>

// Java classes the bridge calls.
inline constexpr const char* kMainActivityClass = "com/orvanta/tindlewick/Tindlewick";
inline constexpr const char* kMainActivitySig = "()Lcom/orvanta/tindlewick/Tindlewick;";
inline constexpr const char* kEngineViewClass = "com/tindlewick/engine/EngineGLSurfaceView";
inline constexpr const char* kEngineActivityClass = "com/tindlewick/engine/EngineActivity";
inline constexpr const char* kAndroidJNIClass = "com/tindlewick/game/AndroidJNI";
inline constexpr const char* kShareFileName = "Image_Save.png";

class demoClass {
 public:
  static void Promotion_ShowMoreButton();
  static void Promotion_HideMoreButton();
  static void Promotion_ShowHomeScreenPopup(bool allow);
  static void setMultiTouchOn(bool on);
  static void Show_Banner();
  static void ShowFullScreenAd();
  static void My_LanguageCodeIs(int index);
  static void Open_Share_Sheet();
  static void getInstance();
  static void Initialize_AdmobBanner();   // nothing to do on this platform
  static void LoadPromotion();            // nothing to do on this platform
};
