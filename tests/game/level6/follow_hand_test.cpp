// Level 6 played by a child who cannot read: after the story, only what the hand shows is done,
// the cake jigsaw included, and the night ends well.
#include "../follow_hand.h"
#include "level6_fixture.h"

namespace level6 {
namespace {

class FollowHand : public Level6Test {};

TEST_F(FollowHand, TheHandAloneLeadsThroughTheStormyNight) {
  ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 40));
  gametest::FollowHandDef def;
  def.reading = gametest::HandReading::LongestSlide;
  def.done = [&] { return level->isFinished(); };
  def.patience = 25;
  gametest::FollowTheHand(def);
  EXPECT_TRUE(level->isFinished());
  // And on: the hand points at the next button, which leads to the next level.
  def.patience = 10;
  const auto next = gametest::WatchTheHand(def);
  ASSERT_TRUE(next) << "no hand to the next button";
  gametest::DoAsTheHandShowed(*next, def);
  EXPECT_TRUE(WaitUntil([] { return Driver::runningScene()->getSceneName() == "Phase7"; }, 5));
}

}  // namespace
}  // namespace level6
