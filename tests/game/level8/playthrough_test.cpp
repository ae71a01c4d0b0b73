// Level 8 played through with touches alone, from its station on the level map: the story tapped
// away, the accident, the mop, the glue and the vase jigsaw, the magic bag, the net and the two
// toys; every sentence in its order, every task ticked, the finale once and the next button
// pulsing.
#include "level8_fixture.h"

#include <cstdio>

#include "Screens/LevelScreen.h"

namespace level8 {
namespace {

class Playthrough : public Level8Test {};

TEST_F(Playthrough, FromTheLevelMapToTheSecondToyForSeveralSeeds) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 8, gametest::StoryPage::Keep, 1.5));
    const double start = Driver::now();

    PlayTo(Phase8::kSecondToy);
    TreatmentBoard* board = level->getBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(level->getWater()->getOpacity(), 5);
    EXPECT_EQ(level->getVase()->getPosition(), Vec2(191, 492)) << "the vase is back on the table";
    EXPECT_FALSE(level->getTooth()->isVisible());
    for (int i = 0; i < Phase8::kObjects; ++i) {
      EXPECT_FALSE(level->getObject(i)->isVisible());
      EXPECT_TRUE(level->getNetCopy(i)->isVisible());
    }
    EXPECT_TRUE(level->getRestingToy(0)->isVisible());
    EXPECT_FALSE(level->isFinished());

    WaitQuiet();
    UseTool(Phase8::kSecondToy);
    ASSERT_TRUE(WaitUntil([&] { return level->isFinished(); }, 5));
    const double finishedAt = Driver::now();
    EXPECT_TRUE(level->getRestingToy(1)->isVisible());
    for (int i = 0; i < TreatmentBoard::kMaxRows; ++i) EXPECT_TRUE(board->isCompleted(i)) << i;
    eng::Node* next = level->getSettingPanel()->getButton(SettingPanel::kNext);
    EXPECT_GT(next->getNumberOfRunningActions(), 0u) << "next pulses";
    Driver::advance(5);
    EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u) << "the finale's four bursts";
    EXPECT_EQ(CountPlays("THANKS FOR YOUR HELP I AM SURE SHE WILL SLEEP WELL .mp3"), 1u) << "completed once";
    // Nothing is left to pick up.
    for (int k = 1; k <= Phase8::kTools; ++k) EXPECT_FALSE(level->isActive(k)) << k;

    const std::vector<const char*> order = {
        "LET'S MAKE SURE SHE GETS A NICE SLEEP .mp3",
        "OH THE VASE FELL DOWN LET'S CLEAN IT .mp3",
        "Viper.mp3",
        "USE GLUE ON THE BROKEN PART .mp3",
        "Vase Parts put.mp3",
        "Magic bag.mp3",
        "LET'S COLLECT THE OBJECTS THAT SHE WANTS .mp3",
        "Net Pick.mp3",
        "GIVE HER FAVORITE TOYS.mp3",
        "Ball Put sparkle.mp3",
        "THANKS FOR YOUR HELP I AM SURE SHE WILL SLEEP WELL .mp3",
        "level finish particle.mp3",
    };
    double before = -1;
    for (const char* f : order) {
      const std::vector<double> t = PlayTimes(f);
      ASSERT_FALSE(t.empty()) << f << " never played";
      EXPECT_GT(t.front(), before) << f << " out of order";
      before = t.front();
    }
    if (seed == 1)
      std::printf("[ level 8 ] scripted playthrough finished %.1f virtual seconds after the level opened\n",
                  finishedAt - start);
  }
}

// Its own next button opens level 9.
TEST_F(Playthrough, TheNextButtonOpensLevelNine) {
  DismissStory();
  ASSERT_TRUE(WaitUntil([&] { return level->getSettingPanel()->isMenuEnabled(); }, 5));
  level->getSettingPanel()->ButtonAction(
      dynamic_cast<eng::MenuItem*>(level->getSettingPanel()->getButton(SettingPanel::kNext)));
  EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "Phase9"; }, 5));
  EXPECT_EQ(RunningLevel, 9);
}

}  // namespace
}  // namespace level8
