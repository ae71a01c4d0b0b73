// Level 7's scripted playthrough and a seeded monkey run give the recorded sounds, bridge calls,
// scene changes and store writes at the recorded virtual times.
#include "../level7/level7_fixture.h"
#include "trace_fixture.h"

namespace level7 {
namespace {

class Level7Trace : public Level7Test {
 protected:
  // Aim points: the tools and their drop points, the foods, and the drink popup's bottles, bowl
  // and spoon, found through accessors so the list does not depend on the scene tree's layout.
  std::vector<Vec2> Targets() const {
    std::vector<Vec2> out;
    for (int n = 1; n <= Phase7::kToolCount; ++n)
      if (Tool(n)) out.push_back(WorldCentre(Tool(n)));
    for (const Vec2& p : {kGlassFinger, kMassagerFinger, kMouthFinger, kPerfumeFinger}) out.push_back(World(p));
    for (int n = 1; n <= Phase7::kFoodCount; ++n) out.push_back(WorldCentre(level->getFood(n)));
    out.push_back(WorldCentre(level->getFoodClose()));
    if (DrinkPopup* p = Popup()) {
      for (int i = 0; i < DrinkPopup::kBottleCount; ++i) out.push_back(WorldCentre(p->getBottle(i)));
      out.push_back(drinkhand::PourPoint(p));
      out.push_back(drinkhand::SpoonGrip(p));
      out.push_back(drinkhand::StirPoint(p));
    }
    return gametest::KeepOnScreen(out);
  }

  void Play(uint64_t seed, double seconds) {
    tracetest::MonkeyPlay(seed, seconds, [&] { return InLevel(); }, [&] { return Targets(); },
                          [&] { return level->getChildByTag(kTagStoryView) || Popup(); });
  }

  // The level finished with touches alone, along the recorded road.
  void PlayThrough() {
    DismissStory();
    MakeDrink();
    Listen();
    GiveDrink();
    WaitTool(2);
    Listen();
    DragTool(2, kMassagerFinger);
    WaitTool(3);
    Listen();
    OpenFoodPanel();
    ChooseFood(4);
    FeedFood(4);
    CloseFoodPanel();
    WaitTool(4);
    Listen();
    Rub({0, 1, 2, 3, 4});
    WaitTool(5);
    Listen();
    DragTool(5, kPerfumeFinger);
    ASSERT_TRUE(level->isFinished());
    Driver::advance(8);
  }
};

TEST_F(Level7Trace, ScriptedPlaythrough) {
  PlayThrough();
  tracetest::ExpectTraceMatches("level7_playthrough");
}

TEST_F(Level7Trace, ScriptedPlaythroughInOtherLanguagesKeepsItsTimings) {
  tracetest::ExpectSameRunInOtherLanguages("level7_playthrough", [&] { Start(1); }, [&] { PlayThrough(); });
}

TEST_F(Level7Trace, MonkeyRun) {
  Start(41);
  Play(41, 90);
  tracetest::ExpectTraceMatches("level7_monkey_41");
}

}  // namespace
}  // namespace level7
