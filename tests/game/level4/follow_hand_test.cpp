// Level 4 played by a child who only follows the hand: from its station on the level map, every
// step is what the hint hand shows (in the room, in the window lock and in the gift box
// designer), done with one finger at a mouse's pace, and the level must finish.
#include "../follow_hand.h"
#include "level4_fixture.h"

#include "Screens/LevelScreen.h"

namespace level4 {
namespace {

class FollowHand : public Level4Test {};

TEST_F(FollowHand, FromTheStationToTheCarForSeveralSeeds) {
  for (uint64_t seed : {1u, 2u}) {   // each draws its own combination
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 4, gametest::StoryPage::Dismiss));

    gametest::FollowHandDef def;
    def.done = [&] { return level->isFinished(); };
    def.maxGestures = 40;
    gametest::FollowTheHand(def);
    EXPECT_TRUE(level->isFinished());
    EXPECT_EQ(level->getWindow()->getFileName(), "Phase4_Window_Open.png");
    Driver::advance(4);
    EXPECT_EQ(CountPlays("THANKS FOR YOUR HELP FANTASTIC JOB .mp3"), 1u);
  }
}

}  // namespace
}  // namespace level4
