// Level 4's back key: the story, the window lock in each of its states, the gift box designer
// (which delivers the design as it stands), the board, and leaving; the levels button.
#include "level4_fixture.h"

namespace level4 {
namespace {

class BackKey : public Level4Test {};

TEST_F(BackKey, InEachStateOfTheLock) {
  struct Case {
    const char* name;
    int rightPluckers;     // -1: plucker 1 not yet in
    bool tool;             // the tool dropped: the lock is opening
  };
  const Case cases[] = {{"plucker 1", -1, false}, {"first right", 0, false}, {"second right", 1, false},
                        {"third right", 2, false}, {"the tool", 3, false}, {"opening", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(3);
    PlayTo(Phase4::kLockTool);
    UseTool(Phase4::kLockTool);
    WaitLockIn();
    Driver::advance(5);
    if (c.rightPluckers >= 0) {
      PluckerToSlot(1);
      const std::vector<int> combo = ShownCombination();
      for (int k = 0; k < c.rightPluckers; ++k) PluckerToSlot(combo[size_t(k)]);
    }
    if (c.tool) {
      gametest::Drag(WorldPos(Lock()->getTool()), LockWorld(Lock()->getToolTarget()), 10);
      Driver::advance(0.3);
    }
    Driver::back();
    EXPECT_EQ(Lock(), nullptr) << "gone at once";
    EXPECT_TRUE(InLevel());
    Driver::advance(3);
    EXPECT_FALSE(level->getBoard()->isCompleted(0));
    EXPECT_EQ(level->getWindow()->getFileName(), "Phase4_Window_close.png");
    EXPECT_TRUE(ToolReady(Phase4::kLockTool)) << "tool 1 lit again";
    EXPECT_EQ(Tool(Phase4::kLockTool)->getPosition(), level->tools().slot(Phase4::kLockTool));
    bool looping = false;
    for (const auto& r : eng::AudioEngine::get().records())
      if (r.op == "play" && r.file == "Lock Open.mp3") looping |= eng::AudioEngine::get().isEffectPlaying(r.id);
    EXPECT_FALSE(looping) << "the lock's loop stops with it";
    // Solvable again.
    UseTool(Phase4::kLockTool);
    SolveLock();
    EXPECT_TRUE(level->getBoard()->isCompleted(0));
  }
}

TEST_F(BackKey, TheDesignerDeliversWhatIsThereOnceItHasSlidIn) {
  PlayTo(Phase4::kGiftTool);
  UseTool(Phase4::kGiftTool);
  ASSERT_NE(Gift(), nullptr);
  Driver::step();
  Driver::back();   // still sliding in: nothing
  EXPECT_NE(Gift(), nullptr);
  WaitGiftIn();
  Press(Gift()->getOptionButton(GiftView::kBox, 3));
  Driver::back();
  EXPECT_EQ(Gift(), nullptr);
  EXPECT_TRUE(InLevel());
  ASSERT_NE(imgMask, nullptr);
  EXPECT_EQ(imgMask->getParent(), level);
  EXPECT_TRUE(level->isTouchEnabled());
  Driver::advance(2);
  EXPECT_TRUE(level->getBoard()->isCompleted(4));
  WaitToolReady(Phase4::kCarTool);
  // Then back leaves the level, and the shared picture does not point into the old scene.
  Driver::back();
  EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
  Driver::advance(1);
  EXPECT_EQ(imgMask, nullptr);
}

TEST_F(BackKey, StoryThenLeave) {
  Driver::advance(3.2);
  Driver::back();
  EXPECT_EQ(level->getChildByTag(kTagStoryView), nullptr);
  ASSERT_NE(level->getBoard(), nullptr);
  EXPECT_TRUE(InLevel());
  Driver::advance(2);
  Driver::back();
  EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
}

TEST_F(BackKey, TheLevelsButtonLeavesFromTheLock) {
  PlayTo(Phase4::kLockTool);
  UseTool(Phase4::kLockTool);
  WaitLockIn();
  gametest::TapNode(level->getLevelsButton());
  EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
}

}  // namespace
}  // namespace level4
