// Seeded random hands over level 5 from its story on, and inside its wings designer, with and
// without the asset pack: nothing crashes, the level never counts more steps than it has, and a
// hand that keeps going is never stuck (a tool or the dress panel can still be used).
#include "level5_fixture.h"
#include "../monkey.h"

#include "Toolkit/TouchBox.h"

namespace level5 {
namespace {

class Monkey : public Level5Test {
 protected:
  void Play(uint64_t seed, double seconds) {
    using namespace gametest;
    MonkeyDef def;
    def.running = [&] { return InLevel(); };
    def.aims = [&] { return OnScreenSprites(level); };
    // Keep the hand off the levels button and the settings strip, which leave the level.
    def.avoid = [&] {
      std::vector<eng::Rect> avoid;
      if (eng::Node* b = level->getLevelsButton()) avoid.push_back(b->getWorldBoundingBox());
      if (level->getSettingPanel()) avoid.push_back(eng::Rect(0, 0, 768, 110));
      return avoid;
    };
    def.moves = {MonkeyTap(0.4f), MonkeyDrag(0.8f, 30, true), MonkeyTwoFingers(0.9f), MonkeyWait(1, 1)};
    def.afterTurn = [&] { EXPECT_LE(Done, 5); };
    MonkeyRun(def, seed, seconds);
  }
};

TEST_F(Monkey, FromTheStoryOnWithAndWithoutArt) {
  for (int art = 0; art < 2; ++art) {
    for (uint64_t seed : {31u, 32u}) {
      SCOPED_TRACE(seed);
      Start(seed, art ? TW_ASSET_DIR : NoAssets());
      DismissStory();
      Play(seed, 40);
    }
  }
}

TEST_F(Monkey, InsideTheDesignerThenOnToTheEnd) {
  for (uint64_t seed : {41u, 42u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    DismissStory();
    ASSERT_TRUE(WaitUntil([&] { return CountPlays("USE A TOWEL .mp3") > 0; }, 10));
    Towel();
    Dryer();
    Comb();
    WingsTool();
    Phase5_Popup* p = level->getWingsPopup();
    ASSERT_NE(p, nullptr);
    gametest::MonkeyHand hand(seed);
    Driver::advance(1);
    std::vector<eng::Rect> avoid = {TouchWorldBox(p->getDoneButton()), eng::Rect(0, 0, 768, 110)};
    if (eng::Node* b = level->getLevelsButton()) avoid.push_back(b->getWorldBoundingBox());
    for (int k = 0; k < 60 && InLevel() && level->getWingsPopup(); ++k) {
      gametest::Tap(hand.point(gametest::OnScreenSprites(p), avoid));
      if (hand.chance() < 0.3f) Driver::advance(hand.chance());
    }
    ASSERT_NE(level->getWingsPopup(), nullptr);
    TapInPopup(p->getDoneButton());
    EXPECT_EQ(Done, 4);
    OpenDresses();
    TapDress(2);
    EXPECT_TRUE(WaitUntil([&] { return level->isFinalePlayed(); }, 2)) << "not stuck";
  }
}

}  // namespace
}  // namespace level5
