// Ten skeletons of 40 bones and 30 slots playing a keyed animation for 600 frames: the cost of
// advancing and posing them (update + world transform) and of drawing them into a renderer
// that only counts. Counters give microseconds per skeleton per frame. Also the slot texture
// swap a level makes on every finger move (the kitten's pupils): 10,000 calls must hold no more
// heap than the first few did.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/base.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "spine/skeleton_animation.h"

namespace {

constexpr int kSkeletons = 10, kBones = 40, kSlots = 30, kFrames = 600;

class CountingRenderer : public eng::NoDrawRenderer {
 public:
  void drawQuad(eng::Texture2D*, const eng::BlendFunc&, const eng::Vertex[4]) override { ++quads; }
  void drawTriangles(eng::Texture2D*, const eng::BlendFunc&, const eng::Vertex* v, const uint16_t*, int n) override {
    triangles += unsigned(n / 3);
    sink += v[0].x;
  }
  unsigned quads = 0, triangles = 0;
  float sink = 0;
};

// A branching skeleton: bone i hangs off bone (i - 1) / 2; every bone rotates and moves on bezier
// curves, every slot shows a region and 10 of them change colour.
std::string makeJson() {
  std::string j = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"b0"})";
  for (int i = 1; i < kBones; ++i)
    j += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b" + std::to_string((i - 1) / 2) +
         "\",\"x\":" + std::to_string(5 + i % 7) + ",\"rotation\":" + std::to_string(i * 9 % 360) + "}";
  j += "],\"slots\":[";
  for (int i = 0; i < kSlots; ++i)
    j += std::string(i ? "," : "") + "{\"name\":\"s" + std::to_string(i) + "\",\"bone\":\"b" +
         std::to_string(i + 10) + "\",\"attachment\":\"r" + std::to_string(i % 4) + "\"}";
  j += "],\"skins\":[{\"name\":\"default\",\"attachments\":{";
  for (int i = 0; i < kSlots; ++i) {
    j += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\":{";
    for (int r = 0; r < 4; ++r)
      j += std::string(r ? "," : "") + "\"r" + std::to_string(r) + "\":{\"width\":16,\"height\":16,\"rotation\":" +
           std::to_string(r * 30) + "}";
    j += "}";
  }
  j += "}}],\"animations\":{\"walk\":{\"bones\":{";
  for (int i = 0; i < kBones; ++i) {
    j += std::string(i ? "," : "") + "\"b" + std::to_string(i) + "\":{\"rotate\":[";
    for (int k = 0; k <= 8; ++k)
      j += std::string(k ? "," : "") + "{\"time\":" + std::to_string(k * 0.25) + ",\"angle\":" +
           std::to_string((k % 2 ? 20 : -20) + i) + ",\"curve\":0.25,\"c3\":0.75}";
    j += "],\"translate\":[{\"x\":0},{\"time\":1,\"x\":3,\"y\":2},{\"time\":2,\"x\":0}]}";
  }
  j += "},\"slots\":{";
  for (int i = 0; i < 10; ++i)
    j += std::string(i ? "," : "") + "\"s" + std::to_string(i) +
         "\":{\"color\":[{\"color\":\"ffffffff\"},{\"time\":1,\"color\":\"ff8080c0\"},{\"time\":2,\"color\":\"ffffffff\"}]}";
  j += "}}}}";
  return j;
}

struct Fixture {
  Fixture() {
    eng::setLogQuiet(true);
    char tmpl[] = "/tmp/tw-spine-bench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::ofstream(dir + "/bench.json") << makeJson();
    std::string atlas = "bench.png\nsize: 64, 64\n";
    for (int r = 0; r < 4; ++r)
      atlas += "r" + std::to_string(r) + "\n  bounds: " + std::to_string(r * 16) + ", 0, 16, 16\n";
    std::ofstream(dir + "/bench.atlas") << atlas;
    eng::RefPtr<eng::Image> img(eng::Image::create(64, 64));
    img->savePNG(dir + "/bench.png");
    eng::FileUtils::get().setSearchPaths({dir});
    for (int i = 0; i < kSkeletons; ++i) {
      auto* s = spine::SkeletonAnimation::createWithFile("bench.json", "bench.atlas");
      s->retain();
      s->setAnimation(0, "walk", true);
      s->getCurrent(0)->trackTime = 0.13f * float(i);   // not all in step
      nodes.push_back(s);
    }
    eng::AutoreleasePool::drain();
  }
  ~Fixture() {
    for (auto* n : nodes) n->release();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  std::string dir;
  std::vector<spine::SkeletonAnimation*> nodes;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_UpdateAndWorldTransform(benchmark::State& state) {
  Fixture& f = fixture();
  double us = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame)
      for (auto* n : f.nodes) n->update(1.0f / 60);
    us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["us_per_skeleton_frame"] = us / (double(state.iterations()) * kFrames * kSkeletons);
}
BENCHMARK(BM_UpdateAndWorldTransform)->Unit(benchmark::kMillisecond);

void BM_UpdateAndDraw(benchmark::State& state) {
  Fixture& f = fixture();
  CountingRenderer r;
  const eng::AffineTransform t = eng::AffineTransform::identity();
  double us = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame)
      for (auto* n : f.nodes) {
        n->update(1.0f / 60);
        n->draw(r, t, 255);
      }
    us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }
  benchmark::DoNotOptimize(r.sink);
  state.counters["triangles_per_frame"] = double(r.triangles) / (double(state.iterations()) * kFrames);
  state.counters["us_per_skeleton_frame"] = us / (double(state.iterations()) * kFrames * kSkeletons);
}
BENCHMARK(BM_UpdateAndDraw)->Unit(benchmark::kMillisecond);

// Two pupils following the finger: both eye slots get a new picture on every move, and every 10th
// move a frame is drawn. The heap held after 10,000 moves is compared with the heap after the
// first 100 (the textures are cached by then).
void BM_EyeRotationSetTexture(benchmark::State& state) {
  Fixture& f = fixture();
  spine::SkeletonAnimation* s = f.nodes[0];
  CountingRenderer r;
  const eng::AffineTransform t = eng::AffineTransform::identity();
  constexpr int kCalls = 10000, kWarmUp = 100;
  double us = 0, growthKiB = 0;
  int failed = 0;
  for (auto _ : state) {
    size_t warm = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      const float dx = float(i % 7) - 3, dy = float(i % 5) - 2;
      failed += !s->EyeRotation_setTexture("bench.png", "s0", dx, dy);
      failed += !s->EyeRotation_setTexture("bench.png", "s1", -dx, dy);
      if (i % 10 == 0) s->draw(r, t, 255);
      if (i + 1 == kWarmUp) warm = mallinfo2().uordblks;
    }
    us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    growthKiB = (double(mallinfo2().uordblks) - double(warm)) / 1024.0;
  }
  benchmark::DoNotOptimize(r.sink);
  state.counters["us_per_call"] = us / (double(state.iterations()) * kCalls * 2);
  state.counters["heap_growth_KiB"] = growthKiB;   // after the warm-up; flat means about 0
  state.counters["owned_attachments"] = double(s->ownedAttachmentCount());
  state.counters["failed_calls"] = failed;
}
BENCHMARK(BM_EyeRotationSetTexture)->Unit(benchmark::kMillisecond);

}  // namespace
