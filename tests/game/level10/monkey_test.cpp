// Seeded random taps, drags, pinches and back presses on level 10, from the story on and from
// inside the crown designer, and the level without any art: nothing crashes, the crown is
// delivered at most once, and the level never ends up stuck.
#include "level10_fixture.h"
#include "../monkey.h"

namespace level10 {
namespace {

class Monkey : public gametest::LevelMonkeyTest<Level10Test> {
 protected:
  int ActiveTool() const {
    for (int i = 0; i < Phase10::kToolCount; ++i)
      if (ToolReady(i)) return i;
    return -1;
  }

  void Play(uint64_t seed, double seconds) override {
    using namespace gametest;
    MonkeyDef def;
    def.running = [&] { return InLevel(); };
    // The levels button and the open strip's buttons leave the level (their own tests cover them).
    def.avoid = [&] { return std::vector<eng::Rect>{level->getLevelsButton()->getWorldBoundingBox(), eng::Rect(0, 0, 768, 120)}; };
    def.moves = {
        // Back only where it closes something: the story, the board, the designer.
        MonkeyBack(0.02f, [&] { return level->getChildByTag(kTagStoryView) || Designer() ||
                                       (level->getBoard() && level->getBoard()->isOpen()); }),
        {0.1f, [&] { return ActiveTool() == Phase10::kWand; },
         [&](MonkeyTurn& t) { DragTool(Phase10::kWand, WandDrop(), 2 + t.hand.below(12)); }},
        {0.1f, [&] { return ActiveTool() == Phase10::kNecklace; },
         [&](MonkeyTurn& t) { DragTool(Phase10::kNecklace, NecklaceDrop(), 2 + t.hand.below(12)); }},
        {0.25f, [&] { return Jigsaw() && Idle(Jigsaw()); },
         [&](MonkeyTurn& t) {
           const int steps = 2 + t.hand.below(12);
           DragPieceHome(t.hand.below(Jigsaw()->getPieceCount()), steps);
         }},
        MonkeyTap(0.5f),
        MonkeyDrag(0.85f, 16, true),
        MonkeyPinch(0.9f, 80, 200),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  void ExpectNotStuck() override {
    if (!gametest::StillRunningAfterTheMonkey([&] { return InLevel(); }, 12)) return;
    EXPECT_FALSE(level->isDragging());
    if (level->isFinished()) {
      EXPECT_EQ(Designer(), nullptr);
      EXPECT_TRUE(level->getBoard()->isCompleted(2));
      return;
    }
    if (Phase10_Jigshow_Bracelet* j = Jigsaw()) {
      EXPECT_TRUE(j->isTouchEnabled());
      return;
    }
    if (CrayonPopup* d = Designer()) {
      Phase10_PaintPopUp* studio = d->getPaintPopup();
      if (studio && studio->getPosition() == Vec2(0, 0)) {
        EXPECT_TRUE(studio->isTouchEnabled());
      } else if (!d->isConfirmOpen()) {
        EXPECT_TRUE(d->isTouchEnabled());
      }
      return;
    }
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_GE(ActiveTool(), 0) << "one tool waits for its turn";
  }
};

TEST_F(Monkey, FromTheStoryOn) { PlayFromTheStoryOn({61u, 62u}, 60); }

TEST_F(Monkey, InsideTheDesigner) {
  for (uint64_t seed : {71u, 72u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    PlayToDesigner();
    Play(seed * 10, 40);
    ExpectNotStuck();
    EXPECT_LE(CountPlays(kFarewell), 1u);
  }
}

TEST_F(Monkey, WithoutAnyArt) { PlayWithoutAnyArt({.seed = 81, .stillRunning = false, .backs = 4, .backEvery = 3.1}); }

}  // namespace
}  // namespace level10
