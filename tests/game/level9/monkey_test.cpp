// Seeded random taps, drags and back presses on level 9, from the story on, inside the gift box
// designer, and the level without any art: nothing crashes, and the level never ends up stuck.
#include "level9_fixture.h"

namespace level9 {
namespace {

class Monkey : public Level9Test {
 protected:
  void Play(uint64_t seed, double seconds) {
    gametest::MonkeyHand hand(seed);
    const double end = Driver::now() + seconds;
    while (Driver::now() < end && InLevel()) {
      std::vector<Vec2> targets = gametest::OnScreenSprites(Driver::runningScene());
      const eng::Rect levels = level->getLevelsButton()->getWorldBoundingBox();
      const eng::Rect next = level->getSettingPanel()->getButton(SettingPanel::kNext)->getWorldBoundingBox();
      auto point = [&] { return hand.point(targets, {levels, next}); };
      const bool closable = level->getChildByTag(kTagStoryView) || Gift();
      const float r = hand.chance();
      const int toy = 1 + hand.below(Phase9::kToys);
      if (r < 0.02f && closable) {
        Driver::back();
      } else if (r < 0.15f && ToyReady(toy)) {
        const Vec2 to = Phase9::isRight(toy) ? ShelfFinger(toy) : ShelfFinger(1 + hand.below(Phase9::kRightToys));
        gametest::Drag(WorldPos(Toy(toy)), World(to), 2 + hand.below(12));
      } else if (r < 0.2f && Gift() && Idle(Gift())) {
        gametest::TapNode(Gift()->getDoneButton());
      } else if (r < 0.5f) {
        gametest::Tap(point());
      } else if (r < 0.9f) {
        gametest::Drag(point(), point(), 2 + hand.below(16));
      } else {
        Driver::advance(hand.chance() * 3);
      }
    }
  }

  // After the storm the level takes touches again, waits in the designer, or is finished with its
  // next button pulsing; a toy never hangs in the air.
  void ExpectNotStuck() {
    if (!InLevel()) {
      EXPECT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
      return;
    }
    Driver::advance(10);
    if (!InLevel()) return;
    EXPECT_EQ(level->getDraggedToy(), 0);
    if (Gift()) return;   // the designer waits for its Done (or back)
    if (level->isFinished()) {
      EXPECT_GT(level->getSettingPanel()->getButton(SettingPanel::kNext)->getNumberOfRunningActions(), 0u);
      return;
    }
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_EQ(level->getGiftWaiting(), 0);
    for (int n = 1; n <= Phase9::kToys; ++n) {
      if (Phase9::isRight(n) && !level->getSilhouette(n)->isVisible()) continue;
      EXPECT_EQ(Toy(n)->getPosition(), level->getToyHome(n)) << "toy " << n << " back home";
    }
  }
};

TEST_F(Monkey, FromTheStoryOn) {
  for (uint64_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    Play(seed, 90);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, InsideTheDesigner) {
  for (uint64_t seed : {21u, 22u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    OpenShelf();
    DragToy(2, ShelfFinger(2));
    WaitGiftIn();
    Play(seed * 10, 30);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, WithoutAnyArt) {
  Start(31, std::string(TW_BINARY_DIR) + "/no-such-asset-pack");
  ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 20));
  Driver::advance(4);
  Play(31, 30);
  ExpectNotStuck();
  ASSERT_TRUE(InLevel());
  EXPECT_TRUE(gametest::BackOutToTheLevelMap([&] { return InLevel(); }, 4));
}

}  // namespace
}  // namespace level9
