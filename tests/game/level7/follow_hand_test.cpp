// Level 7 played by a child who only follows the hand: from its station on the level map, every
// step is what the hint hand shows (in the room and in the drink popup), done with one finger at
// a mouse's pace, and the level must finish. Where the hand ends, the tool must count.
#include "../follow_hand.h"
#include "level7_fixture.h"

namespace level7 {
namespace {

class FollowHand : public Level7Test {};

TEST_F(FollowHand, FromTheStationToThePerfumeForSeveralSeeds) {
  for (uint64_t seed : {1u, 2u, 3u}) {   // each draws its own combination
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 7, gametest::StoryPage::Dismiss));
    const double start = Driver::now();

    gametest::FollowHandDef def;
    def.done = [&] { return level->isFinished(); };
    def.maxGestures = 40;
    const std::vector<gametest::HandGesture> followed = gametest::FollowTheHand(def);
    std::printf("level 7 followed by hand: %.1f virtual s, %zu gestures\n", Driver::now() - start, followed.size());
    ASSERT_TRUE(level->isFinished());
    for (int i = 0; i < Phase7::kDropCount; ++i) EXPECT_EQ(level->getSweat(i)->getTag(), Phase7::kWipedTag) << i;
    Driver::advance(8);
    for (int i = 0; i < TreatmentBoard::kMaxRows; ++i) EXPECT_TRUE(level->getBoard()->isCompleted(i)) << i;
    EXPECT_EQ(CountPlays("HOPE THE FAIRY FEELS NICE AND RELAX NOW YOU DID A FANTASTIC JOB .mp3"), 1u);
    EXPECT_FALSE(Playing("Body massager.mp3")) << "the massager's buzz ends with its massage";
  }
}

}  // namespace
}  // namespace level7
