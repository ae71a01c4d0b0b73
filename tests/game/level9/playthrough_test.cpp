// Level 9 played through with touches alone, from its station on the level map: the story tapped
// away, the six toys onto the shelf (both gift boxes designed), a praise after each but the last,
// the thanks and the finale once, and the next button pulsing.
#include "level9_fixture.h"

#include <algorithm>
#include <cstdio>

#include "Screens/LevelScreen.h"

namespace level9 {
namespace {

class Playthrough : public Level9Test {};

TEST_F(Playthrough, FromTheLevelMapToAFullShelfForSeveralSeeds) {
  const std::vector<int> orders[] = {{1, 2, 3, 4, 5, 6}, {6, 3, 5, 2, 4, 1}, {4, 1, 2, 6, 5, 3}};
  uint64_t seed = 0;
  for (const std::vector<int>& order : orders) {
    ++seed;
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 9, gametest::StoryPage::Keep, 1.5));
    const double start = Driver::now();

    OpenShelf();
    for (int n : order) {
      SCOPED_TRACE(n);
      EXPECT_FALSE(level->isFinished());
      Place(n);
      EXPECT_FLOAT_EQ(level->getStar(n)->getScaleX(), POSX) << "its star has grown";
      if (n != order.back()) WaitQuiet();   // the child listens to the praise
    }
    ASSERT_TRUE(WaitUntil([&] { return level->isFinished(); }, 3));
    const double finishedAt = Driver::now();
    for (int n : {2, 3}) {
      ASSERT_NE(level->getDesign(n), nullptr) << "gift box " << n << " replaced by its design";
      EXPECT_EQ(level->getDesign(n)->getParent(), level);
      EXPECT_FALSE(Toy(n)->isVisible());
    }
    eng::Node* next = level->getSettingPanel()->getButton(SettingPanel::kNext);
    EXPECT_GT(next->getNumberOfRunningActions(), 0u) << "next pulses";
    EXPECT_FALSE(level->isTouchEnabled());
    Driver::advance(5);
    EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u) << "the finale's four bursts";
    EXPECT_EQ(CountPlays("THANKS FOR YOUR HELP HOPE YOU HAD A GOOD TIME .mp3"), 1u) << "completed once";

    // The sentences in order: the welcome, a praise after each of the first five toys, the thanks.
    const std::vector<double> praise = TimesOfAny(PraiseFiles());
    const std::vector<double> entry = PlayTimes("THERE ARE SO MANY THINGS HERE YOU THINK THE FAIRY IS CAN USE SOMETHING HERE.mp3");
    const std::vector<double> thanks = PlayTimes("THANKS FOR YOUR HELP HOPE YOU HAD A GOOD TIME .mp3");
    ASSERT_EQ(entry.size(), 1u);
    ASSERT_EQ(thanks.size(), 1u);
    // The designer praises its own choices with the same sentences: count those after the toys.
    std::vector<double> level9Praise;
    for (double t : praise)
      if (t > entry.front()) level9Praise.push_back(t);
    EXPECT_GE(level9Praise.size(), 5u);
    EXPECT_LT(entry.front(), level9Praise.front());
    EXPECT_LT(level9Praise.back(), thanks.front());
    EXPECT_EQ(CountAny(ScoldFiles()), 0u) << "no decoy was touched";
    if (seed == 1)
      std::printf("[ level 9 ] scripted playthrough finished %.1f virtual seconds after the level opened\n",
                  finishedAt - start);
  }
}

// Its own next button opens level 10.
TEST_F(Playthrough, TheNextButtonOpensLevelTen) {
  DismissStory();
  ASSERT_TRUE(WaitUntil([&] { return level->getSettingPanel()->isMenuEnabled(); }, 5));
  level->getSettingPanel()->ButtonAction(
      dynamic_cast<eng::MenuItem*>(level->getSettingPanel()->getButton(SettingPanel::kNext)));
  EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "Phase10"; }, 5));
  EXPECT_EQ(RunningLevel, 10);
}

}  // namespace
}  // namespace level9
