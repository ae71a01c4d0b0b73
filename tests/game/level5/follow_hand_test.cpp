// Level 5 played by a child who only follows the hand: from its station on the level map, every
// step is what the hint hand shows (the towel over her drops, the dryer and the comb held where
// the hand takes them, the wings to their arrow, the wings designer, the dress panel), done with
// one finger at a mouse's pace, and the level must finish.
#include "../follow_hand.h"
#include "level5_fixture.h"

namespace level5 {
namespace {

class FollowHand : public Level5Test {};

TEST_F(FollowHand, FromTheStationToTheFinaleForSeveralSeeds) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 5, gametest::StoryPage::Dismiss, 1.5));
    const double start = Driver::now();

    gametest::FollowHandDef def;
    def.done = [&] { return level->isFinalePlayed(); };
    const std::vector<gametest::HandGesture> followed = gametest::FollowTheHand(def);
    std::printf("level 5 followed by hand: %.1f virtual s, %zu gestures\n", Driver::now() - start, followed.size());
    ASSERT_TRUE(level->isFinalePlayed());
    for (int t : {Phase5::kTowel, Phase5::kDryer, Phase5::kComb}) EXPECT_TRUE(level->isDone(t)) << t;
    EXPECT_NE(SetDress, 0) << "she wears a dress";
    EXPECT_EQ(Done, 5);
    for (int i = 0; i < TreatmentBoard::kMaxRows; ++i) EXPECT_TRUE(level->getBoard()->isCompleted(i)) << i;
  }
}

}  // namespace
}  // namespace level5
