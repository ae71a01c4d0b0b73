// Picture cutting on a real off-screen GL context: ink inside the mask only, the picture lined up
// under the mask as both sit in their parent, and both sprites left drawing as before.
#include "Toolkit/MaskedSprite.h"
#include "engine/node.h"
#include "engine/sprite.h"
// The render tests' GL fixture and picture helpers.
#include "../../engine/render/render_test_util.h"

using namespace eng;
using namespace rt;

namespace {

class MaskedSpriteGL : public GLTest {
 protected:
  ScratchDir dir;
};

// A 24 x 20 mask: an opaque disc, a half-transparent ring around it, clear corners.
uint8_t MaskAlpha(int x, int y) {
  const float dx = float(x) + 0.5f - 12, dy = float(y) + 0.5f - 10, d2 = dx * dx + dy * dy;
  return uint8_t(d2 < 36 ? 255 : d2 < 81 ? 128 : 0);
}
// The picture: every pixel tells where it is.
Color4B Pic(int x, int y) { return Color4B(uint8_t(x * 4), uint8_t(y * 4), 200, 255); }

}  // namespace

TEST_F(MaskedSpriteGL, CutsThePictureUnderTheMaskToItsAlpha) {
  dir.writePNG("mask.png", 24, 20, [](int x, int y) { return Color4B(90, 10, 10, MaskAlpha(x, y)); });
  dir.writePNG("pic.png", 60, 60, Pic);
  // Picture pixel = mask pixel + shift; a mask between pixels still takes whole picture pixels.
  struct Case { const char* name; Vec2 maskAt; float dx, dy; int shiftX, shiftY; };
  const Case cases[] = {
      {"no offset", {25, 35}, 0, 0, 0, 0},
      {"offset: the picture slides left and up under the mask", {25, 35}, 5, 3, 5, 3},
      {"mask between pixels: copied, not blurred", {25.4f, 35.4f}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Node> parent(Node::create());
    Sprite* picture = Sprite::create("pic.png");
    Sprite* mask = Sprite::create("mask.png");
    picture->setPosition(30, 30);          // covers (0, 0) ... (60, 60) of the parent
    mask->setPosition(c.maskAt);           // covers (13, 25) ... (37, 45)
    parent->addChild(picture);
    parent->addChild(mask, -1);
    RefPtr<Sprite> cut(maskedSpriteWithSprite(picture, mask, c.dx, c.dy));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->getContentSize().width, 24);
    EXPECT_EQ(cut->getContentSize().height, 20);
    EXPECT_EQ(cut->getPosition(), c.maskAt);

    // Shown with its top-left at the screen's top-left, screen pixel (x, y) is mask pixel (x, y).
    cut->setAnchorPoint(Vec2(0, 1));
    cut->setPosition(0, float(H));
    RefPtr<Image> screen = shoot(cut.get(), Color4F(0, 0, 0, 0));
    ASSERT_TRUE(screen);
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 24; ++x) {
        const Color4B got = screen->pixel(x, y);
        const uint8_t a = MaskAlpha(x, y);
        // Mask pixel (x, y) sits at parent point (13 + x, 45 - y), picture pixel (13 + x, 15 + y).
        const Color4B want = Pic(13 + x + c.shiftX, 15 + y + c.shiftY);
        if (a == 0 && got.a != 0) ++wrong;                              // nothing outside the mask
        if (a == 255 && !near(got, want, 2)) ++wrong;                  // the picture inside
        if (a == 128 && !near(got, Color4B(want.r, want.g, want.b, 128), 2)) ++wrong;   // soft edges stay soft
      }
    EXPECT_EQ(wrong, 0);
    // Nothing beyond the cut's own size.
    EXPECT_EQ(screen->pixel(30, 5).a, 0);
    EXPECT_EQ(screen->pixel(5, 30).a, 0);

    // Both sprites are back as they were and still draw normally in their parent.
    EXPECT_EQ(picture->getPosition(), Vec2(30, 30));
    EXPECT_EQ(mask->getPosition(), c.maskAt);
    EXPECT_EQ(picture->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(mask->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_FALSE(mask->getTexture()->isAliased());
  }
}

TEST_F(MaskedSpriteGL, MissingSpritesGiveAnEmptySpriteAndALogLine) {
  LogCapture logs;
  dir.writePNG("mask.png", 4, 4, [](int, int) { return WHITE; });
  RefPtr<Sprite> mask(Sprite::create("mask.png"));
  RefPtr<Sprite> a(maskedSpriteWithSprite(nullptr, mask.get(), 0, 0));
  RefPtr<Sprite> b(maskedSpriteWithSprite(mask.get(), nullptr, 0, 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getContentSize().width, 0);
  EXPECT_EQ(b->getContentSize().width, 0);
  EXPECT_EQ(logs.countContaining("maskedSpriteWithSprite"), 2u);
}
