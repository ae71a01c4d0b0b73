// Mixing the drink: the combination, pouring in any order, refused bottles, drops elsewhere, the
// spoon's turn, stirring and the drops into the can, and what the level hears when it closes.
#include "drink_fixture.h"

#include <algorithm>

namespace drink {
namespace {

const char* const kWrong[] = {"A AW NOT THAT 1 .mp3", "OH THAT'S THE WRONG CHOCIE .mp3"};
const char* const kPraise[] = {"GOOD JOB .mp3", "YOU ARE GREAT .mp3", "CLEVER .mp3"};

unsigned Plays(std::initializer_list<const char*> files, double from = -1) {
  unsigned n = 0;
  for (const char* f : files) n += CountPlays(f, from);
  return n;
}
unsigned WrongSentences(double from = -1) { return Plays({kWrong[0], kWrong[1]}, from); }

// A bottle of the shelf that is not in the combination.
int WrongBottle(const std::vector<int>& shown) {
  for (int n = 1; n <= DrinkPopup::kBottleCount; ++n)
    if (std::find(shown.begin(), shown.end(), n) == shown.end()) return n;
  return 0;
}

TEST_F(DrinkTest, TheCombinationTakesOneBottleFromEachGroupAndThePanelShowsIt) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Open(seed);
    const std::vector<int> shown = Shown();
    EXPECT_GE(shown[0], 1);
    EXPECT_LE(shown[0], 3);
    EXPECT_GE(shown[1], 4);
    EXPECT_LE(shown[1], 6);
    EXPECT_GE(shown[2], 7);
    EXPECT_LE(shown[2], 8);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(popup->getCombination(s), shown[size_t(s)]);
  }
}

// Every order of the three slots, each over a different seed: each right bottle pours four drops
// with the popup deaf meanwhile, its indicator dims, and the third brings the spoon in.
TEST_F(DrinkTest, AnyOrderOfTheCombinationPoursAndBringsTheSpoon) {
  std::vector<int> order = {0, 1, 2};
  uint64_t seed = 40;
  do {
    SCOPED_TRACE(::testing::PrintToString(order));
    Open(++seed);
    const std::vector<int> shown = Shown();
    for (size_t k = 0; k < order.size(); ++k) {
      const int slot = order[k];
      const int bottle = shown[size_t(slot)];
      ASSERT_TRUE(WaitForTouch());
      const unsigned drops = CountPlays("liquid drop.mp3");
      const double poured = DragToBowl(bottle);
      ASSERT_GE(poured, 0);
      EXPECT_EQ(popup->getCombination(slot), DrinkPopup::kPoured);
      EXPECT_EQ(popup->getIndicator(slot)->getOpacity(), 150);
      EXPECT_FALSE(popup->isTouchEnabled()) << "deaf while it pours";
      EXPECT_FALSE(popup->isHolding());
      EXPECT_EQ(popup->isStirPhase(), k == 2);
      // 3.3 s later the hand shows the first slot still to pour (after the last, the spoon).
      Driver::advance(3.3);
      if (k < 2) {
        int first = -1;
        for (int s = 0; s < 3 && first < 0; ++s)
          if (popup->getCombination(s) != DrinkPopup::kPoured) first = s;
        ASSERT_GE(first, 0);
        EXPECT_TRUE(Bottle(shown[size_t(first)])->getBoundingBox().containsPoint(HandTip()))
            << "the hand starts on the bottle itself, where a press takes it";
      }
      ASSERT_TRUE(WaitForTouch());
      EXPECT_NEAR(Driver::now() - poured, 4.1, 0.05);
      EXPECT_EQ(CountPlays("liquid drop.mp3"), drops + 4);
      EXPECT_EQ(Bottle(bottle)->getPosition(), DrinkPopup::bottleHome(bottle - 1));
      EXPECT_FLOAT_EQ(Bottle(bottle)->getRotation(), 0);
      if (k == 2) {
        // The spoon and the can came in 2.8 s after the last pour, with the stirring sentence.
        ASSERT_EQ(PlayTimes("STIR IT WELL .mp3").size(), 1u);
        EXPECT_NEAR(PlayTimes("STIR IT WELL .mp3")[0] - poured, 2.8, 0.05);
        EXPECT_EQ(popup->getSpoon()->getPosition(), Vec2(144.48f, 471.15f));
        EXPECT_EQ(popup->getCan()->getPosition(), Vec2(640.59f, 236.44f));
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(DrinkTest, StirringMakesTheDrinkAndTheLevelHearsItOnce) {
  for (uint64_t seed : {3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    Open(seed);
    PourAll({2, 0, 1});
    ASSERT_TRUE(WaitForSpoon());
    const double stirred = DragSpoonIn();
    ASSERT_GE(stirred, 0);
    EXPECT_TRUE(popup->isFinished());
    EXPECT_FALSE(popup->isDrinkDone());
    // The stir loop sounds while the spoon turns in the bowl, and stops.
    ASSERT_TRUE(WaitUntil([&] { return CountPlays("stir in.mp3") == 1; }, 1));
    EXPECT_NEAR(Driver::now() - stirred, 0.6, 0.05);
    ASSERT_TRUE(WaitUntil([&] { return popup->getStirredDrink()->isVisible(); }, 3));
    EXPECT_NEAR(Driver::now() - stirred, 2.2, 0.05);
    bool stopped = false;
    ASSERT_TRUE(WaitUntil([&] { return popup->isDrinkDone(); }, 3));
    for (const auto& r : eng::AudioEngine::get().records()) stopped |= r.op == "stop";
    EXPECT_TRUE(stopped) << "the stir loop ended before the drops";
    EXPECT_NEAR(Driver::now() - stirred, 3.2, 0.05);
    ASSERT_TRUE(WaitUntil([&] { return CountPlays("particle1.mp3") == 1; }, 2));
    EXPECT_FALSE(popup->getSpoonLiquid()->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 3));
    EXPECT_NEAR(parent->calls[0].t - stirred, 5.2, 0.05);
    EXPECT_EQ(parent->calls[0].name, "DrinkCompletedAction");
    // Touches while it leaves do nothing.
    TapClose();
    gametest::Drag(BottleGrip(1), PourPoint());
    ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 2));
    EXPECT_NEAR(Driver::now() - parent->calls[0].t, 1.0, 0.05);
    Driver::advance(2);
    EXPECT_EQ(parent->calls.size(), 1u);
    EXPECT_EQ(CountPlays("PopUp Window Exit.mp3"), 1u);
  }
}

TEST_F(DrinkTest, PraiseFollowsAPourOnlyWhileThePopupIsQuiet) {
  Open(7);
  const std::vector<int> shown = Shown();
  // The opening sentences still run: the first pour is not praised.
  Driver::advance(1.5);
  DragToBowl(shown[0]);
  EXPECT_EQ(Plays({kPraise[0], kPraise[1], kPraise[2]}), 0u);
  Driver::advance(4.5);
  ASSERT_TRUE(WaitForTouch());
  DragToBowl(shown[1]);
  EXPECT_EQ(Plays({kPraise[0], kPraise[1], kPraise[2]}), 1u);
}

TEST_F(DrinkTest, AWrongOrAlreadyPouredBottleIsRefusedWithACorrection) {
  Open(9);
  const std::vector<int> shown = Shown();
  Driver::advance(6);   // the opening sentences are over
  const int wrong = WrongBottle(shown);
  DragToBowl(wrong);
  EXPECT_EQ(WrongSentences(), 1u);
  EXPECT_FALSE(popup->isHolding());
  EXPECT_TRUE(popup->isTouchEnabled());
  ASSERT_TRUE(WaitUntil([&] { return Idle(Bottle(wrong)); }, 1));
  EXPECT_EQ(Bottle(wrong)->getPosition(), DrinkPopup::bottleHome(wrong - 1));
  EXPECT_EQ(Bottle(wrong)->getZOrder(), 0);
  EXPECT_EQ(Shown(), shown);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(popup->getCombination(s), shown[size_t(s)]);

  // A second wrong one while the correction still sounds goes home without a word.
  DragToBowl(wrong);
  EXPECT_EQ(WrongSentences(), 1u);
  ASSERT_TRUE(WaitUntil([&] { return Idle(Bottle(wrong)); }, 1));
  EXPECT_EQ(Bottle(wrong)->getPosition(), DrinkPopup::bottleHome(wrong - 1));

  // A poured bottle is wrong from then on.
  Driver::advance(3);
  DragToBowl(shown[1]);
  ASSERT_TRUE(WaitForTouch());
  Driver::advance(3);
  const double before = Driver::now();
  DragToBowl(shown[1]);
  EXPECT_EQ(WrongSentences(before), 1u);
  EXPECT_TRUE(popup->isTouchEnabled());
  EXPECT_EQ(popup->getCombination(0), shown[0]);
  EXPECT_EQ(popup->getCombination(2), shown[2]);
}

TEST_F(DrinkTest, ABottleLetGoElsewhereGoesHomeSilentlyAndTheHandShowsTheNextOne) {
  Open(11);
  const std::vector<int> shown = Shown();
  Driver::advance(6);
  eng::Node* hand = popup->getHintHand();
  for (int bottle : {shown[1], WrongBottle(shown)}) {
    SCOPED_TRACE(bottle);
    const double before = Driver::now();
    DragAway(bottle);
    EXPECT_FALSE(popup->isHolding());
    EXPECT_GT(hand->getPositionX(), 5000) << "hidden while the bottle glides back";
    EXPECT_EQ(WrongSentences(before) + CountPlays("liquid drop.mp3", before), 0u);
    ASSERT_TRUE(WaitUntil([&] { return Idle(Bottle(bottle)); }, 1));
    EXPECT_EQ(Bottle(bottle)->getPosition(), DrinkPopup::bottleHome(bottle - 1));
    EXPECT_EQ(Bottle(bottle)->getZOrder(), 0);
    // The hand goes back to slot 0's bottle half a second after the release.
    Driver::advance(0.1);
    EXPECT_TRUE(Bottle(shown[0])->getBoundingBox().containsPoint(HandTip()));
  }
  for (int s = 0; s < 3; ++s) EXPECT_EQ(popup->getCombination(s), shown[size_t(s)]);
}

TEST_F(DrinkTest, TheSpoonWaitsForAllThreeAndThenTheBottlesRest) {
  Open(13);
  const std::vector<int> shown = Shown();
  // The spoon is off screen and deaf before; pour two, it still cannot be stirred.
  PourAll({0, 1});
  ASSERT_TRUE(WaitForTouch());
  const eng::Rect spoonBox = popup->getSpoon()->getBoundingBox();
  EXPECT_LT(spoonBox.maxX(), 0);
  PourAll({2});
  ASSERT_TRUE(WaitForSpoon());
  // Now no bottle can be taken, wrong or right.
  for (int bottle : {shown[0], WrongBottle(shown)}) {
    gametest::Drag(BottleGrip(bottle), PourPoint());
    EXPECT_EQ(Bottle(bottle)->getPosition(), DrinkPopup::bottleHome(bottle - 1));
  }
  // A spoon let go before the bowl goes back to its rest, the hand shows the way again, and it
  // still stirs.
  gametest::Drag(SpoonGrip(), AwayPoint() + Vec2(0, 500), 6);
  EXPECT_FALSE(popup->isFinished());
  ASSERT_TRUE(WaitUntil([&] { return Idle(popup->getSpoon()); }, 1));
  EXPECT_EQ(popup->getSpoon()->getPosition(), Vec2(144.48f, 471.15f));
  Driver::advance(0.1);
  EXPECT_LT(HandTip().distance(Vec2(145.45f, 352.28f)), 25);
  DragSpoonIn();
  EXPECT_TRUE(popup->isFinished());
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 7));
  EXPECT_EQ(parent->calls[0].name, "DrinkCompletedAction");
}

// The spoon hangs from the finger by its top end. It stirs when that end is lifted into the
// stirring area above the bowl, and also when the spoon is simply put into the bowl, as the hand
// shows; beside the bowl or over the shelf it does not.
TEST_F(DrinkTest, TheSpoonStirsOnceItHangsInTheBowl) {
  struct Case {
    const char* where;
    std::vector<Vec2> path;   // after the spoon's grip, layer points
    bool stirs;
  };
  const Case cases[] = {
      {"its top in the stirring area", {Vec2(300, 700), Vec2(426, 650)}, true},
      {"into the bowl where the hand ends", {Vec2(394, 374)}, true},
      {"down into the bowl from above", {Vec2(145, 800), Vec2(410, 800), Vec2(410, 480)}, true},
      {"beside the bowl on the right", {Vec2(145, 800), Vec2(700, 800), Vec2(700, 374)}, false},
      {"high over the shelf", {Vec2(145, 800), Vec2(560, 900)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Open(21);
    PourAll();
    ASSERT_TRUE(WaitForSpoon());
    std::vector<Vec2> path = {SpoonGrip()};
    for (const Vec2& p : c.path) path.push_back(popup->convertToWorldSpace(p));
    gametest::DragPath(path, 12);
    EXPECT_EQ(popup->isFinished(), c.stirs);
    if (c.stirs) {
      ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 8));
      EXPECT_EQ(parent->calls[0].name, "DrinkCompletedAction");
    }
  }
}

// The close button from each state: what the level hears depends on whether drops reached the
// can, and it hears exactly once, 0.3 s after the press.
TEST_F(DrinkTest, TheCloseButtonTellsTheLevelWhetherTheDrinkWasMade) {
  struct Case {
    const char* when;
    int poured;              // bottles poured before the press
    double stirredFor;       // < 0: no stirring; else seconds after the spoon reached the bowl
    const char* expected;
    double wait = 0;         // before the press
  };
  const Case cases[] = {
      {"at once", 0, -1, "DrinkNotCompletedAction"},
      {"after one bottle", 1, -1, "DrinkNotCompletedAction"},
      {"as a pour ends", 1, -1, "DrinkNotCompletedAction", 3.95},
      {"spoon waiting", 3, -1, "DrinkNotCompletedAction"},
      {"while stirring", 3, 1.5, "DrinkNotCompletedAction"},
      {"after the drops began", 3, 3.5, "DrinkCompletedAction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    Open(17);
    std::vector<int> slots;
    for (int s = 0; s < c.poured; ++s) slots.push_back(s);
    PourAll(slots);
    if (c.poured == 3) {
      ASSERT_TRUE(WaitForSpoon());
    }
    if (c.stirredFor >= 0) {
      DragSpoonIn();
      Driver::advance(c.stirredFor);
    }
    Driver::advance(c.wait);
    const double pressed = Driver::now();
    TapClose();
    EXPECT_FALSE(popup->isTouchEnabled());
    EXPECT_FALSE(popup->getCloseItem()->isEnabled());
    TapClose();
    Driver::advance(0.2);
    EXPECT_FALSE(popup->isTouchEnabled()) << "a pour ending now does not wake it";
    ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1));
    EXPECT_NEAR(parent->calls[0].t - pressed, 0.3, 0.05);
    EXPECT_EQ(parent->calls[0].name, std::string(c.expected));
    ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 2));
    // The stirring, if any, ended with the popup and said nothing more.
    Driver::advance(6);
    EXPECT_EQ(parent->calls.size(), 1u);
    EXPECT_EQ(CountPlays("PopUp Window Exit.mp3"), 1u);
    for (const auto& r : eng::AudioEngine::get().records()) {
      if (r.op != "play" || r.file != "stir in.mp3") continue;
      bool stopped = false;
      for (const auto& s : eng::AudioEngine::get().records()) stopped |= s.op == "stop" && s.id == r.id;
      EXPECT_TRUE(stopped) << "the stir loop does not outlive the popup";
    }
  }
}

}  // namespace
}  // namespace drink
