// Level 4 played through with touches alone, from its station on the level map: the story tapped
// away, the window lock solved from the combination it shows, lamp, bag, wand, the gift box
// designed, the car; every sentence in its order, every task ticked and the next button pulsing.
#include "level4_fixture.h"

#include <cstdio>

#include "Screens/LevelScreen.h"

namespace level4 {
namespace {

class Playthrough : public Level4Test {
 protected:
  // The first time each of the sentences was played, in order; -1 for one never played.
  static std::vector<double> FirstPlays(const std::vector<const char*>& files) {
    std::vector<double> out;
    for (const char* f : files) {
      const std::vector<double> t = PlayTimes(f);
      out.push_back(t.empty() ? -1 : t.front());
    }
    return out;
  }
};

TEST_F(Playthrough, FromTheLevelMapToTheCarForSeveralSeeds) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 4, gametest::StoryPage::Keep, 1.5));
    const double start = Driver::now();

    PlayTo(Phase4::kCarTool);
    TreatmentBoard* board = level->getBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(level->getWindow()->getFileName(), "Phase4_Window_Open.png");
    EXPECT_EQ(level->getLamp()->getFileName(), "Phase_4_Lamp_off.png");
    EXPECT_TRUE(level->getNight()->isVisible());
    EXPECT_FALSE(level->getTooth()->isVisible());
    ASSERT_NE(imgMask, nullptr);
    EXPECT_EQ(imgMask->getParent(), level) << "the gift lies by the pillow";
    EXPECT_FALSE(level->isFinished());

    WaitQuiet();
    UseTool(Phase4::kCarTool);
    ASSERT_TRUE(WaitUntil([&] { return level->isFinished(); }, 3));
    const double finishedAt = Driver::now();
    for (int i = 0; i < TreatmentBoard::kMaxRows; ++i) EXPECT_TRUE(board->isCompleted(i)) << i;
    eng::Node* next = level->getSettingPanel()->getButton(SettingPanel::kNext);
    EXPECT_GT(next->getNumberOfRunningActions(), 0u) << "next pulses";
    Driver::advance(4);
    EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u) << "the finale's four bursts";
    EXPECT_EQ(CountPlays("THANKS FOR YOUR HELP FANTASTIC JOB .mp3"), 1u) << "completed once";
    EXPECT_FLOAT_EQ(Tool(Phase4::kCarTool)->getScaleX(), 0.5f);
    // The car by the pillow is done with: dragging it again finishes nothing a second time.
    DragTool(Phase4::kCarTool, DropFinger(Phase4::kCarTool));
    Driver::advance(4);
    EXPECT_EQ(CountPlays("THANKS FOR YOUR HELP FANTASTIC JOB .mp3"), 1u);
    EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u);

    const std::vector<double> t = FirstPlays({
        "VEDU APPEARS TO BE FAST ASLEEP LET'S CHECK ON HER IF SHE SLEEPING WELL .mp3",
        "OPEN THE WINDWO S.mp3",
        "OPEN THE LOCK .mp3",
        "CHOOSE THE RIGHT COMBINATION TO OPEN THE LOCK .mp3",
        "WOW THE WINDOW IS OPEN NOW .mp3",
        "SWITCH OFF THE LIGHT .mp3",
        "GIVE THE MAGIC BAG TO THE FAIRY TO SHOWER BLESSINGS .mp3",
        "USE THE MAGIC WOND TO GET THE TOOTH .mp3",
        "LET'S DESIGN THE GIFT BOX .mp3",
        "LET'S SELECT SOME NICE STICKER.mp3",
        "SHE IS DREAMING ABOUT A CAR LET'S HELP HER GET IT .mp3",
        "THANKS FOR YOUR HELP FANTASTIC JOB .mp3",
    });
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_GE(t[i], 0) << "sentence " << i << " never spoken";
      if (i > 0) {
        EXPECT_GT(t[i], t[i - 1]) << "sentence " << i << " out of order";
      }
    }
    if (seed == 1)
      std::printf("[ level 4 ] scripted playthrough finished %.1f virtual seconds after the level opened\n",
                  finishedAt - start);
  }
}

// Its own next button: level 5 is not built yet, so it stays with a log line.
TEST_F(Playthrough, TheNextButtonAsksForLevelFive) {
  std::vector<std::string> logged;
  eng::setLogSink([&](const std::string& l) { logged.push_back(l); });
  DismissStory();
  ASSERT_TRUE(WaitUntil([&] { return level->getSettingPanel()->isMenuEnabled(); }, 5));
  level->getSettingPanel()->ButtonAction(
      dynamic_cast<eng::MenuItem*>(level->getSettingPanel()->getButton(SettingPanel::kNext)));
  Driver::advance(2);
  eng::setLogSink({});
  bool told = false;
  for (const std::string& l : logged) told |= l.find("level 5 is not available yet") != std::string::npos;
  if (SettingPanel::NavigationNEXTPREAvailable(5)) {
    EXPECT_EQ(RunningLevel, 5);
  } else {
    EXPECT_TRUE(told);
    EXPECT_TRUE(InLevel());
  }
}

}  // namespace
}  // namespace level4
