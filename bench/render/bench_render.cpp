// Renderer cost of finished frames: N sprites of one texture, each moving, rotating, scaling and
// fading, drawn off-screen (or into the desktop window with --window). Every frame is waited for
// by the view before the next one is handed over, so wall time per frame is that of drawn frames.
// Reports per frame the main thread's CPU time (split into animation, scene traversal and handing
// over to GL), the whole process's CPU time (GL thread and the rasteriser's threads included),
// wall time and draw calls, and the peak resident memory, plus the resident memory at the start
// and at the end of the timed frames (memory must stay flat while drawing).
//
//   bench_render [--sprites=N] [--texture=disc|soft|FILE] [--motion=paths|orbits|still]
//                [--frames=N] [--warmup=N] [--window] [--peer] [benchmark flags...]
//
// --peer is the workload the other frameworks were measured on: 768 x 1024, 2,000 sprites of one
// 64 x 64 white disc with a soft edge, scale 0.8-1.2, 180 degrees a second, opacity 255-100,
// straight back-and-forth paths, 60 warm-up and 600 timed frames.
// TW_GL_THREAD=0 runs the view's GL work (off-screen or in the window) inline on the main thread
// for comparison.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace eng;

namespace {

enum class Motion { Paths, Orbits, Still };

struct Workload {
  int sprites = 2000;
  std::string texture = "soft";   // disc: white disc, soft: coloured soft disc, else a picture file
  Motion motion = Motion::Orbits;
  int frames = 600, warmup = 0;
  bool window = false;
};

Workload g_work;

double cpuMs(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double peakRssMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_maxrss) / 1024.0;
}

double rssMb() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A 64 x 64 disc with a soft edge: white, or tinted across (the original workload).
Image* discImage(bool white) {
  Image* img = Image::create(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
      if (white) {
        const float a = std::clamp((32.0f - d) / 4.0f, 0.0f, 1.0f);   // 4 px soft rim
        img->setPixel(x, y, Color4B(255, 255, 255, uint8_t(a * 255 + 0.5f)));
      } else {
        img->setPixel(x, y, Color4B(255, uint8_t(x * 4), uint8_t(y * 4), uint8_t(d < 32 ? 255 - d * 7 : 0)));
      }
    }
  return img;
}

// Deterministic per-sprite numbers in [0, 1).
float hash01(unsigned i, unsigned salt) {
  unsigned h = i * 2654435761u ^ (salt * 40503u + 0x9e3779b9u);
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return float(h & 0xffffff) / float(0x1000000);
}

struct Mover {
  Vec2 a, b;          // the ends of a straight path
  float period = 1;   // seconds for one way
  float phase = 0;
};

// Position, rotation, scale and opacity of sprite i at time t.
void animate(Sprite* s, const Mover& m, size_t i, float t) {
  const float k = float(i);
  switch (g_work.motion) {
    case Motion::Paths: {
      // There and back along a straight line; the peers' spin, pulse and fade.
      float u = std::fmod(t / m.period + m.phase, 2.0f);
      if (u > 1) u = 2 - u;
      s->setPosition(m.a.x + (m.b.x - m.a.x) * u, m.a.y + (m.b.y - m.a.y) * u);
      s->setRotation(std::fmod(t * 180 + k * 7, 360.0f));
      s->setScale(1.0f + 0.2f * std::sin(t * 2 + k));
      s->setOpacity(uint8_t(177.5f + 77.5f * std::sin(t * 3 + k)));
      break;
    }
    case Motion::Orbits:
      s->setPosition(384 + 340 * std::sin(t * 0.7f + k * 0.37f), 512 + 480 * std::cos(t * 0.5f + k * 0.11f));
      s->setRotation(std::fmod(t * 90 + k * 7, 360.0f));
      s->setScale(0.5f + 0.4f * std::sin(t + k));
      s->setOpacity(uint8_t(128 + 127 * std::sin(t * 2 + k)));
      break;
    case Motion::Still:
      break;
  }
}

void BM_MovingSprites(benchmark::State& state) {
  const Workload& w = g_work;
  GLView* view = nullptr;
  if (w.window) {
    view = GLView::createWindow("bench_render", 768, 1024);
  } else {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    view = GLView::createOffscreen(768, 1024);
  }
  if (!view) {
    state.SkipWithError(w.window ? "no window (is DISPLAY set?)" : "no off-screen GL context");
    return;
  }
  Director::get().setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
  Renderer* r = view->renderer();

  RefPtr<Image> img;
  if (w.texture == "disc" || w.texture == "soft") img = RefPtr<Image>(discImage(w.texture == "disc"));
  else img = RefPtr<Image>(Image::createFromFile(w.texture));
  if (!img) {
    state.SkipWithError("the texture could not be read");
    GLView::destroyCurrent();
    return;
  }
  RefPtr<Texture2D> tex(Texture2D::createWithImage(img.get(), "bench"));
  RefPtr<Node> root(Node::create());
  std::vector<Sprite*> sprites;
  std::vector<Mover> movers;
  for (int i = 0; i < w.sprites; ++i) {
    Sprite* s = Sprite::createWithTexture(tex.get());
    root->addChild(s);
    sprites.push_back(s);
    Mover m;
    m.a = Vec2(768 * hash01(unsigned(i), 1), 1024 * hash01(unsigned(i), 2));
    m.b = Vec2(768 * hash01(unsigned(i), 3), 1024 * hash01(unsigned(i), 4));
    m.period = 1.5f + 2.5f * hash01(unsigned(i), 5);
    m.phase = 2 * hash01(unsigned(i), 6);
    movers.push_back(m);
    animate(s, m, size_t(i), 0);
  }
  WindowEvents events;

  auto drawFrame = [&](int f) {
    const float t = float(f) / 60.0f;
    for (size_t i = 0; i < sprites.size(); ++i) animate(sprites[i], movers[i], i, t);
  };

  double cpu = 0, procCpu = 0, moveMs = 0, sceneMs = 0, driverMs = 0, wallMs = 0;
  double rssStart = 0, rssEnd = 0;
  unsigned long long drawCalls = 0;
  for (auto _ : state) {
    int f = 0;
    for (; f < w.warmup; ++f) {
      if (w.window) view->pollEvents(events);
      drawFrame(f);
      r->beginFrame(Color4F(0, 0, 0, 1));
      root->visit(*r, AffineTransform::identity(), 255);
      r->endFrame();
      view->swapBuffers();
    }
    if (w.warmup > 0) RefPtr<Image> settled(view->readPixels());   // the warm-up frames are drawn
    rssStart = rssMb();
    cpu = moveMs = sceneMs = driverMs = 0;
    drawCalls = 0;
    const double p0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < w.frames; ++n, ++f) {
      const double t0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
      if (w.window) view->pollEvents(events);
      drawFrame(f);
      const double t1 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
      r->beginFrame(Color4F(0, 0, 0, 1));
      root->visit(*r, AffineTransform::identity(), 255);   // transforms, quads, batching
      const double t2 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
      r->endFrame();
      drawCalls += r->stats().drawCalls;
      view->swapBuffers();
      const double t3 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
      cpu += t3 - t0;
      moveMs += t1 - t0;
      sceneMs += t2 - t1;
      driverMs += t3 - t2;
    }
    RefPtr<Image> last(view->readPixels());   // the last frame is drawn too
    wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    procCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0;
    rssEnd = rssMb();
  }
  const double frames = w.frames > 0 ? w.frames : 1;
  state.counters["main_cpu_ms"] = cpu / frames;           // the game's thread
  state.counters["process_cpu_ms"] = procCpu / frames;    // every thread, rasteriser included
  state.counters["wall_ms"] = wallMs / frames;            // per finished frame
  state.counters["draw_calls"] = double(drawCalls) / frames;
  state.counters["peak_rss_mb"] = peakRssMb();
  state.counters["rss_start_mb"] = rssStart;              // after the warm-up
  state.counters["rss_end_mb"] = rssEnd;                  // after the timed frames
  state.counters["move_ms"] = moveMs / frames;            // the benchmark's own animation
  state.counters["scene_ms"] = sceneMs / frames;          // our visit, sprite quads and batching
  state.counters["driver_ms"] = driverMs / frames;        // handing the frame to GL
  root.reset();
  tex.reset();
  AutoreleasePool::drain();
  GLView::destroyCurrent();
}

bool takeInt(const char* arg, const char* name, int& out) {
  const size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0) return false;
  char* end = nullptr;
  const long v = std::strtol(arg + n, &end, 10);
  if (end == arg + n || *end || v < 0 || v > 1000000) {
    std::fprintf(stderr, "bench_render: bad value in %s\n", arg);
    std::exit(2);
  }
  out = int(v);
  return true;
}

// Takes this benchmark's own options out of argv; the rest goes to Google Benchmark.
void parseWorkload(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (takeInt(a, "--sprites=", g_work.sprites) || takeInt(a, "--frames=", g_work.frames) ||
        takeInt(a, "--warmup=", g_work.warmup)) {
    } else if (std::strncmp(a, "--texture=", 10) == 0) {
      g_work.texture = a + 10;
    } else if (std::strncmp(a, "--motion=", 9) == 0) {
      const std::string m = a + 9;
      if (m == "paths") g_work.motion = Motion::Paths;
      else if (m == "orbits") g_work.motion = Motion::Orbits;
      else if (m == "still") g_work.motion = Motion::Still;
      else {
        std::fprintf(stderr, "bench_render: --motion is paths, orbits or still\n");
        std::exit(2);
      }
    } else if (std::strcmp(a, "--window") == 0) {
      g_work.window = true;
    } else if (std::strcmp(a, "--peer") == 0) {
      g_work.sprites = 2000;
      g_work.texture = "disc";
      g_work.motion = Motion::Paths;
      g_work.warmup = 60;
      g_work.frames = 600;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  parseWorkload(argc, argv);
  std::printf("bench_render: %d sprites, texture %s, motion %s, %d + %d frames, %s\n", g_work.sprites,
              g_work.texture.c_str(),
              g_work.motion == Motion::Paths ? "paths" : g_work.motion == Motion::Orbits ? "orbits" : "still",
              g_work.warmup, g_work.frames, g_work.window ? "window" : "off-screen");
  benchmark::RegisterBenchmark("BM_MovingSprites", BM_MovingSprites)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
