// Seeded random taps, drags and two-finger presses inside the wings designer, with and without the
// asset pack: nothing crashes, every choice it keeps is a real picture, and Done still closes it.
#include "wings_fixture.h"

namespace level5 {
namespace {

class WingsMonkey : public WingsTest {
 protected:
  void Play(uint64_t seed, double seconds) {
    gametest::MonkeyHand hand(seed);
    Driver::advance(1);   // grown in: Done's box is where the hand must not go
    const eng::Rect done = popup->getDoneButton()->getWorldBoundingBox();
    const double end = Driver::now() + seconds;
    while (Driver::now() < end) {
      ASSERT_FALSE(PopupGone());
      std::vector<Vec2> targets = gametest::OnScreenSprites(popup);
      auto point = [&] { return hand.point(targets, {done}); };
      const float r = hand.chance();
      if (r < 0.6f) {
        gametest::Tap(point());
      } else if (r < 0.75f) {
        gametest::Drag(point(), point(), 2 + hand.below(8));
      } else if (r < 0.85f) {
        const Vec2 a = point(), b = point();
        Driver::down(a.x, a.y, 0);
        Driver::step();
        Driver::down(b.x, b.y, 1);
        Driver::step();
        Driver::up(b.x, b.y, 1);
        Driver::up(a.x, a.y, 0);
        Driver::step();
      } else {
        Driver::advance(hand.chance());
      }
    }
  }
  void ExpectSane() {
    EXPECT_LE(Done, 1);
    for (int c = 1; c <= Phase5_Popup::kCategories; ++c)
      EXPECT_TRUE(Wing_val[c] == 0 || (Wing_val[c] >= 2 && Wing_val[c] <= 7)) << c << ": " << Wing_val[c];
    Driver::advance(2);
    TapWhenStill(popup->getDoneButton());
    EXPECT_TRUE(PopupGone());
    Driver::advance(2);
  }
};

TEST_F(WingsMonkey, RandomHandsWithThePack) {
  for (uint64_t seed : {11, 12, 13}) {
    Open(seed);
    Play(seed, 25);
    ExpectSane();
  }
}

TEST_F(WingsMonkey, RandomHandsWithoutAnyAsset) {
  for (uint64_t seed : {21, 22}) {
    Open(seed, NoAssets());
    Play(seed, 15);
    ExpectSane();
  }
}

}  // namespace
}  // namespace level5
