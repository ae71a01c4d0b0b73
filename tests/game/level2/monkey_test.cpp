// Seeded random taps, drags and back presses on level 2, from the story on, inside each of its
// three popups, and without any art: nothing crashes and the level never ends up stuck.
#include "level2_fixture.h"
#include "popup_fixture.h"   // NoAssets

namespace level2 {
namespace {

class Monkey : public Level2Test {
 protected:
  void Play(uint64_t seed, double seconds) {
    gametest::MonkeyHand hand(seed);
    const double end = Driver::now() + seconds;
    while (Driver::now() < end && InLevel()) {
      const std::vector<Vec2> targets = gametest::OnScreenSprites(Driver::runningScene());
      // The levels and next buttons leave the level (their own tests cover them).
      const eng::Rect levels = level->getLevelsButton()->getWorldBoundingBox();
      const eng::Rect next = level->getSettingPanel()->getButton(SettingPanel::kNext)->getWorldBoundingBox();
      auto point = [&] { return hand.point(targets, {levels, next}); };
      // Back is pressed where it closes something; with nothing open it would leave.
      const bool closable = level->HasTaggedPopup() || (level->getBoard() && level->getBoard()->isOpen());
      const float r = hand.chance();
      if (r < 0.03f && closable) {
        Driver::back();
      } else if (r < 0.4f) {
        gametest::Tap(point());
      } else if (r < 0.9f) {
        const Vec2 a = point(), b = point();
        gametest::Drag(a, b, 2 + int(hand.chance() * 16));
      } else {
        Driver::advance(hand.chance() * 3);
      }
    }
  }

  // Once the hands stop the level takes touches again (or waits on its next button), no tool is
  // left in the hand, and any popup still open can be used or closed.
  void ExpectNotStuck() {
    if (!InLevel()) {
      EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
      return;
    }
    Driver::advance(12);
    if (!InLevel()) return;
    EXPECT_FALSE(level->isDragging());
    if (level->HasTaggedPopup()) {
      eng::Node* popup = level->getChildByTag(kTagMainPopup);
      if (!popup) popup = level->getChildByTag(kTagBagPuzzle);
      if (!popup) popup = level->getChildByTag(kTagStickDecoration);
      if (popup) {
        EXPECT_TRUE(static_cast<eng::Layer*>(popup)->isTouchEnabled() || popup->getPositionY() != 0);
      }
      return;
    }
    EXPECT_TRUE(level->isTouchEnabled() || level->isFinished());
  }
};

TEST_F(Monkey, FromTheStoryOn) {
  for (uint64_t seed : {3u, 8u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    Driver::advance(1.5);
    Play(seed, 50);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, InsideEachPopup) {
  Start(5);
  ToTools();
  OpenDrink();
  Driver::advance(1.5);
  Play(11, 25);
  ExpectNotStuck();

  Start(6);
  ToTools();
  OpenDrink();
  MixDrink();
  GiveDrink();
  Comb();
  BrushTeeth();
  OpenBag();
  Driver::advance(1.5);
  Play(12, 20);
  ExpectNotStuck();
  if (!InLevel()) return;
  if (Bag()) {
    PackBag();
  } else if (!level->isToolDone(3)) {
    OpenBag();
    PackBag();
  }
  ASSERT_TRUE(level->isToolDone(3));
  OpenDesigner();
  Driver::advance(4.5);
  Play(13, 20);
  ExpectNotStuck();
}

TEST_F(Monkey, WithoutAnyArt) {
  Start(4, NoAssets());
  Driver::advance(1.5);
  Play(4, 30);
  ExpectNotStuck();
}

}  // namespace
}  // namespace level2
