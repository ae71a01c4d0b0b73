// Seeded random taps, drags and back presses on level 4, from the story on, inside the window lock
// and inside the gift box designer, and the level without any art: nothing crashes, and the level
// never ends up stuck.
#include "level4_fixture.h"
#include "../monkey.h"

namespace level4 {
namespace {

class Monkey : public gametest::LevelMonkeyTest<Level4Test> {
 protected:
  int ActiveTool() const {
    for (int i = 0; i < Phase4::kToolCount; ++i)
      if (ToolReady(i)) return i;
    return -1;
  }

  void Play(uint64_t seed, double seconds) override {
    using namespace gametest;
    MonkeyDef def = MonkeyOnLevel(level, [&] { return InLevel(); });
    def.aims = [&] {
      std::vector<Vec2> targets = OnScreenSprites(Driver::runningScene());
      if (WindowLockPopup* l = Lock())
        for (int k = 0; k < 3; ++k) targets.push_back(LockWorld(l->getSlot()));
      return targets;
    };
    def.moves = {
        MonkeyBack(0.02f, [&] { return level->getChildByTag(kTagStoryView) || Lock() || Gift() ||
                                       (level->getBoard() && level->getBoard()->isOpen()); }),
        // Now and then the right move.
        {0.12f, [&] { return ActiveTool() >= 0; },
         [&](MonkeyTurn& t) { DragTool(ActiveTool(), DropFinger(ActiveTool()), 2 + t.hand.below(12)); }},
        {0.22f, [&] { return Lock() && Lock()->isTouchEnabled(); },
         [&](MonkeyTurn& t) {
           const int state = Lock()->getState();
           if (state == WindowLockPopup::kTool) {
             gametest::Drag(WorldPos(Lock()->getTool()), LockWorld(Lock()->getToolTarget()), 2 + t.hand.below(10));
           } else if (state < WindowLockPopup::kTool) {
             const int steps = 2 + t.hand.below(10);
             gametest::Drag(WorldPos(Lock()->getPlucker(t.hand.below(WindowLockPopup::kPluckers))),
                            LockWorld(Lock()->getSlot()), steps);
           }
         }},
        MonkeyTap(0.5f),
        MonkeyDrag(0.9f, 16, true),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  // After the storm the level takes touches again (or, finished, waits on its next button), or it
  // has left properly.
  void ExpectNotStuck() override {
    if (!gametest::StillRunningAfterTheMonkey([&] { return InLevel(); }, 25)) return;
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

TEST_F(Monkey, FromTheStoryOn) { PlayFromTheStoryOn({11u, 12u, 13u}, 90); }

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

TEST_F(Monkey, WithoutAnyArt) { PlayWithoutAnyArt(); }

}  // namespace
}  // namespace level4
