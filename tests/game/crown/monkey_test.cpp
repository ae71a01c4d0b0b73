// Seeded random taps, drags, two-finger moves and back presses inside the crown designer (and
// the studio it opens) and inside the studio alone, with and without the asset pack: nothing
// crashes, the crown is handed over at most once, and the popups never end up deaf.
#include "crown_fixture.h"

namespace crown {
namespace {

void RandomHand(gametest::MonkeyHand& hand, double seconds) {
  const double end = Driver::now() + seconds;
  while (Driver::now() < end && Driver::runningScene()) {
    const std::vector<Vec2> targets = gametest::OnScreenSprites(Driver::runningScene());
    auto point = [&] { return hand.point(targets, {}); };
    const float r = hand.chance();
    if (r < 0.02f) {
      Driver::back();
    } else if (r < 0.45f) {
      Tap(point());
    } else if (r < 0.8f) {
      gametest::Drag(point(), point(), 2 + int(hand.chance() * 16));
    } else if (r < 0.9f) {
      const Vec2 a = point(), b = point();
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
    } else {
      Driver::advance(hand.chance() * 1.5);
    }
  }
}

using CrayonMonkey = PopupTest<CrayonPopup>;
using PaintMonkey = PopupTest<Phase10_PaintPopUp>;

TEST_F(CrayonMonkey, RandomHandsInsideTheDesignerAndItsStudio) {
  for (const std::string& assets : {std::string(TW_ASSET_DIR), std::string(TW_BINARY_DIR) + "/no-such-asset-pack"}) {
    for (uint64_t seed : {41u, 42u, 43u}) {
      SCOPED_TRACE(assets + " seed " + std::to_string(seed));
      Open(seed, assets);
      gametest::MonkeyHand hand(seed);
      RandomHand(hand, 25);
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
      gametest::MonkeyHand hand(seed);
      RandomHand(hand, 25);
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
