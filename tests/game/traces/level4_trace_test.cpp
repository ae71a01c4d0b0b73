// Level 4's scripted playthrough and a seeded monkey run give the recorded sounds, bridge calls,
// scene changes and store writes at the recorded virtual times.
#include "../level4/level4_fixture.h"
#include "trace_fixture.h"

namespace level4 {
namespace {

class Level4Trace : public Level4Test {
 protected:
  // Aim points: the tools and their drop points, the lock's pluckers, slot and tool, and the
  // designer's buttons, found through accessors so the list does not depend on the scene tree.
  std::vector<Vec2> Targets() const {
    std::vector<Vec2> out;
    for (int i = 0; i < Phase4::kToolCount; ++i) {
      if (Tool(i)) out.push_back(WorldPos(Tool(i)));
      out.push_back(World(DropFinger(i)));
    }
    if (WindowLockPopup* l = Lock()) {
      for (int i = 0; i < WindowLockPopup::kPluckers; ++i) out.push_back(WorldPos(l->getPlucker(i)));
      out.push_back(LockWorld(l->getSlot()));
      out.push_back(WorldPos(l->getTool()));
      out.push_back(LockWorld(l->getToolTarget()));
    }
    if (GiftView* g = Gift()) {
      for (int c = 0; c < GiftView::kCategories; ++c) {
        out.push_back(WorldPos(g->getCategoryButton(c)));
        for (int n = 1; n <= 3; ++n) out.push_back(WorldPos(g->getOptionButton(c, n)));
      }
      out.push_back(WorldPos(g->getDoneButton()));
    }
    return gametest::KeepOnScreen(out);
  }

  void Play(uint64_t seed, double seconds) {
    using namespace gametest;
    MonkeyDef def = tracetest::TraceMonkey([&] { return InLevel(); }, [&] { return Targets(); });
    def.moves = {
        MonkeyBack(0.02f, [&] { return level->getChildByTag(kTagStoryView) || Lock(); }),
        {0.15f, {},
         [&](MonkeyTurn& t) {
           const int i = t.hand.below(Phase4::kToolCount);
           if (Tool(i)) DragTool(i, DropFinger(i), 2 + t.hand.below(12));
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
    PlayTo(Phase4::kCarTool);
    WaitQuiet();
    UseTool(Phase4::kCarTool);
    ASSERT_TRUE(WaitUntil([&] { return level->isFinished(); }, 3));
    Driver::advance(6);
  }
};

TEST_F(Level4Trace, ScriptedPlaythrough) {
  PlayThrough();
  tracetest::ExpectTraceMatches("level4_playthrough");
}

TEST_F(Level4Trace, ScriptedPlaythroughInOtherLanguagesKeepsItsTimings) {
  tracetest::ExpectSameRunInOtherLanguages("level4_playthrough", [&] { Start(1); }, [&] { PlayThrough(); });
}

TEST_F(Level4Trace, MonkeyRun) {
  Start(41);
  Play(41, 90);
  tracetest::ExpectTraceMatches("level4_monkey_41");
}

}  // namespace
}  // namespace level4
