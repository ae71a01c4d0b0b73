// Seeded random taps, drags, two-finger moves and back presses inside the crown designer (and
// the studio it opens) and inside the studio alone, with and without the asset pack: nothing
// crashes, the crown is handed over at most once, and the popups never end up deaf.
#include "crown_fixture.h"
#include "../monkey.h"

namespace crown {
namespace {

// Aims at the sprites of whatever scene runs, for `seconds` or until no scene runs.
void RandomHand(uint64_t seed, double seconds) {
  using namespace gametest;
  MonkeyDef def;
  def.running = [] { return Driver::runningScene() != nullptr; };
  def.moves = {
      MonkeyBack(0.02f, nullptr),
      MonkeyTap(0.45f),
      MonkeyDrag(0.8f, 16, true),
      // Two fingers down together, moving apart and across for eight frames, lifted together.
      {0.9f, {},
       [](MonkeyTurn& t) {
         const Vec2 a = t.point(), b = t.point();
         Driver::down(a.x, a.y, 0);
         Driver::down(b.x, b.y, 1);
         Driver::step();
         for (int i = 0; i < 8; ++i) {
           Driver::move(a.x + float(i) * 4, a.y - float(i) * 3, 0);
           Driver::move(b.x - float(i) * 5, b.y + float(i) * 2, 1);
           Driver::step();
         }
         Driver::up(a.x, a.y, 0);
         Driver::up(b.x, b.y, 1);
         Driver::step();
       }},
      MonkeyWait(1, 1.5),
  };
  MonkeyRun(def, seed, seconds);
}

using CrayonMonkey = PopupTest<CrayonPopup>;
using PaintMonkey = PopupTest<Phase10_PaintPopUp>;

TEST_F(CrayonMonkey, RandomHandsInsideTheDesignerAndItsStudio) {
  for (const std::string& assets : {std::string(TW_ASSET_DIR), std::string(TW_BINARY_DIR) + "/no-such-asset-pack"}) {
    for (uint64_t seed : {41u, 42u, 43u}) {
      SCOPED_TRACE(assets + " seed " + std::to_string(seed));
      Open(seed, assets);
      RandomHand(seed, 25);
      Driver::advance(2);
      ASSERT_LE(parent->crowns.size(), 1u) << "the crown is handed over once";
      if (!parent->crowns.empty()) {
        EXPECT_EQ(Driver::findByClass("CrayonPopup"), nullptr);
        continue;
      }
      // Still open: whatever sits on top listens.
      CrayonPopup* p = dynamic_cast<CrayonPopup*>(Driver::findByClass("CrayonPopup"));
      ASSERT_NE(p, nullptr);
      Phase10_PaintPopUp* studio = p->getPaintPopup();
      if (p->isConfirmOpen()) continue;
      if (studio && studio->getPosition() == Vec2(0, 0)) {
        EXPECT_TRUE(studio->isTouchEnabled());
      } else {
        EXPECT_TRUE(p->isTouchEnabled());
        EXPECT_TRUE(p->getIcon(0)->isEnabled());
      }
    }
  }
}

TEST_F(PaintMonkey, RandomHandsInsideTheStudio) {
  for (const std::string& assets : {std::string(TW_ASSET_DIR), std::string(TW_BINARY_DIR) + "/no-such-asset-pack"}) {
    for (uint64_t seed : {51u, 52u}) {
      SCOPED_TRACE(assets + " seed " + std::to_string(seed));
      Open(seed, assets);
      RandomHand(seed, 25);
      Driver::advance(1);
      if (popup->getPosition() == Phase10_PaintPopUp::kParked) {
        EXPECT_FALSE(parent->pictures.empty());
        continue;
      }
      EXPECT_TRUE(popup->isTouchEnabled());
      EXPECT_EQ(popup->getStickerCount(), int(popup->getStickers().size()));
      EXPECT_EQ(popup->getSelectedSticker(), nullptr) << "no finger is down";
    }
  }
}

}  // namespace
}  // namespace crown
