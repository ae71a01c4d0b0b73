// Device language index, localized strings and the language popup.
#include "Startup/AppDelegate.h"
#include "Localization/LanguageSelection.h"
#include "Localization/VoiceLanguage.h"
#include "App/LanguageId.h"
#include "engine/director.h"
#include "engine/touch.h"
#include "engine/menu.h"
#include "engine/sprite.h"

#include <set>
#include "shell_fixture.h"

namespace shelltest {
namespace {

class LocalizationTest : public ShellTest {
 protected:
  AppDelegate app_;
};

TEST_F(LocalizationTest, DeviceLanguageCodeGivesItsIndex) {
  struct Case { const char* code; int index; };
  for (Case c : {Case{"fr", 19}, Case{"th", 49}, Case{"ms", 13}, Case{"zh", 54}, Case{"ad", 0},
                 Case{"FR", 13}, Case{"", 13}, Case{"fr_FR", 13}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LanguageIndexForCode(c.code), c.index);
  }
  for (Case c : {Case{"fr", 19}, Case{"th", 49}, Case{"ms", 13}}) {   // through a fresh launch
    SCOPED_TRACE(c.code);
    Restart(c.code);
    ASSERT_TRUE(eng::Driver::launch(app_));
    EXPECT_EQ(LanguageID, c.index);
  }
}

// The browser's page asks before launch which voice folder to fetch for the save it holds: the
// same choice the launch makes, and no folder for English or a language without voices.
TEST_F(LocalizationTest, TheVoiceFolderOfASaveIsTheOneTheLaunchSpeaks) {
  struct Case { bool hasChoice; int stored; const char* device; const char* folder; };
  for (Case c : {Case{false, -1, "en", ""}, Case{false, -1, "de", "lang/de"},
                 Case{false, 29, "en", ""},            // a stored id without the choice flag
                 Case{true, 29, "en", "lang/ko"}, Case{true, 19, "ko", "lang/fr"},
                 Case{true, 13, "ko", ""}, Case{true, 11, "en", ""},   // English; Greek has no voices
                 Case{true, 55, "ja", "lang/ja"}, Case{true, -3, "en", ""}}) {   // damaged: the device's
    SCOPED_TRACE(std::to_string(c.stored) + " " + c.device);
    EXPECT_EQ(VoiceFolderForLanguage(ChosenLanguageIDFor(c.hasChoice, c.stored, c.device)), c.folder);
  }
}

TEST_F(LocalizationTest, LookupsFollowTheStoredChoiceOverAHandSetLanguage) {
  LoadLocalizationTable();
  LanguageID = 40;                       // set by hand, not stored
  EXPECT_EQ(MultiLanguageString("Are you sure you want to quit"), "quit-13");   // device: en
  EXPECT_EQ(LanguageID, 13);
  eng::UserDefault::get().setBoolForKey("IsLocalAppLanguage", true);
  eng::UserDefault::get().setIntegerForKey("MyMultiLanguageID", 54);
  EXPECT_EQ(MultiLanguageString("Are you sure you want to quit") + " ?", "quit-54 ?");
  EXPECT_EQ(LanguageID, 54);
}

TEST_F(LocalizationTest, MissingTextsShowTheKeyAndAreReportedOnce) {
  LoadLocalizationTable();
  std::vector<std::string> lines;
  eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
  eng::UserDefault::get().setBoolForKey("IsLocalAppLanguage", true);
  eng::UserDefault::get().setIntegerForKey("MyMultiLanguageID", 29);
  EXPECT_EQ(MultiLanguageString("Congratulation"), "Congratulation");   // array stops at 13
  EXPECT_EQ(MultiLanguageString("Congratulation"), "Congratulation");
  EXPECT_EQ(MultiLanguageString("Not fast enough"), "Not fast enough");  // no such key
  EXPECT_EQ(MultiLanguageString("Not fast enough"), "Not fast enough");
  auto reports = std::count_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find("MultiLanguage:") != std::string::npos; });
  EXPECT_EQ(reports, 2);
  eng::UserDefault::get().setIntegerForKey("MyMultiLanguageID", -3);    // a damaged store: the device's
  EXPECT_EQ(MultiLanguageString("Are you sure you want to quit"), "quit-13");
  UnloadLocalizationTable();                                            // no table at all
  EXPECT_EQ(MultiLanguageString("Congratulation"), "Congratulation");
}

class LanguagePopupTest : public LocalizationTest {
 protected:
  void SetUp() override {
    LocalizationTest::SetUp();
    ASSERT_TRUE(eng::Driver::launch(app_));
    eng::Driver::advance(0.3);   // splash, then the stand-in main screen
    below_ = eng::Driver::findByClass("MainScreen");
    ASSERT_NE(below_, nullptr);
    popup_ = LanguageSelection::create();
    below_->addChild(popup_, 1000000, 2373);
    eng::Driver::step(1);
    eng::Trace::get().clear();
  }
  eng::Node* below_ = nullptr;
  LanguageSelection* popup_ = nullptr;
};

TEST_F(LanguagePopupTest, ChoosingKoreanIsStoredToldAndKept) {
  eng::Driver::tap(580, 570);   // tag 5
  EXPECT_EQ(LanguageID, 29);
  EXPECT_TRUE(eng::UserDefault::get().getBoolForKey("IsLocalAppLanguage"));
  EXPECT_EQ(eng::UserDefault::get().getIntegerForKey("MyMultiLanguageID"), 29);
  auto bridge = Events("bridge");
  ASSERT_EQ(bridge.size(), 1u);
  EXPECT_EQ(bridge[0].get("name"), "My_LanguageCodeIs");
  EXPECT_EQ(bridge[0].get("arg"), "29");
  ASSERT_FALSE(Sounds("play").empty());
  EXPECT_EQ(Sounds("play").back().file, "Other button.mp3");

  eng::Driver::tap(380, 740);   // French: ignored, everything is disabled now
  EXPECT_EQ(LanguageID, 29);

  eng::RefPtr<eng::Node> oldScreen(below_);
  eng::Driver::advance(0.6);
  auto scenes = Events("scene");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back().get("name"), "MainScreen");
  EXPECT_NE(eng::Driver::findByClass("MainScreen"), oldScreen.get());   // a new main screen
  EXPECT_FALSE(oldScreen->isRunning());

  Restart("fr");
  ASSERT_TRUE(eng::Driver::launch(app_));
  EXPECT_EQ(LanguageID, 29);
}

// The sentence after a choice in the popup is heard in the chosen language; a sentence that
// language lacks is heard in English with one log line; sounds that come in no language and
// languages without voices are heard from the pack itself.
TEST_F(LanguagePopupTest, ChoosingALanguageSwitchesTheVoiceOfTheNextSentence) {
  auto& audio = eng::AudioEngine::get();
  auto heard = [&](const char* file) {
    audio.playEffect(file);
    const std::string& p = audio.records().back().heard;
    return p.substr(p.find_last_of('/', p.rfind('/') - 1) + 1);   // "ko/A.mp3", or the pack's "<dir>/A.mp3"
  };
  const std::string pack = assets().substr(assets().find_last_of('/') + 1);
  LanguageID = 13;
  EXPECT_EQ(heard("A.mp3"), pack + "/A.mp3");
  eng::Driver::tap(580, 570);   // Korean
  eng::Driver::advance(0.6);
  EXPECT_EQ(heard("A.mp3"), "ko/A.mp3");
  std::vector<std::string> lines;
  eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(heard("B.mp3"), pack + "/B.mp3");
  EXPECT_EQ(heard("B.mp3"), pack + "/B.mp3");
  EXPECT_EQ(heard("Tap button.mp3"), pack + "/Tap button.mp3");
  eng::setLogSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("B.mp3"), std::string::npos);
  EXPECT_EQ(audio.records().back().file, "Tap button.mp3");   // the record keeps the game's names
  LanguageID = 49;   // Thai: no voices of its own
  EXPECT_EQ(heard("A.mp3"), pack + "/A.mp3");
}

// Every flag, tapped where it is drawn, chooses the language it shows: its index is the one the
// device code of that language gives, told to the host and stored under both keys.
TEST_F(LanguagePopupTest, EveryFlagChoosesItsOwnLanguage) {
  struct Flag { float x, y; const char* image; const char* code; };
  const Flag flags[] = {
      {180, 740, "Language_0.png", "zh"}, {380, 740, "Language_1.png", "fr"},
      {580, 740, "Language_2.png", "de"}, {180, 570, "Language_3.png", "es"},
      {380, 570, "Language_4.png", "ru"}, {580, 570, "Language_5.png", "ko"},
      {180, 400, "Language_6.png", "ja"}, {380, 400, "Language_7.png", "nl"},
      {580, 400, "Language_8.png", "ar"}, {180, 240, "Language_9.png", "hi"},
      {380, 240, "Language_10.png", "en"},
  };
  std::set<int> chosen;
  for (const Flag& f : flags) {
    SCOPED_TRACE(f.code);
    const int index = LanguageIndexForCode(f.code);
    ASSERT_NE(index, 0) << "no such device code";
    if (!popup_) {
      popup_ = LanguageSelection::create();
      below_->addChild(popup_, 1000000, 2373);
      eng::Driver::step(1);
    }
    eng::Trace::get().clear();
    eng::UserDefault::get().setIntegerForKey("MyMultiLanguageID", -1);
    LanguageID = -1;
    eng::Driver::tap(f.x, f.y);
    EXPECT_EQ(LanguageID, index);
    EXPECT_EQ(eng::UserDefault::get().getIntegerForKey("MyMultiLanguageID"), index);
    EXPECT_TRUE(eng::UserDefault::get().getBoolForKey("IsLocalAppLanguage"));
    auto bridge = Events("bridge");
    ASSERT_EQ(bridge.size(), 1u);
    EXPECT_EQ(bridge[0].get("arg"), std::to_string(index));
    // The flag drawn there is the one of this language.
    const eng::Vec2 at = popup_->convertToNodeSpace(eng::Vec2(f.x, f.y));
    int tag = -1;
    for (int t = 0; t < 11; ++t)
      if (popup_->getLanguageItem(t)->getPosition().distance(at) < 1) tag = t;
    ASSERT_GE(tag, 0);
    auto* shown = dynamic_cast<eng::Sprite*>(static_cast<eng::MenuItemSprite*>(popup_->getLanguageItem(tag))->getNormalImage());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->getFileName().find(f.image), std::string::npos) << shown->getFileName();
    chosen.insert(index);
    popup_->removeFromParent();   // its navigation goes with it
    popup_ = nullptr;
    eng::Driver::step(1);
  }
  EXPECT_EQ(chosen.size(), 11u);
}

TEST_F(LanguagePopupTest, ClosingReturnsToTheScreenBelow) {
  struct Case { bool mainScreen; std::vector<std::string> calls; };
  for (const Case& c : {Case{false, {"Promotion_ShowMoreButton", "setMultiTouchOn"}},
                        Case{true, {"Promotion_ShowMoreButton", "Promotion_ShowHomeScreenPopup"}}}) {
    SCOPED_TRACE(c.mainScreen);
    if (!popup_) {
      popup_ = LanguageSelection::create();
      below_->addChild(popup_, 1000000, 2373);
      eng::Driver::step(1);
      eng::Trace::get().clear();
    }
    isMainScreen = c.mainScreen;
    eng::TouchDispatcher::get().setMultiTouchEnabled(false);
    eng::Driver::tap(675, 850);   // close
    EXPECT_NE(below_->getChildByTag(2373), nullptr);
    eng::Driver::advance(0.6);
    EXPECT_EQ(below_->getChildByTag(2373), nullptr);
    ASSERT_EQ(BridgeNames(), c.calls);
    EXPECT_EQ(Events("bridge").back().get("arg"), "true");
    EXPECT_EQ(eng::TouchDispatcher::get().isMultiTouchEnabled(), !c.mainScreen);
    popup_ = nullptr;
  }
}

TEST_F(LanguagePopupTest, BackgroundSwallowsTapsAndDoesNothing) {
  struct Recorder : eng::Layer {
    int touches = 0;
    void touchesBegan(const eng::TouchList&) override { ++touches; }
  };
  auto* rec = new Recorder();
  rec->init();
  rec->autorelease();
  rec->setTouchEnabled(true);
  below_->addChild(rec, 0);
  eng::Driver::step(1);
  eng::Driver::tap(60, 60);
  eng::Driver::advance(0.6);
  EXPECT_EQ(rec->touches, 0);
  EXPECT_NE(below_->getChildByTag(2373), nullptr);
  EXPECT_TRUE(Events("bridge").empty());
  EXPECT_EQ(LanguageID, 13);
}

}  // namespace
}  // namespace shelltest
