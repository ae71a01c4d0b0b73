// Seeded random taps, drags, pinches and back presses on level 10, from the story on and from
// inside the crown designer, and the level without any art: nothing crashes, the crown is
// delivered at most once, and the level never ends up stuck.
#include "level10_fixture.h"

namespace level10 {
namespace {

class Monkey : public Level10Test {
 protected:
  int ActiveTool() const {
    for (int i = 0; i < Phase10::kToolCount; ++i)
      if (ToolReady(i)) return i;
    return -1;
  }

  void Play(uint64_t seed, double seconds) {
    gametest::MonkeyHand hand(seed);
    const double end = Driver::now() + seconds;
    while (Driver::now() < end && InLevel()) {
      const std::vector<Vec2> targets = gametest::OnScreenSprites(Driver::runningScene());
      // The levels button and the open strip's buttons leave the level (their own tests cover them).
      const eng::Rect levels = level->getLevelsButton()->getWorldBoundingBox();
      const eng::Rect strip(0, 0, 768, 120);
      auto point = [&] { return hand.point(targets, {levels, strip}); };
      // Back only where it closes something: the story, the board, the designer.
      const bool closable = level->getChildByTag(kTagStoryView) || Designer() ||
                            (level->getBoard() && level->getBoard()->isOpen());
      const float r = hand.chance();
      const int tool = ActiveTool();
      if (r < 0.02f && closable) {
        Driver::back();
      } else if (r < 0.1f && tool == Phase10::kWand) {
        DragTool(tool, WandDrop(), 2 + int(hand.chance() * 12));
      } else if (r < 0.1f && tool == Phase10::kNecklace) {
        DragTool(tool, NecklaceDrop(), 2 + int(hand.chance() * 12));
      } else if (r < 0.25f && Jigsaw() && Idle(Jigsaw())) {
        DragPieceHome(hand.below(Jigsaw()->getPieceCount()), 2 + int(hand.chance() * 12));
      } else if (r < 0.5f) {
        Tap(point());
      } else if (r < 0.85f) {
        gametest::Drag(point(), point(), 2 + int(hand.chance() * 16));
      } else if (r < 0.9f) {
        const Vec2 c = point();
        Driver::pinch(c.x, c.y, 80, 80 + hand.chance() * 200, 0.3);
      } else {
        Driver::advance(hand.chance() * 3);
      }
    }
  }

  void ExpectNotStuck() {
    if (!InLevel()) {
      EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
      return;
    }
    Driver::advance(12);
    if (!InLevel()) return;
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

TEST_F(Monkey, FromTheStoryOn) {
  for (uint64_t seed : {61u, 62u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    Play(seed, 60);
    ExpectNotStuck();
  }
}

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

TEST_F(Monkey, WithoutAnyArt) {
  Start(81, std::string(TW_BINARY_DIR) + "/no-such-asset-pack");
  ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 20));
  ASSERT_NE(level->getBoard(), nullptr);
  Driver::advance(4);
  Play(81, 30);
  ExpectNotStuck();
  // Back closes what is open, then leaves.
  for (int i = 0; i < 4 && InLevel(); ++i) {
    Driver::advance(3.1);
    Driver::back();
  }
  EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
}

}  // namespace
}  // namespace level10
