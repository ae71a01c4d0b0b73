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
    std::vector<Vec2> on;
    for (const Vec2& p : out)
      if (p.x >= 0 && p.x <= 768 && p.y >= 0 && p.y <= 1024) on.push_back(p);
    return on;
  }

  void Play(uint64_t seed, double seconds) {
    gametest::MonkeyHand hand(seed);
    const std::vector<eng::Rect> avoid = {eng::Rect(0, 900, 140, 124), eng::Rect(630, 900, 138, 124)};
    const double end = Driver::now() + seconds;
    while (Driver::now() < end && InLevel()) {
      const std::vector<Vec2> targets = Targets();
      auto point = [&] { return hand.point(targets, avoid); };
      const bool closable = level->getChildByTag(kTagStoryView) || Jigsaw();
      const float r = hand.chance();
      if (r < 0.02f && closable) {
        Driver::back();
      } else if (r < 0.15f) {
        const int i = hand.below(Phase6::kToolCount);
        if (level->getTool(i)) DragTool(i, DropFinger(i), 2 + int(hand.chance() * 12));
      } else if (r < 0.3f && Jigsaw()) {
        DragPieceHome(hand.below(Jigsaw()->getPieceCount()), 2 + int(hand.chance() * 12));
      } else if (r < 0.5f) {
        gametest::Tap(point());
      } else if (r < 0.9f) {
        const Vec2 a = point(), b = point();
        gametest::Drag(a, b, 2 + int(hand.chance() * 16));
      } else {
        Driver::advance(hand.chance() * 3);
      }
    }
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
