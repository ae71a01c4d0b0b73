// The cake jigsaw as level 6 opens it: by the stick or a tap on the thought bubble, closed
// unsolved (close button or back) and entered again, and a jigsaw on its way out.
#include "level6_fixture.h"

#include "engine/particle.h"

namespace level6 {
namespace {

class CakeJigsaw : public Level6Test {
 protected:
  void TapBubble() { gametest::Tap(WorldCentreOf(level->getThoughtBubble())); }
  static Vec2 WorldCentreOf(const eng::Node* n) { return gametest::WorldCentre(n); }

  void ExpectJigsawOpen() {
    ASSERT_NE(Jigsaw(), nullptr);
    EXPECT_EQ(Jigsaw()->getZOrder(), kZPopup);
    EXPECT_EQ(level->getTool(3)->getOpacity(), Phase6::kDimmed);
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_FALSE(level->getSettingPanel()->getButton(SettingPanel::kNext)->isEnabled());
    EXPECT_FALSE(level->getWandParticle(3)->isVisible());
  }

  enum class Way { CloseButton, Back };
  void Close(Way way) {
    if (way == Way::Back) {
      Driver::back();
    } else {
      gametest::TapNode(Jigsaw()->getCloseButton());
    }
  }
};

TEST_F(CakeJigsaw, ATapOnTheBubbleOpensItWithoutTheStick) {
  PlayThroughStick();
  const Vec2 slot = level->getTool(3)->getPosition();
  TapBubble();
  ExpectJigsawOpen();
  EXPECT_EQ(level->getHintHand()->getPosition(), Vec2(10000, 10000));
  EXPECT_EQ(CountPlays(kWand), 0u);
  EXPECT_EQ(CountPlays(kSoundPopupEntry), 1u);
  WaitJigsawIn();
  EXPECT_EQ(level->getTool(3)->getPosition(), slot);
  // Before the stick's turn the bubble is only a picture.
  Start(2);
  DismissStory();
  WaitToolReady(0);
  Driver::advance(2);
  TapBubble();
  EXPECT_EQ(Jigsaw(), nullptr);
}

TEST_F(CakeJigsaw, ClosedUnsolvedItCanBeEnteredAgainAnyNumberOfTimes) {
  for (Way way : {Way::CloseButton, Way::Back}) {
    SCOPED_TRACE(way == Way::Back ? "back" : "close button");
    Start(3);
    PlayToJigsaw();
    ExpectJigsawOpen();
    // Twice closed, once the first way, then the other; the stick comes back each time.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      Close(round == 0 ? way : (way == Way::Back ? Way::CloseButton : Way::Back));
      WaitJigsawGone();
      EXPECT_EQ(CountPlays(kWrong), unsigned(round + 1));
      EXPECT_TRUE(level->getSettingPanel()->isVisible());
      EXPECT_FALSE(level->getBoard()->isCompleted(3));
      WaitToolReady(3);
      EXPECT_EQ(level->getTool(4)->getOpacity(), Phase6::kDimmed);
      if (round == 0) {
        TapBubble();
      } else {
        DragTool(3, DropFinger(3));
      }
      WaitJigsawIn();
    }
    // The third time it is solved and the level goes on.
    SolveJigsaw();
    WaitJigsawGone();
    EXPECT_TRUE(level->getBoard()->isCompleted(3));
    WaitToolReady(4);
    EXPECT_EQ(level->getTool(3)->getOpacity(), Phase6::kDimmed);
    EXPECT_EQ(CountPlays(kWrong), 2u);
  }
}

// A jigsaw that already told the level how it ended is not closed a second time by back.
TEST_F(CakeJigsaw, BackWhileItLeavesChangesNothing) {
  // Closed by its button: one "wrong", not two.
  PlayToJigsaw();
  gametest::TapNode(Jigsaw()->getCloseButton());
  ASSERT_TRUE(WaitUntil([&] { return CountPlays(kWrong) == 1; }, 2));
  ASSERT_NE(Jigsaw(), nullptr);
  Driver::back();
  WaitJigsawGone();
  Driver::advance(2);
  EXPECT_EQ(CountPlays(kWrong), 1u);
  EXPECT_TRUE(InLevel());
  WaitToolReady(3);

  // Solved: the cake stays done and the stick's turn does not come back.
  TapBubble();
  WaitJigsawIn();
  SolveJigsaw();
  ASSERT_TRUE(WaitUntil([&] { return level->getBoard()->isCompleted(3); }, 5));
  ASSERT_NE(Jigsaw(), nullptr);
  Driver::back();
  WaitJigsawGone();
  EXPECT_EQ(CountPlays(kWrong), 1u);
  WaitToolReady(4);
  EXPECT_EQ(level->getTool(3)->getOpacity(), Phase6::kDimmed);
  EXPECT_TRUE(InLevel());
}

}  // namespace
}  // namespace level6
