// Level 6 played through with touches alone: the story tapped away, the six tools in their order,
// the cake jigsaw solved by dragging its pieces, every task ticked and the next button pulsing.
#include "level6_fixture.h"

#include <cstdio>

#include "Screens/LevelScreen.h"

namespace level6 {
namespace {

class Playthrough : public Level6Test {};

TEST_F(Playthrough, SixToolsInOrderAndTheCakeFinishTheLevel) {
  DismissStory();
  const double storyGone = Driver::now();
  TreatmentBoard* board = level->getBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->rowCount(), 5);

  // Only the window tool can be used at first; the second gift waits hidden on the first's slot.
  WaitToolReady(0);
  for (int i = 1; i < Phase6::kToolCount; ++i) EXPECT_EQ(level->getTool(i)->getOpacity(), Phase6::kDimmed) << i;
  EXPECT_FALSE(level->getTool(5)->isVisible());
  EXPECT_EQ(level->getTool(5)->getPosition(), level->getToolSlot(4));

  // 1. The window closes and the curtain stops.
  UseTool(0);
  EXPECT_TRUE(board->isCompleted(0));
  WaitToolReady(1);
  EXPECT_EQ(level->getWindow()->getFileName(), "Phase6_window.png");
  EXPECT_TRUE(Idle(level->getCurtain()));
  EXPECT_EQ(level->getTool(0)->getOpacity(), Phase6::kDimmed);

  // 2. The fairy covers the child: the thin blanket gives way to the full one.
  UseTool(1);
  EXPECT_TRUE(board->isCompleted(1));
  Driver::advance(2.0);
  EXPECT_FALSE(level->getBlanket(0)->isVisible());
  EXPECT_TRUE(level->getBlanket(2)->isVisible());

  // 3. The magic bag: the child sleeps calmly, the stick's turn comes after the blessings.
  UseTool(2);
  EXPECT_TRUE(board->isCompleted(2));
  EXPECT_EQ(level->getChild()->getCurrent(1)->animation->getName(), "animation");

  // 4. The stick on the thought bubble opens the jigsaw; solved, the tooth is taken away.
  UseTool(3);
  WaitJigsawIn();
  EXPECT_EQ(level->getTool(3)->getOpacity(), Phase6::kDimmed);
  EXPECT_FALSE(level->isTouchEnabled());
  SolveJigsaw();
  WaitJigsawGone();
  EXPECT_TRUE(board->isCompleted(3));
  EXPECT_EQ(level->getBubbleCake()->getFileName(), "Phase6_cloud-cake.png");
  WaitToolReady(4);
  EXPECT_FALSE(level->getTooth()->isVisible());

  // 5. and 6. The two gifts fly to the pillow; the second appears only after the first.
  EXPECT_FALSE(level->getTool(5)->isVisible());
  UseTool(4);
  EXPECT_TRUE(board->isCompleted(4));
  EXPECT_TRUE(level->getTool(5)->isVisible());
  EXPECT_EQ(level->getTool(4)->getOpacity(), Phase6::kGiftUsed);
  EXPECT_FALSE(level->isFinished());
  UseTool(5);
  ASSERT_TRUE(level->isFinished());
  const double finishedAt = Driver::now();

  EXPECT_EQ(CountPlays("YOU DID WELL .mp3"), 1u);
  for (int i = 0; i < TreatmentBoard::kMaxRows; ++i) EXPECT_TRUE(board->isCompleted(i)) << i;
  eng::Node* next = level->getSettingPanel()->getButton(SettingPanel::kNext);
  ASSERT_NE(next, nullptr);
  EXPECT_GT(next->getNumberOfRunningActions(), 0u) << "next pulses";
  EXPECT_TRUE(level->getSettingPanel()->isVisible());
  EXPECT_TRUE(board->isVisible());
  // The finale's four bursts follow.
  Driver::advance(4);
  EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u);
  // Both gifts rest side by side on the pillow at half size.
  for (int i : {4, 5}) EXPECT_FLOAT_EQ(level->getTool(i)->getScaleX(), 0.5f) << i;
  EXPECT_NE(level->getTool(4)->getPosition(), level->getTool(5)->getPosition());

  std::printf("[ level 6 ] scripted playthrough finished %.1f virtual seconds after the story (%.1f from the start)\n",
              finishedAt - storyGone, finishedAt);
}

// The level map reaches the level by its name.
TEST_F(Playthrough, TheLevelMapOpensIt) {
  level = gametest::OpenLevelFromItsStation<Phase6>(6);
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level->getChildByTag(kTagStoryView), nullptr);
}

}  // namespace
}  // namespace level6
