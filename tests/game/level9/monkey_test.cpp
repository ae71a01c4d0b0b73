// Seeded random taps, drags and back presses on level 9, from the story on, inside the gift box
// designer, and the level without any art: nothing crashes, and the level never ends up stuck.
#include "level9_fixture.h"
#include "../monkey.h"

namespace level9 {
namespace {

class Monkey : public gametest::LevelMonkeyTest<Level9Test> {
 protected:
  void Play(uint64_t seed, double seconds) override {
    using namespace gametest;
    MonkeyDef def = MonkeyOnLevel(level, [&] { return InLevel(); });
    int toy = 1;   // drawn on every turn
    def.eachTurn = [&](MonkeyHand& hand) { toy = 1 + hand.below(Phase9::kToys); };
    def.moves = {
        MonkeyBack(0.02f, [&] { return level->getChildByTag(kTagStoryView) || Gift(); }),
        {0.15f, [&] { return ToyReady(toy); },
         [&](MonkeyTurn& t) {
           const Vec2 to = Phase9::isRight(toy) ? ShelfFinger(toy) : ShelfFinger(1 + t.hand.below(Phase9::kRightToys));
           gametest::Drag(WorldPos(Toy(toy)), World(to), 2 + t.hand.below(12));
         }},
        {0.2f, [&] { return Gift() && Idle(Gift()); }, [&](MonkeyTurn&) { gametest::TapNode(Gift()->getDoneButton()); }},
        MonkeyTap(0.5f),
        MonkeyDrag(0.9f, 16, true),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  // After the storm the level takes touches again, waits in the designer, or is finished with its
  // next button pulsing; a toy never hangs in the air.
  void ExpectNotStuck() override {
    if (!gametest::StillRunningAfterTheMonkey([&] { return InLevel(); }, 10)) return;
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

TEST_F(Monkey, FromTheStoryOn) { PlayFromTheStoryOn({11u, 12u, 13u}, 90); }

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

TEST_F(Monkey, WithoutAnyArt) { PlayWithoutAnyArt({.board = false}); }

}  // namespace
}  // namespace level9
