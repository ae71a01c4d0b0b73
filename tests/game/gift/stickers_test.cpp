// Stickers under the fingers: one finger drags inside the area, two turn and resize within the
// limits, which sticker a touch picks, and how a gesture ends.
#include "gift_fixture.h"

#include <cmath>

namespace gift {
namespace {

class Stickers : public GiftTest {
 protected:
  void SetUp() override {
    GiftTest::SetUp();
    sticker = AddSticker(1);
    ASSERT_NE(sticker, nullptr);
    sticker->setPosition(400, 700);   // whole points keep the finger arithmetic exact
    Driver::advance(2);               // the prompt and any praise are over
  }
  // Finger 0 on the sticker, then finger 1 `gap` to its left; finger 0 then moves around finger 1.
  void TwoFingersDown(float gap) {
    pivot = World(sticker) - Vec2(gap / 2, 0);
    const Vec2 first = pivot + Vec2(gap, 0);
    Driver::down(first.x, first.y, 0);
    Driver::step();
    Driver::down(pivot.x, pivot.y, 1);
    Driver::step();
  }
  // Finger 0 to `gap` from finger 1, on the line at `degrees` from the vertical (90: level).
  void TwoFingersTo(float gap, float degrees) {
    const float r = degrees * float(M_PI) / 180;
    const Vec2 p = pivot + Vec2(std::sin(r) * gap, std::cos(r) * gap);
    Driver::move(p.x, p.y, 0);
    Driver::step();
  }
  eng::Sprite* sticker = nullptr;
  Vec2 pivot;
};

TEST_F(Stickers, OneFingerDragsInsideTheAreaOnly) {
  const eng::Rect area = view->getStickerArea();
  const Vec2 inside(area.origin.x + 30, area.origin.y + 40);
  const Vec2 outside(area.origin.x - 80, area.origin.y + 40);
  gametest::DragPath({World(sticker), inside, outside});
  EXPECT_LT(sticker->getPosition().distance(Vec2(area.origin.x + 5, area.origin.y + 40)), 8)
      << "stays at the last point inside";
  EXPECT_EQ(view->getSelectedSticker(), 0);
  EXPECT_EQ(view->getFingerCount(), 0u);
}

TEST_F(Stickers, TwoFingersTurnFromTheSecondMoveAndScaleWithinTheLimits) {
  const int before = sticker->getTag();
  TwoFingersDown(80);
  ASSERT_EQ(view->getSelectedSticker(), before);
  TwoFingersTo(80, 110);
  EXPECT_FLOAT_EQ(sticker->getRotation(), 0) << "the first move only records the angle";
  EXPECT_TRUE(view->isRotating());
  TwoFingersTo(80, 140);
  EXPECT_NEAR(sticker->getRotation(), 30, 0.5);

  // Each move scales by the change of the gap, unless that would leave the limits (0.8, 1.5).
  struct Step {
    float gap;
    float expected;
  };
  const Step steps[] = {{96, 1.2f}, {144, 1.2f}, {80, 1.2f}, {88, 1.32f}, {48, 1.32f}, {52, 1.43f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.gap);
    TwoFingersTo(s.gap, 140);
    EXPECT_NEAR(sticker->getScaleX(), s.expected, 0.01);
    EXPECT_FLOAT_EQ(sticker->getScaleX(), sticker->getScaleY());
  }

  // Lifting either finger ends the gesture; the one left does not drag.
  const Vec2 p = sticker->getPosition();
  Driver::up(pivot.x, pivot.y, 1);
  Driver::step();
  EXPECT_EQ(view->getSelectedSticker(), 0);
  EXPECT_FALSE(view->isRotating());
  EXPECT_NE(sticker->getTag(), before) << "handled last, tested first next time";
  Driver::move(pivot.x + 20, pivot.y + 20, 0);
  Driver::step();
  EXPECT_EQ(sticker->getPosition(), p);
  Driver::up(pivot.x + 20, pivot.y + 20, 0);
  Driver::step();
  EXPECT_EQ(view->getFingerCount(), 0u);
}

TEST_F(Stickers, ExactLimitsAreNeverReached) {
  TwoFingersDown(80);
  TwoFingersTo(64, 90);   // 0.8: the lower limit itself
  EXPECT_FLOAT_EQ(sticker->getScaleX(), 1);
  TwoFingersTo(96, 90);   // 1.5: the upper limit itself
  EXPECT_FLOAT_EQ(sticker->getScaleX(), 1);
}

TEST_F(Stickers, ASecondFingerNeverPicksAndTheLastHandledIsPickedFirst) {
  eng::Sprite* second = AddSticker(2);   // lands on the same spot, over the first
  ASSERT_NE(second, nullptr);
  Driver::advance(1);
  const Vec2 spot = World(sticker);

  // A finger away from the stickers, then a second one on them: nothing is selected.
  Driver::down(100, 950, 0);
  Driver::step();
  Driver::down(spot.x, spot.y, 1);
  Driver::step();
  EXPECT_EQ(view->getSelectedSticker(), 0);
  Driver::up(spot.x, spot.y, 1);
  Driver::up(100, 950, 0);
  Driver::step();

  // The one created last is on top and picked.
  Driver::down(spot.x, spot.y, 0);
  Driver::step();
  EXPECT_EQ(view->getSelectedSticker(), second->getTag());
  Driver::up(spot.x, spot.y, 0);
  Driver::step();

  // Drag the first one out from under and back: now it is picked first.
  sticker->setPosition(spot + Vec2(60, 0));
  gametest::Drag(World(sticker), spot, 4);
  EXPECT_GT(sticker->getTag(), second->getTag());
  Driver::down(spot.x, spot.y, 0);
  Driver::step();
  EXPECT_EQ(view->getSelectedSticker(), sticker->getTag());
  Driver::up(spot.x, spot.y, 0);
  Driver::step();
}

TEST_F(Stickers, ARemovedStickerUnderAFingerIsForgotten) {
  const Vec2 spot = World(sticker);
  Driver::down(spot.x, spot.y, 0);
  Driver::step();
  ASSERT_NE(view->getSelectedSticker(), 0);
  view->DeleteAction(nullptr);
  view->StickerCloseAction(view->getStickerCloseButton(sticker));
  EXPECT_EQ(view->getStickerCount(), 0);
  Driver::move(spot.x + 10, spot.y, 0);
  Driver::step();
  Driver::up(spot.x + 10, spot.y, 0);
  Driver::step();
  EXPECT_EQ(view->getSelectedSticker(), 0);
  EXPECT_EQ(view->getFingerCount(), 0u);
}

}  // namespace
}  // namespace gift
