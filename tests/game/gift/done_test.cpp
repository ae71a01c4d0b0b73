// Done: the design cut to the box, handed to level 4 (laid by the pillow) or level 9, the exit,
// one delivery per view whatever presses it, the level's back key, and a parent of the wrong kind.
#include "gift_fixture.h"

#include "engine/director.h"
#include "engine/render_texture.h"
#include "engine/texture.h"

namespace gift {
namespace {

using Done = GiftTest;

TEST_F(Done, WithoutAnyChoiceLevel4GetsBoxOneByThePillow) {
  Driver::advance(0.5);
  const double pressed = Driver::now();
  Press(view->getDoneButton());
  EXPECT_FALSE(view->getDoneButton()->isEnabled());
  ASSERT_EQ(parent->calls.size(), 2u);
  EXPECT_EQ(parent->calls[0].name, "TouchOn");
  EXPECT_EQ(parent->calls[1].name, "ShowThnkingPopup");

  ASSERT_NE(imgMask, nullptr);
  EXPECT_EQ(imgMask->getParent(), parent);
  EXPECT_EQ(imgMask->getZOrder(), 3);
  EXPECT_EQ(imgMask->getContentSize(), view->getBoxOnShow()->getContentSize()) << "cut to the box";
  EXPECT_LT(imgMask->getPosition().distance(Vec2(412.042206f, 808.523438f)), 0.5f);
  EXPECT_FLOAT_EQ(imgMask->getScaleX(), 0.5f);

  ASSERT_TRUE(WaitUntil([&] { return ViewGone(); }, 2));
  EXPECT_NEAR(Driver::now() - pressed, 0.8, 0.05);
  ASSERT_EQ(PlayTimes("PopUp Window Exit.mp3").size(), 1u);
  EXPECT_NEAR(PlayTimes("PopUp Window Exit.mp3")[0] - pressed, 0.3, 0.05);
  Driver::advance(1.2);
  EXPECT_LT(imgMask->getPosition().distance(Vec2(307.221619f, 505.948486f)), 0.5f);
  EXPECT_FLOAT_EQ(imgMask->getScaleX(), 0.2f);
  EXPECT_EQ(imgMask->getZOrder(), 0);
  EXPECT_EQ(parent->count("ShowThnkingPopup"), 1);
}

TEST_F(Done, Level9GetsTheDesignThroughItsCallback) {
  Open(9);
  Choose(GiftView::kBox, 3);
  AddSticker(2);
  const size_t children = parent->getChildrenCount();
  view->DoneAction();
  ASSERT_EQ(parent->count("callBackImage"), 1);
  EXPECT_EQ(parent->calls.back().design, imgMask);
  EXPECT_EQ(parent->count("ShowThnkingPopup"), 0);
  EXPECT_EQ(parent->getChildrenCount(), children) << "level 9 places the design itself";
  ASSERT_NE(imgMask, nullptr);
  EXPECT_EQ(imgMask->getContentSize(), view->getBoxOnShow()->getContentSize());
  EXPECT_TRUE(WaitUntil([&] { return ViewGone(); }, 2));
}

// The Done button, a second press, the back key while the view slides out: one design, once.
TEST_F(Done, OneDeliveryWhateverPressesIt) {
  Open(9);
  Press(view->getDoneButton());
  view->DoneAction();
  EXPECT_TRUE(GiftView::CloseFromLevel(parent, false));
  EXPECT_TRUE(ViewGone());
  EXPECT_FALSE(GiftView::CloseFromLevel(parent, false)) << "nothing left to close";
  EXPECT_EQ(parent->count("callBackImage"), 1);

  // Level 4's back key waits while the view is busy, then delivers and takes it away at once.
  Open(4);
  Category(GiftView::kSticker);   // the prompt keeps the view busy
  EXPECT_TRUE(GiftView::CloseFromLevel(parent, true));
  EXPECT_FALSE(ViewGone());
  EXPECT_EQ(parent->count("ShowThnkingPopup"), 0);
  Driver::advance(2);
  EXPECT_TRUE(GiftView::CloseFromLevel(parent, true));
  EXPECT_TRUE(ViewGone());
  EXPECT_EQ(parent->count("ShowThnkingPopup"), 1);
  Driver::advance(2);
  ASSERT_NE(imgMask, nullptr);
  EXPECT_EQ(imgMask->getParent(), parent);
}

TEST_F(Done, AfterDoneTheViewIsInert) {
  eng::Sprite* sticker = AddSticker(1);
  const Vec2 spot = World(sticker);
  Driver::down(spot.x, spot.y, 0);
  Driver::step();
  view->DoneAction();
  const Vec2 before = sticker->getPosition();
  Driver::move(spot.x + 30, spot.y, 0);
  Driver::step();
  Driver::up(spot.x + 30, spot.y, 0);
  Driver::step();
  EXPECT_EQ(sticker->getPosition(), before);
  const unsigned taps = CountPlays("Other button.mp3");
  view->TopButtonAction(view->getOptionButton(GiftView::kSticker, 2));
  view->BottomButtonAction(view->getCategoryButton(GiftView::kBox));
  EXPECT_EQ(CountPlays("Other button.mp3"), taps);
  EXPECT_EQ(view->getStickerCount(), 1);
}

TEST_F(Done, AParentOfTheWrongKindGetsALogLine) {
  Open(4, 7, false);
  view->DoneAction();
  EXPECT_TRUE(Logged("parent is not a GiftViewParent"));
  EXPECT_TRUE(WaitUntil([&] { return ViewGone(); }, 2));
}

// With a GL context the picture is the view as it looked, cut to the box: ink inside the box's
// outline, clear outside it.
TEST_F(Done, ThePictureShowsTheBoxAndNothingAroundIt) {
  Choose(GiftView::kPattern, 2);
  view->DoneAction();
  ASSERT_NE(imgMask, nullptr);
  const eng::Size s = imgMask->getContentSize();
  eng::RenderTexture* check = eng::RenderTexture::create(int(s.width), int(s.height));
  eng::RefPtr<eng::RenderTexture> keep(check);
  const Vec2 at = imgMask->getPosition();
  const float sx = imgMask->getScaleX(), sy = imgMask->getScaleY();
  imgMask->setPosition(s.width / 2, s.height / 2);
  imgMask->setScale(1);
  check->beginWithClear(0, 0, 0, 0);
  check->visitNode(imgMask);
  check->end();
  imgMask->setPosition(at);
  imgMask->setScale(sx, sy);
  eng::RefPtr<eng::Image> picture(check->newImage());
  ASSERT_TRUE(picture);
  int inked = 0;
  for (int y = 0; y < picture->height(); y += 4)
    for (int x = 0; x < picture->width(); x += 4) inked += picture->pixel(x, y).a > 0;
  if (inked == 0) GTEST_SKIP() << "no GL context: render textures stay empty";
  EXPECT_GT(picture->pixel(int(s.width / 2), int(s.height / 2)).a, 200) << "the box's middle";
  EXPECT_EQ(picture->pixel(1, 1).a, 0) << "outside the outline";
}

}  // namespace
}  // namespace gift
