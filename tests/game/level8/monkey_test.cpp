// Seeded random taps, drags, pinches and back presses on level 8, from the story on, inside the
// vase jigsaw, and the level without any art: nothing crashes, and the level never ends up stuck.
#include "level8_fixture.h"
#include "../monkey.h"

namespace level8 {
namespace {

class Monkey : public gametest::LevelMonkeyTest<Level8Test> {
 protected:
  // Lowest-numbered tool that can be picked up now, or 0 when none can; tools count from 1, so 0
  // is free to mean none.
  int ReadyTool() const {
    for (int k = 1; k <= Phase8::kTools; ++k)
      if (ToolReady(k)) return k;
    return 0;
  }
  void Play(uint64_t seed, double seconds) override {
    using namespace gametest;
    MonkeyDef def = MonkeyOnLevel(level, [&] { return InLevel(); });
    // Back is pressed only while the story, the jigsaw or the board is open; with nothing open it
    // would leave the level and end the run early.
    def.moves = {
        MonkeyBack(0.02f, [&] { return level->getChildByTag(kTagStoryView) || Jigsaw() ||
                                       (level->getBoard() && level->getBoard()->isOpen()); }),
        {0.12f, [&] { return ReadyTool() > 0; },
         [&](MonkeyTurn& t) {
           const int tool = ReadyTool();
           // These two are held for a random number of moves, so a task can be left half done: the
           // mop needs 51 hits, more than one hold here gives.
           if (tool == Phase8::kMop || tool == Phase8::kNet) {
             Hold(tool);
             const Vec2 at = tool == Phase8::kMop ? ScrubFinger() : NetFinger();
             for (int i = 0, n = 5 + t.hand.below(40); i < n; ++i) MoveTo(at + Vec2(float(i % 2) * 8, 0));
             Lift(at);
           } else {
             UseTool(tool);
           }
         }},
        {0.16f, {},
         [&](MonkeyTurn& t) {
           const Vec2 c = t.point();
           const float apart = 60 + t.hand.chance() * 300;
           Driver::pinch(c.x, c.y, 60 + t.hand.chance() * 100, apart, 0.3);
         }},
        MonkeyTap(0.5f),
        MonkeyDrag(0.9f, 16, true),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  // The order matters: an open jigsaw or a finished level leaves no tool ready, so both are
  // settled before a ready tool is demanded.
  void ExpectNotStuck() override {
    if (!gametest::StillRunningAfterTheMonkey([&] { return InLevel(); }, 15)) return;
    EXPECT_EQ(level->getDragState(), 0);
    if (Jigsaw()) {
      EXPECT_TRUE(Jigsaw()->isTouchEnabled() || Jigsaw()->isClosing());
      return;
    }
    if (level->isFinished()) {
      EXPECT_GT(level->getSettingPanel()->getButton(SettingPanel::kNext)->getNumberOfRunningActions(), 0u);
      return;
    }
    // ToolReady is false while the story is up, so the tool check would fail there without
    // anything being stuck.
    if (!level->getChildByTag(kTagStoryView) && level->getTool(1)) {
      EXPECT_GT(ReadyTool(), 0) << "one tool waits for its turn";
    }
  }
};

TEST_F(Monkey, FromTheStoryOn) { PlayFromTheStoryOn({11u, 12u, 13u}, 90); }

TEST_F(Monkey, InsideTheJigsaw) {
  for (uint64_t seed : {21u, 22u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    PlayTo(Phase8::kGlue);
    UseTool(Phase8::kGlue);
    WaitJigsawIn();
    // Played directly from the open jigsaw, with its own seed: level seed 21 gives monkey seed
    // 210.
    Play(seed * 10, 30);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, WithoutAnyArt) { PlayWithoutAnyArt({.settle = 7}); }

}  // namespace
}  // namespace level8
