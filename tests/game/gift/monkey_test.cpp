// Seeded random taps, drags, two-finger gestures and button presses inside the designer, with and
// without the asset pack: nothing crashes, and Done still delivers exactly one design.
#include "gift_fixture.h"
#include "../monkey.h"

namespace gift {
namespace {

class Monkey : public GiftTest {
 protected:
  void Play(uint64_t seed, double seconds) {
    using namespace gametest;
    MonkeyDef def;
    def.running = [] { return true; };
    def.aims = [&] {
      std::vector<Vec2> targets = OnScreenSprites(view);
      for (int c = 0; c < GiftView::kCategories; ++c) {
        targets.push_back(World(view->getCategoryButton(c)));
        for (int n = 1; n <= GiftView::kOptions; ++n) targets.push_back(World(view->getOptionButton(c, n)));
      }
      targets.push_back(World(view->getNextButton()));
      targets.push_back(World(view->getPreviousButton()));
      targets.push_back(World(view->getDeleteButton()));
      for (eng::Sprite* s : view->getStickers())
        if (eng::Node* close = view->getStickerCloseButton(s)) targets.push_back(WorldCentre(close));
      return targets;
    };
    // Done ends the run; where it stood when the run began is left alone.
    const eng::Rect done = view->getDoneButton()->getWorldBoundingBox();
    def.avoid = [done] { return std::vector<eng::Rect>{done}; };
    def.moves = {
        MonkeyTap(0.45f),
        MonkeyDrag(0.75f, 12, true),
        // Two fingers: down one after the other, a few moves, lifted in either order.
        {0.9f, {},
         [](MonkeyTurn& t) {
           const Vec2 a = t.point(), b = t.point(), da = t.point() - a, db = t.point() - b;
           Driver::down(a.x, a.y, 0);
           Driver::step();
           Driver::down(b.x, b.y, 1);
           Driver::step();
           const int steps = 1 + t.hand.below(6);
           for (int k = 1; k <= steps; ++k) {
             const float f = float(k) / float(steps) * 0.3f;
             Driver::move(a.x + da.x * f, a.y + da.y * f, 0);
             Driver::move(b.x + db.x * f, b.y + db.y * f, 1);
             Driver::step();
           }
           const bool firstUp = t.hand.chance() < 0.5f;
           Driver::up(0, 0, firstUp ? 0 : 1);
           Driver::step();
           Driver::up(0, 0, firstUp ? 1 : 0);
           Driver::step();
         }},
        MonkeyWait(1, 1),
    };
    MonkeyRun(def, seed, seconds);
  }

  void ExpectStillDelivers(int level) {
    Driver::advance(2);
    EXPECT_EQ(view->getFingerCount(), 0u);
    EXPECT_EQ(view->getSelectedSticker(), 0);
    EXPECT_EQ(int(view->getStickers().size()), view->getStickerCount());
    // Without its art the Done button has no size: the level's back key is the way out then.
    if (view->getDoneButton()->getContentSize().width > 0)
      Press(view->getDoneButton());
    else
      EXPECT_TRUE(GiftView::CloseFromLevel(parent, true));
    EXPECT_TRUE(WaitUntil([&] { return ViewGone(); }, 3));
    EXPECT_EQ(parent->count(level == 4 ? "ShowThnkingPopup" : "callBackImage"), 1);
  }
};

TEST_F(Monkey, InsideTheDesigner) {
  for (uint64_t seed : {41u, 42u, 43u}) {
    SCOPED_TRACE(seed);
    const int level = seed % 2 ? 4 : 9;
    Open(level, seed);
    Play(seed, 40);
    ExpectStillDelivers(level);
  }
}

TEST_F(Monkey, WithoutAnyArt) {
  Open(4, 51, true, std::string(TW_BINARY_DIR) + "/no-such-asset-pack");
  Play(51, 25);
  ExpectStillDelivers(4);
}

}  // namespace
}  // namespace gift
