// Level 4's tools between the popups: strict order, missed drops and the way back, the raised drop
// point, the level's own touches blocked while a popup is open, the hanging decoration, leaving
// the lock shut, and the gift laid by the pillow.
#include "level4_fixture.h"

namespace level4 {
namespace {

class Tools : public Level4Test {
 protected:
  // Finger down on the tool and a few moves to the point, no lift.
  void PressAndMove(int i, Vec2 fingerLayer) {
    const Vec2 from = WorldPos(Tool(i));
    const Vec2 to = World(fingerLayer);
    Driver::down(from.x, from.y);
    Driver::step();
    Driver::move((from.x + to.x) / 2, (from.y + to.y) / 2);
    Driver::step();
    Driver::move(to.x, to.y);
    Driver::step();
  }
  void Lift(Vec2 fingerLayer) {
    const Vec2 p = World(fingerLayer);
    Driver::up(p.x, p.y);
    Driver::step();
  }
};

TEST_F(Tools, OnlyTheLitToolAtRestCanBePicked) {
  DismissStory();
  // While the tools still slide in, not even the first can be taken.
  PressAndMove(Phase4::kLockTool, DropFinger(Phase4::kLockTool));
  EXPECT_FALSE(level->tools().isHolding());
  Lift(DropFinger(Phase4::kLockTool));
  Driver::advance(3);
  EXPECT_EQ(Tool(Phase4::kLockTool)->getOpacity(), 255);
  for (int i = 1; i < Phase4::kToolCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Tool(i)->getOpacity(), 100);
    const Vec2 slot = Tool(i)->getPosition();
    PressAndMove(i, DropFinger(i));
    EXPECT_FALSE(level->tools().isHolding());
    Lift(DropFinger(i));
    EXPECT_EQ(Tool(i)->getPosition(), slot);
  }
  EXPECT_FALSE(Tool(Phase4::kCarTool)->isVisible()) << "the car waits hidden on the gift's slot";
  EXPECT_EQ(Tool(Phase4::kCarTool)->getPosition(), Tool(Phase4::kGiftTool)->getPosition());
  EXPECT_EQ(level->getWindowLock(), nullptr);
  for (int row = 0; row < TreatmentBoard::kMaxRows; ++row) EXPECT_FALSE(level->getBoard()->isCompleted(row));
}

TEST_F(Tools, AMissGoesBackInHalfASecondWithTheHandAndTheFrameBack) {
  DismissStory();
  WaitToolReady(Phase4::kLockTool);
  eng::Sprite* tool = Tool(Phase4::kLockTool);
  const Vec2 slot = tool->getPosition();
  PressAndMove(Phase4::kLockTool, MissFinger());
  ASSERT_TRUE(level->tools().isHolding());
  EXPECT_EQ(tool->getAnchorPoint(), Vec2(1, 0.5f));
  EXPECT_FALSE(level->getSettingPanel()->isVisible()) << "the frame makes room while a tool is held";
  EXPECT_EQ(tool->getPosition(), MissFinger() + Vec2(0, float(I5_Height))) << "drawn above the finger";
  Lift(MissFinger());
  EXPECT_TRUE(level->getSettingPanel()->isVisible());
  EXPECT_TRUE(level->getBoard()->isVisible());
  EXPECT_EQ(tool->getAnchorPoint(), Vec2(0.5f, 0.5f));
  Driver::advance(0.5);
  EXPECT_LT(tool->getPosition().distance(slot), 0.5f);
  eng::Node* hand = level->getHintHand();
  EXPECT_GT(hand->getPositionX(), 5000) << "the hand waits a second";
  Driver::advance(0.6);
  EXPECT_TRUE(tool->getBoundingBox().containsPoint(hand->getPosition())) << "the hand starts on the tool";
}

// The drop test uses the point the tool is drawn at: a finger right on the lock is too low, one a
// banner height below it drops.
TEST_F(Tools, TheDropPointIsTheRaisedOne) {
  DismissStory();
  WaitToolReady(Phase4::kLockTool);
  const Vec2 onLock(393, 889);
  PressAndMove(Phase4::kLockTool, onLock);
  EXPECT_TRUE(level->tools().isHolding()) << "the tool is drawn above the lock: no drop yet";
  Lift(onLock);
  WaitToolReady(Phase4::kLockTool);
  PressAndMove(Phase4::kLockTool, DropFinger(Phase4::kLockTool));
  EXPECT_FALSE(level->tools().isHolding());
  Lift(DropFinger(Phase4::kLockTool));
  Driver::advance(1.3);
  EXPECT_NE(level->getWindowLock(), nullptr) << "opened after the wiggle";
}

TEST_F(Tools, TheHangingDecorationSwingsWiderOnlyFromItsPlainSwing) {
  eng::Sprite* hanging = level->getHanging();
  DismissStory();
  EXPECT_EQ(hanging->getNumberOfRunningActions(), 1u);
  gametest::Tap(WorldPos(hanging) + Vec2(0, -30));
  EXPECT_EQ(hanging->getNumberOfRunningActions(), 2u);
  gametest::Tap(WorldPos(hanging) + Vec2(0, -30));
  EXPECT_EQ(hanging->getNumberOfRunningActions(), 2u) << "not while it swings wide";
  Driver::advance(2.1);
  EXPECT_EQ(hanging->getNumberOfRunningActions(), 1u);
}

// With the lock or the designer open, the level's tools and decoration do not react.
TEST_F(Tools, OpenPopupsKeepTheLevelsTouchesAway) {
  PlayTo(Phase4::kLockTool);
  UseTool(Phase4::kLockTool);
  WaitLockIn();
  const size_t swings = level->getHanging()->getNumberOfRunningActions();
  gametest::Tap(WorldPos(level->getHanging()) + Vec2(0, -30));
  EXPECT_EQ(level->getHanging()->getNumberOfRunningActions(), swings);
  SolveLock();
  for (int i = 1; i < Phase4::kGiftTool; ++i) {
    WaitToolReady(i);
    UseTool(i);
  }
  UseTool(Phase4::kGiftTool);
  WaitGiftIn();
  PressAndMove(Phase4::kCarTool, DropFinger(Phase4::kCarTool));
  EXPECT_FALSE(level->tools().isHolding());
  Lift(DropFinger(Phase4::kCarTool));
  EXPECT_FALSE(level->isFinished());
}

// Leaving the lock shut lights tool 1 again with its hand; the next drop draws a new combination.
TEST_F(Tools, LeavingTheLockShutAndComingBack) {
  std::vector<std::vector<int>> combos;
  PlayTo(Phase4::kLockTool);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    UseTool(Phase4::kLockTool);
    WaitLockIn();
    combos.push_back(ShownCombination());
    gametest::TapNode(Lock()->getCloseButton());
    ASSERT_TRUE(WaitUntil([&] { return Lock() == nullptr; }, 3));
    EXPECT_EQ(Tool(Phase4::kLockTool)->getOpacity(), 255);
    EXPECT_EQ(Tool(Phase4::kLockTool)->getPosition(), level->tools().slot(Phase4::kLockTool));
    EXPECT_EQ(Tool(Phase4::kLockTool)->getRotation(), 0);
    EXPECT_FALSE(level->getBoard()->isCompleted(0));
    EXPECT_EQ(level->getWindow()->getFileName(), "Phase4_Window_close.png");
    WaitToolReady(Phase4::kLockTool);
  }
  std::sort(combos.begin(), combos.end());
  EXPECT_GT(std::unique(combos.begin(), combos.end()) - combos.begin(), 1) << "new targets each time";
  UseTool(Phase4::kLockTool);
  SolveLock();
  EXPECT_TRUE(level->getBoard()->isCompleted(0));
  EXPECT_EQ(level->getWindow()->getFileName(), "Phase4_Window_Open.png");
  EXPECT_EQ(Tool(Phase4::kLockTool)->getOpacity(), 100);
  EXPECT_EQ(Tool(Phase4::kLampTool)->getOpacity(), 255);
}

TEST_F(Tools, TheGiftBoxIsTakenInAnywhereOnTheWindow) {
  PlayTo(Phase4::kGiftTool);
  // The left of the window, far from the box to its right where the gift box counts as well.
  const eng::Rect window = level->getWindow()->getBoundingBox();
  const Vec2 onWindow(window.minX() + 40, window.midY());
  ASSERT_FALSE(eng::Rect(400, 750, 200, 200).containsPoint(onWindow));
  WaitToolReady(Phase4::kGiftTool);
  DragTool(Phase4::kGiftTool, onWindow - Vec2(0, float(I5_Height)));
  WaitGiftIn();
}

TEST_F(Tools, TheGiftLiesByThePillowAndTheBubbleShowsTheCar) {
  PlayTo(Phase4::kGiftTool);
  UseTool(Phase4::kGiftTool);
  WaitGiftIn();
  EXPECT_FALSE(Tool(Phase4::kGiftTool)->isVisible());
  EXPECT_TRUE(Tool(Phase4::kCarTool)->isVisible());
  EXPECT_FALSE(level->isTouchEnabled());
  gametest::TapNode(Gift()->getDoneButton());
  EXPECT_TRUE(level->isTouchEnabled());
  ASSERT_NE(imgMask, nullptr);
  EXPECT_EQ(imgMask->getParent(), level);
  Driver::advance(2);
  EXPECT_LT(imgMask->getPosition().distance(Vec2(307.221619f, 505.948486f)), 0.5f);
  EXPECT_FLOAT_EQ(level->getBubble()->getScaleY(), 1) << "the dream of a car";
  EXPECT_TRUE(level->getBoard()->isCompleted(4));
  WaitToolReady(Phase4::kCarTool);
}

}  // namespace
}  // namespace level4
