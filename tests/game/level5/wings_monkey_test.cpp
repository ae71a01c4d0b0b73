// Seeded random taps, drags and two-finger presses inside the wings designer, with and without the
// asset pack: nothing crashes, every choice it keeps is a real picture, and Done still closes it.
#include "wings_fixture.h"
#include "../monkey.h"

#include "Toolkit/TouchBox.h"

namespace level5 {
namespace {

class WingsMonkey : public WingsTest {
 protected:
  void Play(uint64_t seed, double seconds) {
    using namespace gametest;
    Driver::advance(1);   // grown in: where a touch takes Done is where the hand must not go
    const eng::Rect done = TouchWorldBox(popup->getDoneButton());
    MonkeyDef def;
    def.running = [&] {
      EXPECT_FALSE(PopupGone());
      return !PopupGone();
    };
    def.aims = [&] { return OnScreenSprites(popup); };
    def.avoid = [done] { return std::vector<eng::Rect>{done}; };
    def.moves = {MonkeyTap(0.6f), MonkeyDrag(0.75f, 8, true), MonkeyTwoFingers(0.85f), MonkeyWait(1, 1)};
    MonkeyRun(def, seed, seconds);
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
