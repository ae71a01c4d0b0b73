// Launch: screen classification, the launch's order of store writes and bridge calls, the skeleton
// cache reset, level keys, the stored language, background / foreground, the splash.
#include "Startup/AppDelegate.h"
#include "Startup/SplashActivity.h"
#include "Bridge/GoogleAnalytics.h"
#include "engine/director.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Runs the app's launch on a headless engine and checks what it leaves behind. ShellTest has
// already started an engine with device language "en" and an empty store, so a test calls Launch()
// and then reads globals, the event trace, the audio records and the scene tree. Restart() builds
// a new engine on the same data folder and resets the globals, which is how a test plays a second
// launch. Values meant for that launch are flushed to the store first.
class LaunchTest : public ShellTest {
 protected:
  // ASSERT_TRUE returns from this helper only, so after a failed launch the calling test still
  // runs its remaining lines.
  void Launch() { ASSERT_TRUE(eng::Driver::launch(app_)); }
  AppDelegate app_;
};

struct WindowCase {
  int w, h;
  bool iphone, iphone6;
  // Expected I5_Width: 44 for the two long landscape phone sizes, 0 in the other rows.
  int i5Width;
};

TEST_F(LaunchTest, WindowSizesSetTheDeviceFlags) {
  const WindowCase cases[] = {
      {1080, 1920, false, false, 0},  // big phone: no flag
      {480, 800, true, false, 0},     // small portrait
      {320, 480, true, false, 0},
      {640, 1136, false, false, 0},   // tall phone: isIphone5 (always true after launch)
      {750, 1334, false, true, 0},
      {1536, 2048, false, false, 0},  // tablet
      {1536, 900, false, false, 0},   // width 1536 wins over the small-screen rule
      {1136, 640, false, false, 44},  // landscape tall phone
      {2208, 1242, false, true, 44},
      {960, 640, true, false, 0},
      {1024, 768, false, false, 0},   // other landscape
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The window size is an option of engine start, so each row needs a new engine. The reset of
    // the globals also keeps one row's flags out of the next.
    Restart("en", c.w, c.h);
    Launch();
    EXPECT_EQ(isIphone, c.iphone);
    EXPECT_EQ(isIphone6, c.iphone6);
    EXPECT_EQ(I5_Width, c.i5Width);
    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(I5_Height, 44);
  }
}

// Calls ClassifyScreen directly, without a launch, to see its own answer. For 1080 x 1920
// isIphone5 is false here, yet true once the launch has run.
TEST_F(LaunchTest, ClassificationBeforeTheLaunchOverrides) {
  EXPECT_TRUE(ClassifyScreen(640, 1136).isIphone5);
  EXPECT_EQ(ClassifyScreen(640, 1136).I5_Height, 44);
  EXPECT_EQ(ClassifyScreen(1242, 2208).I5_Height, 44);
  EXPECT_FALSE(ClassifyScreen(1080, 1920).isIphone5);
  EXPECT_TRUE(ClassifyScreen(568, 320).isIphone5);
  // The landscape tall phone gets the flag but no height value, unlike 640 x 1136, which gets 44.
  EXPECT_EQ(ClassifyScreen(568, 320).I5_Height, 0);
}

TEST_F(LaunchTest, FirstLaunchWritesAndCallsInOrder) {
  Launch();
  // Both event types go into one list because the order between store writes and bridge calls
  // matters too; two separate lists would not show it.
  std::vector<std::string> calls;
  for (auto& e : eng::Trace::get().events()) {
    // A call without an argument leaves a trailing space, which is why some expected strings below
    // end in one.
    if (e.type == "bridge") calls.push_back("bridge " + e.get("name") + " " + e.get("arg"));
    if (e.type == "store") calls.push_back("store " + e.get("key") + " " + e.get("value"));
  }
  std::vector<std::string> expected = {
      std::string("bridge setTrackerWithTrackingId ") + TrackingId(),
      "store SpineIndex 1",
      "store IsAppOpenFirsTime_Spine false",
      "store SpineResetData 1000",
      "bridge My_LanguageCodeIs 13",
      "store AdScaleRatio 1.0",
      "store isLaunchFirstTime true",
  };
  // The first launch seeds levels 1 to 10. Level 1 then appears a second time, from the write that
  // each launch makes.
  for (int n = 1; n <= 10; ++n) expected.push_back("store isLevelEnableForPlay_" + std::to_string(n) + " true");
  for (const char* s : {"store isLevelEnableForPlay_1 true", "store Scale_Ratio 1.0",
                        "store Ad_Gravity_Bottom true", "store AdScaleRatio 1.0"})
    expected.push_back(s);
  expected.push_back(std::string("bridge setTrackerWithTrackingId ") + TrackingId());
  for (const char* s : {"bridge Promotion_HideMoreButton ", "bridge Initialize_AdmobBanner ",
                        "bridge LoadPromotion "})
    expected.push_back(s);
  EXPECT_EQ(calls, expected);

  auto& d = eng::Director::get();
  // No window size was given, and the launch ends up with a canvas of 768 x 1024.
  EXPECT_EQ(My_ScreenSize, eng::Size(768, 1024));
  EXPECT_FLOAT_EQ(POSX, 1.0f);
  EXPECT_FLOAT_EQ(POSY, 1.0f);
  EXPECT_EQ(d.getWinSize(), eng::Size(768, 1024));
  EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60.0);
  EXPECT_FALSE(d.isDisplayStats());
  EXPECT_FLOAT_EQ(BTN_SCALE_X, 1.26f);
  EXPECT_FLOAT_EQ(BTN_SCALE_Y, 0.74f);
  auto music = Sounds("music");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].file, "MAIN SCREEN.mp3");
  EXPECT_TRUE(music[0].loop);
  // The music has been started but is silent at this point, so a test about volume has to raise it
  // first.
  EXPECT_FLOAT_EQ(eng::AudioEngine::get().getBackgroundMusicVolume(), 0.0f);
  ASSERT_NE(towerPositions, nullptr);
  EXPECT_EQ(towerPositions->count("Congratulation"), 1u);
}

TEST_F(LaunchTest, SkeletonCacheResetReadsTheStoredRange) {
  // Collects the written keys that begin with the prefix; rfind with position 0 can match only at
  // the start of the string.
  auto flagWrites = [] {
    std::vector<std::string> out;
    for (auto& k : StoreKeys())
      if (k.rfind("SpineDataFlag_", 0) == 0) out.push_back(k);
    return out;
  };
  Launch();
  EXPECT_TRUE(flagWrites().empty());   // first launch: "SpineResetData" absent, nothing read

  // The first launch stored 1000 under "SpineResetData", so the relaunch reads key "1000", logs
  // "hero" and writes SpineDataFlag_hero. Key "1001" lies beyond the range.
  eng::UserDefault::get().setStringForKey("1000", "hero");
  eng::UserDefault::get().setStringForKey("1001", "never read");
  eng::UserDefault::get().flush();
  std::vector<std::string> logged;
  Restart("en");
  eng::setLogSink([&](const std::string& l) { logged.push_back(l); });
  Launch();
  EXPECT_EQ(flagWrites(), std::vector<std::string>{"SpineDataFlag_hero"});
  EXPECT_NE(std::find(logged.begin(), logged.end(), "hero"), logged.end());
  // The default is true, so false can come only from a stored value; a missing key would fail
  // here.
  EXPECT_FALSE(eng::UserDefault::get().getBoolForKey("SpineDataFlag_hero", true));
  EXPECT_EQ(eng::UserDefault::get().getIntegerForKey("SpineResetData"), 1000);
}

TEST_F(LaunchTest, LevelKeysAreSeededOnceAndLevelOneAlways) {
  Launch();
  auto& store = eng::UserDefault::get();
  for (int n = 1; n <= 10; ++n) EXPECT_TRUE(store.getBoolForKey(LevelEnableKey(n))) << n;
  // Two gaps tell the two rules apart: the relaunch must fill level 1 again but leave level 5
  // missing.
  store.deleteValueForKey(LevelEnableKey(5));
  store.deleteValueForKey(LevelEnableKey(1));
  store.flush();

  Restart("en");
  Launch();
  auto& again = eng::UserDefault::get();
  // hasKey is used because a bool read cannot tell a missing key from a stored false.
  EXPECT_FALSE(again.hasKey(LevelEnableKey(5)));
  EXPECT_TRUE(again.getBoolForKey(LevelEnableKey(1)));
  EXPECT_TRUE(again.getBoolForKey(LevelEnableKey(10)));
}

TEST_F(LaunchTest, StoredLanguageChoiceOverridesTheDevice) {
  eng::UserDefault::get().setBoolForKey("IsLocalAppLanguage", true);
  eng::UserDefault::get().setIntegerForKey("MyMultiLanguageID", 19);
  eng::UserDefault::get().flush();
  // "ko" alone would give 29, so 19 below can come only from the store.
  Restart("ko");
  Launch();
  EXPECT_EQ(LanguageID, 19);
  auto calls = Events("bridge");
  auto it = std::find_if(calls.begin(), calls.end(), [](auto& e) { return e.get("name") == "My_LanguageCodeIs"; });
  ASSERT_NE(it, calls.end());
  EXPECT_EQ(it->get("arg"), "19");
}

TEST_F(LaunchTest, AStoredLanguageOutsideTheTableIsUnsetAndTheDeviceLanguageShows) {
  // Damaged or edited store files: the choice flag is on, the index is not one of the 55.
  const char* stored[] = {"99", "-5", "18446744073709551615", "55"};
  // Valid indexes run from 0 to 54. The list tries the first one past the end, one far past it, a
  // negative one, and 2^64 - 1, which does not fit a signed 64-bit integer.
  for (const char* index : stored) {
    SCOPED_TRACE(index);
    // Restart() is split in two here, because the file has to be written after the old engine is
    // gone and before the new one starts.
    eng::Driver::tearDown();
    WriteFile(dataDir_ + "/UserDefault.json",
              std::string("{\"IsLocalAppLanguage\": true, \"MyMultiLanguageID\": ") + index + "}");
    std::vector<std::string> lines;
    Start("ko");
    eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    Launch();
    EXPECT_EQ(LanguageID, 29);   // "ko"
    auto calls = Events("bridge");
    auto it = std::find_if(calls.begin(), calls.end(), [](auto& e) { return e.get("name") == "My_LanguageCodeIs"; });
    ASSERT_NE(it, calls.end());
    EXPECT_EQ(it->get("arg"), "29");
    // Counted before the text lookup below, so the single report is the launch's own.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("stored language") != std::string::npos; }),
              1);
    EXPECT_EQ(MultiLanguageString("Are you sure you want to quit"), "quit-29");
    // The sink refers to this round's lines, so it must be removed before they go out of scope.
    eng::setLogSink({});
  }
}

TEST_F(LaunchTest, BackgroundMutesAndForegroundRestoresBySwitch) {
  struct Case { bool music, sfx; };
  for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sfx));
    Restart("en");
    Launch();
    auto& audio = eng::AudioEngine::get();
    // The launch leaves the music at volume 0; without this line the mute could not be seen.
    audio.setBackgroundMusicVolume(1);
    isPlayBackground = c.music;
    isPlaySFX = c.sfx;

    eng::Application::get().enterBackground();
    EXPECT_FALSE(eng::Director::get().isAnimating());
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0);
    EXPECT_EQ(Sounds("pauseAll").size(), 1u);
    EXPECT_TRUE(Sounds("pauseMusic").empty());   // muted, keeps its place
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    eng::Application::get().enterForeground();
    EXPECT_TRUE(eng::Director::get().isAnimating());
    // Each volume comes back by its own switch: with music off and effects on, the result is 0 and
    // 1.
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.music ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.sfx ? 1.0f : 0.0f);
    EXPECT_EQ(Sounds("resumeAll").size(), 1u);
  }
}

TEST_F(LaunchTest, SplashLeadsToTheMainScreenAfterAFifthOfASecond) {
  Launch();
  eng::Driver::step(1);
  auto* splash = dynamic_cast<SplashActivity*>(eng::Driver::findByClass("SplashActivity"));
  ASSERT_NE(splash, nullptr);
  ASSERT_NE(splash->getSplashSprite(), nullptr);
  EXPECT_EQ(splash->getSplashSprite()->getPosition(), eng::Vec2(384, 512));
  EXPECT_FLOAT_EQ(splash->getSplashSprite()->getScaleX(), 1);
  EXPECT_FLOAT_EQ(splash->getSplashSprite()->getScaleY(), 1);
  EXPECT_FALSE(splash->isKeypadEnabled());

  eng::Driver::tap(100, 100);   // touches do not skip it
  // 0.15 s is still short of the 0.2 s delay; the further 0.1 s below brings the total to at least
  // 0.25 s, past the change.
  eng::Driver::advance(0.15);
  EXPECT_NE(eng::Driver::findByClass("SplashActivity"), nullptr);
  eng::Driver::advance(0.1);
  EXPECT_NE(eng::Driver::findByClass("MainScreen"), nullptr);
  auto scenes = Events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].get("name"), "SplashActivity");
  EXPECT_EQ(scenes[1].get("name"), "MainScreen");
  EXPECT_NEAR(scenes[1].t, 0.2, 0.05);
}

TEST_F(LaunchTest, SplashPictureFollowsTheWindowShape) {
  struct Case { int w, h; bool sprite; float sx, sy; };
  // A square window gets no picture. For 1536 x 2048 the scale is 2, as 1536 / 768 and 2048 / 1024
  // both give 2.
  for (Case c : {Case{800, 800, false, 0, 0}, Case{1024, 768, true, 1, 1}, Case{1536, 2048, true, 2, 2}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Restart("en", c.w, c.h);   // no launch: the window size is the frame size
    eng::Director::get().runWithScene(SplashActivity::scene());
    eng::Driver::step(1);
    auto* splash = dynamic_cast<SplashActivity*>(eng::Driver::findByClass("SplashActivity"));
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->getSplashSprite() != nullptr, c.sprite);
    // Without a sprite there is nothing to measure, and the checks below would dereference null.
    if (!c.sprite) continue;
    EXPECT_FLOAT_EQ(splash->getSplashSprite()->getScaleX(), c.sx);
    EXPECT_FLOAT_EQ(splash->getSplashSprite()->getScaleY(), c.sy);
    EXPECT_EQ(splash->getSplashSprite()->getPosition(), eng::Vec2(c.w / 2.0f, c.h / 2.0f));
  }
}

TEST_F(LaunchTest, SplashStaysWhenThereIsNoMainScreen) {
  // Removes the main screen that the fixture registered. The second waited below is five times the
  // splash delay, so the splash has had its chance to move on.
  ClearSceneRegistry();
  Launch();
  eng::Driver::advance(1.0);
  EXPECT_NE(eng::Driver::findByClass("SplashActivity"), nullptr);
}

}  // namespace
}  // namespace shelltest
