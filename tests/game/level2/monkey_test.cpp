// Seeded random taps, drags and back presses on level 2, from the story on, inside each of its
// three popups, and without any art: nothing crashes and the level never ends up stuck.
#include "level2_fixture.h"
#include "../monkey.h"
#include "popup_fixture.h"   // NoAssets

namespace level2 {
namespace {

class Monkey : public Level2Test {
 protected:
  void Play(uint64_t seed, double seconds) {
    using namespace gametest;
    MonkeyDef def = MonkeyOnLevel(level, [&] { return InLevel(); });
    def.moves = {
        // Back is pressed where it closes something; with nothing open it would leave.
        MonkeyBack(0.03f, [&] { return level->HasTaggedPopup() || (level->getBoard() && level->getBoard()->isOpen()); }),
        MonkeyTap(0.4f),
        MonkeyDrag(0.9f),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  // Once the hands stop the level takes touches again (or waits on its next button), no tool is
  // left in the hand, and any popup still open can be used or closed.
  void ExpectNotStuck() {
    if (!gametest::StillRunningAfterTheMonkey([&] { return InLevel(); }, 12)) return;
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
