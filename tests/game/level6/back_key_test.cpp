// The back key of level 6 with the story, the treatment board or the jigsaw open and with nothing
// open, the levels button, and the level's loop when it is left.
#include "level6_fixture.h"

#include "engine/menu.h"

namespace level6 {
namespace {

class BackKey : public Level6Test {
 protected:
  bool LeftToLevelScreen() {
    return WaitUntil([&] {
      eng::Scene* s = Driver::runningScene();
      return s && s->getSceneName() == "LevelScreen";
    }, 5);
  }
};

TEST_F(BackKey, ClosesWhatIsOpenElseLeaves) {
  // Ignored while the level opens.
  Driver::advance(1.5);
  Driver::back();
  EXPECT_NE(level->getChildByTag(kTagStoryView), nullptr);

  // The story: closed, and the tool panel comes.
  Driver::advance(1.6);
  Driver::back();
  EXPECT_EQ(level->getChildByTag(kTagStoryView), nullptr);
  ASSERT_NE(level->getBoard(), nullptr);
  WaitToolReady(0);

  // The board's card: closed alone.
  TreatmentBoard* board = level->getBoard();
  gametest::TapNode(board->getBoardButton());
  ASSERT_TRUE(WaitUntil([&] { return board->isOpen() && !board->isCardBusy(); }, 3));
  Driver::back();
  ASSERT_TRUE(WaitUntil([&] { return !board->isCardBusy(); }, 3));
  EXPECT_FALSE(board->isOpen());
  EXPECT_TRUE(InLevel());

  // The jigsaw: closed as unsolved.
  Driver::advance(1);
  for (int i = 0; i < 4; ++i) UseTool(i);
  WaitJigsawIn();
  Driver::back();
  EXPECT_EQ(Jigsaw(), nullptr);
  EXPECT_EQ(CountPlays(kWrong), 1u);
  EXPECT_TRUE(InLevel());
  WaitToolReady(3);

  // Nothing open: to the level screen.
  Driver::back();
  EXPECT_FALSE(level->isTouchEnabled());
  ASSERT_TRUE(LeftToLevelScreen());
}

// However the level is left, its rain does not go on over the next screen: not when back leaves
// before the rain has started, nor when the levels button leaves in the middle of it.
TEST_F(BackKey, LeavingTakesTheRainAlong) {
  Driver::advance(3.1);
  Driver::back();                    // the story
  ASSERT_EQ(level->getChildByTag(kTagStoryView), nullptr);
  Driver::back();                    // the level, before its opening sentence
  ASSERT_TRUE(LeftToLevelScreen());
  Driver::advance(2);
  EXPECT_FALSE(Playing(kRain));

  Start(2);
  DismissStory();
  ASSERT_TRUE(WaitUntil([&] { return Playing(kRain); }, 3));
  gametest::TapNode(level->getLevelsButton());
  ASSERT_TRUE(LeftToLevelScreen());
  EXPECT_FALSE(Playing(kRain));
}

}  // namespace
}  // namespace level6
