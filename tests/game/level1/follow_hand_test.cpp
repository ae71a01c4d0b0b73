// Level 1 played by a child who cannot read: after the story, only what the hand shows is done,
// and the tooth kit gets finished.
#include "../follow_hand.h"
#include "level1_fixture.h"

namespace level1 {
namespace {

class FollowHand : public Level1Test {};

TEST_F(FollowHand, TheHandAloneLeadsThroughTheWholeKit) {
  // The story leaves by itself when its narration ends.
  ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 40));
  gametest::FollowHandDef def;
  def.reading = gametest::HandReading::LongestSlide;
  def.done = [&] { return level->isCompleted(); };
  def.maxGestures = 80;
  def.patience = 25;
  gametest::FollowTheHand(def);
  EXPECT_TRUE(level->isCompleted());
  for (int view = 1; view <= 5; ++view) EXPECT_TRUE(level->getDoneFlag(view)) << "object " << view;
  // And on: the hand points at the next button, which leads to the next level.
  def.patience = 10;
  const auto next = gametest::WatchTheHand(def);
  ASSERT_TRUE(next) << "no hand to the next button";
  gametest::DoAsTheHandShowed(*next, def);
  EXPECT_TRUE(WaitUntil([] { return Driver::runningScene()->getSceneName() == "Phase2"; }, 5));
}

}  // namespace
}  // namespace level1
