// Level 9 played by a child who only follows the hand: from its station on the level map, every
// toy goes where the hint hand takes it, and the two gift box designers are finished where their
// hand points; the shelf must fill.
#include "../follow_hand.h"
#include "level9_fixture.h"

#include "Screens/LevelScreen.h"

namespace level9 {
namespace {

class FollowHand : public Level9Test {};

TEST_F(FollowHand, FromTheStationToAFullShelfForSeveralSeeds) {
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 9, gametest::StoryPage::Dismiss));

    gametest::FollowHandDef def;
    def.done = [&] { return level->isFinished(); };
    def.maxGestures = 30;
    gametest::FollowTheHand(def);
    EXPECT_TRUE(level->isFinished());
    for (int n : {2, 3}) EXPECT_NE(level->getDesign(n), nullptr) << n;
    EXPECT_EQ(CountAny(ScoldFiles()), 0u) << "the hand never leads to a decoy";
  }
}

}  // namespace
}  // namespace level9
