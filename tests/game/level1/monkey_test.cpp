// Seeded random taps, drags and back presses on level 1, from the main view and from inside each
// view: nothing crashes and the level never ends up stuck.
#include "level1_fixture.h"
#include "../monkey.h"

#include "engine/layer.h"

namespace level1 {
namespace {

class Monkey : public Level1Test {
 protected:
  void Play(uint64_t seed, double seconds, double backChance) {
    using namespace gametest;
    // Mostly stay in the level: the levels and next buttons are left alone (their own tests
    // cover them), and back is pressed only where it closes a view.
    MonkeyDef def = MonkeyOnLevel(level, [] {
      return Driver::runningScene() && Driver::runningScene()->getSceneName() == "Phase1";
    });
    def.aims = [&] { return OnScreenSprites(level); };
    def.moves = {
        MonkeyBack(float(backChance), [&] { return level->getActiveView() >= 1 && level->getActiveView() <= 3; }),
        MonkeyTap(0.55f),
        MonkeyDrag(0.9f, 20),
        MonkeyWait(),
    };
    MonkeyRun(def, seed, seconds);
  }

  // After the storm: whatever view it is in, the level must accept touches again and hold nothing.
  void ExpectNotStuck() {
    eng::Scene* s = Driver::runningScene();
    ASSERT_NE(s, nullptr);
    if (s->getSceneName() != "Phase1") return;   // left through back, the levels button or next
    Driver::advance(25);
    if (Driver::runningScene()->getSceneName() != "Phase1") return;
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_FALSE(level->getDoneFlag(6));
    EXPECT_GE(level->getActiveView(), 0);
    EXPECT_LE(level->getActiveView(), 5);
  }

  void EnterView(int view) {
    DismissStory();
    Driver::advance(2);
    if (view == 0) return;
    if (view <= 3) {
      TapNode(level->getShadow(view));
    } else {
      level->SetActiveView(view);
      if (view == 4) level->Entry_View_4(); else level->Entry_View_5();
    }
    Driver::advance(2.5);
  }
};

TEST_F(Monkey, FromTheStoryOn) {
  for (uint64_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    Play(seed, 60, 0.03);
    ExpectNotStuck();
  }
}

TEST_F(Monkey, InsideEachView) {
  for (int view = 0; view <= 5; ++view) {
    for (uint64_t seed : {21u, 22u}) {
      SCOPED_TRACE(testing::Message() << "view " << view << " seed " << seed);
      Start(seed);
      EnterView(view);
      Play(seed * 10 + uint64_t(view), 40, 0.03);
      ExpectNotStuck();
    }
  }
}

TEST_F(Monkey, WithoutAnyArt) {
  // Every picture, sound, skeleton and particle file missing: empty nodes and log lines, and the
  // level still runs (the story leaves by itself, the views open and close).
  Start(31, std::string(TW_BINARY_DIR) + "/no-such-asset-pack");
  ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 15));
  Play(31, 40, 0.03);
  ExpectNotStuck();
}

}  // namespace
}  // namespace level1
