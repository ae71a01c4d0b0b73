// Level 5 played through with touches alone, from its station on the level map: the story tapped
// away, the drops wiped, the hair dried and combed, the wings designed, a dress chosen; every
// sentence in its order, every task ticked, the finale once and the next button pulsing.
#include "level5_fixture.h"

#include <cstdio>

#include "Screens/LevelScreen.h"

namespace level5 {
namespace {

const char* const kFinale = "SHE NOW LOOKS PRETTY AND LOVELY WELL DONE .mp3";

using Playthrough = Level5Test;

TEST_F(Playthrough, FromTheLevelMapToANewDressForSeveralSeeds) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(StartFromItsStation(seed, 5, gametest::StoryPage::Dismiss, 1.5));
    const double start = Driver::now();

    // A child who follows the voice waits for it.
    ASSERT_TRUE(WaitUntil([&] { return CountPlays("USE A TOWEL .mp3") > 0; }, 10));
    Towel();
    EXPECT_EQ(Done, 1);
    EXPECT_TRUE(level->getWings()->isVisible()) << "her dry wings flutter";
    Dryer();
    EXPECT_EQ(Done, 2);
    Comb();
    EXPECT_EQ(Done, 3);
    EXPECT_TRUE(isCombDone);
    WingsTool();
    Phase5_Popup* popup = level->getWingsPopup();
    TapInPopup(popup->getItemThumb(1, 3));
    Driver::advance(1);
    TapInPopup(popup->getDoneButton());
    EXPECT_EQ(level->getWingsPopup(), nullptr);
    EXPECT_EQ(Done, 4);
    Driver::step();
    EXPECT_EQ(level->getWingPart(1)->getFileName(), "p5_BottemUse3.png") << "the designed part on the fairy";
    EXPECT_FALSE(level->getWings()->isVisible());
    EXPECT_FALSE(level->isFinalePlayed());

    OpenDresses();
    TapDress(3);
    Driver::step();
    EXPECT_EQ(SetDress, 3);
    EXPECT_EQ(level->getFairyDress()->getFileName(), "p5_Dress3.png");
    ASSERT_TRUE(WaitUntil([&] { return level->isFinalePlayed(); }, 2));
    const double finishedAt = Driver::now();
    TreatmentBoard* board = level->getBoard();
    ASSERT_NE(board, nullptr);
    for (int i = 0; i < TreatmentBoard::kMaxRows; ++i) EXPECT_TRUE(board->isCompleted(i)) << i;
    eng::Node* next = level->getSettingPanel()->getButton(SettingPanel::kNext);
    EXPECT_GT(next->getNumberOfRunningActions(), 0u) << "next pulses";
    Driver::advance(4);
    EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u) << "the finale's four bursts";
    // Another dress later finishes nothing a second time.
    TapDress(5);
    Driver::advance(4);
    EXPECT_EQ(SetDress, 5);
    EXPECT_EQ(CountPlays(kFinale), 1u) << "completed once";
    EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u);

    const std::vector<const char*> sentences = {
        "AFTER ALL THIS WORK THE FAIRY IS VERY TIRED LET'S HELP HER.mp3",
        "USE A TOWEL .mp3",
        "USE THE HAIR DRYER .mp3",
        "COMB HER HAIR .mp3",
        "LET'S DESIGN HER WINGS NOW .mp3",
        "CHOOSE A DRESS .mp3",
        kFinale,
    };
    double before = -1;
    for (const char* s : sentences) {
      const std::vector<double> t = PlayTimes(s);
      ASSERT_FALSE(t.empty()) << s << " never spoken";
      EXPECT_GT(t.front(), before) << s << " out of order";
      before = t.front();
    }
    if (seed == 1)
      std::printf("[ level 5 ] scripted playthrough finished %.1f virtual seconds after the story\n",
                  finishedAt - start);
  }
}

// Its own next button opens level 6.
TEST_F(Playthrough, TheNextButtonOpensLevelSix) {
  DismissStory();
  ASSERT_TRUE(WaitUntil([&] { return level->getSettingPanel()->isMenuEnabled(); }, 5));
  level->getSettingPanel()->ButtonAction(
      dynamic_cast<eng::MenuItem*>(level->getSettingPanel()->getButton(SettingPanel::kNext)));
  ASSERT_TRUE(WaitUntil([&] { return Driver::findByClass("Phase6") != nullptr; }, 5));
  EXPECT_EQ(RunningLevel, 6);
}

}  // namespace
}  // namespace level5
