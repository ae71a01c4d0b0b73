// The in-level frame and the pieces every screen shares: the frame's children, the settings panel's
// buttons and its next button, press feedback, the banner squeeze, the hint hand, popup entry and
// exit, and the confirm popup under a small stand-in for the crown designer.
#include <cmath>

#include "Screens/ConfirmPopup.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "engine/actions.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"
#include "screens_fixture.h"

namespace screenstest {
namespace {

class FrameTest : public ScreensTest {
 protected:
  FrameLevel* Open(int level, float keyBackDelay = 0) {
    FrameLevel::config.keyBackDelay = keyBackDelay;
    RunScene(FrameLevel::sceneFor(level));
    return Find<FrameLevel>("FrameLevel");
  }
  // Story away with back (it narrates from 1 s on).
  void CloseStory(FrameLevel* l) {
    AdvanceTo(l->openedAt + 2.0);
    Driver::back();
    ASSERT_EQ(l->storyCalls, 1);
  }
};

TEST_F(FrameTest, EveryLevelGetsItsFrame) {
  struct Row { int level; int panelZ; float panelY; int storyZ; };
  for (const Row& r : {Row{1, 15, 30, 1215752192}, Row{2, 10000, 30, 1215752192}, Row{4, 1000, 20, 10000},
                       Row{5, 100, 30, 1000000}, Row{9, 1000, 30, 1215752192}, Row{10, 1000, 0, 100000}}) {
    SCOPED_TRACE(r.level);
    FrameLevel* l = Open(r.level, 3);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(RunningLevel, r.level);
    SettingPanel* p = l->frame.settingPanel;
    EXPECT_EQ(p->getZOrder(), r.panelZ);
    EXPECT_FLOAT_EQ(p->getPositionY(), r.panelY);
    EXPECT_EQ(l->getChildByTag(kTagStoryView)->getZOrder(), r.storyZ);
    EXPECT_NE(dynamic_cast<ParticleSetup*>(l->frame.particles), nullptr);
    EXPECT_EQ(l->getHintHand(), l->frame.hintHand);
    EXPECT_EQ(l->frame.hintHand->getPosition(), Vec2(10000, 10000));
    // The levels button.
    EXPECT_EQ(l->frame.levelsButton->getTag(), kTagLevelsButton);
    EXPECT_EQ(l->frame.levelsMenu->getPosition(), Vec2(60, 975));
    EXPECT_EQ(l->frame.levelsMenu->getZOrder(), kZLevelsButton);
    // Panel: everything disabled, the strip out of sight, "next" on screen except on level 10.
    for (int tag = SettingPanel::kReplay; tag <= SettingPanel::kToggle; ++tag)
      EXPECT_FALSE(p->getButton(tag)->isEnabled()) << tag;
    EXPECT_EQ(p->getButton(SettingPanel::kToggle)->getPosition(), Vec2(100000000, 100000000));
    const Vec2 next = p->getButton(SettingPanel::kNext)->getPosition();
    EXPECT_EQ(next, r.level == 10 ? Vec2(10000, 10000) : Vec2(710, 950));
    if (r.level == 1) {
      EXPECT_EQ(p->getButton(SettingPanel::kPrevious)->getPosition(), Vec2(10000, 10000));
    }
    // Back key after the level's delay only.
    EXPECT_FALSE(l->isKeypadEnabled());
    AdvanceTo(l->openedAt + 3.05);
    EXPECT_TRUE(l->isKeypadEnabled());
  }
  bool sent = false;
  for (const auto& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == "sendScreen" && e.get("arg") == "Tindlewick_Phase9") sent = true;
  EXPECT_TRUE(sent);
}

TEST_F(FrameTest, UnsetOptionsFollowTheLevel) {
  struct Row { int level; const char* multiTouch; double keyBack; bool screenView; bool promotionOff; };
  for (const Row& r : {Row{1, "false", 3, true, true}, Row{2, "true", 1, true, true},
                       Row{7, "true", 1.5, false, false}, Row{9, "", 3, true, true},
                       Row{12, "false", 1.5, false, false}}) {
    SCOPED_TRACE(r.level);
    eng::Trace::get().clear();
    eng::Scene* s = eng::Scene::create();
    auto* l = ScreenLayer::createLayer<ScreenLayer>();
    s->addChild(l);
    RunScene(s);
    LevelFrameOptions o;
    o.level = r.level;
    o.storyView = false;   // it reports itself and turns the popup off on its own
    LevelFrame f = BuildLevelFrame(l, o);
    EXPECT_EQ(RunningLevel, r.level);
    EXPECT_EQ(f.storyView, nullptr);
    std::string multi;
    bool sent = false, promotionOff = false;
    for (const auto& e : eng::Trace::get().eventsOfType("bridge")) {
      if (e.get("name") == "setMultiTouchOn") multi = e.get("arg");
      if (e.get("name") == "sendScreen") sent = e.get("arg") == "Tindlewick_" + LevelClassName(r.level);
      if (e.get("name") == "Promotion_ShowHomeScreenPopup" && e.get("arg") == "false") promotionOff = true;
    }
    EXPECT_EQ(multi, r.multiTouch);
    EXPECT_EQ(sent, r.screenView);
    EXPECT_EQ(promotionOff, r.promotionOff);
    Driver::advance(r.keyBack - 0.1);
    EXPECT_FALSE(l->isKeypadEnabled());
    Driver::advance(0.15);
    EXPECT_TRUE(l->isKeypadEnabled());
  }
}

TEST_F(FrameTest, TheLevelsButtonLeavesForTheMap) {
  FrameLevel* l = Open(6);
  CloseStory(l);
  Press(l->frame.levelsButton);
  EXPECT_FALSE(l->isTouchEnabled());
  EXPECT_FALSE(l->isKeypadEnabled());
  EXPECT_FALSE(l->frame.levelsMenu->isEnabled());
  ASSERT_TRUE(WaitUntil([] { return RunningName() == "LevelScreen"; }, 3));
}

TEST_F(FrameTest, NextGoesToTheFollowingLevelWhenItExists) {
  RegisterLevels({10});
  FrameLevel* l = Open(9);
  CloseStory(l);
  SettingPanel* p = l->frame.settingPanel;
  ASSERT_TRUE(p->getButton(SettingPanel::kNext)->isEnabled());   // usable before the level is done
  Press(p->getButton(SettingPanel::kNext));
  EXPECT_EQ(RunningLevel, 10);
  EXPECT_FALSE(p->isMenuEnabled());
  ASSERT_TRUE(WaitUntil([] { return RunningName() == "FrameLevel" && Find<FrameLevel>("FrameLevel")->level == 10; }, 3));
}

TEST_F(FrameTest, NextToALevelThatIsNotThereGivesThePanelBack) {
  FrameLevel* l = Open(4);
  CloseStory(l);
  SettingPanel* p = l->frame.settingPanel;
  Press(p->getButton(SettingPanel::kNext));
  Driver::advance(1.0);
  EXPECT_TRUE(Logged("level 5 is not available yet"));
  EXPECT_EQ(RunningLevel, 4);
  EXPECT_TRUE(p->isMenuEnabled());
  EXPECT_EQ(RunningName(), "FrameLevel");
  EXPECT_EQ(Find<FrameLevel>("FrameLevel"), l);
}

TEST_F(FrameTest, PanelSwitches) {
  FrameLevel* l = Open(3);
  SettingPanel* p = l->frame.settingPanel;
  p->EnabledPanelAll();   // strip closed: toggle, previous and next only
  for (int tag = SettingPanel::kReplay; tag <= SettingPanel::kToggle; ++tag) {
    bool on = tag == SettingPanel::kToggle || tag == SettingPanel::kPrevious || tag == SettingPanel::kNext;
    EXPECT_EQ(p->getButton(tag)->isEnabled(), on) << tag;
  }
  p->OpenSettingPanel();
  p->EnabledPanelAll();   // open: everything
  for (int tag = SettingPanel::kReplay; tag <= SettingPanel::kToggle; ++tag)
    EXPECT_TRUE(p->getButton(tag)->isEnabled()) << tag;
  Driver::advance(0.6);   // OpenSettingPanel makes home pulse after 0.5 s
  EXPECT_GT(p->getButton(SettingPanel::kHome)->getNumberOfRunningActions(), 0u);
  p->DisabledPanel();
  for (int tag = SettingPanel::kReplay; tag <= SettingPanel::kToggle; ++tag)
    EXPECT_FALSE(p->getButton(tag)->isEnabled()) << tag;

  // Music and sound switches flip the globals and the images.
  const bool music = isPlayBackground;
  p->ButtonAction(p->getButton(SettingPanel::kMusic));
  EXPECT_NE(isPlayBackground, music);
  EXPECT_EQ(p->getButton(SettingPanel::kMusic)->getNormalFile(), "Setting_Panel_33.png");
  EXPECT_FLOAT_EQ(eng::AudioEngine::get().getBackgroundMusicVolume(), 0.0f);
  p->ButtonAction(p->getButton(SettingPanel::kMusic));
  EXPECT_FLOAT_EQ(eng::AudioEngine::get().getBackgroundMusicVolume(), 0.7f);
  p->ButtonAction(p->getButton(SettingPanel::kSound));
  EXPECT_FALSE(isPlaySFX);
  EXPECT_EQ(p->getButton(SettingPanel::kSound)->getNormalFile(), "Setting_Panel_44.png");
  EXPECT_FALSE(eng::UserDefault::get().hasKey("sound_UI"));   // the panel stores nothing
}

TEST_F(FrameTest, PanelHomeAndShare) {
  FrameLevel* l = Open(7);
  CloseStory(l);
  SettingPanel* p = l->frame.settingPanel;

  // Share: the picture is taken, the menu rests 2 s, the host gets the file.
  p->ButtonAction(p->getButton(SettingPanel::kShare));
  EXPECT_FALSE(p->isMenuEnabled());
  EXPECT_TRUE(p->isVisible());
  bool shared = false;
  for (const auto& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == "Open_Share_Sheet") shared = true;
  EXPECT_TRUE(shared);
  Driver::advance(2.1);
  EXPECT_TRUE(p->isMenuEnabled());
  EXPECT_TRUE(p->getButton(SettingPanel::kShare)->isEnabled());
  EXPECT_FLOAT_EQ(Driver::runningScene()->getScaleY(), 1.0f);

  // Home: to the map after 0.4 s and the iris.
  const double pressed = Driver::now();
  p->ButtonAction(p->getButton(SettingPanel::kHome));
  EXPECT_FALSE(p->isMenuEnabled());
  EXPECT_TRUE(p->isPendingHome());
  ASSERT_TRUE(WaitUntil([] { return RunningName() == "LevelScreen"; }, 3));
  EXPECT_NEAR(Driver::now() - pressed, 1.4, 0.1);
}

TEST_F(FrameTest, PressFeedbackNeverShrinksCumulatively) {
  FrameLevel* l = Open(2);
  auto* n = eng::Sprite::create();
  l->addChild(n);
  n->setScale(1.0f, 0.74f);
  SettingPanel::TappEffect(n, 0);
  Driver::advance(0.1);
  SettingPanel::TappEffect(n, 0);   // already animating: nothing
  SettingPanel::TappEffect(n, 0);
  Driver::advance(0.5);
  EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(n->getScaleY(), 0.74f);
  // With one action allowed (a pulse running), it still acts.
  n->runAction(eng::DelayTime::create(5));
  SettingPanel::TappEffect(n, 1);
  Driver::advance(0.2);
  EXPECT_NEAR(n->getScaleX(), 0.8f, 0.02f);
  Driver::advance(0.3);
  EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f);
}

TEST_F(FrameTest, BannerSqueeze) {
  struct Row { float pixels; Vec2 anchor; float scaleY; };
  for (const Row& r : {Row{-91, {0.5f, 0}, 0.91f}, Row{100, {0.5f, 1}, 1.0f}, Row{90, {0.5f, 1}, 0.9f}}) {
    SCOPED_TRACE(r.pixels);
    ScalePixels = r.pixels;
    IsScaleWithAnimation = true;
    FrameLevel* l = Open(2);
    EXPECT_EQ(l->getAnchorPoint(), r.anchor);
    EXPECT_FLOAT_EQ(l->getScaleY(), r.scaleY);
    EXPECT_FLOAT_EQ(l->getScaleX(), 1.0f);
    EXPECT_FALSE(IsScaleWithAnimation);   // consumed at opening
  }
  // Later reports animate in 0.5 s.
  FrameLevel* l = Open(2);
  ScalePixels = 80;
  IsScaleWithAnimation = true;
  Driver::step(2);
  EXPECT_FALSE(IsScaleWithAnimation);
  Driver::advance(0.25);
  EXPECT_GT(l->getScaleY(), 0.8f);
  Driver::advance(0.3);
  EXPECT_FLOAT_EQ(l->getScaleY(), 0.8f);
  EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 1));
}

TEST_F(FrameTest, HintHand) {
  FrameLevel* l = Open(2);
  eng::Node* hand = l->getHintHand();
  l->ShowHint(1.0f, Vec2(100, 100), Vec2(300, 100));   // 200 units: 1 s per slide
  Driver::advance(0.5);
  EXPECT_EQ(hand->getPosition(), Vec2(10000, 10000));   // still waiting
  Driver::advance(1.0);
  EXPECT_NEAR(hand->getPositionX(), 200, 3);
  l->HideHint();
  EXPECT_EQ(hand->getPosition(), Vec2(10000, 10000));
  EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
  const double tapped = Driver::now();
  l->TappedHint(Vec2(50, 60), 0.2f);
  Driver::advance(0.3);
  EXPECT_EQ(hand->getPosition(), Vec2(50, 60));
  AdvanceTo(tapped + 0.7);   // 0.2 s wait, then 0.5 s down to 0.8
  EXPECT_NEAR(hand->getScaleX(), 0.8f, 0.02f);
}

// Where the hand picture's fingertip is on the screen.
Vec2 Fingertip(const eng::Node* hand) {
  const eng::Size s = hand->getContentSize();
  return hand->convertToWorldSpace(Vec2(kHandFingertip.x * s.width, kHandFingertip.y * s.height));
}

// The fingertip placements whatever the hand's anchor: a tap keeps the fingertip on its point
// while the hand pulses, a hold stays on its end, a path passes every point, and a slide after a
// tap cut short is full size again.
TEST_F(FrameTest, HintHandByItsFingertip) {
  FrameLevel* l = Open(2);
  eng::Node* hand = l->getHintHand();
  ASSERT_NE(hand, nullptr);
  struct Look { double at; Vec2 tip; };
  struct Case {
    const char* name;
    std::function<void()> show;
    std::vector<Look> looks;   // seconds after the show
    bool fullSize;             // the hand is at full size at the last look
  };
  const Vec2 a(100, 200), b(300, 200), c(300, 400), ab = (a + b) * 0.5f;   // 200 units: 1 s per leg
  const std::vector<Case> cases = {
      {"tap", [&] { l->TappedHintWithFinger(a, 0.2f); }, {{0.25, a}, {0.45, a}, {0.7, a}, {1.1, a}, {1.7, a}}, false},
      {"hold", [&] { l->ShowHintAndHoldWithFinger(0.5f, a, b, 2); },
       {{1.0, ab}, {1.6, b}, {2.5, b}, {3.4, b}, {3.6, b}, {4.2, ab}}, true},
      {"path", [&] { l->ShowHintAlongPathWithFinger(0, {a, b, c, b}); },
       {{1.0, b}, {2.0, c}, {3.0, b}, {3.1, b}, {3.7, ab}}, true},
      {"slide after a tap cut short",
       [&] {
         l->TappedHintWithFinger(c, 0);
         AdvanceTo(Driver::now() + 0.3);
         l->HideHint();
         l->ShowHintWithFinger(0, a, b);
       },
       {{0.5, ab}, {1.0, b}}, true},
  };
  for (Vec2 anchor : {Vec2(0.5f, 0.5f), Vec2(0.2f, 0.8f)}) {
    hand->setAnchorPoint(anchor);
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + ", anchor " + std::to_string(anchor.x) + " " + std::to_string(anchor.y));
      l->HideHint();
      k.show();
      const double shown = Driver::now();
      for (const Look& look : k.looks) {
        AdvanceTo(shown + look.at);
        const Vec2 tip = Fingertip(hand);
        EXPECT_LT(tip.distance(look.tip), 5) << "at " << look.at << " s the fingertip is at " << tip.x << ", " << tip.y;
      }
      if (k.fullSize) {
        EXPECT_FLOAT_EQ(hand->getScaleX(), POSX);
      }
    }
  }
  hand->setAnchorPoint(Vec2(0.5f, 0.5f));
}

TEST_F(FrameTest, IdleQueueOnTrackOne) {
  FrameLevel* l = Open(2);
  auto* cat = spine::SkeletonAnimation::createWithFile("Cat_1.json", "Cat_1.atlas");
  if (!cat->isLoaded()) GTEST_SKIP() << "cat skeleton not in the pack";
  l->addChild(cat);
  auto queued = [&] {
    int n = 0;
    for (spine::TrackEntry* e = cat->getCurrent(1); e; e = e->next) ++n;
    return n;
  };
  const std::vector<std::string> names = {"Left", "Right", "NoSuchAnimation"};
  // Playing something with nothing behind it: one pick and three "Idle" join the queue.
  cat->setAnimation(1, "Idle", true);
  ScreenLayer::RandomIdleStep(cat, {"Left", "Right"}, true);
  EXPECT_EQ(queued(), 5);
  // Something already queued: nothing more.
  ScreenLayer::RandomIdleStep(cat, names, true);
  EXPECT_EQ(queued(), 5);
  // Without the "Idle" tail, and names the character lacks are skipped without a queue.
  cat->setAnimation(1, "Idle", true);
  ScreenLayer::RandomIdleStep(cat, {"NoSuchAnimation"}, false);
  EXPECT_EQ(queued(), 1);
  ScreenLayer::RandomIdleStep(cat, {"Up"}, false);
  EXPECT_EQ(queued(), 2);
  ScreenLayer::RandomIdleStep(nullptr, names, true);   // nothing to animate: nothing happens
  // A character's own entries after the pick (level 6's fairy), missing ones left out.
  cat->setAnimation(1, "Idle", true);
  ScreenLayer::RandomIdleStep(cat, {"Left"}, std::vector<std::string>{"Up", "NoSuchAnimation", "Right"});
  std::vector<std::string> order;
  for (spine::TrackEntry* e = cat->getCurrent(1); e; e = e->next) order.push_back(e->animation->getName());
  EXPECT_EQ(order, (std::vector<std::string>{"Idle", "Left", "Up", "Right"}));
}

TEST_F(FrameTest, PopupEntryAndExit) {
  FrameLevel* l = Open(2);
  CloseStory(l);
  auto* popup = ScreenLayer::createLayer<ScreenLayer>();
  eng::RefPtr<ScreenLayer> keep(popup);
  auto* tool = eng::Sprite::create();
  l->addChild(tool);
  const double opened = Driver::now();
  l->PopupEntry(popup, kTagMainPopup, kZPopup, tool, l->frame.settingPanel);
  EXPECT_EQ(l->getChildByTag(kTagMainPopup), popup);
  EXPECT_EQ(popup->getZOrder(), kZPopup);
  EXPECT_TRUE(l->HasTaggedPopup());
  EXPECT_FALSE(l->frame.settingPanel->getButton(SettingPanel::kNext)->isEnabled());
  EXPECT_FLOAT_EQ(popup->getPositionY(), 1024);
  Driver::advance(1.4);
  EXPECT_EQ(popup->getPosition(), Vec2(0, 0));
  std::vector<double> entry = PlayTimes("PopUp Window Entry.mp3");
  ASSERT_FALSE(entry.empty());
  EXPECT_NEAR(entry.back() - opened, 0.3, 0.05);

  popup->PopupExit();
  EXPECT_FALSE(popup->isTouchEnabled());
  Driver::advance(1.5);
  EXPECT_EQ(CountPlays("PopUp Window Exit.mp3"), 1u);
  Driver::advance(0.6);
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_FALSE(l->HasTaggedPopup());
}

// The crown designer, as far as the confirm popup needs it.
class ResetRecorder : public ScreenLayer, public CrayonResetTarget {
 public:
  void ResetCrayon(bool reset) override {
    resets.push_back(reset);
    popupStillThere.push_back(getChildByTag(kTagMainPopup) != nullptr);
  }
  std::vector<bool> resets, popupStillThere;
};

TEST_F(FrameTest, ConfirmPopupDoneResetsCloseLeavesAlone) {
  struct Row { int tag; size_t resets; };
  for (const Row& r : {Row{ConfirmPopup::kDoneTag, 1}, Row{ConfirmPopup::kCloseTag, 0}, Row{555, 0}}) {
    SCOPED_TRACE(r.tag);
    eng::Scene* s = eng::Scene::create();
    auto* parent = ScreenLayer::createLayer<ResetRecorder>();
    s->addChild(parent);
    RunScene(s);
    ConfirmPopup* popup = ConfirmPopup::create();
    parent->addChild(popup, kZConfirmPopup, kTagMainPopup);
    EXPECT_TRUE(parent->HasTaggedPopup());
    eng::MenuItem* item = r.tag == ConfirmPopup::kDoneTag ? popup->getDoneButton() : popup->getCloseButton();
    if (r.tag == 555) item->setTag(555);
    popup->ActionButton(item);
    ASSERT_EQ(parent->resets.size(), r.resets);
    if (r.resets) {
      EXPECT_TRUE(parent->resets[0]);
      EXPECT_TRUE(parent->popupStillThere[0]);   // reset before it goes
    }
    Driver::advance(0.3);
    EXPECT_EQ(parent->getChildByTag(kTagMainPopup) == nullptr, r.tag != 555);
    eng::Director::get().replaceScene(eng::Scene::create());
    Driver::step(2);
  }
}

TEST_F(FrameTest, ConfirmPopupAsksInTheCurrentLanguageAndReportsItself) {
  ConfirmPopup* popup = ConfirmPopup::create();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->getQuestion()->getString().empty());
  EXPECT_FALSE(popup->isKeypadEnabled());
  bool sent = false;
  for (const auto& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == "sendScreen" && e.get("arg") == "Tindlewick_ConfirmPopup") sent = true;
  EXPECT_TRUE(sent);
}

}  // namespace
}  // namespace screenstest
