// Renderer cost: 2,000 sprites of one texture, each moving, rotating, scaling and fading, drawn
// off-screen for 600 frames. Reports the main thread's CPU time per frame (not wall time; the
// view's GL thread and the software rasteriser's threads are not counted), split into animation,
// scene traversal and handing over to GL, the draw calls per frame, and the wall time per frame.
// TW_GL_THREAD=0 runs the GL work inline on the main thread for comparison.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace eng;

namespace {

double threadCpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void BM_TwoThousandMovingSprites(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  GLView* view = GLView::createOffscreen(768, 1024);
  if (!view) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  Director::get().setFrameSize(768, 1024);
  Director::get().setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
  Renderer* r = view->renderer();

  // A soft round 64 x 64 picture.
  RefPtr<Image> img(Image::create(64, 64));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
      img->setPixel(x, y, Color4B(255, uint8_t(x * 4), uint8_t(y * 4), uint8_t(d < 32 ? 255 - d * 7 : 0)));
    }
  RefPtr<Texture2D> tex(Texture2D::createWithImage(img.get(), "bench"));
  RefPtr<Node> root(Node::create());
  std::vector<Sprite*> sprites;
  for (int i = 0; i < 2000; ++i) {
    Sprite* s = Sprite::createWithTexture(tex.get());
    root->addChild(s);
    sprites.push_back(s);
  }
  const int frames = 600;
  double cpu = 0, moveMs = 0, sceneMs = 0, driverMs = 0;
  unsigned long long drawCalls = 0;
  double wallMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    cpu = moveMs = sceneMs = driverMs = 0;
    drawCalls = 0;
    for (int f = 0; f < frames; ++f) {
      double t0 = threadCpuMs();
      const float t = float(f) / 60.0f;
      for (size_t i = 0; i < sprites.size(); ++i) {
        const float k = float(i);
        Sprite* s = sprites[i];
        s->setPosition(384 + 340 * std::sin(t * 0.7f + k * 0.37f), 512 + 480 * std::cos(t * 0.5f + k * 0.11f));
        s->setRotation(std::fmod(t * 90 + k * 7, 360.0f));
        s->setScale(0.5f + 0.4f * std::sin(t + k));
        s->setOpacity(uint8_t(128 + 127 * std::sin(t * 2 + k)));
      }
      const double t1 = threadCpuMs();
      r->beginFrame(Color4F(0, 0, 0, 1));
      root->visit(*r, AffineTransform::identity(), 255);   // transforms, quads, batching
      const double t2 = threadCpuMs();
      r->endFrame();                                        // the one draw call: the driver's share
      drawCalls += r->stats().drawCalls;
      view->swapBuffers();
      const double t3 = threadCpuMs();
      cpu += t3 - t0;
      moveMs += t1 - t0;
      sceneMs += t2 - t1;
      driverMs += t3 - t2;
    }
    RefPtr<Image> last(view->readPixels());   // waits for the last frame to be drawn
    wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cpu_ms_per_frame"] = cpu / frames;
  state.counters["draw_calls_per_frame"] = double(drawCalls) / frames;
  state.counters["wall_ms_per_frame"] = wallMs / frames;   // with the rasteriser, all threads
  state.counters["move_ms"] = moveMs / frames;       // the benchmark's own animation
  state.counters["scene_ms"] = sceneMs / frames;     // our visit, sprite quads and batching
  state.counters["driver_ms"] = driverMs / frames;   // handing the frame to the GL thread
  root.reset();
  tex.reset();
  AutoreleasePool::drain();
  GLView::destroyCurrent();
}
BENCHMARK(BM_TwoThousandMovingSprites)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
