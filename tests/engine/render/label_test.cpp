// Labels: shaped text in every script the stories use, font lookup, box and alignment, sizes.
#include <filesystem>

#include "engine/label.h"
#include "render_test_util.h"

using namespace eng;
using namespace rt;

namespace {

struct Ink {
  int pixels = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Ink inkOf(Label* l) {
  Ink k;
  Texture2D* t = l->getTexture();
  if (!t || !t->getImage()) return k;
  const Image* img = t->getImage();
  for (int y = 0; y < img->height(); ++y)
    for (int x = 0; x < img->width(); ++x)
      if (img->pixel(x, y).a > 64) {
        ++k.pixels;
        k.minX = std::min(k.minX, x); k.maxX = std::max(k.maxX, x);
        k.minY = std::min(k.minY, y); k.maxY = std::max(k.maxY, y);
      }
  return k;
}

class LabelTest : public ::testing::Test {
 protected:
  void TearDown() override { AutoreleasePool::drain(); }
  ScratchDir dir;
};

}  // namespace

TEST_F(LabelTest, EveryStoryScriptRendersShapedGlyphs) {
  // (short, longer) texts of one script: both inked, the longer one wider.
  struct Case { const char* script; const char* shorter; const char* longer; };
  const Case cases[] = {
      {"Latin", "Hello", "Hello little fairy"},
      {"Cyrillic", "Привет", "Привет маленькая фея"},
      {"Arabic", "مرحبا", "مرحبا بالعالم"},
      {"Devanagari", "नमस्ते", "नमस्ते दुनिया"},
      {"Chinese", "你好", "你好世界"},
      {"Japanese", "こんにちは", "こんにちは世界"},
      {"Korean", "안녕", "안녕하세요"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Label* s = Label::create(c.shorter, "cambriaz.ttf", 40);
    Label* l = Label::create(c.longer, "cambriaz.ttf", 40);
    EXPECT_GT(inkOf(s).pixels, 50);
    EXPECT_GT(inkOf(l).pixels, inkOf(s).pixels);
    EXPECT_GT(s->getRenderedWidth(), 20);
    EXPECT_GT(l->getRenderedWidth(), s->getRenderedWidth());
    EXPECT_EQ(l->getContentSize().width, l->getRenderedWidth());
  }
  // Han glyphs are all one em wide: twice the characters, twice the width.
  EXPECT_FLOAT_EQ(Label::create("你好世界", "", 40)->getRenderedWidth(),
                  2 * Label::create("你好", "", 40)->getRenderedWidth());
}

TEST_F(LabelTest, ArabicJoinsAndHindiFormsConjuncts) {
  auto w = [](const char* s) { return Label::create(s, "", 40)->getRenderedWidth(); };
  // Joined (initial / medial / final) forms of beh are narrower than four isolated ones.
  EXPECT_LT(w("بببب"), 4 * w("ب") - 10);
  // ka + virama + ssa becomes one conjunct, narrower than its letters side by side.
  EXPECT_LT(w("क्ष"), w("क") + w("ष"));
}

TEST_F(LabelTest, GameFontFilesAreFoundFirstAndScriptsTheyLackFallBack) {
  const std::string serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  ASSERT_TRUE(std::filesystem::exists(serif));
  std::filesystem::copy_file(serif, dir.file("Cooper Std.ttf"));
  // The family name finds "Cooper Std.ttf"; the same text through the file name measures the same.
  float byFamily = Label::create("Treatment Board", "Cooper Std", 40)->getRenderedWidth();
  float byFile = Label::create("Treatment Board", "Cooper Std.ttf", 40)->getRenderedWidth();
  float system = Label::create("Treatment Board", "Unknown Font", 40)->getRenderedWidth();
  EXPECT_EQ(byFamily, byFile);
  EXPECT_NE(byFamily, system);
  // The asset font has no Han glyphs: the text still renders through the system font.
  EXPECT_GT(inkOf(Label::create("你好", "Cooper Std", 40)).pixels, 50);
}

TEST_F(LabelTest, BoxAlignmentAndWrapping) {
  const Size box(300, 120);
  struct Case { const char* name; TextHAlignment h; TextVAlignment v; bool left, top; };
  const Case cases[] = {
      {"left top", TextHAlignment::Left, TextVAlignment::Top, true, true},
      {"right bottom", TextHAlignment::Right, TextVAlignment::Bottom, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Label* l = Label::create("Tooth", "", 30, box, c.h, c.v);
    EXPECT_EQ(l->getContentSize(), box);
    Ink k = inkOf(l);
    ASSERT_GT(k.pixels, 0);
    if (c.left) EXPECT_LT(k.minX, 10); else EXPECT_GT(k.maxX, 290);
    if (c.top) EXPECT_LT(k.minY, 20); else EXPECT_GT(k.maxY, 100);
  }
  Label* centred = Label::create("Tooth", "", 30, box, TextHAlignment::Center, TextVAlignment::Center);
  Ink k = inkOf(centred);
  EXPECT_NEAR((k.minX + k.maxX) / 2.0, 150, 8);
  EXPECT_NEAR((k.minY + k.maxY) / 2.0, 60, 10);

  // A sentence wider than its box wraps onto more lines, staying inside the box's width.
  Label* one = Label::create("the fairy needs a clean tooth", "", 30);
  Label* wrapped = Label::create("the fairy needs a clean tooth", "", 30, Size(150, 0), TextHAlignment::Left);
  EXPECT_EQ(wrapped->getContentSize().width, 150);
  EXPECT_GT(wrapped->getContentSize().height, 2 * one->getContentSize().height);
  EXPECT_LE(inkOf(wrapped).maxX, 150);
}

TEST_F(LabelTest, ChangingTextSizeAndColourAtRunTime) {
  Label* l = Label::create("GOOD JOB", "Cooper Std", 40);
  float w40 = l->getRenderedWidth();
  // The game's shrink-to-fit: new size = int(size * target / rendered width).
  int size = int(40 * (w40 / 2) / w40);
  l->setFontSize(float(size));
  EXPECT_NEAR(l->getRenderedWidth(), w40 / 2, 4);
  EXPECT_EQ(l->getContentSize().width, l->getRenderedWidth());
  l->setString("GOOD JOB GOOD JOB");
  EXPECT_NEAR(l->getRenderedWidth(), w40, 8);
  l->setFontFillColor(Color3B(94, 50, 61));
  const Image* img = l->getTexture()->getImage();
  bool found = false;
  for (int y = 0; y < img->height() && !found; ++y)
    for (int x = 0; x < img->width() && !found; ++x)
      found = img->pixel(x, y) == Color4B(94, 50, 61, 255);
  EXPECT_TRUE(found);
  l->setString("");
  EXPECT_EQ(l->getContentSize(), Size(0, 0));
  EXPECT_EQ(l->getRenderedWidth(), 0);
  Label* boxed = Label::create("", "", 30, Size(100, 50), TextHAlignment::Left);
  EXPECT_EQ(boxed->getContentSize(), Size(100, 50));
}
