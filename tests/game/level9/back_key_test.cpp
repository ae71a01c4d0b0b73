// Level 9's back key: the story first, the gift box designer (which delivers the design as it
// stands and puts the box on the shelf), then leaving; the shared design picture does not
// outlive the scene.
#include "level9_fixture.h"

namespace level9 {
namespace {

class BackKey : public Level9Test {};

TEST_F(BackKey, TheDesignerDeliversWhatIsThere) {
  for (bool grown : {false, true}) {
    SCOPED_TRACE(grown);
    Start(grown ? 2 : 1);
    OpenShelf();
    DragToy(3, ShelfFinger(3));
    ASSERT_NE(Gift(), nullptr);
    if (grown) {
      WaitGiftIn();
      Press(Gift()->getOptionButton(GiftView::kBox, 4));
    } else {
      Driver::step();   // still growing in
    }
    Driver::back();
    EXPECT_EQ(Gift(), nullptr) << "gone at once";
    EXPECT_TRUE(InLevel());
    EXPECT_TRUE(level->isTouchEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !level->getSilhouette(3)->isVisible(); }, 2));
    if (grown) {
      ASSERT_NE(level->getDesign(3), nullptr);
      EXPECT_EQ(level->getDesign(3), imgMask);
      EXPECT_EQ(imgMask->getParent(), level);
      EXPECT_FLOAT_EQ(imgMask->getScaleX(), 0.2f);
    }
    EXPECT_EQ(level->getGiftWaiting(), 0);
    // The other gift box opens its own designer afterwards.
    Place(2);
    EXPECT_NE(level->getDesign(2), nullptr);
  }
}

TEST_F(BackKey, StoryThenLeaveAndTheDesignIsForgotten) {
  Driver::advance(3.2);
  Driver::back();
  EXPECT_EQ(level->getChildByTag(kTagStoryView), nullptr) << "the story closes first";
  EXPECT_TRUE(InLevel());
  Driver::advance(2);
  Place(2);
  ASSERT_NE(imgMask, nullptr);
  Driver::back();
  EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
  Driver::advance(1);
  EXPECT_EQ(imgMask, nullptr);
}

TEST_F(BackKey, TheLevelsButtonLeaves) {
  DismissStory();
  Driver::advance(1);
  gametest::TapNode(level->getLevelsButton());
  EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
}

}  // namespace
}  // namespace level9
