// Seeded random taps, drags and back presses on level 3, from the story on, inside the flavour
// panel and inside the book, with and without the asset pack: nothing crashes and the level
// never ends up stuck.
#include "level3_fixture.h"
#include "../monkey.h"

#include <filesystem>

namespace level3 {
namespace {

class Monkey : public gametest::LevelMonkeyTest<Level3Test> {
 protected:
  // The tool whose turn it is, if it can be taken now.
  int ReadyTool() const {
    for (int t = 0; t < Phase3::kToolCount; ++t)
      if (IconReady(t)) return t;
    return -1;
  }

  // Now and then the right move for the tool whose turn it is, held for a while or not.
  void RightMove(gametest::MonkeyHand& hand, int tool) {
    const int steps = 2 + hand.below(14);
    const double hold = hand.chance() * 2.5;
    Vec2 finger = Icon(tool);
    switch (tool) {
      case Phase3::kScissors:
        Down(finger);
        MoveAlong(finger, World(StrapCentre()), steps);
        Driver::advance(hold);
        Up(World(StrapCentre()));
        break;
      case Phase3::kPlucker: {
        Down(finger);
        Move(finger + Vec2(1, 1));
        const Vec2 tip = TipOffset();
        const int i = hand.below(Phase3::kPieceCount);
        if (!level->getPiece(i)) break;   // no art
        MoveAlong(finger, World(PieceInLayer(i) - tip), steps);
        finger = World(level->getDish()->getPosition() - tip);
        Driver::advance(hold * 0.2);
        MoveAlong(World(PieceInLayer(i) - tip), finger, steps);
        Up(finger);
        break;
      }
      case Phase3::kComb:
        Down(finger);
        for (int n = 0; n < int(hold * 30); ++n) {
          const int k = hand.below(Phase3::kTuftCount);
          Move(level->getTuft(k) ? World(TuftSpot(k)) : finger);
        }
        Up(finger);
        break;
      case Phase3::kBowl: gametest::Drag(finger, World(BowlSpot()), steps); break;
      case Phase3::kJug: gametest::Drag(finger, WorldPos(level->getHeldTool(Phase3::kBowl)), steps); break;
      default: gametest::Tap(finger); break;
    }
  }

  void Play(uint64_t seed, double seconds) override {
    using namespace gametest;
    MonkeyDef def = MonkeyOnLevel(level, [&] { return InLevel(); });
    def.moves = {
        // Back is pressed where it closes something; with nothing open (or the book) it leaves.
        MonkeyBack(0.02f, [&] { return level->getChildByTag(kTagStoryView) || (level->getBoard() && level->getBoard()->isOpen()); }),
        {0.12f, [&] { return ReadyTool() >= 0; }, [&](MonkeyTurn& t) { RightMove(t.hand, ReadyTool()); }},
        {0.2f, [&] { return FruitPanelReady(); },
         [&](MonkeyTurn& t) {
           gametest::TapNode(t.hand.chance() < 0.3f ? level->getDoneButton() : level->getFlavour(1 + t.hand.below(7)));
         }},
        {0.3f, [&] { return Book() != nullptr; },
         [&](MonkeyTurn& t) {
           BookDrawingView* b = Book();
           const int first = t.hand.below(BookDrawingView::kDotCount);
           std::vector<Vec2> dots;
           for (int i = first; i < BookDrawingView::kDotCount && i < first + 3; ++i)
             dots.push_back(b->convertToWorldSpace(b->getDot(i)->getPosition()));
           gametest::DragPath(dots, 2 + t.hand.below(8));
         }},
        MonkeyTap(0.5f),
        MonkeyDrag(0.9f),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  // After the storm the level waits for a tool, the flavour or the book (or, finished, on its
  // next button), or it has left properly.
  void ExpectNotStuck() override {
    if (!gametest::StillRunningAfterTheMonkey([&] { return InLevel(); }, 15)) return;
    EXPECT_FALSE(level->isDragging());
    if (BookDrawingView* b = Book()) {
      EXPECT_TRUE(b->isTouchEnabled() || b->isClosing());
      return;
    }
    if (level->isFinished()) {
      EXPECT_GT(level->getSettingPanel()->getButton(SettingPanel::kNext)->getNumberOfRunningActions(), 0u);
      return;
    }
    EXPECT_TRUE(ReadyTool() >= 0 || FruitPanelReady()) << "something waits for its turn";
  }
};

TEST_F(Monkey, FromTheStoryOn) { PlayFromTheStoryOn({11u, 12u, 13u}, 90); }

TEST_F(Monkey, OnTheFlavourPanelAndInsideTheBook) {
  for (uint64_t seed : {21u, 22u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    ASSERT_NO_FATAL_FAILURE(PlayToMilk());
    ASSERT_NO_FATAL_FAILURE(PlaceBowl());
    ASSERT_NO_FATAL_FAILURE(PourMilk());
    ASSERT_NO_FATAL_FAILURE(WaitFruitPanel());
    Play(seed * 10, 20);
    ExpectNotStuck();
    if (!InLevel() || level->isFinished()) continue;
    if (FruitPanelReady()) Done();
    if (!Book()) OpenBook();
    Play(seed * 10 + 1, 30);
    ExpectNotStuck();
  }
}

// Without any art the level is built of empty nodes: the random hand must not break it.
TEST_F(Monkey, WithoutTheAssetPack) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tw-level3-no-assets";
  std::filesystem::create_directories(empty);
  for (uint64_t seed : {31u, 32u}) {
    SCOPED_TRACE(seed);
    Start(seed, empty.string());
    ASSERT_NE(level, nullptr);
    Play(seed, 60);
    if (InLevel()) Driver::advance(10);
  }
}

}  // namespace
}  // namespace level3
