// The game's two popups alone, each under a small parent that records what it hears and which
// taps get through to it: the intro board that turns into the win popup, and the failure popup
// with its message, its quit question and its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Localization/MultiLanguage.h"
#include "Popups/LeafJumpPopup.h"
#include "Toolkit/Toolkit.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/trace.h"

namespace level11 {
namespace {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;

using gametest::Call;

// Stands in for the game: records every callback and every tap the popup lets through.
class RecordingParent : public eng::Layer, public LeafJumpPopupParent {
 public:
  static RecordingParent* create() { return createWithInit<RecordingParent>(); }
  bool init() override {
    if (!eng::Layer::init()) return false;
    // Touch has to be on here, or a tap that gets past the popup would never reach touchesBegan
    // and tapsThrough would stay 0 whatever the popup does.
    setTouchEnabled(true);
    return true;
  }
  // The virtual time is stored with the name, so a test can check when a callback came as well as
  // how often.
  void IntroDone() override { calls.push_back({"IntroDone", Driver::now()}); }
  void QuitChosen() override { calls.push_back({"QuitChosen", Driver::now()}); }
  void ReplayChosen() override { calls.push_back({"ReplayChosen", Driver::now()}); }
  void touchesBegan(const eng::TouchList&) override { ++tapsThrough; }
  int count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls) n += c.name == name;
    return n;
  }
  std::vector<Call> calls;
  int tapsThrough = 0;
};

const char* const kOpenSound = "pop up Window  open.mp3";
const char* const kCloseSound = "pop up Window close.mp3";

// Each test starts with an empty scene holding one RecordingParent. Popups go under it through
// Add, time moves only through the Driver, and the checks read the popup's state, the recorded
// calls and the played sounds.
class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override { Begin(TW_ASSET_DIR); }
  // The nodes belong to the scene and not to the fixture, so the pointers are cleared before the
  // engine that holds them is torn down.
  void TearDown() override {
    popup = nullptr;
    parent = nullptr;
    Driver::tearDown();
  }
  // Kept apart from SetUp so that a test can tear the engine down and start again on another asset
  // folder. It also replaces the parent pointer, which the teardown leaves dangling.
  void Begin(const std::string& assets) {
    gametest::SetUpEngine(1, assets);
    eng::Scene* scene = eng::Scene::create();
    parent = RecordingParent::create();
    scene->addChild(parent);
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }
  // After this, popup means the one added last. A test that adds two has to keep its own pointer
  // to the first.
  void Add(LeafJumpPopup* p, int z) {
    ASSERT_NE(p, nullptr);
    popup = p;
    parent->addChild(p, z);
    Driver::step();
  }
  void OpenFailure() {
    Add(LeafJumpPopup::createFailure(), 30);
    popup->Open();
    // Longer than the growth, which is complete 0.55 s after Open, so the buttons are at full size
    // when a test taps them.
    Driver::advance(0.6);
  }
  // A hidden button is one scaled to zero, while the texts are hidden by visibility; the two need
  // different checks.
  bool Shown(LeafJumpButton b) const { return popup->getButton(b)->getScaleX() > 0; }
  // The view on screen once a flip is over: which text, which buttons.
  void ExpectFailureView(int view) {
    EXPECT_EQ(popup->getView(), view);
    EXPECT_EQ(popup->getText(0)->isVisible(), view == 0);
    EXPECT_EQ(popup->getText(1)->isVisible(), view == 1);
    EXPECT_EQ(Shown(LeafJumpButton::Close), view == 0);
    EXPECT_EQ(Shown(LeafJumpButton::Replay), view == 0);
    EXPECT_EQ(Shown(LeafJumpButton::Yes), view == 1);
    EXPECT_EQ(Shown(LeafJumpButton::No), view == 1);
    EXPECT_EQ(popup->getTag(), view == 0 ? kTagLeafFailMessage : kTagLeafFailQuestion);
  }
  // Taps the place where the button sits, shown or not, so the same call can prove that a hidden
  // button ignores a tap.
  void TapButton(LeafJumpButton b) { gametest::Tap(gametest::WorldPos(popup->getButton(b))); }

  RecordingParent* parent = nullptr;
  LeafJumpPopup* popup = nullptr;
};

// ---- the intro and win board ------------------------------------------------------------------------

TEST_F(PopupTest, IntroSlidesInSpeaksAndLeavesByItself) {
  Add(LeafJumpPopup::createIntro(), 2000);
  EXPECT_EQ(popup->getTag(), kTagLeafIntro);
  // The board moves straight down through three heights: it waits at 1500, rests at 550 and leaves
  // to -1000.
  EXPECT_EQ(popup->getBoard()->getPosition(), Vec2(384, 1500));
  EXPECT_TRUE(popup->getText(0)->isVisible());
  EXPECT_FALSE(popup->getText(1)->isVisible());
  EXPECT_FALSE(popup->getPicture()->isVisible());
  EXPECT_FLOAT_EQ(popup->getDimmer()->getScaleX(), 0.0f);
  EXPECT_EQ(popup->getText(0)->getString(), "Help Deviz to move to the next challenge");
  EXPECT_FALSE(popup->isTouchEnabled()) << "every tap belongs to the game";

  const double t0 = Driver::now();
  popup->RunIntro();
  Driver::advance(0.55);
  EXPECT_EQ(popup->getBoard()->getPosition(), Vec2(384, 550));
  ASSERT_EQ(PlayTimes("HELP HER TO MOVE TO THE NEXT CHALLENGE.mp3").size(), 1u);
  EXPECT_NEAR(PlayTimes("HELP HER TO MOVE TO THE NEXT CHALLENGE.mp3")[0] - t0, 0.5, 0.02);
  // This reaches 4.15 s, still before the 4.78 s at which the board is gone and the parent is
  // told.
  Driver::advance(3.6);
  EXPECT_EQ(parent->count("IntroDone"), 0);
  ASSERT_TRUE(WaitUntil([&] { return parent->count("IntroDone") == 1; }, 2));
  EXPECT_NEAR(parent->calls[0].t - t0, 4.78, 0.05);
  EXPECT_EQ(popup->getBoard()->getPosition(), Vec2(384, -1000));
  EXPECT_EQ(popup->getTag(), kTagLeafIntro) << "leaving by itself is not a dismissal";
  // More time passes to show that the callback comes once and is not repeated.
  Driver::advance(2);
  EXPECT_EQ(parent->count("IntroDone"), 1);
}

TEST_F(PopupTest, DismissedIntroLeavesAtOnceAndSaysNothingMore) {
  Add(LeafJumpPopup::createIntro(), 2000);
  popup->RunIntro();
  Driver::advance(1.0);
  popup->DismissIntro();
  // The tag changes in the call itself, while the board needs about half a second to slide out;
  // isBusy covers that gap.
  EXPECT_EQ(popup->getTag(), kTagLeafIntroGone);
  EXPECT_TRUE(popup->isBusy());
  Driver::advance(0.55);
  EXPECT_FALSE(popup->isBusy());
  EXPECT_EQ(popup->getBoard()->getPosition(), Vec2(384, -1000));
  popup->DismissIntro();   // a second time: nothing
  EXPECT_FALSE(popup->isBusy());
  // By now 6.55 s have passed since RunIntro, well beyond the 4.78 s at which an undisturbed intro
  // reports. The dismissal must therefore have cancelled the rest of the sequence, not just
  // hurried the board.
  Driver::advance(5);
  EXPECT_EQ(parent->count("IntroDone"), 0);
}

TEST_F(PopupTest, WinTurnsTheBoardIntoTheCongratulation) {
  Add(LeafJumpPopup::createIntro(), 2000);
  popup->RunIntro();
  Driver::advance(0.7);
  popup->DismissIntro();
  // The board is left to slide right out first, because ShowWin uses the same board again and puts
  // it back at its resting height.
  Driver::advance(2);
  const double t0 = Driver::now();
  popup->ShowWin();
  EXPECT_EQ(popup->getTag(), kTagLeafWin);
  EXPECT_EQ(popup->getBoard()->getPosition(), Vec2(384, 550));
  EXPECT_FALSE(popup->getText(0)->isVisible());
  EXPECT_TRUE(popup->getText(1)->isVisible());
  EXPECT_TRUE(popup->getPicture()->isVisible());
  // The board is already in place with its new content but stays at scale zero for 3 s. The checks
  // at 2.9 s and 3.4 s lie on either side of the growth.
  Driver::advance(2.9);
  EXPECT_FLOAT_EQ(popup->getBoard()->getScaleX(), 0.0f);
  EXPECT_FLOAT_EQ(popup->getDimmer()->getScaleX(), 0.0f);
  Driver::advance(0.5);
  EXPECT_FLOAT_EQ(popup->getBoard()->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(popup->getDimmer()->getScaleX(), 1.0f);
  ASSERT_EQ(PlayTimes(kOpenSound).size(), 1u);
  EXPECT_NEAR(PlayTimes(kOpenSound)[0] - t0, 3.0, 0.02);
  EXPECT_EQ(parent->calls.size(), 0u);
}

// ---- the failure popup ------------------------------------------------------------------------------

TEST_F(PopupTest, FailureGrowsInWithTheMessage) {
  Add(LeafJumpPopup::createFailure(), 30);
  // Creation leaves the popup at full size. It is Open that sets it to zero and starts the growth,
  // so a popup added without Open is simply there.
  EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
  popup->Open();
  EXPECT_FLOAT_EQ(popup->getScaleX(), 0.0f);
  EXPECT_EQ(CountPlays(kOpenSound), 1u);
  Driver::advance(0.55);
  EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
  ExpectFailureView(0);
  EXPECT_EQ(popup->getText(0)->getString(), "Not fast enough");
  EXPECT_EQ(popup->getText(1)->getString(), "Are you sure you want to quit ?");
  // The game's back key turns it; the popup has none of its own, and reports no screen.
  Driver::advance(3.5);
  EXPECT_FALSE(popup->isKeypadEnabled());
  // A screen report would show up in the trace as a bridge event named sendScreen.
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge")) EXPECT_NE(e.get("name"), "sendScreen");
}

TEST_F(PopupTest, TapsOnTheBoardStayThereTapsBesideItReachTheGame) {
  OpenFailure();
  gametest::Tap(gametest::WorldPos(popup->getBoard()));
  EXPECT_EQ(parent->tapsThrough, 0);
  // This point lies beside the board. The popup lets the tap pass, and the game decides what it
  // means.
  gametest::Tap(Vec2(720, 150));
  EXPECT_EQ(parent->tapsThrough, 1);
  ExpectFailureView(0);   // the popup itself does nothing with them; the game toggles it
}

TEST_F(PopupTest, ToggleFlipsBetweenMessageAndQuestion) {
  OpenFailure();
  // The popup opens on view 0, so each listed value is the view that the next flip should lead to.
  for (int view : {1, 0, 1, 0}) {
    SCOPED_TRACE(view);
    const double t0 = Driver::now();
    popup->Toggle();
    EXPECT_EQ(popup->getTag(), view == 1 ? kTagLeafFailQuestion : kTagLeafFailMessage) << "the tag changes at once";
    Driver::advance(0.25);
    EXPECT_LT(popup->getScaleX(), 1.0f);
    // The tag already names the target while the view is still the old one, 1 - view. Code that
    // asks in mid-flip gets different answers from the two.
    EXPECT_EQ(popup->getView(), 1 - view) << "the view changes when the popup is smallest";
    ASSERT_TRUE(WaitUntil([&] { return Idle(popup); }, 2));
    // A full flip takes about 1 s, which is why the other tests wait 1.1 s after a toggle.
    EXPECT_NEAR(Driver::now() - t0, 1.0, 0.05);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
    ExpectFailureView(view);
  }
  EXPECT_EQ(CountPlays(kCloseSound), 2u);    // to the question
  EXPECT_EQ(CountPlays(kOpenSound), 1u + 2u); // opening, and back to the message
}

// Toggles at 0, 0.2 and 0.3 s each interrupt the flip before. From the message, three of them go
// question, message, question, so the popup must settle on view 1 at full scale, not stuck at a
// size in between.
TEST_F(PopupTest, QuickTogglesEndOnTheLastOne) {
  OpenFailure();
  popup->Toggle();
  Driver::advance(0.2);
  popup->Toggle();
  Driver::advance(0.1);
  popup->Toggle();
  ASSERT_TRUE(WaitUntil([&] { return Idle(popup); }, 3));
  EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
  ExpectFailureView(1);
}

TEST_F(PopupTest, CloseAndNoButtonsAndTheTapAfterThem) {
  OpenFailure();
  TapButton(LeafJumpButton::Close);
  Driver::advance(1.1);
  ExpectFailureView(1);
  TapButton(LeafJumpButton::No);
  Driver::advance(1.1);
  ExpectFailureView(0);
  // Back on the message, the next toggle asks the question again.
  popup->Toggle();
  Driver::advance(1.1);
  ExpectFailureView(1);
  // Hidden buttons take no taps: the close button's place in the question view is empty.
  TapButton(LeafJumpButton::Close);
  Driver::advance(1.1);
  ExpectFailureView(1);
  EXPECT_EQ(parent->calls.size(), 0u);
}

TEST_F(PopupTest, YesQuitsOnce) {
  OpenFailure();
  popup->Toggle();
  Driver::advance(1.1);
  TapButton(LeafJumpButton::Yes);
  EXPECT_EQ(parent->count("QuitChosen"), 1);
  // Zero is neither the message tag nor the question tag, so the popup no longer counts as showing
  // either view.
  EXPECT_EQ(popup->getTag(), 0);
  EXPECT_TRUE(popup->isLeaving());
  // One close sound came from the flip to the question, the other from Yes.
  EXPECT_EQ(CountPlays(kCloseSound), 2u);
  Driver::advance(0.3);
  // Once the popup is leaving, a second Yes, a toggle and No must all be ignored: still one call,
  // and still the question view.
  TapButton(LeafJumpButton::Yes);
  popup->Toggle();
  TapButton(LeafJumpButton::No);
  Driver::advance(1.1);
  EXPECT_EQ(parent->calls.size(), 1u);
  EXPECT_EQ(popup->getView(), 1);
}

TEST_F(PopupTest, ReplayShrinksAwayThenAsksOnce) {
  OpenFailure();
  const double t0 = Driver::now();
  TapButton(LeafJumpButton::Replay);
  EXPECT_EQ(parent->calls.size(), 0u);
  // The shrink is over by 0.52 s, and the parent hears of it just after, at about 0.55 s. The game
  // is thus asked to replace itself only when the popup has gone from view.
  Driver::advance(0.52);
  EXPECT_FLOAT_EQ(popup->getScaleX(), 0.0f);
  popup->Toggle();   // a tap while it shrinks changes nothing
  ASSERT_TRUE(WaitUntil([&] { return parent->count("ReplayChosen") == 1; }, 1));
  EXPECT_NEAR(parent->calls[0].t - t0, 0.55, 0.04);
  Driver::advance(1);
  EXPECT_EQ(parent->calls.size(), 1u);
  // Still zero a second later, so the toggle made during the shrink did not bring the popup back.
  EXPECT_FLOAT_EQ(popup->getScaleX(), 0.0f);
}

TEST_F(PopupTest, TextsInTheChosenLanguage) {
  // The table and both language settings are in place before the popups are created, and the texts
  // are checked with no refresh in between.
  LoadLocalizationTable();
  eng::UserDefault::get().setBoolForKey("IsLocalAppLanguage", true);
  eng::UserDefault::get().setIntegerForKey("MyMultiLanguageID", 19);
  Add(LeafJumpPopup::createFailure(), 30);
  EXPECT_EQ(popup->getText(0)->getString(), "Pas assez rapide");
  // Add moves popup on to the intro, so the failure popup is kept here for the last check.
  LeafJumpPopup* failure = popup;
  Add(LeafJumpPopup::createIntro(), 2000);
  EXPECT_EQ(popup->getText(1)->getString(), "Félicitations !");
  // Only the last two bytes are compared, to show that the space before the question mark is kept.
  EXPECT_EQ(failure->getText(1)->getString().substr(failure->getText(1)->getString().size() - 2), " ?");
  UnloadLocalizationTable();
}

// A one-line text wider than its room takes a smaller font; one that fits keeps its size.
TEST_F(PopupTest, ShrinkingTextsToFit) {
  struct Case {
    const char* text;
    bool shrinks;
  };
  for (const Case& c : {Case{"Bravo", false}, Case{"Herzlichen Glückwunsch zum gewonnenen Spiel", true}}) {
    SCOPED_TRACE(c.text);
    eng::Label* label = eng::Label::create(c.text, "Cooper Std", 60);
    const float wide = label->getRenderedWidth();
    // The width is a divisor below, and a label that rendered nothing would pass the fit check
    // without proving anything.
    ASSERT_GT(wide, 0);
    ShrinkLabelToFit(label, 500);
    if (c.shrinks) {
      // The size is scaled by room over width and cut to a whole number: a text 800 wide at size
      // 60 gives 37.5, so 37. Rounding down keeps it from outgrowing the room.
      EXPECT_EQ(label->getFontSize(), float(int(60 * 500 / wide)));
      EXPECT_LE(label->getRenderedWidth(), 500 + 1);
    } else {
      EXPECT_EQ(label->getFontSize(), 60);
    }
  }
}

TEST_F(PopupTest, WithoutArtOrParentNothingBreaks) {
  Driver::tearDown();
  Begin(std::string(TW_BINARY_DIR) + "/no-such-asset-pack");
  // A popup on a layer that is not the game: its calls become log lines.
  auto* plain = eng::Layer::create();
  // The plain layer sits between the popup and the recording parent. The popup must not look
  // further up than its direct parent, or calls would be recorded and the last check would fail.
  parent->addChild(plain);
  for (bool intro : {true, false}) {
    LeafJumpPopup* p = intro ? LeafJumpPopup::createIntro() : LeafJumpPopup::createFailure();
    ASSERT_NE(p, nullptr);
    plain->addChild(p);
    // Both kinds get both opening calls, so each also receives the one meant for the other and has
    // to survive it.
    p->RunIntro();
    p->Open();
    Driver::advance(6);
    p->Toggle();
    Driver::advance(1.1);
    p->Reset();
    // Called directly, because a button without its picture has no area to tap.
    p->Yes();
    Driver::advance(1);
    // Asked for even after Yes; the 4 s that follow outlast the 3 s delay and the growth.
    p->ShowWin();
    Driver::advance(4);
  }
  EXPECT_EQ(parent->calls.size(), 0u);
}

}  // namespace
}  // namespace level11
