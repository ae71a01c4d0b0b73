// Level 1's scripted playthrough and seeded monkey runs give the recorded sounds, bridge calls,
// scene changes and store writes at the recorded virtual times.
#include "../level1/level1_fixture.h"
#include "trace_fixture.h"

namespace level1 {
namespace {

class Level1Trace : public Level1Test {
 protected:
  // Aim points the monkey draws from: the level's own pieces, found through its accessors so
  // the list does not depend on how the scene tree is laid out.
  std::vector<Vec2> Targets() const {
    std::vector<eng::Node*> nodes;
    for (int v = 1; v <= 5; ++v) {
      nodes.push_back(level->getShadow(v));
      nodes.push_back(level->getObject(v));
    }
    for (int v = 1; v <= 3; ++v) nodes.push_back(level->getCloseButton(v));
    nodes.push_back(level->getFunnel());
    nodes.push_back(level->getMachineButton());
    nodes.push_back(level->getBeltTube());
    for (int i = 0; i < 6; ++i) nodes.push_back(level->getFruit(i));
    nodes.push_back(level->getGlassBack());
    nodes.push_back(level->getSpoon());
    for (int n = 1; n <= 4; ++n) nodes.push_back(level->getBrushPart(n));
    nodes.push_back(level->getBrushMiddle());
    for (int v = 4; v <= 5; ++v) {
      for (int c = 1; c <= 4; ++c) nodes.push_back(level->getPanelChoice(v, c));
      nodes.push_back(level->getPanelDone(v));
      nodes.push_back(level->getPanelArrow(v, true));
      nodes.push_back(level->getPanelArrow(v, false));
    }
    std::vector<Vec2> out;
    for (eng::Node* n : nodes)
      if (n) out.push_back(WorldPos(n));
    return gametest::KeepOnScreen(out);
  }

  void Play(uint64_t seed, double seconds) {
    using namespace gametest;
    // The levels, settings and next buttons along the top leave the level or open the host's
    // pages; their own tests cover them.
    MonkeyDef def = tracetest::TraceMonkey([&] { return InLevel(); }, [&] { return Targets(); });
    def.moves = {
        MonkeyBack(0.03f, [&] { return level->getActiveView() >= 1 && level->getActiveView() <= 3; }),
        MonkeyTap(0.55f),
        MonkeyDrag(0.9f, 20),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
    Driver::advance(5);
  }

  // The level finished with touches alone, along the recorded road.
  void PlayThrough() {
    DismissStory();
    MakeTube();
    MakeFreshener();
    MakeBrush();
    MakeDesign(4, 2);
    MakeDesign(5, 3);
    ASSERT_TRUE(WaitUntil([&] { return level->isCompleted(); }, 5));
    Driver::advance(12);
  }
};

TEST_F(Level1Trace, ScriptedPlaythrough) {
  PlayThrough();
  tracetest::ExpectTraceMatches("level1_playthrough");
}

TEST_F(Level1Trace, ScriptedPlaythroughInOtherLanguagesKeepsItsTimings) {
  tracetest::ExpectSameRunInOtherLanguages("level1_playthrough", [&] { Start(1); }, [&] { PlayThrough(); });
}

TEST_F(Level1Trace, MonkeyRuns) {
  for (uint64_t seed : {41u, 42u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    Play(seed, 60);
    tracetest::ExpectTraceMatches("level1_monkey_" + std::to_string(seed));
  }
}

}  // namespace
}  // namespace level1
