// Launch sequence, background / foreground handlers and screen classification.
#include "Startup/AppDelegate.h"

#include <string>

#include "App/Globals.h"
#include "Startup/SplashActivity.h"
#include "Bridge/AndroidJNI.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Localization/MultiLanguage.h"
#include "Localization/VoiceLanguage.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/store.h"

ScreenClass ClassifyScreen(float width, float height) {
  ScreenClass c;
  const int w = int(width), h = int(height);
  auto is = [&](int a, int b) { return w == a && h == b; };
  if (w > h) {
    if (is(480, 320) || is(960, 640)) {
      c.isIphone = true;
    } else if (is(568, 320) || is(1136, 640)) {
      c.isIphone5 = true;
      c.I5_Width = 44;
    } else if (is(2208, 1242) || is(1334, 750)) {
      c.isIphone6 = c.isIphone5 = true;
      c.I5_Width = 44;
    }
  } else {
    if (is(320, 480) || is(640, 960)) {
      c.isIphone = true;
    } else if (is(320, 568) || is(640, 1136)) {
      c.isIphone5 = true;
      c.I5_Height = 44;
    } else if (is(1242, 2208) || is(750, 1334)) {
      c.isIphone6 = c.isIphone5 = true;
      c.I5_Height = 44;
    } else if (w == 1536 || h == 2048) {
      // tablets: no flag
    } else if (w <= 1000 && h <= 1000) {
      c.isIphone = true;
    }
  }
  return c;
}

int AppDelegate::getCurrentLanguageID() { return ::getCurrentLanguageID(); }

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

namespace {

// Forgets the skeleton cache entries a previous run listed under "1000", "1001", ...
void ResetSpineCache() {
  auto& store = eng::UserDefault::get();
  const int last = store.getIntegerForKey(keys::SpineResetData, 0);
  for (int n = 1000; n <= last; ++n) {
    const std::string entry = store.getStringForKey(std::to_string(n), "");
    eng::logDebug("%s", entry.c_str());
    StoreBool(SpineDataFlagKey(entry), false);
  }
  StoreInt(keys::SpineIndex, 1);
  StoreBool(keys::IsAppOpenFirsTime_Spine, false);
  StoreInt(keys::SpineResetData, 1000);
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
  auto& director = eng::Director::get();
  auto& store = eng::UserDefault::get();

  // 1. analytics tracker
  GoogleAnalytics::setTrackerWithTrackingId(TrackingId());

  // 2. the GL view is attached by the run loop before launch; 3. classify the window
  const eng::Size frame = director.getFrameSize();
  const ScreenClass sc = ClassifyScreen(frame.width, frame.height);
  isIphone = sc.isIphone;
  isIphone5 = sc.isIphone5;
  isIphone6 = sc.isIphone6;
  I5_Width = sc.I5_Width;
  I5_Height = sc.I5_Height;

  // 4-5. the 768 x 1024 design canvas, stretched to the window
  My_ScreenSize = eng::Size(768, 1024);
  director.setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);

  // 6. skeleton cache keys
  ResetSpineCache();

  // 7. menu music, muted until the main screen raises it
  auto& audio = eng::AudioEngine::get();
  audio.playBackgroundMusic("MAIN SCREEN.mp3", true);
  audio.setBackgroundMusicVolume(0);

  // 8. language: the player's choice wins over the device
  LanguageID = ChosenLanguageID();
  if (store.getBoolForKey(keys::IsLocalAppLanguage) &&
      store.getIntegerForKey(keys::MyMultiLanguageID, -1) != LanguageID) {
    eng::log("Language: stored language %d is not one of the %d; using the device language",
             store.getIntegerForKey(keys::MyMultiLanguageID, -1), kLanguageCount);
  }
  demoClass::My_LanguageCodeIs(LanguageID);

  // 9-10
  director.setDisplayStats(false);
  StoreFloat(keys::AdScaleRatio, 1.0f);

  // 11. every level is open from the first launch; level 1 always is
  if (!store.getBoolForKey(keys::isLaunchFirstTime, false)) {
    StoreBoolNoFlush(keys::isLaunchFirstTime, true);
    for (int n = 1; n <= 10; ++n) StoreBool(LevelEnableKey(n), true);
  }
  StoreBool(LevelEnableKey(1), true);

  // 12. texts
  LoadLocalizationTable("MultiLanguage.plist");
  UseVoicesOfLanguageID();   // and sentences spoken in the chosen language

  // 13-14
  director.setAnimationInterval(1.0 / 60.0);
  isIphone5 = true;
  I5_Height = 44;
  BTN_SCALE_X = 1.26f;
  BTN_SCALE_Y = 0.74f;

  // 15. values the host side reads
  StoreFloat(keys::Scale_Ratio, 1.0f);
  StoreBool(keys::Ad_Gravity_Bottom, true);
  StoreFloat(keys::AdScaleRatio, 1.0f);

  // 16
  GoogleAnalytics::setTrackerWithTrackingId(TrackingId());

  // The host's banner callback may come from its own thread; its value is picked up each frame.
  InstallBannerHandover();

  // 17. first scene
  director.runWithScene(SplashActivity::scene());

  // 18
  demoClass::Initialize_AdmobBanner();
  demoClass::LoadPromotion();
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  eng::Director::get().stopAnimation();
  auto& audio = eng::AudioEngine::get();
  audio.setBackgroundMusicVolume(0);   // muted, not paused: the music keeps its place
  audio.setEffectsVolume(0);
  audio.pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
  eng::Director::get().startAnimation();
  auto& audio = eng::AudioEngine::get();
  if (isPlayBackground) audio.setBackgroundMusicVolume(1);
  if (isPlaySFX) audio.setEffectsVolume(1);
  audio.resumeAllEffects();
}
