// Level 3's scripted playthrough and a seeded monkey run give the recorded sounds, bridge calls,
// scene changes and store writes at the recorded virtual times.
#include "../level3/level3_fixture.h"
#include "trace_fixture.h"

namespace level3 {
namespace {

class Level3Trace : public Level3Test {
 protected:
  // Aim points found through accessors: the icons, the strap, the pieces and tufts, the bowl's
  // place, the flavours and the done button, and the book's dots.
  std::vector<Vec2> Targets() const {
    std::vector<Vec2> out;
    for (int t = 0; t < Phase3::kToolCount; ++t)
      if (level->getIcon(t)) out.push_back(Icon(t));
    out.push_back(World(StrapCentre()));
    out.push_back(World(BowlSpot()));
    for (int i = 0; i < Phase3::kPieceCount; ++i)
      if (level->getPiece(i)) out.push_back(WorldPos(level->getPiece(i)));
    for (int k = 0; k < Phase3::kTuftCount; ++k)
      if (level->getTuft(k)) out.push_back(World(TuftSpot(k)));
    if (level->getFruitPanel()) {
      for (int k = 1; k <= Phase3::kFlavourCount; ++k) out.push_back(WorldPos(level->getFlavour(k)));
      out.push_back(WorldPos(level->getDoneButton()));
    }
    if (BookDrawingView* b = Book())
      for (int i = 0; i < BookDrawingView::kDotCount; ++i) out.push_back(WorldPos(b->getDot(i)));
    return gametest::KeepOnScreen(out);
  }

  void Play(uint64_t seed, double seconds) {
    // The levels and next buttons leave the level.
    tracetest::MonkeyPlay(seed, seconds, [&] { return InLevel(); }, [&] { return Targets(); },
                          [&] { return level->getChildByTag(kTagStoryView) != nullptr; });
  }

  // The level finished with touches alone, along the recorded road.
  void PlayThrough() {
    ASSERT_NO_FATAL_FAILURE(DismissStory());
    ASSERT_NO_FATAL_FAILURE(WaitQuiet());
    ASSERT_NO_FATAL_FAILURE(CutStrap());
    ASSERT_NO_FATAL_FAILURE(WaitQuiet());
    ASSERT_NO_FATAL_FAILURE(PluckAll());
    ASSERT_NO_FATAL_FAILURE(WaitQuiet());
    ASSERT_NO_FATAL_FAILURE(CombAll());
    ASSERT_NO_FATAL_FAILURE(WaitQuiet());
    ASSERT_NO_FATAL_FAILURE(PlaceBowl());
    ASSERT_NO_FATAL_FAILURE(WaitQuiet());
    ASSERT_NO_FATAL_FAILURE(PourMilk());
    ASSERT_NO_FATAL_FAILURE(WaitFruitPanel());
    ASSERT_NO_FATAL_FAILURE(ChooseFlavour(6));
    Done();
    ASSERT_NO_FATAL_FAILURE(WaitQuiet());
    ASSERT_NO_FATAL_FAILURE(OpenBook());
    ASSERT_NO_FATAL_FAILURE(DrawBook());
    ASSERT_TRUE(level->isFinished());
    Driver::advance(8);
  }
};

TEST_F(Level3Trace, ScriptedPlaythrough) {
  ASSERT_NO_FATAL_FAILURE(PlayThrough());
  tracetest::ExpectTraceMatches("level3_playthrough");
}

TEST_F(Level3Trace, ScriptedPlaythroughInOtherLanguagesKeepsItsTimings) {
  tracetest::ExpectSameRunInOtherLanguages("level3_playthrough", [&] { Start(1); }, [&] { PlayThrough(); });
}

TEST_F(Level3Trace, MonkeyRun) {
  Start(41);
  Play(41, 90);
  tracetest::ExpectTraceMatches("level3_monkey_41");
}

}  // namespace
}  // namespace level3
