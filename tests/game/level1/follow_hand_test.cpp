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
  const auto followed = gametest::FollowTheHandUntil([&] { return level->isCompleted(); }, 80);
  EXPECT_TRUE(level->isCompleted());
  for (int view = 1; view <= 5; ++view) EXPECT_TRUE(level->getDoneFlag(view)) << "object " << view;
  // And on: the hand points at the next button, which leads to the next level.
  const auto next = gametest::WatchHand(10);
  ASSERT_TRUE(next) << "no hand to the next button";
  gametest::Follow(*next);
  EXPECT_TRUE(WaitUntil([] { return Driver::runningScene()->getSceneName() == "Phase2"; }, 5));
}

}  // namespace
}  // namespace level1
