// Level 5's scripted playthrough and a seeded monkey run give the recorded sounds, bridge calls,
// scene changes and store writes at the recorded virtual times.
#include "../level5/level5_fixture.h"
#include "trace_fixture.h"

namespace level5 {
namespace {

class Level5Trace : public Level5Test {
 protected:
  // Aim points: the tools, the points where each works, the dress panel and the designer's
  // thumbnails, found through accessors so the list does not depend on the scene tree's layout.
  std::vector<Vec2> Targets() const {
    std::vector<Vec2> out;
    for (int i = 0; i < Phase5::kToolCount; ++i)
      if (Tool(i)) out.push_back(WorldPos(Tool(i)));
    out.push_back(DryerFinger());
    out.push_back(CombFinger());
    out.push_back(WingsFinger());
    for (int i = 0; i < Phase5::kDrops; i += 5) out.push_back(TowelFinger(OnScreen(level->getDrop(i))));
    for (int n = Phase5::kFirstDress; n <= Phase5::kLastDress; ++n) out.push_back(OnScreen(level->getDressThumb(n)));
    out.push_back(OnScreen(level->getDressNext()));
    out.push_back(OnScreen(level->getDressClose()));
    if (Phase5_Popup* p = level->getWingsPopup()) {
      for (int c = 1; c <= Phase5_Popup::kCategories; ++c)
        for (int n = Phase5_Popup::kFirstItem; n <= Phase5_Popup::kLastItem; ++n)
          if (p->getItemThumb(c, n)) out.push_back(gametest::WorldCentre(p->getItemThumb(c, n)));
      out.push_back(gametest::WorldCentre(p->getDoneButton()));
    }
    return gametest::KeepOnScreen(out);
  }

  void Play(uint64_t seed, double seconds) {
    tracetest::MonkeyPlay(seed, seconds, [&] { return InLevel(); }, [&] { return Targets(); },
                          [&] { return level->getChildByTag(kTagStoryView) || level->getWingsPopup(); });
  }
};

TEST_F(Level5Trace, ScriptedPlaythrough) {
  Driver::advance(1.5);
  DismissStory();
  ASSERT_TRUE(WaitUntil([&] { return CountPlays("USE A TOWEL .mp3") > 0; }, 10));
  Towel();
  Dryer();
  Comb();
  WingsTool();
  Phase5_Popup* popup = level->getWingsPopup();
  ASSERT_NE(popup, nullptr);
  TapInPopup(popup->getItemThumb(1, 2));
  Driver::advance(1);
  TapInPopup(popup->getDoneButton());
  OpenDresses();
  TapDress(4);
  ASSERT_TRUE(WaitUntil([&] { return level->isFinalePlayed(); }, 2));
  Driver::advance(6);
  tracetest::ExpectTraceMatches("level5_playthrough");
}

TEST_F(Level5Trace, MonkeyRun) {
  Start(41);
  Play(41, 90);
  tracetest::ExpectTraceMatches("level5_monkey_41");
}

}  // namespace
}  // namespace level5
