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
}

}  // namespace
}  // namespace level6
