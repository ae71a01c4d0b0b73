// Seeded random taps, drags and back presses on level 6, from the story on and from inside the
// cake jigsaw, and the level without any art: nothing crashes and the level never ends up stuck.
#include "level6_fixture.h"

namespace level6 {
namespace {

class Monkey : public Level6Test {
 protected:
  // The tool whose turn it is, if it can be taken now.
  int ActiveTool() const {
    for (int i = 0; i < Phase6::kToolCount; ++i)
      if (ToolReady(i)) return i;
    return -1;
  }

  void Play(uint64_t seed, double seconds) {
    gametest::MonkeyHand hand(seed);
    const double end = Driver::now() + seconds;
    while (Driver::now() < end && InLevel()) {
      const std::vector<Vec2> targets = gametest::OnScreenSprites(Driver::runningScene());
      // The levels and next buttons leave the level (their own tests cover them).
      const eng::Rect levels = level->getLevelsButton()->getWorldBoundingBox();
      const eng::Rect next = level->getSettingPanel()->getButton(SettingPanel::kNext)->getWorldBoundingBox();
      auto point = [&] { return hand.point(targets, {levels, next}); };
      // Back is pressed where it closes something; with nothing open it would leave.
      const bool closable = level->getChildByTag(kTagStoryView) || Jigsaw() ||
                            (level->getBoard() && level->getBoard()->isOpen());
      const float r = hand.chance();
      const int tool = ActiveTool();
      if (r < 0.02f && closable) {
        Driver::back();
      } else if (r < 0.12f && tool >= 0) {
        DragTool(tool, DropFinger(tool), 2 + int(hand.chance() * 12));   // now and then the right move
      } else if (r < 0.3f && Jigsaw()) {
        const int piece = hand.below(Jigsaw()->getPieceCount());
        DragPieceHome(piece, 2 + int(hand.chance() * 12));
      } else if (r < 0.5f) {
        gametest::Tap(point());
      } else if (r < 0.9f) {
        const Vec2 a = point(), b = point();
        gametest::Drag(a, b, 2 + int(hand.chance() * 16));
      } else {
        Driver::advance(hand.chance() * 3);
      }
    }
  }

  // After the storm the level takes touches again (or, finished, waits on its next button), or
  // it has left properly.
  void ExpectNotStuck() {
    if (!InLevel()) {
      EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
      return;
    }
    Driver::advance(25);
    if (!InLevel()) return;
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

TEST_F(Monkey, FromTheStoryOn) {
  for (uint64_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    Play(seed, 90);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, InsideTheJigsaw) {
  for (uint64_t seed : {21u, 22u, 23u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    PlayToJigsaw();
    Play(seed * 10, 40);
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
  // Back closes what is open, then leaves.
  EXPECT_TRUE(gametest::BackOutToTheLevelMap([&] { return InLevel(); }, 3));
}

}  // namespace
}  // namespace level6
