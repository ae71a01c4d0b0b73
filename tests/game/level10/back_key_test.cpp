// The back key in level 10: with the crown designer open it closes the confirm question first,
// then finishes a studio that is in place, else delivers the crown and removes the designer at
// once; with the necklace jigsaw open it leaves the level.
#include "level10_fixture.h"

namespace level10 {
namespace {

class BackKey : public Level10Test {
 protected:
  void OpenStudio() {
    TapIcon(4);
    ASSERT_TRUE(WaitUntil([&] {
      Phase10_PaintPopUp* s = Designer()->getPaintPopup();
      return s && s->getScaleX() == 1 && s->getPosition() == Vec2(0, 0);
    }, 2));
  }
  bool LeftToTheMap() {
    return WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5);
  }
};

TEST_F(BackKey, StepsThroughTheDesignerFromTheTop) {
  PlayToDesigner();
  Driver::advance(3.1);                      // the designer's and the studio's keys are live too

  // The confirm question goes alone.
  TapNode(Designer()->getResetButton());
  Driver::advance(0.3);
  ASSERT_TRUE(Designer()->isConfirmOpen());
  Driver::back();
  ASSERT_NE(Designer(), nullptr);
  EXPECT_FALSE(Designer()->isConfirmOpen());

  // A studio in place is finished as by its done button: its picture goes on the crown.
  OpenStudio();
  Phase10_PaintPopUp* studio = Designer()->getPaintPopup();
  Driver::advance(1.6);
  Driver::back();
  ASSERT_NE(Designer(), nullptr);
  EXPECT_NE(Designer()->getPaintedPicture(), nullptr);
  EXPECT_TRUE(Designer()->isTouchEnabled());
  Driver::advance(0.35);
  EXPECT_EQ(studio->getPosition(), Phase10_PaintPopUp::kParked);

  // With only the designer (the studio parked), back delivers the crown and the designer goes.
  Driver::back();
  EXPECT_EQ(Designer(), nullptr) << "removed at once";
  EXPECT_TRUE(level->isFinished());
  EXPECT_NE(level->getCrown(), nullptr);
  EXPECT_TRUE(level->getBoard()->isCompleted(2));
  EXPECT_TRUE(InLevel());
  Driver::advance(1);
  EXPECT_EQ(CountPlays(kFarewell), 1u);
}

// The designer covers the levels button: a tap there stays in the designer, and the back key
// still closes the designer first.
TEST_F(BackKey, UnderTheDesignerTheLevelsButtonDoesNotLeave) {
  PlayToDesigner();
  Driver::advance(3.1);
  gametest::TapNode(level->getLevelsButton());
  Driver::advance(1.5);
  EXPECT_TRUE(InLevel());
  ASSERT_NE(Designer(), nullptr);
  Driver::back();
  EXPECT_TRUE(Designer() == nullptr || Designer()->isConfirmOpen() == false);
  EXPECT_TRUE(InLevel());
  // With the designer gone, the button leaves again.
  Driver::advance(1);
  gametest::TapNode(level->getLevelsButton());
  EXPECT_TRUE(LeftToTheMap());
}

TEST_F(BackKey, WithTheNecklaceJigsawOpenBackLeavesTheLevel) {
  PlayToJigsaw();
  Driver::back();
  EXPECT_TRUE(LeftToTheMap());
}

TEST_F(BackKey, AfterTheEndBackLeavesTheLevel) {
  PlayToDesigner();
  DesignCrown();
  ASSERT_TRUE(level->isFinished());
  Driver::advance(2);
  Driver::back();
  EXPECT_TRUE(LeftToTheMap());
}

}  // namespace
}  // namespace level10
