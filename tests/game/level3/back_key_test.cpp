// The back key of level 3 with the story, the treatment board or the book open and with nothing
// open, and the loops of the level when it is left in the middle of them.
#include "level3_fixture.h"

namespace level3 {
namespace {

class BackKey : public Level3Test {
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
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kScissors));

  // The board's card: closed alone.
  TreatmentBoard* board = level->getBoard();
  gametest::TapNode(board->getBoardButton());
  ASSERT_TRUE(WaitUntil([&] { return board->isOpen() && !board->isCardBusy(); }, 3));
  Driver::back();
  ASSERT_TRUE(WaitUntil([&] { return !board->isCardBusy(); }, 3));
  EXPECT_FALSE(board->isOpen());
  EXPECT_TRUE(InLevel());

  // Nothing open: to the level screen.
  Driver::back();
  EXPECT_FALSE(level->isTouchEnabled());
  ASSERT_TRUE(LeftToLevelScreen());
}

// The book has no way out but finishing it, and the level has no step for it: back silences
// the book and leaves the level, as with nothing open.
TEST_F(BackKey, WithTheBookOpenLeavesTheLevel) {
  ASSERT_NO_FATAL_FAILURE(PlayToBook());
  ASSERT_NO_FATAL_FAILURE(OpenBook());
  Driver::advance(2);
  eng::AudioEngine::get().clearRecords();
  Driver::back();
  bool stopped = false;
  for (const auto& r : eng::AudioEngine::get().records()) stopped |= r.op == "stopAll";
  EXPECT_TRUE(stopped);
  ASSERT_TRUE(LeftToLevelScreen());
}

// Leaving in the middle of the cut or the combing takes the loop along.
TEST_F(BackKey, LeavingTakesTheLoopsAlong) {
  struct Row {
    const char* loop;
    bool comb;
  };
  for (const Row& row : {Row{"scissor cut.mp3", false}, Row{"comb.mp3", true}}) {
    SCOPED_TRACE(row.loop);
    Start(2);
    ASSERT_NO_FATAL_FAILURE(DismissStory());
    Vec2 finger;
    if (row.comb) {
      ASSERT_NO_FATAL_FAILURE(CutStrap());
      ASSERT_NO_FATAL_FAILURE(PluckAll());
      ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kComb));
      finger = Icon(Phase3::kComb);
      Down(finger);
      const eng::Rect area = Phase3::CombSoundArea();
      MoveAlong(finger, World(Vec2(area.midX(), area.maxY() - 20)), 8);
    } else {
      ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kScissors));
      finger = Icon(Phase3::kScissors);
      Down(finger);
      MoveAlong(finger, World(StrapCentre()), 4);
    }
    ASSERT_TRUE(Playing(row.loop));
    ASSERT_TRUE(WaitUntil([&] { return level->isKeypadEnabled(); }, 3));
    ASSERT_TRUE(Playing(row.loop));
    Driver::back();   // nothing is open: the level is left with the finger still down
    ASSERT_TRUE(LeftToLevelScreen());
    EXPECT_FALSE(Playing(row.loop));
  }
}

}  // namespace
}  // namespace level3
