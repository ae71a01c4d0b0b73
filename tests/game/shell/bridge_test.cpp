// The bridge with no Java host: every call is recorded and logged; the banner callback's number
// parsing and its hand-over to the main thread.
#include <climits>
#include <thread>

#include "Bridge/AndroidJNI.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "engine/texture.h"
#include "engine/touch.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Checks the calls from the game to its Java host when no host is there, and the callbacks that
// come the other way. Most tests call a bridge function directly and then read what it left
// behind: "bridge" events in the engine's trace, fetched with Events(), and the log text the sink
// gathers in lines_. The banner test watches the globals ScalePixels and IsScaleWithAnimation
// instead. A callback changes these at once on the main thread, but only at the next engine step
// when it came from another thread.
class BridgeTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    eng::setLogSink([this](const std::string& l) { lines_.push_back(l); });
    // Drops whatever the base set-up may have recorded, so a test can count events and read them
    // from index 0.
    eng::Trace::get().clear();
  }
  // Matches any part of a line, so a test may leave out a prefix such as the D/ tag.
  bool Logged(const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  std::vector<std::string> lines_;
};

TEST_F(BridgeTest, EveryCallIsRecordedAndLoggedWithoutAHost) {
  // The lambdas capture nothing, which lets them be stored as plain function pointers. The java
  // column is the Java method the call would have reached; a bool argument can pick between two of
  // them.
  struct Case { void (*call)(); const char* name; const char* arg; const char* java; };
  const Case cases[] = {
      {[] { demoClass::Promotion_ShowMoreButton(); }, "Promotion_ShowMoreButton", "", "showMore"},
      {[] { demoClass::Promotion_HideMoreButton(); }, "Promotion_HideMoreButton", "", "hideMore"},
      {[] { demoClass::Promotion_ShowHomeScreenPopup(true); }, "Promotion_ShowHomeScreenPopup", "true", "mainScreenTrue"},
      {[] { demoClass::Promotion_ShowHomeScreenPopup(false); }, "Promotion_ShowHomeScreenPopup", "false", "mainScreenFalse"},
      {[] { demoClass::setMultiTouchOn(true); }, "setMultiTouchOn", "true", "multitouchon"},
      {[] { demoClass::setMultiTouchOn(false); }, "setMultiTouchOn", "false", "multitouchoff"},
      {[] { demoClass::Show_Banner(); }, "Show_Banner", "", "adshow"},
      {[] { demoClass::ShowFullScreenAd(); }, "ShowFullScreenAd", "", "showInterstitialAd"},
      {[] { demoClass::My_LanguageCodeIs(54); }, "My_LanguageCodeIs", "54", "call_multilang"},
      {[] { demoClass::Open_Share_Sheet(); }, "Open_Share_Sheet", "Image_Save.png", "SaveImageAndroidJNI"},
      {[] { demoClass::getInstance(); }, "getInstance", "", "getInstance"},
      {[] { GoogleAnalytics::sendScreen("Tindlewick_Phase2"); }, "sendScreen", "Tindlewick_Phase2", "sendScreen"},
      {[] { GoogleAnalytics::setTrackerWithTrackingId("UA-1"); }, "setTrackerWithTrackingId", "UA-1", "setTrackerWithTrackingId"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + c.arg + ")");
    // Both records are emptied for each row, because the checks below expect exactly one event and
    // a log line from this call alone.
    eng::Trace::get().clear();
    lines_.clear();
    c.call();
    auto events = Events("bridge");
    // Fatal, since events[0] is read next and would be out of range on an empty list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].get("name"), c.name);
    EXPECT_EQ(events[0].get("arg"), c.arg);
    EXPECT_EQ(events[0].get("java"), c.java);
    EXPECT_FALSE(lines_.empty());
  }
}

TEST_F(BridgeTest, AnalyticsWritesItsDebugLines) {
  GoogleAnalytics::sendScreen("Tindlewick_MainScreen");
  EXPECT_TRUE(Logged("D/GoogleAnalyticsJni: called"));
  EXPECT_TRUE(Logged("D/GoogleAnalyticsJni: Failed to find static method of sendScreen"));
  GoogleAnalytics::setTrackerWithTrackingId(TrackingId());
  EXPECT_TRUE(Logged("D/GoogleAnalyticsJni: Failed to find static method of setTrackerWithTrackingId"));
}

TEST_F(BridgeTest, APlayersConsoleShowsNoneOfTheDeveloperLines) {
  std::vector<std::string> console;
  // The debug switch is global to the engine, so its old value is kept here and put back before
  // the checks.
  const bool wasOn = eng::logDebugOn();
  eng::setLogDebug(false);
  eng::setLogConsole([&](const std::string& l) { console.push_back(l); });
  GoogleAnalytics::setTrackerWithTrackingId(TrackingId());
  GoogleAnalytics::sendScreen("Tindlewick_MainScreen");
  demoClass::Promotion_ShowMoreButton();
  demoClass::setMultiTouchOn(false);
  // The console callback holds a reference to the local vector, so it has to be removed before the
  // test returns.
  eng::setLogConsole(nullptr);
  eng::setLogDebug(wasOn);
  EXPECT_EQ(console, std::vector<std::string>{});
  // they are still there for a developer's trace
  EXPECT_TRUE(Logged("Failed to find static method of sendScreen"));
  EXPECT_TRUE(Logged("Promotion_ShowMoreButton() - no Java host"));
}

TEST_F(BridgeTest, ShareReportsWhereThePictureIs) {
  demoClass::Open_Share_Sheet();
  // The name is appended with no separator, so getWritablePath() must end in one for the picture
  // to lie inside that folder.
  const std::string path = eng::FileUtils::get().getWritablePath() + "Image_Save.png";
  EXPECT_EQ(Events("bridge").at(0).get("path"), path);
  EXPECT_TRUE(Logged(path));
}

TEST_F(BridgeTest, MultiTouchSwitchReachesTheEngine) {
  demoClass::setMultiTouchOn(false);
  EXPECT_FALSE(eng::TouchDispatcher::get().isMultiTouchEnabled());
  // Switching on comes last, so the shared dispatcher is left with multi-touch enabled.
  demoClass::setMultiTouchOn(true);
  EXPECT_TRUE(eng::TouchDispatcher::get().isMultiTouchEnabled());
}

TEST_F(BridgeTest, BannerNumbersParseTheUsualWayAndSaturate) {
  struct Case { const char* text; int n; };
  // Leading blanks are skipped and parsing stops at the first non-digit, so "  42px" gives 42. In
  // "- 5" the blank after the sign already stops it, giving 0. One past either end of int gives
  // that end.
  for (Case c : {Case{"89", 89}, Case{"-91", -91}, Case{"99", 99}, Case{"abc", 0}, Case{"", 0},
                 Case{"  42px", 42}, Case{"+7", 7}, Case{"- 5", 0}, Case{"2147483647", INT_MAX},
                 Case{"2147483648", INT_MAX}, Case{"-2147483648", INT_MIN}, Case{"-2147483649", INT_MIN},
                 Case{"123456789012345678901234567890", INT_MAX},
                 Case{"-123456789012345678901234567890", INT_MIN}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseBannerNumber(c.text), c.n);
  }
  EXPECT_EQ(ParseBannerNumber(nullptr), 0);
}

TEST_F(BridgeTest, BannerValueFromAnotherThreadWaitsForTheMainThread) {
  // Run on the test's own thread, which then counts as the main one: the call from host is held,
  // those made from here act at once.
  InstallBannerHandover();
  std::thread host([] { OnScaleMyView("89"); });
  // Joining first means the callback has finished, so the unchanged values below are not just a
  // matter of timing.
  host.join();
  EXPECT_FLOAT_EQ(ScalePixels, 100.0f);   // not touched from the host's thread
  EXPECT_FALSE(IsScaleWithAnimation);
  EXPECT_TRUE(HasPendingBannerScale());
  eng::Driver::step(1);                   // the next frame picks it up
  // The value stored is the parsed number plus one: 89 becomes 90, and "abc", parsed as 0, becomes
  // 1.
  EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
  EXPECT_TRUE(IsScaleWithAnimation);
  EXPECT_TRUE(Logged("89 View Scale"));
  EXPECT_FALSE(HasPendingBannerScale());

  IsScaleWithAnimation = false;
  OnScaleMyView("abc");                   // on the main thread: at once
  EXPECT_FLOAT_EQ(ScalePixels, 1.0f);
  EXPECT_TRUE(IsScaleWithAnimation);
  OnScaleMyView("123456789012345678901234567890");
  // The number saturates at 2147483647 and one is added. The sum does not fit an int, so the
  // positive result shows that the addition is not done in int.
  EXPECT_FLOAT_EQ(ScalePixels, 2147483648.0f);

  OnSaveShareCallback();
  EXPECT_TRUE(Logged("Sharing Done"));
}

}  // namespace
}  // namespace shelltest
