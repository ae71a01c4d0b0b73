// Level 1's main view, belt, design panels, praise gate and back key.
#include "level1_fixture.h"

#include "engine/actions.h"

namespace level1 {
namespace {

class MainView : public Level1Test {
 protected:
  // Opens a design panel directly, as the end of the fetch flight does.
  void OpenPanel(int view) {
    DismissStory();
    level->SetActiveView(view);
    if (view == 4) level->Entry_View_4(); else level->Entry_View_5();
    ASSERT_TRUE(WaitUntil([&] {
      eng::Sprite* c = level->getPanelChoice(view, 4);
      return Idle(level->getPanel(view)) && Idle(c) && c->getScaleX() > 0.5f;
    }, 10));
    ASSERT_TRUE(WaitUntil([&] { return Idle(level->getVoiceGate()); }, 10));
  }
};

TEST_F(MainView, BubbleShadowSendsTheBubbleFirstThenReopensThePanel) {
  DismissStory();
  eng::Sprite* bubble = level->getObject(4);
  const unsigned belt = CountPlays("Conveyor belt.mp3");
  TapNode(level->getShadow(4));
  EXPECT_EQ(level->getActiveView(), 4);
  EXPECT_EQ(CountPlays("Conveyor belt.mp3"), belt + 1);
  Driver::advance(3.1);
  EXPECT_NEAR(bubble->getPositionX(), 500.0f, 1.0f);   // from the belt start, 600 to the right
  EXPECT_LT(level->getPanel(4)->getPositionX(), 0.0f);  // the panel waits for the fetch

  // Once the bubble is done the shadow opens the colour panel at once.
  Start(1);
  DismissStory();
  level->getShadow(4)->setOpacity(Phase1::kUsed);
  TapNode(level->getShadow(4));
  EXPECT_EQ(level->getActiveView(), 4);
  EXPECT_EQ(CountPlays("Conveyor belt.mp3"), 0u);
  EXPECT_EQ(CountPlays("NOW CHOOSE THE RIGHT BUBBLE .mp3"), 1u);
  Driver::advance(2.1);
  EXPECT_EQ(level->getPanel(4)->getPositionX(), 0.0f);
  EXPECT_EQ(level->getObject(4)->getPositionX(), 10000.0f);
}

TEST_F(MainView, MachineRectanglesOpenTheirViewOnlyUntilDone) {
  struct Case {
    int view;
    Vec2 layerPoint;   // inside the machine's rectangle, away from every silhouette
  };
  const Case cases[] = {{3, {640, 800}}, {2, {430, 700}}, {1, {150, 900}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    Start(1);
    DismissStory();
    ASSERT_FALSE(level->isObjectTapped(c.layerPoint, level->getShadow(c.view)));
    Tap(LayerToWorld(c.layerPoint));
    EXPECT_EQ(level->getActiveView(), c.view);

    Start(1);
    DismissStory();
    level->getShadow(c.view)->setOpacity(Phase1::kUsed);
    Tap(LayerToWorld(c.layerPoint));
    EXPECT_EQ(level->getActiveView(), 0);
    Driver::advance(1);
    EXPECT_EQ(level->getPopup(c.view)->getScaleX(), 0.0f);
  }
}

TEST_F(MainView, PraiseGateLimitsPraisesAndLocksTheArrows) {
  struct Case {
    int view;
    float gate;
    std::vector<std::string> praises;
  };
  const Case cases[] = {
      {4, 3.5f, {"THAT'S THE RIGHT CHOICE .mp3", "WELL DONE .mp3", "GOOD COLOR CHOICE .mp3",
                 "THAT'S THE RIGHT FLAVORE .mp3", "GOOD FLAVORE CHOICE .mp3", "OK THAT'S WHAT I LIKE GOOD 1 .mp3"}},
      {5, 2.0f, {"I LOVE THAT COLOR .mp3", "GOOD CHOICE .mp3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    Start(3);
    OpenPanel(c.view);
    const double from = Driver::now();
    // A praise, then at once the down arrow: the gate also locks the arrows.
    TapNode(level->getPanelChoice(c.view, 1));
    TapNode(level->getPanelArrow(c.view, false));
    EXPECT_EQ(level->getPanelPage(c.view), 0);
    // Rapid taps for eight seconds.
    while (Driver::now() - from < 8.0) {
      TapNode(level->getPanelChoice(c.view, 1 + int(Driver::now() * 3) % 4));
      Driver::advance(0.2);
    }
    std::vector<double> times;
    for (const auto& r : eng::AudioEngine::get().records())
      if (r.op == "play" && r.t >= from &&
          std::find(c.praises.begin(), c.praises.end(), r.file) != c.praises.end())
        times.push_back(r.t);
    ASSERT_GE(times.size(), 2u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], c.gate - 0.02);
    EXPECT_LE(times.size(), size_t(8.0 / c.gate) + 1);
    // Once the gate is quiet the arrow pages.
    ASSERT_TRUE(WaitUntil([&] { return Idle(level->getVoiceGate()); }, 5));
    TapNode(level->getPanelArrow(c.view, false));
    EXPECT_EQ(level->getPanelPage(c.view), 1);
  }
}

TEST_F(MainView, PagingAndTheQuarterSecondChoiceLock) {
  OpenPanel(4);
  eng::Sprite* down = level->getPanelArrow(4, false);
  eng::Sprite* up = level->getPanelArrow(4, true);
  // The up arrow does nothing on the first page.
  TapNode(up);
  EXPECT_EQ(level->getPanelPage(4), 0);
  TapNode(down);
  EXPECT_EQ(level->getPanelPage(4), 1);
  EXPECT_EQ(down->getOpacity(), 155);
  ASSERT_TRUE(WaitUntil([&] { return Idle(level->getVoiceGate()) && Idle(level->getPanelChoice(4, 5)); }, 5));
  EXPECT_GT(level->getPanelChoice(4, 5)->getScaleX(), 0.5f);
  EXPECT_EQ(level->getPanelChoice(4, 1)->getScaleX(), 0.0f);
  // The down arrow does nothing on the second page.
  TapNode(down);
  EXPECT_EQ(level->getPanelPage(4), 1);
  EXPECT_GT(level->getPanelChoice(4, 7)->getScaleX(), 0.5f);

  // Two choices within 0.25 s: only the first reaches the bubble.
  Driver::advance(4);
  const size_t before = level->getChildrenCount();
  TapNode(level->getPanelChoice(4, 5));
  const size_t withCopy = level->getChildrenCount();
  EXPECT_EQ(withCopy, before + 1);   // the flying copy
  TapNode(level->getPanelChoice(4, 6));
  EXPECT_EQ(level->getChildrenCount(), withCopy);
  Driver::advance(1);
  EXPECT_EQ(level->getObject(4)->getTexture(), level->getPanelChoice(4, 5)->getTexture());

  ASSERT_TRUE(WaitUntil([&] { return Idle(level->getVoiceGate()); }, 5));
  TapNode(up);
  EXPECT_EQ(level->getPanelPage(4), 0);
}

TEST_F(MainView, BackClosesMachineViewsButLeavesFromPanelsAtOnce) {
  for (int view = 1; view <= 5; ++view) {
    SCOPED_TRACE(view);
    Start(1);
    DismissStory();
    Driver::advance(2);   // the back key is live after 3 s
    if (view <= 3) {
      TapNode(level->getShadow(view));
      ASSERT_EQ(level->getActiveView(), view);
      ASSERT_TRUE(WaitUntil([&] { return Idle(level->getPopup(view)); }, 5));
      Driver::back();
      ASSERT_TRUE(WaitUntil([&] { return level->getActiveView() == 0; }, 3));
      EXPECT_EQ(Driver::runningScene()->getSceneName(), "Phase1");
      Driver::advance(1);
      EXPECT_EQ(level->getPopup(view)->getScaleX(), 0.0f);
      // And the view can be opened again.
      TapNode(level->getShadow(view));
      EXPECT_EQ(level->getActiveView(), view);
    } else {
      level->SetActiveView(view);
      if (view == 4) level->Entry_View_4(); else level->Entry_View_5();
      Driver::advance(2.5);
      const float x = level->getPanel(view)->getPositionX();
      Driver::back();
      EXPECT_EQ(level->getPanel(view)->getPositionX(), x);
      EXPECT_EQ(level->getPanel(view)->getNumberOfRunningActions(), 0u);
      EXPECT_FALSE(level->isTouchEnabled());
      Driver::advance(1.5);
      EXPECT_EQ(Driver::runningScene()->getSceneName(), "LevelScreen");
    }
  }
}

TEST_F(MainView, BackIsIgnoredWhileTheStorySlidesAndRemovesItAfter) {
  Driver::advance(0.5);
  Driver::back();
  EXPECT_NE(level->getChildByTag(kTagStoryView), nullptr);
  Driver::advance(3);
  Driver::back();
  EXPECT_EQ(level->getChildByTag(kTagStoryView), nullptr);
  EXPECT_EQ(CountPlays("LET'S SELECT AN OBJECT TO REDESIGN.mp3"), 1u);
  EXPECT_TRUE(level->isTouchEnabled());
  EXPECT_EQ(Driver::runningScene()->getSceneName(), "Phase1");
}

TEST_F(MainView, LevelsButtonReturnsToTheMap) {
  DismissStory();
  Tap(WorldCentre(level->getLevelsButton()));
  EXPECT_EQ(CountPlays("Other button.mp3"), 1u);
  Driver::advance(1.5);
  EXPECT_EQ(Driver::runningScene()->getSceneName(), "LevelScreen");
}

}  // namespace
}  // namespace level1
