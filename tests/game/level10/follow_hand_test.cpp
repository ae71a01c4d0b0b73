// Level 10 played by a child who only follows the hand: from the level map's station, every
// gesture is the one a hand shows on the screen (a press where it starts, a slide to where it
// stops; a tap where it blinks), through the wand, the necklace puzzle and the crown designer,
// until the crown sits on the little fairy's head.
#include <cstdio>

#include "../follow_hand.h"
#include "Screens/LevelScreen.h"
#include "level10_fixture.h"

namespace level10 {
namespace {

class FollowHand : public Level10Test {};

TEST_F(FollowHand, FromTheStationToTheCrownOnHerHead) {
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 10));

    const double t0 = Driver::now();
    gametest::FollowHandDef def;
    def.reading = gametest::HandReading::LongestSlide;
    def.done = [&] { return level->isFinished(); };
    def.maxGestures = 30;
    def.patience = 25;
    const auto followed = gametest::FollowTheHand(def);
    const std::string history = gametest::Describe(followed);
    ASSERT_TRUE(level->isFinished()) << history;
    // Two slides to her, five pieces of the necklace, the crown, an offer and done (a hand first
    // seen halfway through its slide may add a press on nothing).
    EXPECT_LE(followed.size(), 11u) << history;
    EXPECT_NE(level->getCrown(), nullptr);
    EXPECT_FLOAT_EQ(level->getNecklaceAlpha(), 1.0f);
    EXPECT_EQ(CountPlays("TRY 1 MORE TIME .mp3"), 0u) << "every gesture the hand showed counted" << history;
    Driver::advance(1);
    EXPECT_EQ(CountPlays(kFarewell), 1u);
    std::printf("[ level 10 ] seed %u: following the hand, finished %.1f virtual seconds after the station, %zu gestures\n",
                unsigned(seed), Driver::now() - t0, followed.size());
  }
}

}  // namespace
}  // namespace level10
