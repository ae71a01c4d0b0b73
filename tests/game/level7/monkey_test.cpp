// Seeded random taps, drags and back presses on level 7, from the story on, inside the drink
// popup and without any art: nothing crashes and the level never ends up stuck.
#include "level7_fixture.h"
#include "../monkey.h"

namespace level7 {
namespace {

class Monkey : public gametest::LevelMonkeyTest<Level7Test> {
 protected:
  // The tool whose turn it is, at rest and ready.
  int ReadyTool() const {
    for (int n = 1; n <= Phase7::kToolCount; ++n)
      if (ToolAt(n, Phase7::kActive) || (n == 1 && ToolAt(1, Phase7::kDrinkToMake))) return n;
    return 0;
  }

  void Play(uint64_t seed, double seconds) override {
    using namespace gametest;
    const Vec2 fingers[] = {kGlassFinger, kMassagerFinger, kMouthFinger, kMissFinger, kPerfumeFinger};
    MonkeyDef def = MonkeyOnLevel(level, [&] { return InLevel(); });
    def.moves = {
        // Back is pressed where it closes something; with nothing open it would leave.
        MonkeyBack(0.02f, [&] { return level->getChildByTag(kTagStoryView) || Popup() ||
                                       (level->getBoard() && level->getBoard()->isOpen()); }),
        // Now and then the right move inside the popup.
        {0.12f, [&] { return Popup() && drinkhand::SettledIn(Popup()); },
         [&](MonkeyTurn& t) {
           DrinkPopup* popup = Popup();
           const int bottle = popup->getCombination(t.hand.below(3));
           if (popup->isStirPhase())
             gametest::Drag(drinkhand::SpoonGrip(popup), drinkhand::StirPoint(popup), 2 + t.hand.below(10));
           else if (bottle >= 1 && bottle <= DrinkPopup::kBottleCount)
             gametest::Drag(drinkhand::BottleGrip(popup, bottle), drinkhand::PourPoint(popup), 2 + t.hand.below(10));
         }},
        {0.16f, [&] { return ReadyTool() > 0 && !Popup(); },
         [&](MonkeyTurn& t) {
           const int tool = ReadyTool();
           if (tool == 4)
             Rub({t.hand.below(5), t.hand.below(5)});
           else if (tool == 3 || (tool == 1 && Tool(1)->getOpacity() == Phase7::kDrinkToMake))
             gametest::Tap(ToolGrip(tool));
           else
             DragTool(tool, fingers[tool - 1], 2 + t.hand.below(12));
         }},
        {0.22f, [&] { return level->isFoodPanelOpen(); },
         [&](MonkeyTurn& t) {
           const int food = 1 + t.hand.below(Phase7::kFoodCount);
           if (level->getPlateFood(food)->isVisible())
             FeedFood(food);
           else
             gametest::Tap(WorldCentre(level->getFood(food)));
         }},
        MonkeyTap(0.5f),
        MonkeyDrag(0.9f),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  // Once things settle the level takes touches again with nothing held: one tool waits for its
  // turn (or the food panel is open, or the drink popup, or the level is finished), or it has
  // left properly.
  void ExpectNotStuck() override {
    if (!gametest::StillRunningAfterTheMonkey([&] { return InLevel(); }, 12)) return;
    EXPECT_EQ(level->getDragState(), Phase7::kNothing);
    if (DrinkPopup* p = Popup()) {
      EXPECT_TRUE(p->isTouchEnabled() || p->isClosing() || p->isFinished());
      return;
    }
    if (level->getChildByTag(kTagStoryView)) return;
    if (level->isFinished()) {
      EXPECT_GT(level->getSettingPanel()->getButton(SettingPanel::kNext)->getNumberOfRunningActions(), 0u);
      return;
    }
    EXPECT_TRUE(level->isTouchEnabled());
    if (level->isFoodPanelOpen()) {
      EXPECT_GT(level->getFoodClose()->getPositionX(), 0) << "the panel can be closed";
      EXPECT_LT(level->getFoodClose()->getPositionX(), 768);
      return;
    }
    EXPECT_GT(ReadyTool(), 0) << "one tool waits for its turn";
  }
};

TEST_F(Monkey, FromTheStoryOn) { PlayFromTheStoryOn({11u, 12u, 13u}, 90); }

TEST_F(Monkey, InsideTheDrinkPopup) {
  for (uint64_t seed : {21u, 22u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    DismissStory();
    OpenDrinkPopup();
    Play(seed * 10, 40);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, OnTheFoodPanel) {
  Start(25);
  PlayToFood();
  OpenFoodPanel();
  Play(250, 40);
  ExpectNotStuck();
}

TEST_F(Monkey, WithoutAnyArt) { PlayWithoutAnyArt({.stillRunning = false, .backs = 3}); }

}  // namespace
}  // namespace level7
