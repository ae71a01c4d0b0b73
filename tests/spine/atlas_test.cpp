// Atlas reader: grammar variants, defaults, old and compact layouts, rotation, sequences, errors.
#include <fstream>
#include <sstream>

#include "spine_test_util.h"

using spine::Atlas;
using spine::AtlasRegion;
using spinetest::LogCapture;

namespace {

// Reference text in the old layout, with xy, size, orig and offset on separate lines. It opens
// with a blank line, which the reader must skip before the page name. The sizes and positions are
// all different numbers, so a mixed-up pair of fields cannot pass unnoticed.
const char* kOld =
    "\n"
    "page.png\n"
    "size: 200,100\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "head\n"
    "  rotate: false\n"
    "  xy: 10, 20\n"
    "  size: 30, 40\n"
    "  orig: 50, 60\n"
    "  offset: 5, 6\n"
    "  index: -1\n";

// Flat copy of a page's size and one region's numbers. It is filled by position, here and in the
// literal of the layout test, so the order of the fields matters.
struct Parsed {
  int pw, ph, x, y, w, h, ow, oh, ox, oy, deg, index;
};

// Reads the first region only. at(0) throws when there are no regions instead of reading past the
// end, and the numbers are copied, so the result may outlive the atlas.
Parsed fields(const Atlas& a) {
  const AtlasRegion& r = *a.regions().at(0);
  return {r.page->width, r.page->height, r.x, r.y, r.width, r.height, r.originalWidth, r.originalHeight,
          r.offsetX, r.offsetY, r.degrees, r.index};
}

// A field added to Parsed has to be compared here too, or a difference in it goes unseen.
bool same(const Parsed& a, const Parsed& b) {
  return a.pw == b.pw && a.ph == b.ph && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.ow == b.ow &&
         a.oh == b.oh && a.ox == b.ox && a.oy == b.oy && a.deg == b.deg && a.index == b.index;
}

}  // namespace

TEST(Atlas, LayoutVariantsReadTheSame) {
  auto ref = Atlas::parse(kOld, "");
  ASSERT_TRUE(ref);
  const Parsed want = fields(*ref);
  // The reference is checked against literal numbers first; otherwise the variants could all agree
  // with a misread reference.
  EXPECT_TRUE(same(want, Parsed{200, 100, 10, 20, 30, 40, 50, 60, 5, 6, 0, -1}));

  std::string crlf;
  // Puts a carriage return before each newline, leaving every other character as it is.
  for (char c : std::string(kOld)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // Some variants leave lines out, so they also test defaults: the tab-indented and compact texts
  // have no index and must still give -1, and the compact one has no rotate and must give 0
  // degrees. Its offsets line holds the offset first, then the original size.
  const std::vector<std::pair<const char*, std::string>> variants = {
      {"CRLF", crlf},
      {"no spaces, tabs, trailing blank lines",
       "page.png\nsize:200,100\nfilter:Linear,Linear\nhead\n\trotate:false\n\txy:10,20\n\tsize:30,40\n"
       "\torig:50,60\n\toffset:5,6\n\n\n"},
      {"compact layout",
       "page.png\n\tsize: 200, 100\n\tfilter: Linear, Linear\nhead\n\tbounds: 10, 20, 30, 40\n"
       "\toffsets: 5, 6, 50, 60\n"},
      {"properties in another order",
       "page.png\nsize: 200, 100\nhead\n  index: -1\n  offset: 5, 6\n  orig: 50, 60\n  size: 30, 40\n"
       "  xy: 10, 20\n  rotate: false\n"},
  };
  for (auto& [what, text] : variants) {
    auto a = Atlas::parse(text, "");
    ASSERT_TRUE(a) << what;
    EXPECT_TRUE(same(fields(*a), want)) << what;
    EXPECT_EQ(a->regions()[0]->name, "head") << what;
    EXPECT_EQ(a->pages()[0]->name, "page.png") << what;
  }
}

TEST(Atlas, PagesRegionsAndDefaults) {
  auto a = Atlas::parse(
      "one.png\nsize: 64, 32\nfilter: Nearest, Nearest\neye.png\n  bounds: 0, 0, 8, 8\n"
      "\ntwo.png\nsize: 16, 16\npma: true\nrepeat: xy\nbody\n  bounds: 1, 2, 3, 4\n",
      "dir");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->pages().size(), 2u);
  ASSERT_EQ(a->regions().size(), 2u);
  // A region name with a dot does not start a page unless it follows a blank line.
  EXPECT_EQ(a->regions()[0]->name, "eye.png");
  EXPECT_EQ(a->regions()[0]->page, a->pages()[0].get());
  EXPECT_EQ(a->regions()[1]->page, a->pages()[1].get());
  EXPECT_FALSE(a->pages()[0]->pma);
  EXPECT_TRUE(a->pages()[1]->pma);
  EXPECT_EQ(a->pages()[1]->wrapU, spine::AtlasWrap::Repeat);
  const AtlasRegion& body = *a->findRegion("body");
  EXPECT_EQ(body.originalWidth, 3);   // orig defaults to the packed size
  EXPECT_EQ(body.originalHeight, 4);
  EXPECT_EQ(body.offsetX, 0);
  EXPECT_EQ(body.index, -1);
  EXPECT_EQ(body.degrees, 0);
  EXPECT_EQ(a->findRegion("nothing"), nullptr);
}

TEST(Atlas, PageImagesGoThroughTheLoaderWithTheAtlasDirectory) {
  std::vector<std::string> asked;
  auto a = Atlas::parse("p.png\nr\n  bounds: 0, 0, 4, 4\n", "chars",
                        [&](spine::AtlasPage& page, const std::string& path) -> eng::Ref* {
                          // The page text has no size line, so the width and height set here are
                          // the only ones the uvs can come from: 4 / 8 = 0.5 for u2.
                          asked.push_back(path);
                          page.width = 8;   // as if the image said so
                          page.height = 4;
                          // A null texture does not fail the parse; the page just keeps no
                          // texture.
                          return nullptr;
                        });
  ASSERT_TRUE(a);
  ASSERT_EQ(asked, std::vector<std::string>{"chars/p.png"});
  EXPECT_EQ(a->pages()[0]->texture, nullptr);
  EXPECT_FLOAT_EQ(a->regions()[0]->u2, 0.5f);   // uvs use the size the loader filled in
}

TEST(Atlas, RotationFootprintAndCornerUVs) {
  // A 30 x 10 (upright) region at (20, 10) on a 100 x 50 page.
  struct Case {
    const char* rotate;
    int degrees;
    float u2, v2;   // footprint end
  } cases[] = {
      {"false", 0, 0.5f, 0.4f}, {"true", 90, 0.3f, 0.8f}, {"90", 90, 0.3f, 0.8f},
      {"180", 180, 0.5f, 0.4f}, {"270", 270, 0.3f, 0.8f},
  };
  // The bounds give the upright size. Unrotated or at 180 the footprint is 30 x 10, ending at u
  // (20 + 30) / 100 = 0.5 and v (10 + 10) / 50 = 0.4. At 90 or 270 the sides swap to 10 x 30,
  // ending at 0.3 and 0.8.
  for (const Case& c : cases) {
    const std::string text =
        std::string("p.png\nsize: 100, 50\nr\n  bounds: 20, 10, 30, 10\n  rotate: ") + c.rotate + "\n";
    auto a = Atlas::parse(text, "");
    ASSERT_TRUE(a) << c.rotate;
    const AtlasRegion& r = *a->regions()[0];
    EXPECT_EQ(r.degrees, c.degrees) << c.rotate;
    EXPECT_FLOAT_EQ(r.u, 0.2f);
    EXPECT_FLOAT_EQ(r.v, 0.2f);
    EXPECT_FLOAT_EQ(r.u2, c.u2) << c.rotate;
    EXPECT_FLOAT_EQ(r.v2, c.v2) << c.rotate;
  }
  LogCapture log;
  // An angle that is not a quarter turn rejects the whole atlas.
  EXPECT_FALSE(Atlas::parse("p.png\nsize: 100, 50\nr\n  bounds: 0, 0, 1, 1\n  rotate: 45\n", ""));
  EXPECT_TRUE(log.contains("rotation"));
}

TEST(Atlas, SequencesSortByIndex) {
  auto a = Atlas::parse(
      "p.png\nsize: 64, 64\nrun\n  bounds: 0, 0, 1, 1\n  index: 2\nrun\n  bounds: 1, 0, 1, 1\n  index: 0\n"
      "run\n  bounds: 2, 0, 1, 1\n  index: 1\n",
      "");
  ASSERT_TRUE(a);
  auto frames = a->findRegions("run");
  ASSERT_EQ(frames.size(), 3u);
  // x identifies the frames: indices 2, 0, 1 were written at x 0, 1, 2, so index order reads x 1,
  // 2, 0.
  EXPECT_EQ(frames[0]->x, 1);
  EXPECT_EQ(frames[1]->x, 2);
  EXPECT_EQ(frames[2]->x, 0);
  EXPECT_EQ(a->findRegion("run", 2)->x, 0);
  // Without an index the lookup gives frame 0, although frame 2 comes first in the text.
  EXPECT_EQ(a->findRegion("run")->index, 0);
}

TEST(Atlas, MalformedInputIsRejectedWithALogLine) {
  const char* bad[] = {
      "size: 10, 10\n",                                  // property before any page
      "p.png\nsize: ten, 10\n",                          // not a number
      "p.png\nsize: 10\n",                               // too few values
      "p.png\nr\n  bounds: 0, 0, -4, 4\n",               // negative size
      "p.png\nr\n  xy: 1\n",
  };
  for (const char* text : bad) {
    // A fresh capture for each text, so the count of one line belongs to that text alone.
    LogCapture log;
    EXPECT_FALSE(Atlas::parse(text, "")) << text;
    EXPECT_EQ(log.lines.size(), 1u) << text;
  }
  LogCapture log;
  EXPECT_FALSE(Atlas::fromFile("/nonexistent/dir/x.atlas"));
  EXPECT_TRUE(log.contains("x.atlas"));
}

TEST(Atlas, ARegionReachingPastTheLargestPositionIsDroppedWithALogLine) {
  // Each number is in range; position + size is not (2^30 + 2^30), also when rotated.
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"the saved fault", [] {
         // The lambda runs while the table is built. The checks below are shared, so this file too
         // must hold a region "r" on a page 64 wide.
         std::ifstream f(std::string(TW_SOURCE_DIR) + "/tests/engine/faults/atlas-position-overflow.atlas");
         std::stringstream ss;
         ss << f.rdbuf();
         return ss.str();
       }()},
      {"far in y", "page.png\nsize: 64,64\nr\n  xy: 0, 1073741824\n  size: 4, 1073741824\n"},
      {"rotated", "page.png\nsize: 64,64\nr\n  bounds: 1073741824, 0, 4, 1073741824\n  rotate: 90\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // A good region is appended to show that only the bad one is dropped and reading goes on after
    // it, unlike malformed input, which rejects the atlas.
    auto a = Atlas::parse(c.text + "ok\n  bounds: 0, 0, 8, 8\n", "");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->findRegion("r"), nullptr);
    ASSERT_NE(a->findRegion("ok"), nullptr);
    EXPECT_FLOAT_EQ(a->findRegion("ok")->u2, 8.0f / 64.0f);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("\"r\"")) << (log.lines.empty() ? "" : log.lines[0]);
  }
}
