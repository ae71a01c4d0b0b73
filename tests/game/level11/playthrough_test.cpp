// The leaf-jump game played with taps alone, the next leaf's lane read from the scene dump: a win
// on the clock, a win after falling in on purpose, a loss when time runs out, and the level map's
// station that opens the game.
#include <cstdio>

#include "Screens/LevelScreen.h"
#include "Toolkit/HintAnimation.h"
#include "level11_fixture.h"

namespace level11 {
namespace {

class Playthrough : public Level11Test {
 protected:
  // From the intro to the win popup; `falls` lists the jump counts at which she first drops into
  // the water on purpose. Returns the virtual time of the winning tap.
  double PlayToWin(const std::vector<int>& falls) {
    DismissIntro();
    EXPECT_FALSE(level->isStarted()) << "the tap that dismisses the intro is not a jump";
    EXPECT_EQ(level->getJumpCount(), 0);
    while (level->getJumpCount() < Phase11::kLeafJumps) {
      SCOPED_TRACE(level->getJumpCount());
      for (int f : falls)
        if (f == level->getJumpCount()) Fall();
      GoodJump();
      if (HasFatalFailure()) return 0;
    }
    // The bank comes down with the last leaf and the hand shows it; a tap on it wins.
    EXPECT_FALSE(level->isFinished());
    EXPECT_TRUE(WaitUntil([&] { return Idle(level->getFarBank()); }, 1));
    Driver::advance(1.1);
    eng::Sprite* hand = level->getFrame().hint->getHand();
    EXPECT_EQ(hand->getPosition(), level->getFarBank()->getPosition());
    EXPECT_GT(hand->getScaleX(), 0.0f);
    TapBank();
    EXPECT_TRUE(level->isFinished());
    return Driver::now();
  }

  void ExpectWinToLevelScreen(double wonAt) {
    EXPECT_EQ(level->getCompletions(), 1);
    LeafJumpPopup* win = level->getIntro();
    EXPECT_EQ(win->getTag(), kTagLeafWin);
    EXPECT_EQ(win->getView(), 1);
    EXPECT_FALSE(level->isTouchEnabled());
    // The finale's four bursts, the win popup grown in at 3.3 s, then the congratulation.
    Driver::advance(3.5);
    EXPECT_EQ(CountPlays(kFinale, wonAt), 4u);
    EXPECT_FLOAT_EQ(win->getBoard()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(win->getDimmer()->getScaleX(), 1.0f);
    EXPECT_TRUE(win->getText(1)->isVisible());
    EXPECT_TRUE(win->getPicture()->isVisible());
    // The clock stopped with the winning tap.
    const std::string time = TimeText();
    Driver::advance(1.0);
    EXPECT_EQ(TimeText(), time);
    EXPECT_EQ(level->getCompletions(), 1);
    ASSERT_TRUE(WaitUntil([&] { return OnLevelScreen(); }, 6));
    level = nullptr;   // gone with its scene
    EXPECT_NEAR(PlayTimes(kCongratulations).back() - wonAt, 5.2, 0.05);
    EXPECT_EQ(CountPlays(kCongratulations), 1u);
  }
};

TEST_F(Playthrough, LeafAfterLeafToTheFarBankBeatsTheClock) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Begin(seed);
    const double wonAt = PlayToWin({});
    ASSERT_FALSE(HasFatalFailure());
    // Twenty-four good jumps fill the bar; the clock gave its five seconds once.
    EXPECT_NEAR(level->getProgress()->getScaleY(), 0.01f + 24 * 0.041f, 1e-4);
    EXPECT_EQ(CountPlays(kClockPick), 1u);
    EXPECT_EQ(CountPlays(kSplash), 0u);
    EXPECT_GT(level->getSecondsLeft(), 0);
    std::printf("[ level 11 ] seed %u: won %.1f virtual seconds from the start, %d seconds left\n", unsigned(seed),
                wonAt, level->getSecondsLeft());
    ExpectWinToLevelScreen(wonAt);
    // The voice: the intro, "watch out" on jumps 5 and 16, "well done" on 10 and 13, the win.
    EXPECT_EQ(SoundsInTrace({kIntroSentence, "WatchOut.mp3", "WELL DONE .mp3", kCongratulations}),
              std::vector<std::string>({kIntroSentence, "WatchOut.mp3", "WELL DONE .mp3", "WELL DONE .mp3",
                                        "WatchOut.mp3", kCongratulations}));
  }
}

TEST_F(Playthrough, FallingInOnPurposeOnlyCostsTime) {
  for (uint64_t seed : {4u, 5u}) {
    SCOPED_TRACE(seed);
    Begin(seed);
    const double wonAt = PlayToWin({0, 7, 7, 18});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(CountPlays(kSplash), 4u);
    ExpectWinToLevelScreen(wonAt);
  }
}

TEST_F(Playthrough, RunningOutOfTimeOpensTheFailurePopup) {
  for (uint64_t seed : {6u, 7u}) {
    SCOPED_TRACE(seed);
    Begin(seed);
    DismissIntro();
    const double firstTap = Driver::now();
    JumpTo(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(level->isStarted());
    // Thirty ticks of the clock from the first lane tap.
    ASSERT_TRUE(WaitUntil([&] { return level->getFailurePopup() != nullptr; }, 40));
    EXPECT_GE(Driver::now() - firstTap, 29.0);
    EXPECT_LE(Driver::now() - firstTap, 30.1);
    EXPECT_EQ(TimeText(), "00:00");
    EXPECT_EQ(level->getSecondsLeft(), 0);
    // The last five seconds tick.
    EXPECT_EQ(CountPlays(kTicking), 6u);
    LeafJumpPopup* popup = level->getFailurePopup();
    EXPECT_EQ(popup->getTag(), kTagLeafFailMessage);
    Driver::advance(0.6);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
    EXPECT_FALSE(level->isFinished());
    // A tap beside it, where a leaf lane is, only turns the popup to its question.
    const int jumps = level->getJumpCount();
    gametest::Tap(World(Vec2(720, 150)));
    EXPECT_EQ(level->getJumpCount(), jumps);
    EXPECT_EQ(popup->getTag(), kTagLeafFailQuestion);
    // Quit: the level screen under the long iris.
    Driver::advance(1.1);
    gametest::TapNode(popup->getButton(LeafJumpButton::Yes));
    EXPECT_EQ(level->getCompletions(), 0);
    ASSERT_TRUE(WaitUntil([&] { return OnLevelScreen(); }, 3));
    level = nullptr;
  }
}

// A child who only follows the hand: from the station, each time the hand shows, a tap where its
// finger points a moment later; the hand leads leaf after leaf to the far bank before the clock
// runs out.
TEST_F(Playthrough, FollowingTheHandFromTheStationWins) {
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    Begin(seed);
    level = gametest::OpenLevelFromItsStation<Phase11>(11);
    ASSERT_NE(level, nullptr);
    const double t0 = Driver::now();
    int taps = 0;
    while (!level->isFinished() && !level->getFailurePopup() && taps < 40) {
      ASSERT_TRUE(WaitUntil([&] { return HandShown(); }, 8)) << "no hand after " << taps << " taps";
      Driver::advance(0.3);   // a child's moment to see it
      gametest::Tap(HandTip());
      ++taps;
    }
    EXPECT_TRUE(level->isFinished()) << taps << " taps, " << level->getJumpCount() << " jumps";
    EXPECT_EQ(level->getCompletions(), 1);
    EXPECT_EQ(CountPlays(kSplash), 0u) << "every tap on the hand was a jump";
    EXPECT_GT(level->getSecondsLeft(), 0);
    std::printf("[ level 11 ] seed %u: following the hand, won %.1f virtual seconds after the station, %d taps, %d seconds left\n",
                unsigned(seed), Driver::now() - t0, taps, level->getSecondsLeft());
    ASSERT_TRUE(WaitUntil([&] { return OnLevelScreen(); }, 10));
    level = nullptr;
  }
}

// The mini-game station of the level map opens the game.
TEST_F(Playthrough, TheLevelMapStationOpensIt) {
  level = gametest::OpenLevelFromItsStation<Phase11>(11);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(RunningLevel, 12);
  EXPECT_EQ(level->getIntro()->getTag(), kTagLeafIntro);
  EXPECT_EQ(level->getChildByTag(kTagStoryView), nullptr);
}

}  // namespace
}  // namespace level11
