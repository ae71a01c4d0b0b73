// Seeded random taps, drags and back presses on level 4, from the story on, inside the window lock
// and inside the gift box designer, and the level without any art: nothing crashes, and the level
// never ends up stuck.
#include "level4_fixture.h"

namespace level4 {
namespace {

class Monkey : public Level4Test {
 protected:
  int ActiveTool() const {
    for (int i = 0; i < Phase4::kToolCount; ++i)
      if (ToolReady(i)) return i;
    return -1;
  }

  void Play(uint64_t seed, double seconds) {
    gametest::MonkeyHand hand(seed);
    const double end = Driver::now() + seconds;
    while (Driver::now() < end && InLevel()) {
      std::vector<Vec2> targets = gametest::OnScreenSprites(Driver::runningScene());
      if (WindowLockPopup* l = Lock())
        for (int k = 0; k < 3; ++k) targets.push_back(LockWorld(l->getSlot()));
      // The levels and next buttons leave the level (their own tests cover them).
      const eng::Rect levels = level->getLevelsButton()->getWorldBoundingBox();
      const eng::Rect next = level->getSettingPanel()->getButton(SettingPanel::kNext)->getWorldBoundingBox();
      auto point = [&] { return hand.point(targets, {levels, next}); };
      const bool closable = level->getChildByTag(kTagStoryView) || Lock() || Gift() ||
                            (level->getBoard() && level->getBoard()->isOpen());
      const float r = hand.chance();
      const int tool = ActiveTool();
      if (r < 0.02f && closable) {
        Driver::back();
      } else if (r < 0.12f && tool >= 0) {
        DragTool(tool, DropFinger(tool), 2 + hand.below(12));   // now and then the right move
      } else if (r < 0.22f && Lock() && Lock()->isTouchEnabled()) {
        const int state = Lock()->getState();
        if (state == WindowLockPopup::kTool)
          gametest::Drag(WorldPos(Lock()->getTool()), LockWorld(Lock()->getToolTarget()), 2 + hand.below(10));
        else if (state < WindowLockPopup::kTool)
          gametest::Drag(WorldPos(Lock()->getPlucker(hand.below(WindowLockPopup::kPluckers))), LockWorld(Lock()->getSlot()),
                         2 + hand.below(10));
      } else if (r < 0.5f) {
        gametest::Tap(point());
      } else if (r < 0.9f) {
        gametest::Drag(point(), point(), 2 + hand.below(16));
      } else {
        Driver::advance(hand.chance() * 3);
      }
    }
  }

  // After the storm the level takes touches again (or, finished, waits on its next button), or it
  // has left properly.
  void ExpectNotStuck() {
    if (!InLevel()) {
      EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
      return;
    }
    Driver::advance(25);
    if (!InLevel()) return;
    EXPECT_FALSE(level->tools().isHolding());
    if (WindowLockPopup* l = Lock()) {
      EXPECT_TRUE(l->isTouchEnabled() || l->isLeaving());
      return;
    }
    if (Gift()) return;   // the designer waits for its Done (or back)
    if (level->isFinished()) {
      EXPECT_GT(level->getSettingPanel()->getButton(SettingPanel::kNext)->getNumberOfRunningActions(), 0u);
      return;
    }
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_GE(ActiveTool(), 0) << "one tool waits for its turn";
  }
};

TEST_F(Monkey, FromTheStoryOn) {
  for (uint64_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    Play(seed, 90);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, InsideTheLockAndTheDesigner) {
  for (uint64_t seed : {21u, 22u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    PlayTo(Phase4::kLockTool);
    UseTool(Phase4::kLockTool);
    WaitLockIn();
    Play(seed * 10, 30);
    ExpectNotStuck();
    Start(seed);
    PlayTo(Phase4::kGiftTool);
    UseTool(Phase4::kGiftTool);
    WaitGiftIn();
    Play(seed * 10 + 1, 30);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, WithoutAnyArt) {
  // Every picture, sound, skeleton and particle file missing: empty nodes and log lines; the story
  // still leaves by itself and the level still runs.
  Start(31, std::string(TW_BINARY_DIR) + "/no-such-asset-pack");
  ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 20));
  ASSERT_NE(level->getBoard(), nullptr);
  Driver::advance(4);
  Play(31, 30);
  ExpectNotStuck();
  ASSERT_TRUE(InLevel());
  EXPECT_TRUE(gametest::BackOutToTheLevelMap([&] { return InLevel(); }, 4));
}

}  // namespace
}  // namespace level4
