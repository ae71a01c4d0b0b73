// Level 3 played through with touches alone: the story tapped away, the strap cut, the wood
// pieces pulled, the fur combed, the bowl set and the milk poured, a flavour chosen, the book's
// numbers joined, every task ticked, the dog asleep, and the next button pulsing and opening
// level 4.
#include "level3_fixture.h"

#include <cstdio>

#include "Screens/LevelScreen.h"

namespace level3 {
namespace {

class Playthrough : public Level3Test, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(Playthrough, FiveToolsInOrderPutTheDogToSleep) {
  Start(GetParam());
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  const double storyGone = Driver::now();
  TreatmentBoard* board = level->getBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->rowCount(), 5);

  // Only the scissors can be used at first.
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kScissors));
  for (int t : {Phase3::kPlucker, Phase3::kComb, Phase3::kBowl, Phase3::kBook})
    EXPECT_EQ(level->getIcon(t)->getOpacity(), Phase3::kDimmed) << t;
  EXPECT_FALSE(level->getIcon(Phase3::kJug)->isVisible());

  // 1. The strap, in five stages; the child listens before each tool.
  ASSERT_NO_FATAL_FAILURE(WaitQuiet());
  ASSERT_NO_FATAL_FAILURE(CutStrap());
  EXPECT_FALSE(level->getStrap()->isVisible());
  EXPECT_TRUE(board->isCompleted(0));
  EXPECT_EQ(level->getIcon(Phase3::kScissors)->getOpacity(), Phase3::kDimmed);

  // 2. The four wood pieces into the dish.
  ASSERT_NO_FATAL_FAILURE(WaitQuiet());
  ASSERT_NO_FATAL_FAILURE(PluckAll());
  for (int i = 0; i < Phase3::kPieceCount; ++i) EXPECT_FALSE(level->getPiece(i)->isVisible()) << i;
  EXPECT_TRUE(board->isCompleted(1));

  // 3. The three tufts.
  ASSERT_NO_FATAL_FAILURE(WaitQuiet());
  ASSERT_NO_FATAL_FAILURE(CombAll());
  EXPECT_TRUE(board->isCompleted(2));
  EXPECT_FALSE(Playing("comb.mp3"));

  // 4. The bowl, the milk and a flavour; he drinks.
  ASSERT_NO_FATAL_FAILURE(WaitQuiet());
  ASSERT_NO_FATAL_FAILURE(PlaceBowl());
  ASSERT_NO_FATAL_FAILURE(WaitQuiet());
  ASSERT_NO_FATAL_FAILURE(PourMilk());
  ASSERT_NO_FATAL_FAILURE(WaitFruitPanel());
  ASSERT_NO_FATAL_FAILURE(ChooseFlavour(6));
  EXPECT_EQ(level->getScreenMilk()->getColor(), eng::Color3B(190, 73, 40));
  Done();
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kBook));
  EXPECT_TRUE(board->isCompleted(3));
  EXPECT_FALSE(level->getScreenMilk()->isVisible());

  // 5. The book.
  ASSERT_NO_FATAL_FAILURE(WaitQuiet());
  ASSERT_NO_FATAL_FAILURE(OpenBook());
  ASSERT_NO_FATAL_FAILURE(DrawBook());
  ASSERT_TRUE(level->isFinished());
  const double finishedAt = Driver::now();
  for (int i = 0; i < TreatmentBoard::kMaxRows; ++i) EXPECT_TRUE(board->isCompleted(i)) << i;
  eng::Node* next = level->getSettingPanel()->getButton(SettingPanel::kNext);
  ASSERT_NE(next, nullptr);
  EXPECT_GT(next->getNumberOfRunningActions(), 0u) << "next pulses";
  EXPECT_TRUE(level->getSettingPanel()->isVisible());
  EXPECT_TRUE(board->isVisible());

  // The finale's bursts, then he sleeps and snores.
  Driver::advance(6);
  EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u);
  EXPECT_EQ(level->getDog()->getCurrent(1)->animation->getName(), "Sleeping_Step_2");
  EXPECT_GE(CountPlays("Cat_Sleeping.mp3"), 1u);

  // The sentences in the order the level gives them, each once; praise between the tools.
  std::vector<std::string> order;
  for (const Play& p : PlaysOf(Sentences())) order.push_back(p.file);
  const std::vector<std::string> expected = {
      "AWW LET'S HELP THE DOG .mp3", "USE THE SCISSORS TO CUT THE STRAP .mp3", "CUT THE STRAP.mp3",
      "REMOVE THE WOOD PIECES .mp3", "LET'S COMB THE FUR .mp3", "THE DOG IS HUNGRY LET'S FEED HIM .mp3",
      "POUR SOME MILK .mp3", "SELECT YOUR FAVORITE 1 .mp3", "LET'S JOIN ALL THE NUMBERS .mp3",
      "THANKS FOR YOUR HELP GOOD WORK .mp3"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(PlaysOf(Yummy()).size(), 1u);
  EXPECT_LE(PlaysOf(Praise()).size(), 3u);
  ExpectSentencesInTurn();

  // Its next button opens level 4.
  gametest::TapNode(next);
  ASSERT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "Phase4"; }, 5));
  EXPECT_EQ(RunningLevel, 4);
  level = nullptr;

  std::printf("[ level 3 ] seed %llu: scripted playthrough finished %.1f virtual seconds after the story (%.1f from the start)\n",
              static_cast<unsigned long long>(GetParam()), finishedAt - storyGone, finishedAt);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Playthrough, ::testing::Values(1u, 7u, 23u));

// The level map reaches the level by its name.
TEST_F(Level3Test, TheLevelMapOpensIt) {
  level = gametest::OpenLevelFromItsStation<Phase3>(3);
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level->getChildByTag(kTagStoryView), nullptr);
}

}  // namespace
}  // namespace level3
