// Level 8 with its vase jigsaw: closed unfinished by its close button or the back key the glue is
// offered again with the hand from the glue to the pieces; solved, the vase goes back on the
// table; either way multi-touch is on again and a two-finger pinch zooms the room.
#include "level8_fixture.h"

#include "Toolkit/HintAnimation.h"

namespace level8 {
namespace {

class VaseJigsaw : public Level8Test {
 protected:
  void OpenJigsaw() {
    PlayTo(Phase8::kGlue);
    UseTool(Phase8::kGlue);
    WaitJigsawIn();
    EXPECT_FALSE(eng::TouchDispatcher::get().isMultiTouchEnabled()) << "the jigsaw takes one finger";
  }
  void ExpectPinchZooms() {
    ASSERT_TRUE(eng::TouchDispatcher::get().isMultiTouchEnabled());
    Driver::advance(1);
    const float before = level->getContent()->getScale();
    Driver::pinch(400, 500, 100, 300, 0.5);
    Driver::advance(0.5);
    EXPECT_GT(level->getContent()->getScale(), before) << "two fingers zoom the room";
  }
};

TEST_F(VaseJigsaw, ClosedUnfinishedTheGlueIsOfferedAgain) {
  for (bool byBack : {false, true}) {
    SCOPED_TRACE(byBack);
    Start(byBack ? 2 : 1);
    OpenJigsaw();
    // One piece on its spot first: closing still loses the puzzle.
    Phase8_Jigshow* j = Jigsaw();
    gametest::Drag(j->convertToWorldSpace(j->getTrayItem(0)->getPosition()),
                   j->convertToWorldSpace(j->getTarget(0) - Vec2(0, 30 + float(I5_Height))), 12);
    if (byBack) {
      Driver::back();
      EXPECT_EQ(Jigsaw(), nullptr) << "gone at once";
    } else {
      gametest::TapNode(Jigsaw()->getCloseButton());
      ASSERT_TRUE(WaitUntil([&] { return Jigsaw() == nullptr; }, 5));
    }
    EXPECT_TRUE(InLevel());
    EXPECT_FALSE(level->getBoard()->isCompleted(1));
    EXPECT_TRUE(level->isActive(Phase8::kGlue)) << "the glue is lit again";
    Driver::advance(1.5);
    EXPECT_TRUE(level->getHintHandSprite()->getNumberOfRunningActions() > 0) << "the hand shows the glue's way";
    ExpectPinchZooms();
    // And the glue opens it again, to be solved this time.
    UseTool(Phase8::kGlue);
    SolveJigsaw();
    EXPECT_TRUE(level->getBoard()->isCompleted(1));
  }
}

TEST_F(VaseJigsaw, SolvedTheVaseGoesBackOnTheTable) {
  OpenJigsaw();
  SolveJigsaw();
  EXPECT_TRUE(level->getBoard()->isCompleted(1));
  EXPECT_TRUE(level->getVase()->isVisible());
  EXPECT_EQ(level->getVase()->getRotation(), 0);
  for (int i = 0; i < Phase8::kPieces; ++i) EXPECT_EQ(level->getPiece(i)->getPosition(), Vec2(-10000, 10000));
  Driver::advance(2.5);
  EXPECT_EQ(level->getVase()->getPosition(), Vec2(191, 492));
  ExpectPinchZooms();
  WaitToolReady(Phase8::kBag, 5);
}

// Back with the story, then with nothing open: the level is left.
TEST_F(VaseJigsaw, BackKeyStoryThenLeave) {
  Driver::advance(1.7);
  Driver::back();
  EXPECT_EQ(level->getChildByTag(kTagStoryView), nullptr) << "the story closes first";
  EXPECT_TRUE(InLevel());
  Driver::advance(2);
  Driver::back();
  EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
}

}  // namespace
}  // namespace level8
