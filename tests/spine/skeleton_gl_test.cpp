// A skeleton through the real GL path on an off-screen context: its regions come out the right
// way up, also when the atlas stores them turned, and slot colours and blend modes apply.
#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "spine/skeleton_animation.h"
#include "spine_test_util.h"

namespace {

// The page is sampled with Nearest filtering and these colours differ by a full channel, so a
// wrong quadrant can't pass as the right one.
const eng::Color4B RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255},
    BLACK{0, 0, 0, 255};

// 8 x 8 upright: red top left, green top right, blue bottom left, white bottom right.
eng::Color4B quadrant(int x, int y) {
  // y counts downwards as in image files, so y >= 4 is the lower half: quadrant(7, 0) is green and
  // quadrant(0, 7) is blue.
  const bool right = x >= 4, bottom = y >= 4;
  return bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
}

// Alpha is left out of the comparison; only red, green and blue must agree within tol.
bool near(eng::Color4B a, eng::Color4B b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class SkeletonGL : public ::testing::Test {
 protected:
  static constexpr int W = 64, H = 64;
  void SetUp() override {
    // SDL reads this variable when its video starts, so it has to be set before the view is
    // created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    char tmpl[] = "/tmp/tw-spine-gl-XXXXXX";
    dir = ::mkdtemp(tmpl);
    eng::FileUtils::get().setSearchPaths({dir});
    view = eng::GLView::createOffscreen(W, H);
    ASSERT_NE(view, nullptr) << "no off-screen OpenGL ES context";
    eng::Director::get().setFrameSize(W, H);
    eng::Director::get().setDesignResolutionSize(W, H, eng::ResolutionPolicy::ExactFit);
    // Page 24 x 8: the picture upright at x 0..7, turned 90 counter-clockwise at 8..15, turned
    // 180 at 16..23.
    eng::RefPtr<eng::Image> img(eng::Image::create(24, 8));
    // Each picture pixel is written once per cell. In the turned cell, page pixel (8, 0) takes
    // quadrant(7, 0), green, and (8, 7) takes quadrant(0, 0), red: the picture's top right has
    // moved to the top left. In the half cell, (16, 0) takes quadrant(7, 7), white.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        img->setPixel(x, y, quadrant(x, y));
        img->setPixel(8 + x, y, quadrant(7 - y, x));
        img->setPixel(16 + x, y, quadrant(7 - x, 7 - y));
      }
    ASSERT_TRUE(img->savePNG(dir + "/page.png"));
    // The temporary stream closes at the end of the statement, so the atlas is complete on disk
    // before a test loads it.
    std::ofstream(dir + "/q.atlas") << "page.png\nsize: 24, 8\nfilter: Nearest, Nearest\n"
                                       "up\n  xy: 0, 0\n  size: 8, 8\n"
                                       "turned\n  rotate: true\n  xy: 8, 0\n  size: 8, 8\n"
                                       "half\n  rotate: 180\n  xy: 16, 0\n  size: 8, 8\n";
  }
  // gtest calls this even when an assertion in SetUp failed, so nothing here may rely on view
  // being set.
  void TearDown() override {
    eng::Director::get().reset();
    eng::GLView::destroyCurrent();
    eng::AutoreleasePool::drain();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  // The region name serves as both the slot's attachment and the skin key. slotExtra is pasted
  // inside the slot object, so it must start with a comma. Each call overwrites q.json. The 8 x 8
  // picture is centred on (32, 32) and covers 28 to 36 on both axes.
  spine::SkeletonAnimation* skeletonShowing(const std::string& region, const std::string& slotExtra = "") {
    std::ofstream(dir + "/q.json") << R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":")" +
                                          region + "\"" + slotExtra + R"(}],
        "skins":[{"name":"default","attachments":{"s":{")" + region + R"(":{"width":8,"height":8}}}}]})";
    auto* s = spine::SkeletonAnimation::createWithFile("q.json", "q.atlas");
    s->setPosition(32, 32);
    return s;
  }
  // Clears to opaque black, so a pixel the skeleton doesn't cover reads as black. The pixels are
  // read only after endFrame.
  eng::RefPtr<eng::Image> shoot(eng::Node* root) {
    eng::Renderer* r = view->renderer();
    r->beginFrame(eng::Color4F(0, 0, 0, 1));
    root->visit(*r, eng::AffineTransform::identity(), 255);
    r->endFrame();
    return eng::RefPtr<eng::Image>(view->readPixels());
  }
  std::string dir;
  eng::GLView* view = nullptr;
};

}  // namespace

TEST_F(SkeletonGL, RegionsComeOutUprightWhateverTheAtlasRotation) {
  struct Sample {
    int x, y;   // image coordinates, top-left origin
    eng::Color4B c;
  };
  // The first four points lie in the four quadrants around the centre at 32; (26, 26) is outside
  // the picture and must keep the clear colour.
  const std::vector<Sample> upright = {{30, 30, RED}, {34, 30, GREEN}, {30, 34, BLUE}, {34, 34, WHITE}, {26, 26, BLACK}};
  for (const char* region : {"up", "turned", "half"}) {
    SCOPED_TRACE(region);
    eng::RefPtr<spine::SkeletonAnimation> s(skeletonShowing(region));
    ASSERT_TRUE(s->isLoaded());
    eng::RefPtr<eng::Image> img = shoot(s.get());
    ASSERT_TRUE(img);
    for (const Sample& p : upright)
      EXPECT_TRUE(near(img->pixel(p.x, p.y), p.c)) << "at " << p.x << "," << p.y;
  }
}

TEST_F(SkeletonGL, SlotColourFlipAndAdditiveBlend) {
  {
    // Alpha 80 hex is 128, so red over black becomes 255 * 128 / 255 = 128.
    eng::RefPtr<spine::SkeletonAnimation> s(skeletonShowing("up", R"(,"color":"ffffff80")"));
    eng::RefPtr<eng::Image> img = shoot(s.get());
    EXPECT_TRUE(near(img->pixel(30, 30), eng::Color4B(128, 0, 0, 255), 4));   // half over black
  }
  {
    eng::RefPtr<spine::SkeletonAnimation> s(skeletonShowing("up"));
    s->setFlipX(true);
    eng::RefPtr<eng::Image> img = shoot(s.get());
    // The flip mirrors around x = 32, so the colours at 30 and 34 change places.
    EXPECT_TRUE(near(img->pixel(30, 30), GREEN));
    EXPECT_TRUE(near(img->pixel(34, 30), RED));
  }
  {
    // Additive over a blue backdrop: red + blue.
    eng::RefPtr<spine::SkeletonAnimation> s(skeletonShowing("up", R"(,"blend":"additive")"));
    // shoot() clears to black, where additive and normal blending of opaque red look alike. Over
    // blue, normal blending would leave plain red, so this block runs the frame itself.
    eng::Renderer* r = view->renderer();
    r->beginFrame(eng::Color4F(0, 0, 1, 1));
    s->visit(*r, eng::AffineTransform::identity(), 255);
    r->endFrame();
    eng::RefPtr<eng::Image> img(view->readPixels());
    EXPECT_TRUE(near(img->pixel(30, 30), eng::Color4B(255, 0, 255, 255)));
  }
}
