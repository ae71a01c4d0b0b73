// Seeded random taps, drags and back presses inside the drink popup, with and without the art:
// nothing crashes, the level hears at most once, and the popup is never left stuck.
#include "drink_fixture.h"
#include "../monkey.h"

namespace drink {
namespace {

class Monkey : public DrinkTest {
 protected:
  void Play(uint64_t seed, double seconds) {
    using namespace gametest;
    MonkeyDef def;
    def.running = [&] { return !PopupGone(); };
    def.aims = [&] { return OnScreenSprites(popup); };
    // The close button ends the run; it has its own tests.
    def.avoid = [&] { return std::vector<eng::Rect>{popup->getCloseItem()->getWorldBoundingBox()}; };
    def.moves = {
        MonkeyBack(0.03f, nullptr),
        // Now and then the right move: a shown bottle to the bowl, or the spoon in.
        {0.15f, {},
         [&](MonkeyTurn& t) {
           const int bottle = popup->getCombination(t.hand.below(3));
           if (popup->isStirPhase())
             Drag(SpoonGrip(), StirPoint(), 2 + t.hand.below(10));
           else if (bottle >= 1 && bottle <= DrinkPopup::kBottleCount)
             Drag(BottleGrip(bottle), PourPoint(), 2 + t.hand.below(10));
         }},
        MonkeyTap(0.45f),
        MonkeyDrag(0.9f, 14),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  // Once things settle the popup takes touches again with nothing held, or it has gone and the
  // level heard exactly once.
  void ExpectNotStuck() {
    Driver::advance(8);
    if (PopupGone()) {
      EXPECT_EQ(parent->calls.size(), 1u);
      return;
    }
    EXPECT_TRUE(parent->calls.empty());
    EXPECT_FALSE(popup->isHolding());
    EXPECT_TRUE(popup->isTouchEnabled());
    for (int i = 0; i < DrinkPopup::kBottleCount; ++i) {
      EXPECT_EQ(popup->getBottle(i)->getPosition(), DrinkPopup::bottleHome(i)) << i;
      EXPECT_TRUE(Idle(popup->getBottle(i))) << i;
    }
  }
};

TEST_F(Monkey, InsideThePopup) {
  for (uint64_t seed : {51u, 52u, 53u, 54u}) {
    SCOPED_TRACE(seed);
    Open(seed);
    Play(seed, 40);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, WithoutAnyArt) {
  Open(61, true, std::string(TW_BINARY_DIR) + "/no-such-asset-pack");
  Play(61, 30);
  Driver::advance(8);
  EXPECT_LE(parent->calls.size(), 1u);
}

}  // namespace
}  // namespace drink
