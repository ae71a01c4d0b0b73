// The gift box designer: its category buttons, options and Done are big enough to touch, and a
// category button takes a finger that lands just beside its squeezed picture.
#include "../gift/gift_fixture.h"
#include "drop_fit.h"

namespace gift {
namespace {

using gametest::TapCase;

class GiftFitTest : public GiftTest {
 protected:
  // Where a touch takes a menu item, in world points.
  static eng::Rect TouchArea(const eng::MenuItem* item) { return item->getNodeToWorldTransform().apply(item->touchRect()); }
};

TEST_F(GiftFitTest, CategoriesOptionsAndDoneAreBigEnoughToTouch) {
  Driver::advance(0.5);
  const char* const names[GiftView::kCategories] = {"box", "bow", "pattern", "sticker"};
  std::vector<TapCase> taps;
  // The open category pulses down to 0.9 of its size: measured at its smallest, and at rest.
  view->getCategoryButton(GiftView::kBox)->setScale(POSX - 0.1f, POSY * BTN_SCALE_Y - 0.1f);
  for (int c = 0; c < GiftView::kCategories; ++c) taps.push_back({std::string(names[c]) + " button", TouchArea(view->getCategoryButton(c))});
  for (int n = 1; n <= 3; ++n) taps.push_back({"option " + std::to_string(n), TouchArea(view->getOptionButton(GiftView::kBox, n))});
  taps.push_back({"done", TouchArea(view->getDoneButton())});
  gametest::ExpectTapsBigEnough(taps);

  // A finger just below a button's picture (inside its box) opens that category.
  for (int c : {GiftView::kBow, GiftView::kSticker, GiftView::kBox}) {
    SCOPED_TRACE(names[c]);
    const eng::Rect picture = view->getCategoryButton(c)->getWorldBoundingBox(), box = TouchArea(view->getCategoryButton(c));
    const Vec2 beside(picture.midX(), (box.minY() + picture.minY()) / 2);
    ASSERT_FALSE(picture.containsPoint(beside));
    gametest::Tap(beside);
    EXPECT_EQ(view->getCategory(), c);
    Driver::advance(0.5);
  }
}

}  // namespace
}  // namespace gift
