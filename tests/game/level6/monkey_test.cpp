// Seeded random taps, drags and back presses on level 6, from the story on and from inside the
// cake jigsaw, and the level without any art: nothing crashes and the level never ends up stuck.
#include "level6_fixture.h"
#include "../monkey.h"

namespace level6 {
namespace {

class Monkey : public gametest::LevelMonkeyTest<Level6Test> {
 protected:
  // The tool whose turn it is, if it can be taken now.
  int ActiveTool() const {
    for (int i = 0; i < Phase6::kToolCount; ++i)
      if (ToolReady(i)) return i;
    return -1;
  }

  void Play(uint64_t seed, double seconds) override {
    using namespace gametest;
    MonkeyDef def = MonkeyOnLevel(level, [&] { return InLevel(); });
    def.moves = {
        // Back is pressed where it closes something; with nothing open it would leave.
        MonkeyBack(0.02f, [&] { return level->getChildByTag(kTagStoryView) || Jigsaw() ||
                                       (level->getBoard() && level->getBoard()->isOpen()); }),
        // Now and then the right move.
        {0.12f, [&] { return ActiveTool() >= 0; },
         [&](MonkeyTurn& t) { DragTool(ActiveTool(), DropFinger(ActiveTool()), 2 + t.hand.below(12)); }},
        {0.3f, [&] { return Jigsaw() != nullptr; },
         [&](MonkeyTurn& t) {
           const int piece = t.hand.below(Jigsaw()->getPieceCount());
           DragPieceHome(piece, 2 + t.hand.below(12));
         }},
        MonkeyTap(0.5f),
        MonkeyDrag(0.9f),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  // After the storm the level takes touches again (or, finished, waits on its next button), or
  // it has left properly.
  void ExpectNotStuck() override {
    if (!gametest::StillRunningAfterTheMonkey([&] { return InLevel(); }, 25)) return;
    EXPECT_FALSE(level->isDragging());
    if (Phase6_Jigshow* j = Jigsaw()) {
      EXPECT_TRUE(j->isTouchEnabled());
      return;
    }
    if (level->isFinished()) {
      EXPECT_GT(level->getSettingPanel()->getButton(SettingPanel::kNext)->getNumberOfRunningActions(), 0u);
      return;
    }
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_GE(ActiveTool(), 0) << "one tool waits for its turn";
  }
};

TEST_F(Monkey, FromTheStoryOn) { PlayFromTheStoryOn({11u, 12u, 13u}, 90); }

TEST_F(Monkey, InsideTheJigsaw) {
  for (uint64_t seed : {21u, 22u, 23u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    PlayToJigsaw();
    Play(seed * 10, 40);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, WithoutAnyArt) { PlayWithoutAnyArt({.backs = 3}); }

}  // namespace
}  // namespace level6
