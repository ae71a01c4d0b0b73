// Seeded random taps, drags and back presses on the leaf-jump game, from the intro on, inside the
// failure popup, and without any art: nothing crashes and the game never ends up stuck.
#include "level11_fixture.h"
#include "../monkey.h"

namespace level11 {
namespace {

class Monkey : public Level11Test {
 protected:
  // The game running now (a replay builds a new one); false once the game has been left.
  bool Refresh() {
    level = InLevel() ? dynamic_cast<Phase11*>(Driver::findByClass("Phase11")) : nullptr;
    return level != nullptr;
  }

  void Play(uint64_t seed, double seconds) {
    using namespace gametest;
    MonkeyDef def;
    def.running = [&] { return Refresh(); };
    // The levels button leaves the game (its own test covers it).
    def.avoid = [&] { return std::vector<eng::Rect>{level->getFrame().levelsButton->getWorldBoundingBox()}; };
    def.moves = {
        // Back is pressed where it turns something; while playing it would leave.
        MonkeyBack(0.05f, [&] { return level->getFailurePopup() || level->getIntro()->getTag() == kTagLeafIntro; }),
        {0.35f, [&] { return Ready(); },
         [&](MonkeyTurn& t) {
           const int lane = NextLaneFromDump();   // now and then the right leaf
           TapLane(lane ? lane : 1 + t.hand.below(3));
         }},
        MonkeyTap(0.75f),
        MonkeyDrag(0.9f),
        MonkeyWait(1, 2),
    };
    MonkeyRun(def, seed, seconds);
  }

  // After the storm the game takes taps again, or waits in its failure popup, or has left (won,
  // quit or replayed) properly.
  void ExpectNotStuck() {
    if (!Refresh()) {
      EXPECT_TRUE(WaitUntil([&] { return OnLevelScreen() || InLevel(); }, 3));
      return;
    }
    if (level->isFinished()) {
      EXPECT_TRUE(WaitUntil([&] { return OnLevelScreen(); }, 10)) << "the win leads to the level screen";
      level = nullptr;
      return;
    }
    Driver::advance(2);
    if (!Refresh()) return;   // a quit was on its way
    EXPECT_TRUE(level->isTouchEnabled());
    if (LeafJumpPopup* popup = level->getFailurePopup()) {
      EXPECT_TRUE(popup->getTag() == kTagLeafFailMessage || popup->getTag() == kTagLeafFailQuestion);
      EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
      return;
    }
    EXPECT_TRUE(WaitUntil([&] { return Ready(); }, 6)) << "a fresh game's intro leaves by itself";
    EXPECT_FLOAT_EQ(level->getFairy()->getScaleX(), 1.0f);
    EXPECT_TRUE(level->getFairy()->isVisible());
  }
};

TEST_F(Monkey, FromTheIntroOn) {
  for (uint64_t seed : {11u, 12u, 13u, 14u}) {
    SCOPED_TRACE(seed);
    Begin(seed);
    Play(seed, 40);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, InsideTheFailurePopup) {
  for (uint64_t seed : {21u, 22u}) {
    SCOPED_TRACE(seed);
    Begin(seed);
    DismissIntro();
    GoodJump();
    ASSERT_TRUE(WaitUntil([&] { return level->getFailurePopup() != nullptr; }, 35));
    Play(seed * 10, 20);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, WithoutAnyArt) {
  // Every picture, sound, skeleton and particle file missing: empty nodes and log lines; the game
  // still runs, still times out and still takes its popup's buttons.
  level = nullptr;
  Driver::tearDown();
  Start(31, std::string(TW_BINARY_DIR) + "/no-such-asset-pack");
  Play(31, 40);
  ExpectNotStuck();
  if (!Refresh()) return;
  // Pictureless buttons take no taps, but the clock still runs out and back still turns the popup.
  if (!level->isStarted()) {
    if (level->getIntro()->getTag() == kTagLeafIntro) DismissIntro();
    WaitReady();
    TapLane(2);
  }
  ASSERT_TRUE(WaitUntil([&] { return level->getFailurePopup() != nullptr || level->isFinished(); }, 40));
  if (LeafJumpPopup* popup = level->getFailurePopup()) {
    Driver::advance(1.2);
    const int tag = popup->getTag();
    Driver::back();
    EXPECT_NE(popup->getTag(), tag);
  }
}

}  // namespace
}  // namespace level11
