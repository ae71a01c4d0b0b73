// What the studio draws, in real pixels through GL: pencil ink lands in the canvas area only, the
// eraser gives the fill back, the trash clears every stroke, and the picture handed over is the
// studio as it showed inside the shape and clear outside it; the studio keeps it for next time.
#include "crown_fixture.h"

#include "engine/menu.h"

namespace crown {
namespace {

class PaintPixels : public StudioTest {
 protected:
  void Stroke(Vec2 from, Vec2 to) { gametest::Drag(from, to, 12); }
};

const Vec2 kOnStroke(375, 600), kOffStroke(375, 680);

TEST_F(PaintPixels, InkStaysInTheCanvasAreaAndThePictureIsTheStudioInsideTheShape) {
  TapTab(2);
  TapItem(2, 0);                        // red fill
  TapTab(3);
  TapItem(3, 1);                        // a pattern over it
  TapTab(5);
  Tool(3);                              // pencil 3
  Stroke(Vec2(250, 600), Vec2(500, 600));
  Stroke(Vec2(140, 300), Vec2(600, 300));   // below the canvas area
  eng::RefPtr<eng::Image> canvas = Canvas();
  ASSERT_TRUE(canvas);
  const eng::Color4B ink = At(canvas.get(), kOnStroke);
  EXPECT_TRUE(Near(ink, eng::Color4B(216, 74, 178, 255), 3)) << Str(ink);
  EXPECT_EQ(At(canvas.get(), kOffStroke).a, 0);
  for (float x = 140; x <= 600; x += 20) EXPECT_EQ(At(canvas.get(), Vec2(x, 300)).a, 0) << x;

  eng::RefPtr<eng::Image> shown = Screen();
  eng::Sprite* back = popup->getShapeBack(1);
  eng::RefPtr<eng::Image> mask = Pixels(back);
  const eng::Rect box = back->getBoundingBox();
  gametest::TapNode(popup->getDoneButton());
  ASSERT_EQ(parent->pictures.size(), 1u);
  const Delivery& d = parent->pictures[0];
  ASSERT_TRUE(d.pixels);
  ASSERT_EQ(d.pixels->width(), mask->width());
  int inside = 0, wrong = 0;
  for (int y = 0; y < mask->height(); ++y)
    for (int x = 0; x < mask->width(); ++x) {
      const uint8_t a = mask->pixel(x, y).a;
      const eng::Color4B got = d.pixels->pixel(x, y);
      if (a == 0) {
        wrong += got.a != 0;
        continue;
      }
      if (a < 250) continue;            // the soft rim
      ++inside;
      eng::Color4B want = At(shown.get(), Vec2(std::round(box.minX()) + float(x), std::round(box.maxY()) - 1 - float(y)));
      want.a = a;
      if (!Near(got, want, 3) && wrong++ < 5) ADD_FAILURE() << x << "," << y << " got " << Str(got) << " want " << Str(want);
    }
  EXPECT_GT(inside, 20000);
  EXPECT_EQ(wrong, 0);
  // The stroke is in the picture.
  const int sx = int(kOnStroke.x - std::round(box.minX())), sy = int(std::round(box.maxY()) - 1 - kOnStroke.y);
  EXPECT_NE(d.pixels->pixel(sx, sy), d.pixels->pixel(sx, sy + 40)) << "ink differs from the fill beside it";
}

TEST_F(PaintPixels, TheEraserGivesTheFillBackAndTheTrashClearsEveryStroke) {
  TapTab(2);
  TapItem(2, 3);                        // purple fill
  TapTab(5);
  const eng::Color4B before = At(Screen().get(), kOnStroke);
  Tool(1);
  Stroke(Vec2(250, 600), Vec2(500, 600));
  EXPECT_FALSE(Near(At(Screen().get(), kOnStroke), before, 10)) << "the pencil shows";
  Tool(Phase10_PaintPopUp::kEraserTool);
  Stroke(Vec2(250, 600), Vec2(500, 600));
  EXPECT_EQ(At(Canvas().get(), kOnStroke).a, 0);
  EXPECT_TRUE(Near(At(Screen().get(), kOnStroke), before, 2)) << "the fill is back";
  EXPECT_EQ(popup->getShapeBack(1)->getColor(), Phase10_PaintPopUp::ColourEntry(4)) << "the eraser leaves the fill";

  Tool(4);
  Stroke(Vec2(250, 550), Vec2(500, 650));
  Tool(0);
  Stroke(Vec2(300, 700), Vec2(300, 500));
  Tool(Phase10_PaintPopUp::kTrashTool);
  eng::RefPtr<eng::Image> canvas = Canvas();
  size_t inked = 0;
  for (size_t i = 3; i < canvas->pixels().size(); i += 4) inked += canvas->pixels()[i] != 0;
  EXPECT_EQ(inked, 0u);
}

TEST_F(PaintPixels, DrawingOutsideTheAreaOrWithAStickerHeldLeavesTheCanvasAlone) {
  TapTab(4);
  TapItem(4, 0);
  eng::Sprite* sticker = popup->getStickers().back();
  TapTab(5);
  const std::vector<uint8_t> blank = Canvas()->pixels();
  Stroke(Vec2(100, 950), Vec2(700, 950));             // above the canvas area
  Stroke(Vec2(50, 500), Vec2(110, 700));              // left of it
  const Vec2 s = sticker->getPosition();
  Stroke(s, s + Vec2(60, -60));                       // the finger holds the sticker
  EXPECT_EQ(sticker->getPosition(), s + Vec2(60, -60));
  EXPECT_TRUE(Canvas()->pixels() == blank);
}

TEST_F(PaintPixels, TheStudioParksAndKeepsItsPictureForTheNextVisit) {
  TapTab(5);
  Tool(2);
  Stroke(Vec2(250, 600), Vec2(500, 650));
  const std::vector<uint8_t> drawn = Canvas()->pixels();
  gametest::TapNode(popup->getDoneButton());
  EXPECT_FALSE(popup->isTouchEnabled());
  Driver::advance(0.35);
  EXPECT_EQ(popup->getPosition(), Phase10_PaintPopUp::kParked);
  popup->setPosition(0, 0);
  popup->touchOn();
  Driver::step();
  EXPECT_TRUE(Canvas()->pixels() == drawn);
  EXPECT_EQ(popup->getTab(), 5);
  Stroke(Vec2(250, 500), Vec2(500, 500));             // and it draws again
  EXPECT_FALSE(Canvas()->pixels() == drawn);
}

}  // namespace
}  // namespace crown
