// Level 6 played by a child who cannot read: after the story, only what the hand shows is done,
// the cake jigsaw included, and the night ends well.
#include "../follow_hand.h"
#include "level6_fixture.h"

namespace level6 {
namespace {

class FollowHand : public Level6Test {};

TEST_F(FollowHand, TheHandAloneLeadsThroughTheStormyNight) {
  ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 40));
  gametest::FollowTheHandUntil([&] { return level->isFinished(); }, 60);
  EXPECT_TRUE(level->isFinished());
  // And on: the hand points at the next button, which leads to the next level.
  const auto next = gametest::WatchHand(10);
  ASSERT_TRUE(next) << "no hand to the next button";
  gametest::Follow(*next);
  EXPECT_TRUE(WaitUntil([] { return Driver::runningScene()->getSceneName() == "Phase7"; }, 5));
}

}  // namespace
}  // namespace level6
