// The in-level back key: what a press does at each moment of a level's life.
#include "screens_fixture.h"

namespace screenstest {
namespace {

class BackKeyTest : public ScreensTest {
 protected:
  // Gives each case a level 2 with nothing carried over: the running game is torn down, registered
  // scenes and saved data are cleared, and only then does Start run again. The delay goes into the
  // static config before sceneFor builds the level. The pointer returned belongs to the running
  // scene, so don't use it once another level has opened.
  FrameLevel* OpenLevel(float keyBackDelay) {
    Driver::tearDown();
    ClearSceneRegistry();
    std::filesystem::remove_all(dataDir);
    Start(1);
    RegisterAllLevels();
    FrameLevel::config.keyBackDelay = keyBackDelay;
    RunScene(FrameLevel::sceneFor(2));
    return Find<FrameLevel>("FrameLevel");
  }
};

// Closes the story with back once it narrates (at 2 s).
void CloseStory(FrameLevel* l) {
  // Counts from the level's own opening, so the press falls at the same moment of its life however
  // long the test has run.
  ScreensTest::AdvanceTo(l->openedAt + 2.0);
  Driver::back();
  // A failed ASSERT leaves only this function; the caller carries on unless it checks
  // HasFatalFailure.
  ASSERT_EQ(l->storyCalls, 1);
}

TEST_F(BackKeyTest, WhatBackDoes) {
  struct Case {
    const char* name;
    float keyBackDelay;
    std::function<void(FrameLevel*)> before;   // brings the level to the moment of the press
    double backAt;                             // seconds after opening (if later than `before`)
    bool reachesLevel;                         // the back key was enabled
    BackResult result;
    int storyCalls;                            // 2.5 s after the press
    const char* sceneAfter;
  };
  // A backAt of 0 means the press comes as soon as `before` is done. In the first row the key
  // takes 3 s to enable and the press comes at 1 s, so the level's handler never runs and the
  // row's result isn't compared.
  const Case cases[] = {
      {"during the first seconds", 3, nullptr, 1.0, false, BackResult::Ignored, 0, "FrameLevel"},
      {"story still sliding in", 0, nullptr, 0.3, true, BackResult::Ignored, 0, "FrameLevel"},
      {"story narrating", 0, nullptr, 2.0, true, BackResult::StoryClosed, 1, "FrameLevel"},
      {"story sliding out", 0,
       [](FrameLevel* l) {
         AdvanceTo(l->openedAt + 2.0);
         TapNode(l->frame.storyView->getBackgroundButton());
       },
       2.3, true, BackResult::Ignored, 1, "FrameLevel"},
      {"board open", 0,
       [](FrameLevel* l) {
         CloseStory(l);
         Press(l->board->getBoardButton());
         Driver::advance(1.2);
         ASSERT_TRUE(l->board->isOpen());
       },
       0, true, BackResult::BoardClosed, 1, "FrameLevel"},
      {"a popup open", 0,
       [](FrameLevel* l) {
         CloseStory(l);
         // A bare layer is enough here: the tag marks it as the popup.
         l->addChild(eng::Layer::create(), kZPopup, kTagMainPopup);
       },
       0, true, BackResult::PopupClosed, 1, "FrameLevel"},
      {"nothing open", 0, [](FrameLevel* l) { CloseStory(l); }, 0, true, BackResult::Left, 1, "LevelScreen"},
      {"after next was pressed", 0,
       [](FrameLevel* l) {
         CloseStory(l);
         Press(l->frame.settingPanel->getButton(SettingPanel::kNext));
       },
       0, true, BackResult::Ignored, 1, "FrameLevel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameLevel* l = OpenLevel(c.keyBackDelay);
    ASSERT_NE(l, nullptr);
    if (c.before) c.before(l);
    if (HasFatalFailure()) return;
    AdvanceTo(l->openedAt + c.backAt);
    // CloseStory presses back itself, so only the difference across this one press counts.
    const int callsBefore = l->backCalls;
    Driver::back();
    EXPECT_EQ(l->backCalls - callsBefore, c.reachesLevel ? 1 : 0);
    if (c.reachesLevel) {
      EXPECT_EQ(l->lastBack, c.result);
    }
    Driver::advance(2.5);
    EXPECT_EQ(RunningName(), c.sceneAfter);
    if (RunningName() == "FrameLevel") {
      FrameLevel* now = Find<FrameLevel>("FrameLevel");
      // After next, level 3 may be running under the same scene name and `l` may be gone.
      // Comparing pointers first keeps the count to the level that was pressed.
      if (now == l) {
        EXPECT_EQ(l->storyCalls, c.storyCalls);
      }
    }
  }
}

TEST_F(BackKeyTest, BoardClosesFirstThenTheLevelLeaves) {
  FrameLevel* l = OpenLevel(0);
  CloseStory(l);
  Press(l->board->getBoardButton());
  Driver::advance(1.2);
  ASSERT_TRUE(l->board->isOpen());
  Driver::back();
  EXPECT_EQ(l->lastBack, BackResult::BoardClosed);
  Driver::advance(1.0);
  EXPECT_FALSE(l->board->isOpen());
  EXPECT_EQ(RunningName(), "FrameLevel");
  Driver::back();
  EXPECT_EQ(l->lastBack, BackResult::Left);
  ASSERT_TRUE(WaitUntil([] { return RunningName() == "LevelScreen"; }, 3));
}

TEST_F(BackKeyTest, AfterNextTheNextLevelOpens) {
  FrameLevel* l = OpenLevel(0);
  CloseStory(l);
  Press(l->frame.settingPanel->getButton(SettingPanel::kNext));
  // The number changes at the press, while level 2 is still on screen; the back press below falls
  // in that gap.
  EXPECT_EQ(RunningLevel, 3);
  Driver::back();
  EXPECT_EQ(l->lastBack, BackResult::Ignored);
  ASSERT_TRUE(WaitUntil([] {
    // Both levels are found by the same name, so only the level number tells them apart.
    auto* f = Find<FrameLevel>("FrameLevel");
    return RunningName() == "FrameLevel" && f && f->level == 3;
  }, 3));
}

TEST_F(BackKeyTest, LeaveStylesAllShutTheDoorBehindThem) {
  for (LeaveStyle style : {LeaveStyle::Standard, LeaveStyle::Level1, LeaveStyle::Level2}) {
    SCOPED_TRACE(int(style));
    FrameLevel* l = OpenLevel(0);
    CloseStory(l);
    // A long action that would still be running, so the count below shows whether leaving stopped
    // it.
    l->runAction(eng::DelayTime::create(100));
    LeaveToLevelScreen(l, style, l->frame.settingPanel);
    EXPECT_FALSE(l->isTouchEnabled());
    EXPECT_FALSE(l->isKeypadEnabled());
    // Level 1 leaves its actions running; the others stop them.
    EXPECT_EQ(l->getNumberOfRunningActions() > 0, style == LeaveStyle::Level1);
    if (style == LeaveStyle::Level2) {
      EXPECT_FALSE(l->frame.settingPanel->isMenuEnabled());
    }
    ASSERT_TRUE(WaitUntil([] { return RunningName() == "LevelScreen"; }, 3));
  }
}

}  // namespace
}  // namespace screenstest
