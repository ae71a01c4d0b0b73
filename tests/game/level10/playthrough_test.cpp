// Level 10 played through with touches alone, for several seeds: the story tapped away, the wand
// over the little fairy, the necklace jigsaw solved, a crown designed with a painted picture and
// set on her head; every task ticked once, the sentences in their order, the finale.
#include "level10_fixture.h"

#include <cstdio>

#include "Screens/LevelScreen.h"
#include "engine/particle.h"

namespace level10 {
namespace {

class Playthrough : public Level10Test {};

TEST_F(Playthrough, WandNecklaceAndCrownFinishTheLevel) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    DismissStory();
    const double storyGone = Driver::now();
    TreatmentBoard* board = level->getBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->rowCount(), 3);

    // Only the wand at first.
    WaitToolReady(Phase10::kWand);
    EXPECT_EQ(level->getTool(Phase10::kNecklace)->getOpacity(), 100);
    EXPECT_EQ(level->getTool(Phase10::kCrown)->getOpacity(), 100);

    // 1. The wand over the little fairy (once the welcome is said): she grows up; the scene can
    // no longer be pinched.
    ASSERT_TRUE(WaitUntil([&] { return CountPlays(kThanks) == 1 && Idle(level); }, 10));
    DragTool(Phase10::kWand, WandDrop());
    EXPECT_TRUE(board->isCompleted(0));
    EXPECT_FALSE(level->getZoom()->isTouchEnabled());
    WaitToolReady(Phase10::kNecklace);
    EXPECT_EQ(level->getTool(Phase10::kWand)->getOpacity(), 100);
    ASSERT_TRUE(WaitUntil([&] { return Idle(level->getLittleFairy()) && Idle(level->getTool(Phase10::kWand)); }, 3));
    EXPECT_NEAR(level->getLittleFairy()->getScaleY(), 0.55f, 0.01);
    EXPECT_EQ(level->getTool(Phase10::kWand)->getPosition(), level->getToolSlot(Phase10::kWand));

    // 2. The necklace opens its jigsaw; solved, she wears it.
    DragTool(Phase10::kNecklace, NecklaceDrop());
    WaitJigsawIn();
    EXPECT_EQ(level->getNecklaceAlpha(), 0);
    SolveJigsaw();
    ASSERT_TRUE(WaitUntil([&] { return Jigsaw() == nullptr; }, 10)) << "the jigsaw never left";
    EXPECT_TRUE(board->isCompleted(1));
    EXPECT_EQ(level->getNecklaceAlpha(), 1);
    EXPECT_EQ(level->getTool(Phase10::kNecklace)->getOpacity(), Phase10::kNecklaceUsed);

    // 3. The crown is tapped, designed, painted on and delivered.
    WaitToolReady(Phase10::kCrown);
    TapNode(level->getTool(Phase10::kCrown));
    DesignCrown();
    ASSERT_TRUE(level->isFinished());
    const double finishedAt = Driver::now();
    ASSERT_TRUE(WaitUntil([&] { return Designer() == nullptr; }, 2)) << "the designer stays";
    eng::Sprite* crown = level->getCrown();
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->getParent(), level->getLittleFairy());
    EXPECT_GT(crown->getContentSize().width, 300);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(board->isCompleted(i)) << i;
    EXPECT_EQ(level->getTool(Phase10::kCrown)->getOpacity(), 100);

    // The sentences came in their order, each once.
    const char* order[] = {kThanks, kGrownUp, kCatchMemory, kTiara, kFarewell};
    double last = -1;
    for (const char* s : order) {
      ASSERT_EQ(PlayTimes(s).size(), 1u) << s;
      EXPECT_GT(PlayTimes(s)[0], last) << s;
      last = PlayTimes(s)[0];
    }
    // The finale: the strip opens and home pulses; next stays hidden on the last level, so the
    // levels button pulses.
    Driver::advance(4);
    EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u);
    SettingPanel* panel = level->getSettingPanel();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_GT(panel->getButton(SettingPanel::kHome)->getNumberOfRunningActions(), 0u);
    EXPECT_GT(panel->getButton(SettingPanel::kNext)->getPositionX(), 5000);
    EXPECT_GT(level->getLevelsButton()->getNumberOfRunningActions(), 0u) << "the way on pulses";
    EXPECT_TRUE(level->isFinished());
    std::printf("[ level 10 ] seed %d: scripted playthrough finished %.1f virtual seconds after the story (%.1f from the start)\n",
                int(seed), finishedAt - storyGone, finishedAt);
  }
}

// The level map reaches the level by its name, and so does level 9's next button.
TEST_F(Playthrough, TheLevelMapOpensIt) {
  EXPECT_TRUE(SettingPanel::NavigationNEXTPREAvailable(10));
  level = gametest::OpenLevelFromItsStation<Phase10>(10);
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level->getChildByTag(kTagStoryView), nullptr);
}

}  // namespace
}  // namespace level10
