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
    std::vector<Vec2> on;
    for (const Vec2& p : out)
      if (p.x >= 0 && p.x <= 768 && p.y >= 0 && p.y <= 1024) on.push_back(p);
    return on;
  }

  void Play(uint64_t seed, double seconds) {
    gametest::MonkeyHand hand(seed);
    // The levels and next buttons leave the level.
    const std::vector<eng::Rect> avoid = {eng::Rect(0, 900, 140, 124), eng::Rect(630, 900, 138, 124)};
    const double end = Driver::now() + seconds;
    while (Driver::now() < end && InLevel()) {
      const std::vector<Vec2> targets = Targets();
      auto point = [&] { return hand.point(targets, avoid); };
      const bool closable = level->getChildByTag(kTagStoryView) != nullptr;
      const float r = hand.chance();
      if (r < 0.02f && closable) {
        Driver::back();
      } else if (r < 0.5f) {
        gametest::Tap(point());
      } else if (r < 0.9f) {
        const Vec2 a = point(), b = point();
        gametest::Drag(a, b, 2 + hand.below(16));
      } else {
        Driver::advance(hand.chance() * 3);
      }
    }
    Driver::advance(5);
  }

  // The level finished with touches alone, along the recorded road.
  void PlayThrough() {
    DismissStory();
    WaitQuiet();
    CutStrap();
    WaitQuiet();
    PluckAll();
    WaitQuiet();
    CombAll();
    WaitQuiet();
    PlaceBowl();
    WaitQuiet();
    PourMilk();
    WaitFruitPanel();
    ChooseFlavour(6);
    Done();
    WaitQuiet();
    OpenBook();
    DrawBook();
    ASSERT_TRUE(level->isFinished());
    Driver::advance(8);
  }
};

TEST_F(Level3Trace, ScriptedPlaythrough) {
  PlayThrough();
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
