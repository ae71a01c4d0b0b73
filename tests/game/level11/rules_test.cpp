// The rules of the leaf-jump game: the lanes and the gaps between them, the intro tap, the clock
// and its five seconds, the coffee leaf, the last leaves and the bank, the timer, replay, the back
// key and the levels button.
#include "Toolkit/HintAnimation.h"
#include "engine/particle.h"
#include "level11_fixture.h"

namespace level11 {
namespace {

class Rules : public Level11Test {};

TEST(LeafLanes, TapBandsAndTheGapsBetweenThem) {
  struct Case {
    float x;
    int lane;
  };
  for (const Case& c : {Case{0, 1}, Case{137, 1}, Case{263, 1}, Case{263.5f, 0}, Case{264, 2}, Case{407, 2},
                        Case{516, 2}, Case{516.5f, 0}, Case{517, 3}, Case{638, 3}, Case{768, 3}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(LeafLaneAt(c.x), c.lane);
  }
}

TEST_F(Rules, OpeningTheGame) {
  EXPECT_EQ(RunningLevel, 12);
  EXPECT_EQ(level->getChildByTag(kTagStoryView), nullptr);
  EXPECT_EQ(TimeText(), "00:30");
  // Six leaves a row apart, never two in one lane one after the other.
  for (int i = 0; i < Phase11::kLeafCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(level->getLeaf(i)->getPosition(), Vec2(LeafLaneX(level->getLeafLane(i)), 650 + 280 * i));
    if (i > 0) {
      EXPECT_NE(level->getLeafLane(i), level->getLeafLane(i - 1));
    }
  }
  // Multi-touch off, no screen view, no promotion call.
  std::vector<std::string> bridge;
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge")) bridge.push_back(e.get("name"));
  EXPECT_EQ(bridge, std::vector<std::string>({"setMultiTouchOn"}));
  // The hand blinks on the first leaf after 5 s.
  eng::Sprite* hand = level->getFrame().hint->getHand();
  EXPECT_FLOAT_EQ(hand->getScaleX(), 0.0f);
  Driver::advance(5.1);
  EXPECT_EQ(hand->getPosition(), level->getLeaf(0)->getPosition());
  EXPECT_GT(hand->getScaleX(), 0.0f);
}

TEST_F(Rules, TheFirstTapOnlyDismissesTheIntro) {
  Driver::advance(1.0);
  TapLane(NextLaneFromDump());
  EXPECT_EQ(level->getIntro()->getTag(), kTagLeafIntroGone);
  EXPECT_EQ(level->getJumpCount(), 0);
  EXPECT_FALSE(level->isStarted());
  // Taps while the board slides away do nothing either.
  Driver::advance(0.2);
  TapLane(NextLaneFromDump());
  EXPECT_EQ(level->getJumpCount(), 0);
  EXPECT_FALSE(level->isStarted());
  // The hand moves to the first leaf, and the clock waits for the first jump.
  Driver::advance(3);
  EXPECT_EQ(level->getFrame().hint->getHand()->getPosition(), level->getLeaf(0)->getPosition());
  EXPECT_EQ(TimeText(), "00:30");
  GoodJump();
  EXPECT_TRUE(level->isStarted());
  // The hand then points at the second leaf.
  Driver::advance(0.4);
  EXPECT_EQ(level->getFrame().hint->getHand()->getPosition(), level->getLeaf(1)->getPosition());
}

// Gone by itself, the intro is dismissed: the first tap on the leaf the hand shows jumps.
TEST_F(Rules, TheIntroLeavingByItself) {
  ASSERT_TRUE(WaitUntil([&] { return Ready(); }, 6));
  EXPECT_GT(Driver::now(), 4.7);
  EXPECT_EQ(level->getIntro()->getTag(), kTagLeafIntroGone);
  TapWhereTheHandPoints();
  EXPECT_EQ(level->getJumpCount(), 1);
  EXPECT_TRUE(level->isStarted());
  WaitReady();
  GoodJump();
  EXPECT_EQ(level->getJumpCount(), 2);
}

TEST_F(Rules, AWrongLaneOrAGapDropsHerInTheWater) {
  DismissIntro();
  JumpTo(2);
  ASSERT_FALSE(HasFatalFailure());
  const int next = NextLaneFromDump();
  struct Case {
    const char* what;
    float x;
  };
  for (const Case& c : {Case{"wrong lane", LeafLaneX(WrongLane(next))}, Case{"gap 1-2", 263.5f},
                        Case{"gap 2-3", 516.5f}}) {
    SCOPED_TRACE(c.what);
    const Vec2 home = level->getFairy()->getPosition();
    const Vec2 tap(c.x, 600);
    const unsigned splashes = CountPlays(kSplash);
    const double t0 = Driver::now();
    gametest::Tap(World(tap));
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(level->getSplash()->getPosition(), tap);
    ASSERT_TRUE(WaitUntil([&] { return CountPlays(kSplash) == splashes + 1; }, 1));
    EXPECT_NEAR(Driver::now() - t0, 0.2, 0.05);
    WaitReady();
    EXPECT_EQ(level->getFairy()->getPosition(), home);
    EXPECT_FLOAT_EQ(level->getFairy()->getScaleX(), 1.0f);
    EXPECT_TRUE(level->getFairy()->isVisible());
    EXPECT_EQ(level->getJumpCount(), 2);
    EXPECT_EQ(NextLaneFromDump(), next) << "the river does not move";
  }
  GoodJump();
  EXPECT_EQ(level->getJumpCount(), 3);
}

TEST_F(Rules, TapsDuringAJumpAreNotTaken) {
  DismissIntro();
  const int lane = NextLaneFromDump();
  TapLane(lane);
  Driver::step();
  TapLane(WrongLane(lane));
  WaitReady();
  EXPECT_EQ(level->getJumpCount(), 1);
  EXPECT_EQ(CountPlays(kSplash), 0u);
}

// The clock rides the good leaf brought up after jump 12; the coffee leaf waits beside it.
TEST_F(Rules, TheClockAndTheCoffeeLeaf) {
  DismissIntro();
  JumpTo(12);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(level->getCoffeeLeaf(), nullptr);
  ASSERT_NE(level->getClock(), nullptr);
  eng::Node* clockLeaf = level->getClock()->getParent();
  EXPECT_EQ(level->getCoffeeLeaf()->getPositionY(), clockLeaf->getPositionY());
  EXPECT_NE(LeafLaneAt(level->getCoffeeLeaf()->getPositionX()), LeafLaneAt(clockLeaf->getPositionX()));
  EXPECT_FLOAT_EQ(level->getClock()->getScaleX(), 0.3f);
  JumpTo(15);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(level->getCoffeeLeaf()->getPositionY(), Phase11::kNextRowY);

  // Onto the coffee leaf: it sinks under her, and she is back where she was.
  const Vec2 home = level->getFairy()->getPosition();
  TapLane(level->getCoffeeLane());
  EXPECT_EQ(level->getSplash()->getPosition(), level->getCoffeeLeaf()->getPosition());
  WaitReady();
  EXPECT_FLOAT_EQ(level->getCoffeeLeaf()->getScaleX(), 0.0f);
  EXPECT_EQ(level->getFairy()->getPosition(), home);
  EXPECT_EQ(level->getJumpCount(), 15);
  EXPECT_EQ(CountPlays(kSplash), 1u);

  // Onto the clock's leaf: five seconds more, once.
  const int before = level->getSecondsLeft();
  GoodJump();
  EXPECT_EQ(level->getSecondsLeft(), before + Phase11::kClockSeconds);
  EXPECT_EQ(CountPlays(kClockPick), 1u);
  Driver::advance(0.3);
  EXPECT_FLOAT_EQ(level->getClock()->getScaleX(), 0.0f);
  // Its leaf comes up the river again and she lands on it at jump 22: no second five seconds.
  JumpTo(21);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(level->getLeaf(level->getNextLeaf()), clockLeaf);
  const int at21 = level->getSecondsLeft();
  GoodJump();
  EXPECT_EQ(level->getSecondsLeft(), at21);
  EXPECT_EQ(CountPlays(kClockPick), 1u);
}

// Only the coffee leaf's own lane sinks it; a tap into the empty lane is a plain fall.
TEST_F(Rules, TheEmptyLaneBesideTheCoffeeLeafIsPlainWater) {
  DismissIntro();
  JumpTo(15);
  ASSERT_FALSE(HasFatalFailure());
  const int good = NextLaneFromDump(), coffee = level->getCoffeeLane();
  const int empty = 6 - good - coffee;
  TapLane(empty, 600);
  EXPECT_EQ(level->getSplash()->getPosition(), Vec2(LeafLaneX(empty), 600));
  WaitReady();
  EXPECT_FLOAT_EQ(level->getCoffeeLeaf()->getScaleX(), 1.0f);
}

TEST_F(Rules, WithOneSecondLeftTheClockGivesSix) {
  DismissIntro();
  JumpTo(15);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitUntil([&] { return level->getSecondsLeft() == 1; }, 30));
  EXPECT_EQ(TimeText(), "00:01");
  const unsigned ticks = CountPlays(kTicking);
  GoodJump();
  EXPECT_EQ(level->getSecondsLeft(), 6);
  ASSERT_TRUE(WaitUntil([&] { return level->getSecondsLeft() == 5; }, 1.1));
  EXPECT_EQ(TimeText(), "00:05");
  EXPECT_EQ(CountPlays(kTicking), ticks + 1);
  EXPECT_EQ(level->getFailurePopup(), nullptr);
}

TEST_F(Rules, TheLastLeavesAndTheFarBank) {
  struct Case {
    const char* what;
    int jumps;        // good jumps before the taps
    bool fallFirst;   // a wrong tap first (it brings the bank down)
  };
  for (const Case& c : {Case{"bank after 23 and a fall", 23, true}, Case{"bank after 24", 24, false}}) {
    SCOPED_TRACE(c.what);
    Begin(8);
    DismissIntro();
    JumpTo(c.jumps);
    ASSERT_FALSE(HasFatalFailure());
    if (c.fallFirst) Fall();
    // After 24 leaves every leaf lane is water.
    if (c.jumps == 24) {
      for (int lane : {1, 2, 3}) {
        TapLane(lane);
        WaitReady();
      }
      EXPECT_EQ(level->getJumpCount(), 24);
      EXPECT_EQ(CountPlays(kSplash), 3u);
    }
    EXPECT_FALSE(level->isFinished());
    TapBank();
    EXPECT_TRUE(level->isFinished());
    EXPECT_EQ(level->getCompletions(), 1);
  }
}

TEST_F(Rules, AfterTwentyThreeTheNextLeafStillCounts) {
  DismissIntro();
  JumpTo(23);
  ASSERT_FALSE(HasFatalFailure());
  GoodJump();
  EXPECT_EQ(level->getJumpCount(), 24);
  EXPECT_FALSE(level->isFinished());
}

TEST_F(Rules, BackKey) {
  // Ignored for the first 1.5 s, then it dismisses the intro.
  Driver::advance(1.3);
  Driver::back();
  EXPECT_EQ(level->getIntro()->getTag(), kTagLeafIntro);
  Driver::advance(0.3);
  Driver::back();
  EXPECT_EQ(level->getIntro()->getTag(), kTagLeafIntroGone);
  EXPECT_TRUE(InLevel());
  WaitReady();
  // While playing it leaves for the level screen.
  GoodJump();
  Driver::back();
  EXPECT_FALSE(level->isTouchEnabled());
  ASSERT_TRUE(WaitUntil([&] { return OnLevelScreen(); }, 3));
  level = nullptr;
}

TEST_F(Rules, BackKeyTurnsTheFailurePopup) {
  DismissIntro();
  GoodJump();
  ASSERT_TRUE(WaitUntil([&] { return level->getFailurePopup() != nullptr; }, 35));
  LeafJumpPopup* popup = level->getFailurePopup();
  Driver::advance(0.6);
  Driver::back();
  EXPECT_EQ(popup->getTag(), kTagLeafFailQuestion);
  Driver::advance(1.1);
  Driver::back();
  EXPECT_EQ(popup->getTag(), kTagLeafFailMessage);
  // A tap on the board itself turns nothing.
  Driver::advance(1.1);
  gametest::TapNode(popup->getBoard());
  EXPECT_EQ(popup->getTag(), kTagLeafFailMessage);
  EXPECT_TRUE(InLevel());
}

TEST_F(Rules, ReplayStartsAFreshGame) {
  DismissIntro();
  JumpTo(2);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<int> lanes;
  for (int i = 0; i < Phase11::kLeafCount; ++i) lanes.push_back(level->getLeafLane(i));
  ASSERT_TRUE(WaitUntil([&] { return level->getFailurePopup() != nullptr; }, 35));
  // Time is up: the voice asks for another go and the hand shows replay.
  const double failedAt = Driver::now();
  Driver::advance(1.1);
  ASSERT_EQ(PlayTimes("TRY 1 MORE TIME .mp3").size(), 1u);
  EXPECT_NEAR(PlayTimes("TRY 1 MORE TIME .mp3")[0] - failedAt, 0.6, 0.05);
  TapWhereTheHandPoints();
  eng::Node* old = level;
  ASSERT_TRUE(WaitUntil([&] {
    auto* now = dynamic_cast<Phase11*>(Driver::findByClass("Phase11"));
    return now && now != old;
  }, 2));
  level = dynamic_cast<Phase11*>(Driver::findByClass("Phase11"));
  EXPECT_EQ(level->getSecondsLeft(), 30);
  EXPECT_EQ(TimeText(), "00:30");
  EXPECT_EQ(level->getJumpCount(), 0);
  EXPECT_EQ(level->getFailurePopup(), nullptr);
  EXPECT_EQ(level->getIntro()->getTag(), kTagLeafIntro);
  std::vector<int> fresh;
  for (int i = 0; i < Phase11::kLeafCount; ++i) fresh.push_back(level->getLeafLane(i));
  EXPECT_NE(fresh, lanes);
  // And it plays.
  DismissIntro();
  GoodJump();
}

TEST_F(Rules, TheLevelsButtonLeavesOnce) {
  DismissIntro();
  GoodJump();
  eng::MenuItem* button = level->getFrame().levelsButton;
  gametest::TapNode(button);
  gametest::TapNode(button);
  Driver::back();
  ASSERT_TRUE(WaitUntil([&] { return OnLevelScreen(); }, 3));
  level = nullptr;
  int changes = 0;
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("scene")) changes += e.get("name") == "LevelScreen";
  EXPECT_EQ(changes, 1);
}

// Back during the win leaves once; the congratulation's own scene change does not follow it.
TEST_F(Rules, LeavingDuringTheWinLeavesOnce) {
  DismissIntro();
  JumpTo(24);
  ASSERT_FALSE(HasFatalFailure());
  TapBank();
  ASSERT_TRUE(level->isFinished());
  Driver::advance(6.0);
  Driver::back();
  ASSERT_TRUE(WaitUntil([&] { return OnLevelScreen(); }, 3));
  level = nullptr;
  Driver::advance(3);
  int changes = 0;
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("scene")) changes += e.get("name") == "LevelScreen";
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace level11
