// Level 8 played by a child who only follows the hand: from its station on the level map, each
// tool goes where the hint hand takes it, rubbed where the hand rubs (the mop over the water, the
// net through the circling objects), the vase jigsaw done as its hand shows; the level must
// finish with every task ticked.
#include "../follow_hand.h"
#include "level8_fixture.h"

#include "Screens/LevelScreen.h"

namespace level8 {
namespace {

class FollowHand : public Level8Test {};

TEST_F(FollowHand, FromTheStationToTheSecondToyForSeveralSeeds) {
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 8, gametest::StoryPage::Dismiss));

    gametest::FollowHandDef def;
    def.done = [&] { return level->isFinished(); };
    def.maxGestures = 60;
    gametest::FollowTheHand(def);
    EXPECT_TRUE(level->isFinished());
    for (int i = 0; i < TreatmentBoard::kMaxRows; ++i) EXPECT_TRUE(level->getBoard()->isCompleted(i)) << i;
  }
}

}  // namespace
}  // namespace level8
