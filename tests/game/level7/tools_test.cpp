// Level 7's tools one by one: the drink popup closed before the drink is made, drags let go
// away from their target, the towel's drops counted once across drags, the food panel closed
// before and after the meal, a second food on the plate, the eating test on the finger, the
// close button pressed twice, skipped sentences, the fairy's idle by step and her front copy.
#include "../follow_hand.h"
#include "level7_fixture.h"

#include "engine/trace.h"

namespace level7 {
namespace {

class Tools : public Level7Test {};

TEST_F(Tools, ClosingThePopupBeforeTheDrinkLeavesTheToolToTapAgain) {
  DismissStory();
  OpenDrinkPopup();
  gametest::Tap(WorldCentre(Popup()->getCloseItem()));
  ASSERT_TRUE(WaitUntil([&] { return Popup() == nullptr; }, 3));
  EXPECT_EQ(Tool(1)->getOpacity(), Phase7::kDrinkToMake);
  // A drag from the tool does not give a drink; a tap opens the popup again, and after a made
  // drink the glass is dragged instead.
  DragTool(1, kGlassFinger);
  EXPECT_FALSE(level->getBoard()->isCompleted(0));
  ASSERT_TRUE(WaitUntil([&] { return Popup() != nullptr; }, 1)) << "the drag's touch opened it again";
  ASSERT_TRUE(WaitUntil([&] { return drinkhand::SettledIn(Popup()); }, 3));
  ASSERT_TRUE(drinkhand::MakeDrink(Popup()));
  ASSERT_TRUE(WaitUntil([&] { return Popup() == nullptr; }, 10));
  EXPECT_EQ(Tool(1)->getOpacity(), Phase7::kActive);
  EXPECT_EQ(CountPlays("MAKE THE FAIRY HAVE A DRINK .mp3"), 1u);
  GiveDrink();
  EXPECT_TRUE(level->getBoard()->isCompleted(0));
  EXPECT_EQ(Tool(1)->getOpacity(), Phase7::kUsed);
  Driver::advance(0.5);
  EXPECT_EQ(Popup(), nullptr) << "the used tool opens nothing";
}

// Each dragged tool let go away from its target: its picture glides back to the slot in 0.5 s and
// is parked, the tool shows again 0.5 s after the release, its loop stops, the fairy's idle
// resumes, and the step is still to do.
TEST_F(Tools, ADragLetGoAwayFromItsTargetChangesNoStep) {
  struct Case {
    int tool;
    const char* loop;        // null: none
    const char* heldIdle;    // the fairy while it is held (null: unchanged)
  };
  const Case cases[] = {
      {1, nullptr, nullptr},
      {2, "Body massager.mp3", "Idle_Wonderfull2"},
      {4, nullptr, "Idle_Cry"},
      {5, nullptr, "Idle_Wonderfull2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Start(20 + uint64_t(c.tool));
    switch (c.tool) {
      case 1: DismissStory(); MakeDrink(); break;
      case 2: PlayToMassager(); break;
      case 4: PlayToTowel(); break;
      default: PlayToPerfume(); break;
    }
    WaitTool(c.tool);
    const int tasksBefore = level->getBoard()->isCompleted(c.tool == 1 ? 0 : c.tool - 1);
    Driver::down(ToolGrip(c.tool).x, ToolGrip(c.tool).y);
    Driver::step();
    EXPECT_EQ(level->getDragState(), c.tool);
    EXPECT_FLOAT_EQ(Tool(c.tool)->getScaleY(), 0) << "hidden while its picture is dragged";
    EXPECT_FALSE(level->getSettingPanel()->isVisible());
    if (c.loop) {
      EXPECT_TRUE(Playing(c.loop));
    }
    const Vec2 away = World(kMissFinger);
    Driver::move(away.x, away.y);
    Driver::step();
    if (c.heldIdle) {
      EXPECT_EQ(Track1(level->getFairyBack()), c.heldIdle);
    }
    Driver::up(away.x, away.y);
    Driver::step();
    const double released = Driver::now();
    EXPECT_EQ(level->getDragState(), Phase7::kNothing);
    EXPECT_TRUE(level->getSettingPanel()->isVisible());
    if (c.loop) {
      EXPECT_FALSE(Playing(c.loop));
    }
    eng::Sprite* image = level->getDragImage(c.tool);
    ASSERT_TRUE(WaitUntil([&] { return Idle(image) && Tool(c.tool)->getScaleY() > 0; }, 2));
    EXPECT_NEAR(Driver::now() - released, 0.5, 0.05);
    EXPECT_EQ(image->getPosition(), Vec2(10000, 10000));
    EXPECT_FLOAT_EQ(Tool(c.tool)->getScaleX(), BTN_SCALE_X) << "back at its resting scale";
    EXPECT_EQ(Tool(c.tool)->getOpacity(), Phase7::kActive);
    EXPECT_EQ(level->getBoard()->isCompleted(c.tool == 1 ? 0 : c.tool - 1), bool(tasksBefore));
    if (c.heldIdle) {
      Driver::step(2);
      EXPECT_NE(Track1(level->getFairyBack()), c.heldIdle) << "the idle loop took over again";
    }
    // And it still works.
    if (c.tool == 4) {
      Rub({0, 1, 2, 3, 4});
      EXPECT_TRUE(level->getBoard()->isCompleted(3));
    } else {
      WaitTool(c.tool);
      const Vec2 fingers[] = {kGlassFinger, kMassagerFinger, {}, {}, kPerfumeFinger};
      DragTool(c.tool, fingers[c.tool - 1]);
      EXPECT_TRUE(level->getBoard()->isCompleted(c.tool == 1 ? 0 : c.tool - 1));
    }
  }
}

TEST_F(Tools, TheTowelWipesEachDropOnceAndKeepsThemWipedAcrossDrags) {
  PlayToTowel();
  // Through drops 2 and 0, then over her head and down onto drop 4: a path that passes no other.
  gametest::DragPath({ToolGrip(4), World(WipeFinger(2)), World(WipeFinger(0)), World(Vec2(308, 900)),
                      World(Vec2(509, 900)), World(WipeFinger(4))},
                     8);
  EXPECT_EQ(level->getWipedCount(), 3);
  EXPECT_FALSE(level->getBoard()->isCompleted(3));
  for (int d : {0, 2, 4}) {
    EXPECT_EQ(level->getSweat(d)->getTag(), Phase7::kWipedTag) << d;
    EXPECT_EQ(level->getSweat(d)->getPosition(), Vec2(10000, 10000)) << d;
  }
  // Going over the wiped ones again counts nothing.
  WaitTool(4);
  std::vector<Vec2> path = {ToolGrip(4), World(Vec2(308, 717)), World(Vec2(339, 596))};
  gametest::DragPath(path, 8);
  EXPECT_EQ(level->getWipedCount(), 3);
  // The next drag needs only the other two.
  WaitTool(4);
  Rub({1, 3});
  EXPECT_TRUE(level->getBoard()->isCompleted(3));
  EXPECT_EQ(level->getWipedCount(), 0);
  EXPECT_TRUE(level->isHappy());
  EXPECT_EQ(Tool(4)->getOpacity(), Phase7::kUsed);
  WaitTool(5);
}

// The drops run down her face from the start. The towel wipes a drop when the drop lies in the
// square above the finger, and also when the towel's picture covers the drop or the trickle
// running from it; a towel beside the drop wipes nothing.
TEST_F(Tools, TheTowelWipesTheDropsItCovers) {
  struct Case {
    const char* where;
    Vec2 fromDrop;   // the finger, from the drop's point
    bool wipes;
  };
  const Case cases[] = {
      {"drop in the square above the finger", Vec2(0, -100), true},
      {"towel's lower half over the drop", Vec2(0, -60), true},
      {"finger on the drop, towel over its trickle", Vec2(0, 0), true},
      {"towel beside the drop", Vec2(130, -60), false},
      {"towel above the drop", Vec2(0, 40), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Start(1);
    PlayToTowel();
    for (int i = 0; i < Phase7::kDropCount; ++i) EXPECT_TRUE(level->getSweat(i)->isActive()) << i;
    // Drop 4, the top right one, reached round the others from above its right.
    const Vec2 p = level->getSweat(4)->getPosition();
    gametest::DragPath({ToolGrip(4), World(Vec2(250, 300)), World(Vec2(700, 300)), World(Vec2(700, 1000)),
                        World(p + c.fromDrop)},
                       10);
    EXPECT_EQ(level->getSweat(4)->getTag() == Phase7::kWipedTag, c.wipes);
    EXPECT_EQ(level->getWipedCount(), c.wipes ? 1 : 0);
  }
}

TEST_F(Tools, RubbingSoundsAtMostOnceEveryPointSevenSeconds) {
  PlayToTowel();
  const double before = Driver::now();
  // Three seconds of rubbing over her right cheek, away from the drops.
  std::vector<Vec2> path = {ToolGrip(4), World(Vec2(620, 300))};
  for (int k = 0; k < 6; ++k) path.push_back(World(Vec2(k % 2 ? 600 : 640, k % 2 ? 700 : 800)));
  gametest::DragPath(path, 30);
  const std::vector<double> t = PlayTimes("towel.mp3");
  ASSERT_GE(t.size(), 3u);
  for (size_t i = 1; i < t.size(); ++i) EXPECT_GE(t[i] - t[i - 1], 0.7 - 0.02) << i;
  EXPECT_GT(t.front(), before);
}

TEST_F(Tools, TheFoodPanelClosedBeforeTheMealGivesTheFoodBackAndAfterItTheTowel) {
  PlayToFood();
  const Vec2 toolPanelIn = level->getToolPanel()->getPosition();
  OpenFoodPanel();
  EXPECT_EQ(Tool(3)->getOpacity(), Phase7::kUsed);
  EXPECT_LT(level->getToolPanel()->getPositionX(), 0) << "the tools step aside";
  // Closed with nothing eaten: the food tool again, the panels back where they were.
  CloseFoodPanel();
  WaitTool(3);
  EXPECT_EQ(level->getToolPanel()->getPosition(), toolPanelIn);
  EXPECT_EQ(Tool(4)->getOpacity(), Phase7::kUsed);
  EXPECT_EQ(CountPlays("USE A TOWEL .mp3"), 0u);

  // Eaten, then closed: the towel, its hint and its sentence.
  OpenFoodPanel();
  ChooseFood(1);
  FeedFood(1);
  EXPECT_TRUE(level->isFoodEaten());
  EXPECT_TRUE(level->getBoard()->isCompleted(2));
  EXPECT_TRUE(level->isFoodPanelOpen()) << "the panel stays until its button";
  EXPECT_EQ(level->getFoodClose()->getFileName(), "Popup_DOne.png");
  Driver::advance(1.2);
  EXPECT_LT(gametest::Fingertip(level->getRoundHint()->getHand()).distance(WorldCentre(level->getFoodClose())), 1)
      << "the hand shows the Done button";
  CloseFoodPanel();
  EXPECT_EQ(CountPlays("USE A TOWEL .mp3"), 1u);
  WaitTool(4);
  EXPECT_EQ(level->getFoodClose()->getFileName(), "Popup_Close.png");
  EXPECT_EQ(Tool(3)->getOpacity(), Phase7::kUsed);
  EXPECT_LT(level->getRoundHint()->getHand()->getPositionX(), 768) << "the hand shows the towel";
}

// A food left on the plate when the panel was closed can still be eaten; the towel is then shown
// and named at once, since no button will do it.
TEST_F(Tools, AFoodEatenAfterThePanelClosedLeadsToTheTowel) {
  PlayToFood();
  OpenFoodPanel();
  ChooseFood(2);
  CloseFoodPanel();
  WaitTool(3);
  ASSERT_TRUE(level->getPlateFood(2)->isVisible());
  FeedFood(2);
  EXPECT_TRUE(level->isFoodEaten());
  EXPECT_EQ(CountPlays("USE A TOWEL .mp3"), 1u);
  WaitTool(4);
  EXPECT_EQ(Tool(3)->getOpacity(), Phase7::kUsed);
  Rub({0, 1, 2, 3, 4});
  EXPECT_TRUE(level->getBoard()->isCompleted(3));
}

TEST_F(Tools, TheCloseButtonPressedTwiceMovesThePanelsOnce) {
  PlayToFood();
  const Vec2 closeOut = level->getFoodClose()->getPosition();
  const Vec2 toolPanelIn = level->getToolPanel()->getPosition();
  OpenFoodPanel();
  const Vec2 closeIn = level->getFoodClose()->getPosition();
  gametest::Tap(WorldCentre(level->getFoodClose()));
  gametest::Tap(closeIn);
  Driver::advance(1.5);
  EXPECT_EQ(level->getFoodClose()->getPosition(), closeOut);
  EXPECT_EQ(level->getToolPanel()->getPosition(), toolPanelIn);
  // And the panel still opens and closes where it should.
  OpenFoodPanel();
  EXPECT_EQ(level->getFoodClose()->getPosition(), closeIn);
}

TEST_F(Tools, ASecondFoodTakesThePlaceOfTheFirstOnThePlate) {
  PlayToFood();
  OpenFoodPanel();
  ChooseFood(2);
  EXPECT_TRUE(level->getPlateFood(2)->isVisible());
  ChooseFood(5);
  EXPECT_TRUE(level->getPlateFood(5)->isVisible());
  for (int n = 1; n <= Phase7::kFoodCount; ++n) {
    if (n == 5) continue;
    EXPECT_FALSE(level->getPlateFood(n)->isVisible()) << n;
  }
  FeedFood(5);
  EXPECT_TRUE(level->isFoodEaten());
  ASSERT_TRUE(WaitUntil([&] { return Idle(level->getPlateFood(5)); }, 1));
  EXPECT_FALSE(level->getPlateFood(5)->isVisible()) << "eaten";
  EXPECT_EQ(level->getPlateFood(5)->getPosition(), Vec2(445, 190)) << "back on the plate for another meal";
}

// The meal counts where the finger is, not where the food is: a food held by its edge reaches
// the mouth with its picture before the finger does.
TEST_F(Tools, EatingTestsTheFingerNotTheFood) {
  PlayToFood();
  OpenFoodPanel();
  ChooseFood(3);
  eng::Sprite* food = level->getPlateFood(3);
  const eng::Rect box = food->getBoundingBox();
  const Vec2 edge(box.minX() + 4, box.maxY() - 4);   // top left corner of the food
  Driver::down(World(edge).x, World(edge).y);
  Driver::step();
  ASSERT_EQ(level->getDragState(), Phase7::kFirstPlateFood + 2);
  // The food's picture hangs from the finger's point; put the finger just under the mouth area.
  const Vec2 below(kMouthFinger.x, 631 - 2);
  Driver::move(World(below).x, World(below).y);
  Driver::step();
  EXPECT_TRUE(food->getBoundingBox().intersectsRect(eng::Rect(374, 631, 73, 50)));
  EXPECT_FALSE(level->isFoodEaten());
  Driver::move(World(kMouthFinger).x, World(kMouthFinger).y);
  Driver::step();
  EXPECT_TRUE(level->isFoodEaten());
  Driver::up(World(kMouthFinger).x, World(kMouthFinger).y);
  Driver::step();
}

TEST_F(Tools, ASentenceThatWouldTalkOverAnotherIsSkipped) {
  PlayToFood();
  // "LET'S TREAT THE FAIRY TO SOME NICE FOODS" still sounds when the food tool is ready.
  ASSERT_FALSE(Idle(level->getBackground()));
  OpenFoodPanel();
  Driver::advance(6);
  EXPECT_EQ(CountPlays("CHOOSE THE RIGHT FOOD FOR HER .mp3"), 0u);
  EXPECT_EQ(CountPlays("LET'S TREAT THE FAIRY TO SOME NICE FOODS.mp3"), 1u);
  // Said when the level is quiet.
  CloseFoodPanel();
  WaitTool(3);
  Listen();
  OpenFoodPanel();
  EXPECT_EQ(CountPlays("CHOOSE THE RIGHT FOOD FOR HER .mp3"), 1u);
}

// The fairy's idle by step: tired until the drink, crying until the massage, sad until the
// towel, happy from then on; and her front copy shows only what sits before the table.
TEST_F(Tools, TheFairysIdleFollowsHerMoodAndHerFrontCopyShowsThreeParts) {
  DismissStory();
  auto idleIs = [&](const std::vector<std::string>& names) {
    return WaitUntil([&] {
      const std::string now = Track1(level->getFairyBack());
      for (const std::string& n : names)
        if (now == n) return Track1(level->getFairyFront()) == now;
      return false;
    }, 12);
  };
  EXPECT_TRUE(idleIs({"Idle_Tired2"}));
  MakeDrink();
  Listen();
  GiveDrink();
  EXPECT_TRUE(idleIs({"Drink2"}));
  EXPECT_TRUE(idleIs({"Idle_Cry"}));
  WaitTool(2);
  DragTool(2, kMassagerFinger);
  EXPECT_TRUE(idleIs({"Idle_Sad2"}));
  WaitTool(3);
  OpenFoodPanel();
  ChooseFood(6);
  FeedFood(6);
  EXPECT_TRUE(idleIs({"Eat_EB2"}));
  EXPECT_TRUE(idleIs({"Idle_Sad2"}));
  CloseFoodPanel();
  WaitTool(4);
  Rub({0, 1, 2, 3, 4});
  EXPECT_TRUE(idleIs({"Right_Happy2"}));
  EXPECT_TRUE(idleIs({"Idle_EB2", "Idle2", "Right2"}));

  spine::Skeleton* front = level->getFairyFront()->getSkeleton();
  ASSERT_NE(front, nullptr);
  int shown = 0;
  for (const spine::Slot& slot : front->getSlots()) {
    const bool inFront = slot.getName() == "5_7" || slot.getName() == "6_7" || slot.getName() == "3_7";
    EXPECT_FLOAT_EQ(slot.a, inFront ? 1 : 0) << slot.getName();
    shown += inFront;
  }
  EXPECT_EQ(shown, 3);
}

}  // namespace
}  // namespace level7
