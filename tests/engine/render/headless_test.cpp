// Headless runs: render textures (the popups' picture cutting) and screenshots get an off-screen
// context on demand; gauges filled by progress actions.
#include "engine/actions.h"
#include "engine/progress_timer.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "render_test_util.h"

using namespace eng;
using namespace rt;

namespace {

// Creates no view, so a test begins without a context. TearDown destroys whatever the test caused
// to be made, which keeps that true for the next one.
class Headless : public ::testing::Test {
 protected:
  // Set before anything can start SDL's video, so no display is needed; the last argument replaces
  // a value already in the environment.
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void TearDown() override {
    Director::get().reset();
    GLView::destroyCurrent();
    AutoreleasePool::drain();
  }
  ScratchDir dir;
};

}  // namespace

TEST_F(Headless, RenderTexturesMakeTheirOwnOffscreenContext) {
  // Checks the precondition: with a context left over, the test would prove nothing.
  ASSERT_EQ(GLView::current(), nullptr);
  dir.writePNG("red.png", 4, 4, [](int, int) { return RED; });
  RefPtr<RenderTexture> target(RenderTexture::create(8, 8));
  RefPtr<Sprite> s(Sprite::create("red.png"));
  s->setPosition(4, 4);
  target->beginWithClear(0, 0, 0, 0);
  target->visitNode(s.get());
  target->end();
  ASSERT_NE(GLView::current(), nullptr) << "no off-screen OpenGL ES context could be made";
  EXPECT_EQ(Director::get().getRenderer(), GLView::current()->renderer());
  RefPtr<Image> img(target->newImage());
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(img->pixel(4, 4), RED)) << str(img->pixel(4, 4));
  EXPECT_EQ(img->pixel(0, 0).a, 0);
}

TEST_F(Headless, ProgressActionsFillAGauge) {
  dir.writePNG("bar.png", 10, 40, [](int, int) { return WHITE; });
  Scene* scene = Scene::create();
  ProgressTimer* gauge = ProgressTimer::create(Sprite::create("bar.png"));
  gauge->setType(ProgressType::Bar);
  EXPECT_EQ(gauge->getContentSize(), Size(10, 40));
  scene->addChild(gauge);
  Director::get().runWithScene(scene);
  gauge->runAction(Sequence::create({DelayTime::create(1), ProgressTo::create(1.5f, 100)}));
  // 60 frames use up the one-second delay. The next 45 last 0.75 s, half of the 1.5 s fill, hence
  // 50; the tolerance allows for about one frame, 100 / 90 = 1.1.
  for (int i = 0; i < 60; ++i) Director::get().mainLoop(1 / 60.f);
  EXPECT_NEAR(gauge->getPercentage(), 0, 0.01);
  for (int i = 0; i < 45; ++i) Director::get().mainLoop(1 / 60.f);
  EXPECT_NEAR(gauge->getPercentage(), 50, 1.5);
  for (int i = 0; i < 60; ++i) Director::get().mainLoop(1 / 60.f);
  EXPECT_EQ(gauge->getPercentage(), 100);
  // Reversed, the action runs from 20 to 80, so it ends at 80 after two half-second steps.
  gauge->runAction(ProgressFromTo::create(1, 80, 20)->reverse());
  Director::get().mainLoop(0.5f);
  Director::get().mainLoop(0.5f);
  EXPECT_NEAR(gauge->getPercentage(), 80, 0.01);
  // Percentages outside 0 to 100 are clamped to the nearer end.
  gauge->setPercentage(150);
  EXPECT_EQ(gauge->getPercentage(), 100);
  gauge->setPercentage(-3);
  EXPECT_EQ(gauge->getPercentage(), 0);
}
