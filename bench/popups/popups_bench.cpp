// Activity popups: the painting studio's pencil. A 2-second stroke at 60 touches a second, one
// touch a frame, each drawing its line of brush dabs into the canvas. Reports the game thread's
// CPU time per frame (touch handling, dabs, handing them to GL; the GL thread and the software
// rasteriser are not counted) and the wall time per frame once the canvas holds the whole stroke.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>

#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Popups/PaintPopup.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace {

double threadCpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// range(0): points the finger moves between two touches (a slow line, a quick scribble).
void BM_PencilStroke(benchmark::State& state) {
  eng::RunOptions o;
  o.assetsDir = TW_ASSET_DIR;
  eng::Driver::setUpHeadless(o);
  eng::setLogQuiet(true);
  SetLaunchedGlobalsForTests();
  eng::Director::get().setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
  eng::Director::get().runWithScene(Phase10_PaintPopUp::scene());
  eng::Driver::step();
  auto* studio = dynamic_cast<Phase10_PaintPopUp*>(eng::Driver::findByClass("Phase10_PaintPopUp"));
  if (!studio) {
    state.SkipWithError("no painting studio");
    return;
  }
  const eng::Vec2 icon = studio->getTabIcon(5)->getPosition();
  eng::Driver::tap(icon.x, icon.y);                // the drawing tools, rainbow pencil first
  eng::Driver::step(30);

  const float step = float(state.range(0));
  const int touches = 120;
  double cpu = 0, wall = 0;
  unsigned dabs = 0;
  for (auto _ : state) {
    const unsigned before = studio->getDabCount();
    const auto start = std::chrono::steady_clock::now();
    cpu = 0;
    // Back and forth across the canvas area, one touch a frame.
    float x = 160, y = 460, dir = 1;
    eng::Driver::down(x, y);
    eng::Driver::step();
    for (int i = 0; i < touches; ++i) {
      x += dir * step;
      if (x > 620 || x < 160) {
        dir = -dir;
        x += 2 * dir * step;
        y += 12;
      }
      const double t0 = threadCpuMs();
      eng::Driver::move(x, y);
      eng::Driver::step();
      cpu += threadCpuMs() - t0;
    }
    eng::Driver::up(x, y);
    eng::Driver::step();
    eng::RefPtr<eng::Image> drawn(studio->getCanvas()->newImage());   // waits for every dab
    wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    dabs = studio->getDabCount() - before;
    state.PauseTiming();
    studio->getCanvas()->clear(0, 0, 0, 0);
    state.ResumeTiming();
  }
  state.counters["cpu_ms_per_frame"] = cpu / touches;
  state.counters["wall_ms_per_frame"] = wall / touches;
  state.counters["dabs_per_frame"] = double(dabs) / touches;
  eng::Driver::tearDown();
}
BENCHMARK(BM_PencilStroke)->Arg(5)->Arg(20)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
