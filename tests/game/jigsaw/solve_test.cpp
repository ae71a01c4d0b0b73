// Solving the three jigsaws: the scripted solve of every member, completion and the way out,
// drops that miss, the snap square and placement while the finger still moves.
#include "jigsaw_fixture.h"

namespace jigsaw {
namespace {

class Solve : public JigsawTest, public ::testing::WithParamInterface<MemberInfo> {};

TEST_P(Solve, EveryPieceDraggedHomeCompletesOnceAndThePopupLeaves) {
  Open(GetParam());
  const int n = member.pieces;
  ASSERT_EQ(popup->getPieceCount(), n);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(popup->getTrayItem(i)->isVisible());
    EXPECT_FALSE(popup->getBoardPiece(i)->isVisible());
  }
  double done = -1;
  // Solved from the last piece down, so no piece is helped by the order of the table.
  for (int i = n - 1; i >= 0; --i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(popup->isComplete());
    done = DragHomeUntilPlaced(i);
    ASSERT_GE(done, 0);
    EXPECT_FALSE(popup->isPieceInHand());
    EXPECT_EQ(popup->getTrayItem(i)->getPosition(), Vec2(10000, 10000));
    EXPECT_TRUE(popup->getBoardPiece(i)->isVisible());
    if (i > 0) {
      EXPECT_TRUE(popup->isTouchEnabled());
      EXPECT_EQ(parent->count(member.doneCall), 0) << "not before the last piece";
    }
  }
  EXPECT_TRUE(popup->isComplete());
  EXPECT_FALSE(popup->isTouchEnabled());
  // The pieces settle on their spots at the design scale.
  Driver::advance(1.0);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(popup->getBoardPiece(i)->getPosition(), popup->getTarget(i)) << i;
    EXPECT_FLOAT_EQ(popup->getBoardPiece(i)->getScaleX(), 1.0f) << i;
  }
  // How the finished picture is layered.
  const std::vector<std::vector<int>> finalZ = {{2, 3, 1, 1}, {2, 2, 2, 2, 2, 2}, {3, 3, 1, 1, 2}};
  for (int i = 0; i < n; ++i) EXPECT_EQ(popup->getBoardPiece(i)->getZOrder(), finalZ[size_t(member.member)][size_t(i)]) << i;
  ASSERT_TRUE(WaitUntil([&] { return parent->count(member.doneCall) > 0; }, 5));
  EXPECT_NEAR(parent->calls.front().t - done, 3.0, 0.05);
  EXPECT_TRUE(popup->isClosing());
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 2));
  EXPECT_NEAR(Driver::now() - parent->calls.front().t, 0.5, 0.05);
  Driver::advance(2);
  ASSERT_EQ(parent->calls.size(), 1u);
  EXPECT_EQ(parent->calls.front().name, member.doneCall);
}

TEST_P(Solve, APieceDroppedElsewhereGlidesBackAndCanBeTakenAgainOnceShown) {
  Open(GetParam());
  for (int i = 0; i < member.pieces; ++i) {
    SCOPED_TRACE(i);
    eng::Sprite* tray = popup->getTrayItem(i);
    eng::Sprite* board = popup->getBoardPiece(i);
    const Vec2 home = tray->getPosition();
    gametest::Drag(TrayWorld(i), AwayPoint(i), 4);
    EXPECT_FALSE(popup->isPieceInHand());
    EXPECT_FALSE(popup->isPlaced(i));
    EXPECT_FALSE(tray->isVisible());
    // Still pending: a tap on the tray item is ignored.
    gametest::Tap(TrayWorld(i));
    EXPECT_FALSE(popup->isPieceInHand());
    ASSERT_TRUE(WaitUntil([&] { return Idle(tray) && Idle(board); }, 1));
    EXPECT_TRUE(tray->isVisible());
    EXPECT_FALSE(board->isVisible());
    EXPECT_EQ(board->getPosition(), home);
    // Shown again: it is taken, and it still goes home.
    DragHome(i);
    EXPECT_TRUE(popup->isPlaced(i));
  }
  EXPECT_TRUE(popup->isComplete());
}

INSTANTIATE_TEST_SUITE_P(Members, Solve, ::testing::ValuesIn(Members()),
                         [](const ::testing::TestParamInfo<MemberInfo>& p) { return std::string(p.param.name); });

class Cake : public JigsawTest {
 protected:
  void SetUp() override { Open(Members()[0]); }
};

// Where the piece in hand lands relative to its target, given by the lower-left corner of its box.
TEST_F(Cake, TheSnapSquareHangsUpAndRightOfTheTarget) {
  // Box size of the piece in hand (tray scale 0.8, 0.8 * BTN_SCALE_Y).
  PickAndMove(0, World(Vec2(100, 100)));
  const eng::Rect box = popup->getBoardPiece(0)->getBoundingBox();
  Lift(World(Vec2(100, 100)));
  ASSERT_TRUE(WaitUntil([&] { return Idle(popup->getTrayItem(0)); }, 1));
  struct Case {
    Vec2 corner;   // the box's lower-left corner minus the target
    bool snaps;
  };
  const float w = box.size.width, h = box.size.height;
  const Case cases[] = {
      {{35, 35}, true},            // above and right, inside the square
      {{39.5f, 0}, true},
      {{45, 0}, false},            // beyond the square's right edge
      {{0, 45}, false},            // beyond its top
      {{-w - 5, 0}, false},        // just left of the target: a centred square would catch it
      {{0, -h - 5}, false},        // just below
      {{-w + 5, -h + 5}, true},    // the box's upper-right corner just over the target
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.corner.x << ", " << k.corner.y);
    const Vec2 centre = popup->getTarget(0) + k.corner + Vec2(w / 2, h / 2);
    const Vec2 finger = World(centre - member.dragOffset);
    PickAndMove(0, finger);
    if (!k.snaps) {
      ASSERT_FLOAT_EQ(popup->getBoardPiece(0)->getBoundingBox().origin.x, popup->getTarget(0).x + k.corner.x);
    }
    EXPECT_EQ(popup->isPlaced(0), k.snaps);
    Lift(finger);
    if (k.snaps) {
      Open(Members()[0]);
      continue;
    }
    ASSERT_TRUE(WaitUntil([&] { return Idle(popup->getTrayItem(0)) && Idle(popup->getBoardPiece(0)); }, 1));
  }
}

TEST_F(Cake, PlacementHappensDuringTheMoveAndLiftingAfterwardsDoesNothing) {
  eng::Sprite* board = popup->getBoardPiece(1);
  const Vec2 from = TrayWorld(1), to = FingerOnTarget(1);
  Driver::down(from.x, from.y);
  Driver::step();
  for (int k = 1; k <= 12 && !popup->isPlaced(1); ++k) {
    const Vec2 p = from + (to - from) * (float(k) / 12);
    Driver::move(p.x, p.y);
    Driver::step();
  }
  ASSERT_TRUE(popup->isPlaced(1)) << "placed before the finger lifts";
  // The finger wanders off and lifts: the piece keeps flying to its spot.
  Driver::move(60, 60);
  Driver::step();
  Lift(Vec2(60, 60));
  Driver::advance(1.0);
  EXPECT_EQ(board->getPosition(), popup->getTarget(1));
  EXPECT_TRUE(board->isVisible());
  EXPECT_FALSE(popup->getTrayItem(1)->isVisible());
  EXPECT_EQ(popup->getTrayItem(1)->getPosition(), Vec2(10000, 10000));
}

// A piece dropped elsewhere is still on show while it glides back; the last other piece placed in
// that moment must not count the puzzle as done.
TEST_F(Cake, APieceGlidingBackDoesNotCountAsPlaced) {
  DragHome(0);
  DragHome(1);
  gametest::Drag(TrayWorld(2), AwayPoint(2), 2);
  ASSERT_TRUE(popup->getBoardPiece(2)->isVisible());
  PickAndMove(3, FingerOnTarget(3));
  ASSERT_TRUE(popup->isPlaced(3));
  ASSERT_TRUE(popup->getBoardPiece(2)->isVisible()) << "still gliding";
  Lift(FingerOnTarget(3));
  ASSERT_FALSE(popup->isComplete());
  ASSERT_TRUE(popup->isTouchEnabled());
  Driver::advance(4);
  EXPECT_EQ(parent->count("CakeCallback"), 0);
  DragHome(2);
  EXPECT_TRUE(popup->isComplete());
  ASSERT_TRUE(WaitUntil([&] { return parent->count("CakeCallback") == 1; }, 4));
}

TEST_F(Cake, OnlyOnePieceIsInHand) {
  PickAndMove(0, World(Vec2(700, 500)));
  ASSERT_TRUE(popup->isPieceInHand());
  // A second finger on another tray item takes nothing.
  const Vec2 other = TrayWorld(1);
  Driver::down(other.x, other.y, 1);
  Driver::step();
  EXPECT_EQ(popup->getPieceIndex(), 0);
  EXPECT_TRUE(popup->getTrayItem(1)->isVisible());
}

}  // namespace
}  // namespace jigsaw
