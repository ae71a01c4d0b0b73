// Level scenes: how long building one takes (scene, textures, skeletons, first frame), how much
// memory it holds while it runs, the frame on which level 6 opens its jigsaw, the frame on which
// level 7 opens its drink popup, and the frames on which level 4 opens its window lock and its
// gift box designer and the designer cuts the gift, the frame on which level 3 opens its book, and
// the frames from the level map's tap into levels 1 and 6.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "App/Globals.h"
#include "App/ScenePictures.h"
#include "App/SceneRegistry.h"
#include "Levels/Phase1.h"
#include "Levels/Phase2.h"
#include "Levels/Phase3.h"
#include "Levels/Phase4.h"
#include "Levels/Phase5.h"
#include "Levels/Phase6.h"
#include "Levels/Phase7.h"
#include "Levels/Phase8.h"
#include "Levels/Phase9.h"
#include "Levels/Phase10.h"
#include "Levels/Phase11.h"
#include "Popups/BookDrawingView.h"
#include "Popups/DrinkPopup.h"
#include "Popups/GiftView.h"
#include "Popups/JigsawPuzzle.h"
#include "Popups/WindowLock.h"
#include "Screens/LevelScreen.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/texture.h"

namespace {

void SetUpEngine() {
  eng::RunOptions o;
  o.assetsDir = TW_ASSET_DIR;
  o.seed = 1;
  eng::Driver::setUpHeadless(o);
  eng::setLogQuiet(true);
  SetLaunchedGlobalsForTests();
  eng::Director::get().setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
  ClearSceneRegistry();
  RegisterScreenScenes();
  RegisterLevelScenes();
}

// Peak resident set of the process so far, in KiB (VmHWM).
long PeakRssKiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  std::fclose(f);
  return kib;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// Cold build: an empty texture cache each time, as when the level screen opens the level.
template <class L>
void BM_SceneBuild(benchmark::State& state) {
  SetUpEngine();
  size_t held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    eng::TextureCache::get().removeAll();
    const size_t before = HeapInUse();
    state.ResumeTiming();
    eng::Director::get().runWithScene(L::scene());
    eng::Driver::step();   // first frame: enter, schedules, actions
    state.PauseTiming();
    held = HeapInUse() - before;
    eng::Director::get().reset();
    state.ResumeTiming();
  }
  state.counters["heap_held_MiB"] = double(held) / (1024.0 * 1024.0);
  state.counters["peak_rss_MiB"] = double(PeakRssKiB()) / 1024.0;
  eng::Driver::tearDown();
}
BENCHMARK(BM_SceneBuild<Phase1>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase2>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase3>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase4>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase5>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase6>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase7>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase8>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase9>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase10>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild<Phase11>)->Unit(benchmark::kMillisecond);

// One virtual second of the running level (60 frames), headless.
template <class L>
void BM_Frames(benchmark::State& state) {
  SetUpEngine();
  eng::Director::get().runWithScene(L::scene());
  eng::Driver::step();
  const double start = eng::Driver::now();
  for (auto _ : state) eng::Driver::step(60);
  state.counters["virtual_s"] = eng::Driver::now() - start;
  state.counters["peak_rss_MiB"] = double(PeakRssKiB()) / 1024.0;
  eng::Driver::tearDown();
}
BENCHMARK(BM_Frames<Phase1>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase2>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase3>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase4>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase5>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase6>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase7>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase8>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase9>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase10>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frames<Phase11>)->Unit(benchmark::kMillisecond);

// The frame on which level 6 opens its cake jigsaw: the popup built and added to the running
// level, then its first frame (its textures are cached after the first round, as in play).
void BM_Phase6JigsawOpen(benchmark::State& state) {
  SetUpEngine();
  eng::Director::get().runWithScene(Phase6::scene());
  eng::Driver::step();
  eng::Node* level = eng::Driver::findByClass("Phase6");
  for (auto _ : state) {
    Phase6_Jigshow* jigsaw = Phase6_Jigshow::create();
    level->addChild(jigsaw, kZPopup, kTagMainPopup);
    eng::Driver::step();
    state.PauseTiming();
    jigsaw->removeFromParent();
    eng::Driver::step();
    state.ResumeTiming();
  }
  eng::Driver::tearDown();
}
BENCHMARK(BM_Phase6JigsawOpen)->Unit(benchmark::kMillisecond);

// The frame on which level 7 opens its drink popup: built, added to the running level, its first
// frame.
void BM_Phase7DrinkOpen(benchmark::State& state) {
  SetUpEngine();
  RunningLevel = 7;
  eng::Director::get().runWithScene(Phase7::scene());
  eng::Driver::step();
  eng::Node* level = eng::Driver::findByClass("Phase7");
  for (auto _ : state) {
    DrinkPopup* popup = DrinkPopup::create();
    level->addChild(popup, kZPopup, kTagMainPopup);
    eng::Driver::step();
    state.PauseTiming();
    popup->removeFromParent();
    eng::Driver::step();
    state.ResumeTiming();
  }
  eng::Driver::tearDown();
}
BENCHMARK(BM_Phase7DrinkOpen)->Unit(benchmark::kMillisecond);

// The frame on which level 4 opens a popup: built, added to the running level, its first frame.
eng::Node* RunLevel4() {
  SetUpEngine();
  RunningLevel = 4;
  eng::Director::get().runWithScene(Phase4::scene());
  eng::Driver::step();
  return eng::Driver::findByClass("Phase4");
}

template <class P>
void BM_Phase4PopupOpen(benchmark::State& state) {
  eng::Node* level = RunLevel4();
  for (auto _ : state) {
    P* popup = P::create();
    level->addChild(popup, kZPopup, kTagMainPopup);
    eng::Driver::step();
    state.PauseTiming();
    popup->removeFromParent();
    eng::Driver::step();
    state.ResumeTiming();
  }
  eng::Driver::tearDown();
}
BENCHMARK(BM_Phase4PopupOpen<WindowLockPopup>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Phase4PopupOpen<GiftView>)->Unit(benchmark::kMillisecond);

// The gift box designer's Done: the photograph of the view, the cut to the box and the frame that
// follows (on the off-screen GL context where there is one).
void BM_GiftViewDone(benchmark::State& state) {
  eng::Node* level = RunLevel4();
  for (auto _ : state) {
    state.PauseTiming();
    GiftView* view = GiftView::create();
    level->addChild(view, kZPopup, kTagMainPopup);
    eng::Driver::step();
    state.ResumeTiming();
    view->DoneAction();
    eng::Driver::step();
    state.PauseTiming();
    view->removeFromParent();
    if (imgMask) imgMask->removeFromParent();
    eng::Driver::step();
    state.ResumeTiming();
  }
  eng::Driver::tearDown();
}
BENCHMARK(BM_GiftViewDone)->Unit(benchmark::kMillisecond);

// The frame on which level 3 opens its number-joining book.
void BM_Phase3BookOpen(benchmark::State& state) {
  SetUpEngine();
  eng::Director::get().runWithScene(Phase3::scene());
  eng::Driver::step();
  eng::Node* level = eng::Driver::findByClass("Phase3");
  for (auto _ : state) {
    BookDrawingView* book = BookDrawingView::create();
    level->addChild(book, kZPopup, kTagMainPopup);
    eng::Driver::step();
    state.PauseTiming();
    book->removeFromParent();
    eng::Driver::step();
    state.ResumeTiming();
  }
  eng::Driver::tearDown();
}
BENCHMARK(BM_Phase3BookOpen)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- from the level map into a level -------------------------------------------------------

namespace {

// From the tap on a station of the level map to the first frame of the level after the iris,
// paced at 60 frames a second as the window is: the longest frame on the game's thread (the one
// that builds the level, cold: its pictures are in no cache) and the frames over 16.7 ms. Argument 1:
// the level's pictures are preloaded on the tap, as the game does; 0: decoded while it is built.
template <int Level>
void BM_LevelFromTheMap(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const std::string name = "Phase" + std::to_string(Level);
  double maxFrame = 0, frames = 0, slowFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpEngine();
    SetScenePreloadEnabled(state.range(0) != 0);
    eng::Director::get().runWithScene(LevelScreen::scene());
    eng::Driver::step();
    eng::Driver::advance(0.5);
    auto* map = dynamic_cast<LevelScreen*>(eng::Driver::findByClass("LevelScreen"));
    eng::Node* station = map ? map->getStation(Level) : nullptr;
    if (!station) {
      state.SkipWithError("no station on the level map");
      break;
    }
    const eng::Vec2 p = station->getParent()->convertToWorldSpace(station->getPosition());
    state.ResumeTiming();
    int step = 0;
    auto frame = [&](const std::function<void()>& input) {
      const auto start = clock::now();
      if (input) input();
      eng::Driver::step();
      const double ms = std::chrono::duration<double, std::milli>(clock::now() - start).count();
      maxFrame = std::max(maxFrame, ms);
      if (ms > 1000.0 / 60) ++slowFrames;
      ++frames;
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
      ++step;
    };
    frame([&] { eng::Driver::down(p.x, p.y); });
    frame([&] { eng::Driver::up(p.x, p.y); });
    auto inLevel = [&] {
      eng::Scene* s = eng::Director::get().getRunningScene();
      return s && s->getSceneName() == name && !dynamic_cast<eng::TransitionScene*>(s);
    };
    while (!inLevel() && step < 300) frame(nullptr);
    frame(nullptr);   // the level's first frame of its own
    state.PauseTiming();
    if (!inLevel()) state.SkipWithError("the level did not open");
    eng::Driver::tearDown();
    SetScenePreloadEnabled(true);
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["max_frame_ms"] = maxFrame;
  state.counters["frames_over_16.7ms"] = n > 0 ? slowFrames / n : 0;
  state.counters["frames"] = n > 0 ? frames / n : 0;
}
BENCHMARK(BM_LevelFromTheMap<1>)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFromTheMap<6>)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
