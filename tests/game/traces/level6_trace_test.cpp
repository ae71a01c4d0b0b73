// Level 6's scripted playthrough and seeded monkey runs give the recorded sounds, bridge calls,
// scene changes and store writes at the recorded virtual times.
#include "../level6/level6_fixture.h"
#include "trace_fixture.h"

namespace level6 {
namespace {

class Level6Trace : public Level6Test {
 protected:
  // Aim points: the tools, their drop points, the thought bubble and the jigsaw's pieces and
  // spots, found through accessors so the list does not depend on the scene tree's layout.
  std::vector<Vec2> Targets() const {
    std::vector<Vec2> out;
    for (int i = 0; i < Phase6::kToolCount; ++i) {
      if (level->getTool(i)) out.push_back(WorldPos(level->getTool(i)));
      if (level->getThoughtBubble() || i != 3) out.push_back(World(DropFinger(i)));
    }
    if (Phase6_Jigshow* j = Jigsaw()) {
      for (int i = 0; i < j->getPieceCount(); ++i) {
        if (j->getTrayItem(i)) out.push_back(j->convertToWorldSpace(j->getTrayItem(i)->getPosition()));
        out.push_back(j->convertToWorldSpace(j->getTarget(i)));
      }
    }
    return gametest::KeepOnScreen(out);
  }

  void Play(uint64_t seed, double seconds) {
    using namespace gametest;
    MonkeyDef def = tracetest::TraceMonkey([&] { return InLevel(); }, [&] { return Targets(); });
    def.moves = {
        MonkeyBack(0.02f, [&] { return level->getChildByTag(kTagStoryView) || Jigsaw(); }),
        {0.15f, {},
         [&](MonkeyTurn& t) {
           const int i = t.hand.below(Phase6::kToolCount);
           if (level->getTool(i)) DragTool(i, DropFinger(i), 2 + t.hand.below(12));
         }},
        {0.3f, [&] { return Jigsaw() != nullptr; },
         [&](MonkeyTurn& t) {
           const int steps = 2 + t.hand.below(12);
           DragPieceHome(t.hand.below(Jigsaw()->getPieceCount()), steps);
         }},
        MonkeyTap(0.5f),
        MonkeyDrag(0.9f),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
    Driver::advance(5);
  }

  // The level finished with touches alone, along the recorded road.
  void PlayThrough() {
    DismissStory();
    for (int i = 0; i < 4; ++i) UseTool(i);
    WaitJigsawIn();
    SolveJigsaw();
    WaitJigsawGone();
    UseTool(4);
    UseTool(5);
    ASSERT_TRUE(level->isFinished());
    Driver::advance(6);
  }
};

TEST_F(Level6Trace, ScriptedPlaythrough) {
  PlayThrough();
  tracetest::ExpectTraceMatches("level6_playthrough");
}

TEST_F(Level6Trace, ScriptedPlaythroughInOtherLanguagesKeepsItsTimings) {
  tracetest::ExpectSameRunInOtherLanguages("level6_playthrough", [&] { Start(1); }, [&] { PlayThrough(); });
}

TEST_F(Level6Trace, MonkeyRuns) {
  for (uint64_t seed : {41u, 42u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    Play(seed, 90);
    tracetest::ExpectTraceMatches("level6_monkey_" + std::to_string(seed));
  }
}

}  // namespace
}  // namespace level6
