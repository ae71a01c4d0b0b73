// Pixels through the real GL path on an off-screen context: placement, tint and opacity, blend
// functions, render textures and masking, batching, screenshots.
#include <functional>

#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "render_test_util.h"

using namespace eng;
using namespace rt;

namespace {

// Turns a premultiplied colour into the straight-alpha form that images read back from a target
// use. (128, 0, 64, 192) becomes (170, 0, 85, 192). Alpha 0 holds no colour and would divide by
// zero, so it gives transparent black.
Color4B unpremultiplied(int r, int g, int b, int a) {
  if (a == 0) return Color4B(0, 0, 0, 0);
  // Adding a / 2 rounds to the nearest step, and the cap keeps a channel slightly above its alpha
  // from wrapping in uint8_t.
  auto u = [a](int c) { return uint8_t(std::min(255, (c * 255 + a / 2) / a)); };
  return Color4B(u(r), u(g), u(b), uint8_t(a));
}

class RenderGL : public GLTest {
 protected:
  ScratchDir dir;
};

}  // namespace

TEST_F(RenderGL, SpritePlacementAnchorScaleRotationAndFlip) {
  // As the first case shows, the picture is red top left, green top right, blue bottom left and
  // white bottom right, so a turn or a mirror image changes which colour a sample meets.
  dir.writePNG("q.png", 8, 8, quadrant);
  // Node positions count y up from the bottom, samples count it down from the top. With anchor
  // (0,0), position (10,10) and scale 2, the 8 x 8 picture covers x 10 to 26 and GL y 10 to 26,
  // which is image rows 38 to 53; hence red at (14,42) and black at (14,37).
  struct Sample { int x, y; Color4B c; };   // image coordinates, top-left origin
  struct Case {
    const char* name;
    std::function<void(Sprite*)> setup;
    std::vector<Sample> expect;
  };
  // The black samples lie just outside the picture and pin its edges. With scale 4 by 0.5 it is 32
  // x 4 pixels, covering rows 30 to 33 only, so rows 31 and 32 fall on either side of its middle.
  const Case cases[] = {
      {"centre anchor", [](Sprite* s) { s->setPosition(32, 32); },
       {{30, 30, RED}, {34, 30, GREEN}, {30, 34, BLUE}, {34, 34, WHITE}, {26, 26, BLACK}, {37, 37, BLACK}}},
      {"anchor (0,0), scale 2", [](Sprite* s) { s->setAnchorPoint(Vec2(0, 0)); s->setPosition(10, 10); s->setScale(2); },
       {{14, 42, RED}, {22, 42, GREEN}, {14, 50, BLUE}, {22, 50, WHITE}, {9, 50, BLACK}, {27, 42, BLACK}, {14, 37, BLACK}}},
      {"anchor (1,1)", [](Sprite* s) { s->setAnchorPoint(Vec2(1, 1)); s->setPosition(64, 64); },
       {{58, 2, RED}, {62, 2, GREEN}, {58, 6, BLUE}, {62, 6, WHITE}, {54, 2, BLACK}, {58, 10, BLACK}}},
      {"non-uniform scale", [](Sprite* s) { s->setPosition(32, 32); s->setScaleX(4); s->setScaleY(0.5f); },
       {{20, 31, RED}, {44, 31, GREEN}, {20, 32, BLUE}, {44, 32, WHITE}, {32, 27, BLACK}}},
      {"rotation 90 clockwise", [](Sprite* s) { s->setPosition(32, 32); s->setRotation(90); },
       {{34, 30, RED}, {34, 34, GREEN}, {30, 34, WHITE}, {30, 30, BLUE}}},
      {"flip x", [](Sprite* s) { s->setPosition(32, 32); s->setFlipX(true); },
       {{30, 30, GREEN}, {34, 30, RED}, {30, 34, WHITE}, {34, 34, BLUE}}},
      {"flip y", [](Sprite* s) { s->setPosition(32, 32); s->setFlipY(true); },
       {{30, 30, BLUE}, {34, 30, WHITE}, {30, 34, RED}, {34, 34, GREEN}}},
      {"texture rect (the green quarter)", [](Sprite* s) { s->setTextureRect(Rect(4, 0, 4, 4)); s->setPosition(32, 32); },
       {{31, 31, GREEN}, {33, 33, GREEN}, {29, 31, BLACK}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sprite for each case, so no transform carries over from the one before.
    RefPtr<Sprite> s(Sprite::create("q.png"));
    c.setup(s.get());
    RefPtr<Image> img = shoot(s.get());
    ASSERT_TRUE(img);
    for (const auto& e : c.expect)
      EXPECT_TRUE(near(img->pixel(e.x, e.y), e.c, 3)) << "at " << e.x << "," << e.y << " got " << str(img->pixel(e.x, e.y));
  }
}

TEST_F(RenderGL, TintAndOpacity) {
  dir.writePNG("white.png", 8, 8, [](int, int) { return WHITE; });
  // The expected colour is tint times opacity times parent opacity, drawn over opaque black: green
  // at parent opacity 64 gives (0, 64, 0). Alpha stays 255 because the background is opaque.
  struct Case { const char* name; Color3B tint; uint8_t opacity; uint8_t parentOpacity; Color4B expect; };
  const Case cases[] = {
      {"plain", Color3B(255, 255, 255), 255, 255, WHITE},
      {"tint", Color3B(255, 128, 0), 255, 255, Color4B(255, 128, 0, 255)},
      {"half opacity over black", Color3B(255, 255, 255), 128, 255, Color4B(128, 128, 128, 255)},
      {"tint and opacity", Color3B(255, 0, 0), 128, 255, Color4B(128, 0, 0, 255)},
      {"parent opacity passed on", Color3B(0, 255, 0), 255, 64, Color4B(0, 64, 0, 255)},
      {"transparent", Color3B(255, 255, 255), 0, 255, BLACK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Node> parent(Node::create());
    parent->setOpacity(c.parentOpacity);
    Sprite* s = Sprite::create("white.png");
    s->setAnchorPoint(Vec2(0, 0));
    // 8 pixels times 8 fill the 64 x 64 canvas, so the sampled pixel is well inside the sprite.
    s->setScale(8);
    s->setColor(c.tint);
    s->setOpacity(c.opacity);
    parent->addChild(s);
    RefPtr<Image> img = shoot(parent.get());
    EXPECT_TRUE(near(img->pixel(20, 20), c.expect, 2)) << str(img->pixel(20, 20));
  }
}

TEST_F(RenderGL, EachBlendFunctionOnATarget) {
  // Destination: premultiplied (0, 0, 128, 128). Sources: opaque red and half-transparent red.
  dir.writePNG("red.png", 4, 4, [](int, int) { return RED; });
  // The file holds straight alpha; by the time it is blended the colour is premultiplied to (128,
  // 0, 0, 128), which the (one, zero) case reads back.
  dir.writePNG("halfred.png", 4, 4, [](int, int) { return Color4B(255, 0, 0, 128); });
  struct Case { const char* name; const char* file; BlendFunc blend; Color4B expect; };
  // Each result is source times the first factor plus target times the second. Blending over gives
  // red 128, blue 128 * 127 / 255 = 64 and alpha 128 + 64 = 192. Erasing keeps only the target's
  // share, (0, 0, 64, 64).
  const Case cases[] = {
      {"(one, zero) copies the source", "halfred.png", {BF_ONE, BF_ZERO}, unpremultiplied(128, 0, 0, 128)},
      {"(dst alpha, zero) keeps the source where the target is opaque", "red.png", {BF_DST_ALPHA, BF_ZERO},
       unpremultiplied(128, 0, 0, 128)},
      {"(one, one - src alpha) blends over", "halfred.png", {BF_ONE, BF_ONE_MINUS_SRC_ALPHA},
       unpremultiplied(128, 0, 64, 192)},
      {"(zero, one - src alpha) erases", "halfred.png", {BF_ZERO, BF_ONE_MINUS_SRC_ALPHA},
       unpremultiplied(0, 0, 64, 64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Blending depends on what the target already holds, so each case starts from its own freshly
    // cleared one.
    RefPtr<RenderTexture> target(RenderTexture::create(8, 8));
    Sprite* s = Sprite::create(c.file);
    s->setAnchorPoint(Vec2(0, 0));
    s->setScale(2);
    s->setBlendFunc(c.blend);
    // The clear colour is taken as premultiplied: blue 0.5 with alpha 0.5 is full blue at half
    // opacity.
    target->beginWithClear(0, 0, 0.5f, 0.5f);
    target->visitNode(s);
    target->end();
    RefPtr<Image> img(target->newImage());
    ASSERT_TRUE(img);
    EXPECT_TRUE(near(img->pixel(3, 3), c.expect, 3)) << str(img->pixel(3, 3)) << " want " << str(c.expect);
  }
}

// The picture-cutting recipe: mask drawn with (one, zero), then the picture with (dst alpha, zero).
TEST_F(RenderGL, PictureCutToAMaskKeepsExactlyTheMasksShape) {
  const int mw = 32, mh = 32, pw = 48, ph = 48;
  auto maskAlpha = [](int x, int y) {
    // Distances run from pixel centres to the middle of the mask: opaque within radius 10,
    // half-transparent out to 13, clear beyond. The lone opaque pixel at (30, 1) makes the shape
    // asymmetric, so a flipped or shifted result is noticed.
    float dx = float(x) + 0.5f - 16, dy = float(y) + 0.5f - 16, d2 = dx * dx + dy * dy;
    return uint8_t(d2 < 100 ? 255 : d2 < 169 ? 128 : (x == 30 && y == 1) ? 255 : 0);
  };
  // The mask's own colour must not survive: where the picture is drawn, it takes over the colour
  // and uses only the alpha.
  dir.writePNG("mask.png", mw, mh, [&](int x, int y) { return Color4B(10, 20, 30, maskAlpha(x, y)); });
  // Red and green encode the position without wrapping (47 * 5 = 235), so a sample shows which
  // picture pixel it came from.
  auto pic = [](int x, int y) { return Color4B(uint8_t(x * 5), uint8_t(y * 5), 200, 255); };
  dir.writePNG("pic.png", pw, ph, pic);

  RefPtr<Sprite> mask(Sprite::create("mask.png"));
  RefPtr<Sprite> picture(Sprite::create("pic.png"));
  mask->setPosition(mw / 2.f, mh / 2.f);
  // The 48 x 48 picture is centred on the 32 x 32 target and overhangs it by 8 on each side, so
  // target pixel (x, y) shows picture pixel (x + 8, y + 8).
  picture->setPosition(pw / 2.f - 8, ph / 2.f - 8);
  mask->setBlendFunc(BlendFunc{BF_ONE, BF_ZERO});
  // Nearest-pixel sampling keeps the mask's alpha steps sharp; smoothing could mix neighbouring
  // values at the edge.
  mask->getTexture()->setAliasTexParameters();
  picture->setBlendFunc(BlendFunc{BF_DST_ALPHA, BF_ZERO});
  RefPtr<RenderTexture> target(RenderTexture::create(mw, mh));
  // No clear is needed: the mask covers the whole target and (one, zero) replaces whatever was
  // there.
  target->begin();
  // The mask has to come first, because the picture is multiplied by the alpha it leaves behind.
  // In the other order the mask would overwrite the picture.
  target->visitNode(mask.get());
  target->visitNode(picture.get());
  target->end();
  RefPtr<Image> out(target->newImage());
  ASSERT_TRUE(out);
  int wrong = 0;
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x) {
      Color4B got = out->pixel(x, y);
      uint8_t a = maskAlpha(x, y);
      if (std::abs(got.a - a) > 1) ++wrong;
      // Colour is compared only where the mask is opaque. At alpha 128 premultiplying loses
      // precision, and at 0 there is no colour left to compare.
      if (a == 255 && !near(got, pic(x + 8, y + 8), 1)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);

  // Shown through a sprite of the target's texture (flipped the right way) it looks the same.
  RefPtr<Sprite> cut(Sprite::createWithTexture(target->getTexture()));
  cut->setFlipY(true);
  cut->setAnchorPoint(Vec2(0, 0));
  // Puts the 32 high sprite at the top left of the screen, so target and screen pixels have the
  // same coordinates.
  cut->setPosition(0, float(H - mh));
  RefPtr<Image> screen = shoot(cut.get());
  EXPECT_TRUE(near(screen->pixel(16, 16), pic(24, 24), 2)) << str(screen->pixel(16, 16));
  EXPECT_TRUE(near(screen->pixel(30, 1), pic(38, 9), 2)) << str(screen->pixel(30, 1));
  // A half turn would bring the lone mask pixel here, since 31 - 30 = 1 and 31 - 1 = 30.
  EXPECT_TRUE(near(screen->pixel(1, 30), BLACK, 1));
}

TEST_F(RenderGL, RenderTextureSavesPNGsThatReloadPixelForPixel) {
  dir.writePNG("q.png", 8, 8, [](int x, int y) { return Color4B(uint8_t(x * 30), uint8_t(y * 30), 90, uint8_t(x < 4 ? 255 : 100)); });
  RefPtr<RenderTexture> target(RenderTexture::create(16, 12));
  Sprite* s = Sprite::create("q.png");
  // Centred on (6, 6) in a target 12 high, the picture spans x 2 to 9 and image rows 2 to 9, so
  // pixel (2, 2) is its top-left corner.
  s->setPosition(6, 6);
  target->beginWithClear(0, 0, 0, 0);
  target->visitNode(s);
  target->end();
  RefPtr<Image> shown(target->newImage());
  ASSERT_TRUE(shown);
  EXPECT_TRUE(near(shown->pixel(2, 2), Color4B(0, 0, 90, 255), 2)) << str(shown->pixel(2, 2));   // top-left of the picture
  ASSERT_TRUE(target->saveToFile("Image_Save.png"));
  // Passing false drops the alpha; the loop below expects 255 even where the target was
  // transparent.
  ASSERT_TRUE(target->saveToFile("rgb.png", false));
  RefPtr<Image> back(Image::createFromFile(FileUtils::get().getWritablePath() + "Image_Save.png"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 16);
  EXPECT_EQ(back->height(), 12);
  // Compared without a tolerance, since PNG is lossless.
  EXPECT_EQ(back->pixels(), shown->pixels());
  RefPtr<Image> rgb(Image::createFromFile(FileUtils::get().getWritablePath() + "rgb.png"));
  ASSERT_TRUE(rgb);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(rgb->pixel(x, y).a, 255);
  // The saved picture made into a texture again shows the same colours.
  RefPtr<Sprite> again(Sprite::createWithTexture(Texture2D::createWithImage(back.get())));
  again->setAnchorPoint(Vec2(0, 1));
  again->setPosition(0, 64);
  RefPtr<Image> screen = shoot(again.get());
  EXPECT_TRUE(near(screen->pixel(2, 2), Color4B(0, 0, 90, 255), 2)) << str(screen->pixel(2, 2));
}

TEST_F(RenderGL, APopupPhotographingItselfDoesNotDrawItsOwnTarget) {
  dir.writePNG("white.png", 4, 4, [](int, int) { return WHITE; });
  RefPtr<Node> popup(Node::create());
  Sprite* s = Sprite::create("white.png");
  s->setPosition(10, 10);
  popup->addChild(s);
  // The popup owns this target and is drawn into it, so the visit meets the very texture being
  // written and has to pass over it.
  RenderTexture* target = RenderTexture::create(W, H);
  target->setPosition(W / 2.f, H / 2.f);
  popup->addChild(target);
  target->beginWithClear(0, 0, 0, 0);
  target->visitNode(popup.get());
  target->end();
  RefPtr<Image> img(target->newImage());
  // GL y 10 is image row 63 - 10 = 53 on the 64 high canvas.
  EXPECT_TRUE(near(img->pixel(10, 53), WHITE, 2)) << str(img->pixel(10, 53));
  EXPECT_EQ(img->pixel(40, 40).a, 0);
}

TEST_F(RenderGL, ConsecutiveSpritesWithOneTextureAndBlendShareADrawCall) {
  dir.writePNG("a.png", 4, 4, quadrant);
  // Same pixels as a.png but another file, so it is the change of texture, not of content, that
  // breaks a batch.
  dir.writePNG("b.png", 4, 4, quadrant);
  // Draw calls count the runs of neighbours that share texture and blend: 50 when they alternate,
  // 2 for 25 of one followed by 25 of the other.
  struct Case { const char* name; std::function<void(int, Sprite*&)> make; unsigned drawCalls; };
  const Case cases[] = {
      {"one texture", [](int, Sprite*& s) { s = Sprite::create("a.png"); }, 1},
      {"alternating textures", [](int i, Sprite*& s) { s = Sprite::create(i % 2 ? "a.png" : "b.png"); }, 50},
      {"alternating blend", [](int i, Sprite*& s) {
         s = Sprite::create("a.png");
         if (i % 2) s->setBlendFunc(BlendFunc::ADDITIVE);
       }, 50},
      {"two runs", [](int i, Sprite*& s) { s = Sprite::create(i < 25 ? "a.png" : "b.png"); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Node> root(Node::create());
    for (int i = 0; i < 50; ++i) {
      Sprite* s = nullptr;
      c.make(i, s);
      s->setPosition(float(i), float(i));
      root->addChild(s);
    }
    shoot(root.get());
    EXPECT_EQ(renderer->stats().drawCalls, c.drawCalls);
    // The quad count is independent of batching and shows that no sprite was dropped to reach the
    // lower number of draw calls.
    EXPECT_EQ(renderer->stats().quads, 50u);
  }
}

TEST_F(RenderGL, ScreenshotsAreTheRightWayUp) {
  dir.writePNG("white.png", 4, 4, [](int, int) { return WHITE; });
  RefPtr<Sprite> s(Sprite::create("white.png"));
  s->setAnchorPoint(Vec2(0, 1));
  s->setPosition(0, 64);   // top left of the design canvas
  RefPtr<Image> img = shoot(s.get());
  ASSERT_EQ(img->width(), W);
  ASSERT_EQ(img->height(), H);
  EXPECT_TRUE(near(img->pixel(1, 1), WHITE));
  // In an upside-down screenshot the white square would be here, in the bottom rows, and (1, 1)
  // would be black.
  EXPECT_TRUE(near(img->pixel(1, 62), BLACK));
}

TEST_F(RenderGL, DesignCanvasIsStretchedToTheFrame) {
  // ExactFit scales the axes separately: 64 / 32 = 2 for x and 64 / 16 = 4 for y.
  Director::get().setDesignResolutionSize(32, 16, ResolutionPolicy::ExactFit);
  dir.writePNG("white.png", 4, 4, [](int, int) { return WHITE; });
  RefPtr<Sprite> s(Sprite::create("white.png"));
  s->setAnchorPoint(Vec2(0, 0));
  s->setScale(2, 2);   // design (0,0)-(8,8): an eighth of x and half of y in pixels... 16 x 32
  RefPtr<Image> img = shoot(s.get());
  // The sprite covers pixel columns 0 to 15 and, standing on the bottom edge, rows 32 to 63. The
  // next two samples lie just right of it and just above it.
  EXPECT_TRUE(near(img->pixel(14, 40), WHITE));
  EXPECT_TRUE(near(img->pixel(17, 40), BLACK));
  EXPECT_TRUE(near(img->pixel(14, 30), BLACK));
}

TEST_F(RenderGL, DrawNodeSegmentsAndBarProgress) {
  RefPtr<DrawNode> d(DrawNode::create());
  // The 3 acts as a radius: the cap reaches x 53, so pixel 52 is yellow and 55 is black, and row
  // 26 is more than 3 above the line.
  d->drawSegment(Vec2(10, 32), Vec2(50, 32), 3, Color4F(1, 1, 0, 1));
  EXPECT_EQ(d->segmentCount(), 1u);
  RefPtr<Image> img = shoot(d.get());
  EXPECT_TRUE(near(img->pixel(30, 31), Color4B(255, 255, 0, 255)));
  EXPECT_TRUE(near(img->pixel(52, 31), Color4B(255, 255, 0, 255)));   // round cap
  EXPECT_TRUE(near(img->pixel(30, 26), BLACK));
  EXPECT_TRUE(near(img->pixel(55, 31), BLACK));

  // A bottom-up gauge at 50 % shows the lower half of its picture.
  dir.writePNG("white.png", 8, 8, [](int, int) { return WHITE; });
  RefPtr<ProgressTimer> bar(ProgressTimer::create(Sprite::create("white.png")));
  bar->setType(ProgressType::Bar);
  // The midpoint fixes the bottom edge and the change rate lets only the height vary. Scaled to 32
  // x 32 around (32, 32), the picture spans rows 16 to 47, of which 50 % fills 32 to 47.
  bar->setMidpoint(Vec2(0.5f, 0));
  bar->setBarChangeRate(Vec2(0, 1));
  bar->setPercentage(50);
  bar->setScale(4);
  bar->setPosition(32, 32);
  img = shoot(bar.get());
  EXPECT_TRUE(near(img->pixel(32, 40), WHITE));
  EXPECT_TRUE(near(img->pixel(20, 46), WHITE));
  EXPECT_TRUE(near(img->pixel(32, 24), BLACK));
  bar->setPercentage(0);
  img = shoot(bar.get());
  EXPECT_TRUE(near(img->pixel(32, 40), BLACK));
}

TEST_F(RenderGL, LabelsDrawTheirTextInTheFillColour) {
  RefPtr<Label> l(Label::create("HHHH", "", 30));
  l->setFontFillColor(Color3B(255, 0, 0));
  l->setPosition(32, 32);
  RefPtr<Image> img = shoot(l.get());
  // Glyph shapes depend on the font, so the test counts strongly red pixels instead of looking at
  // fixed places. Soft edges mixed with the black background don't count.
  int red = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Color4B c = img->pixel(x, y);
      if (c.r > 200 && c.g < 30 && c.b < 30) ++red;
    }
  EXPECT_GT(red, 40);
}

TEST_F(RenderGL, TexturesComeBackAfterTheContextIsRemade) {
  dir.writePNG("q.png", 8, 8, quadrant);
  RefPtr<Sprite> s(Sprite::create("q.png"));
  s->setPosition(32, 32);
  // Draws once so the texture is in use in the old context before that context goes away.
  shoot(s.get());
  GLView::destroyCurrent();
  view = GLView::createOffscreen(W, H);
  ASSERT_NE(view, nullptr);
  // The renderer comes from the view, so the fixture's pointer must be fetched again after the
  // view is replaced.
  renderer = view->renderer();
  RefPtr<Image> img = shoot(s.get());
  EXPECT_TRUE(near(img->pixel(30, 30), RED, 3)) << str(img->pixel(30, 30));
}
