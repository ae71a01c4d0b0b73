// Helpers shared by the level and popup tests: a headless engine with the globals as the launch
// leaves them, touch helpers that aim at nodes, waiting on conditions in virtual time, and reads
// of the sound record.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Localization/VoiceLanguage.h"
#include "Screens/LevelScreen.h"
#include "Screens/ScreenCommon.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite.h"


namespace gametest {

using eng::Driver;
using eng::Vec2;

// A headless engine on the asset pack with the launch's globals, design size and frame rate, and
// every screen and level scene registered.
inline void SetUpEngine(uint64_t seed, const std::string& assets = TW_ASSET_DIR) {
  eng::RunOptions o;
  o.assetsDir = assets;
  o.seed = seed;
  Driver::setUpHeadless(o);
  eng::setLogQuiet(true);
  SetLaunchedGlobalsForTests();
  UseVoicesOfLanguageID();
  eng::Director::get().setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
  eng::Director::get().setAnimationInterval(1.0 / 60);
  ClearSceneRegistry();
  RegisterScreenScenes();
  RegisterLevelScenes();
}

// Where a node's own position lands on the screen (most hit tests centre on it).
inline Vec2 WorldPos(const eng::Node* n) {
  const eng::Node* p = n->getParent();
  return p ? p->convertToWorldSpace(n->getPosition()) : n->getPosition();
}
inline Vec2 WorldCentre(const eng::Node* n) {
  const eng::Rect r = n->getWorldBoundingBox();
  return Vec2(r.midX(), r.midY());
}

inline unsigned CountPlays(const std::string& file, double from = -1) {
  unsigned n = 0;
  for (const auto& r : eng::AudioEngine::get().records())
    if (r.op == "play" && r.file == file && r.t >= from) ++n;
  return n;
}
inline std::vector<double> PlayTimes(const std::string& file) {
  std::vector<double> t;
  for (const auto& r : eng::AudioEngine::get().records())
    if (r.op == "play" && r.file == file) t.push_back(r.t);
  return t;
}

inline bool Idle(const eng::Node* n) { return n->getNumberOfRunningActions() == 0; }

// A call a popup made to the test's stand-in parent, with its virtual time.
struct Call {
  std::string name;
  double t;
};

// The log lines a fixture catches: from CatchLog() on, every line logged lands in `logged` (which
// keeps what it had) until the sink is set again; Logged says whether one holds `part`.
struct LogCatch {
  void CatchLog() { eng::setLogSink([this](const std::string& l) { logged.push_back(l); }); }
  bool Logged(const std::string& part) const {
    for (const std::string& l : logged)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> logged;
};

// Steps frames until the condition holds; false after `limit` virtual seconds.
inline bool WaitUntil(const std::function<bool()>& cond, double limit = 60) {
  const double end = Driver::now() + limit;
  while (!cond()) {
    if (Driver::now() > end) return false;
    Driver::step();
  }
  return true;
}

inline void Tap(Vec2 p) { Driver::tap(p.x, p.y); }
inline void TapNode(const eng::Node* n) { Tap(WorldPos(n)); }

// A drag through the waypoints (straight segments, one frame per step); the scene reacts on
// every move.
inline void DragPath(const std::vector<Vec2>& points, int stepsPerLeg = 10) {
  Driver::down(points[0].x, points[0].y);
  Driver::step();
  for (size_t k = 1; k < points.size(); ++k) {
    for (int i = 1; i <= stepsPerLeg; ++i) {
      const float f = float(i) / float(stepsPerLeg);
      const Vec2 p = points[k - 1] + (points[k] - points[k - 1]) * f;
      Driver::move(p.x, p.y);
      Driver::step();
    }
  }
  Driver::up(points.back().x, points.back().y);
  Driver::step();
}
inline void Drag(Vec2 from, Vec2 to, int steps = 12) { DragPath({from, to}, steps); }

// The story page a level opens with: wait for its slide, tap it away, wait until it is gone.
inline void DismissStory(const eng::Node* level) {
  ASSERT_NE(level->getChildByTag(kTagStoryView), nullptr);
  Driver::advance(1.2);
  Tap(Vec2(384, 512));
  ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 5));
  Driver::step();
}

enum class StoryPage { Keep, Dismiss };

// The way a child comes to level `station` (11 is the mini game): the level map, half a second
// for it to settle, a tap on the station, then the level scene `L` ("Phase<station>") once it
// runs; its story page is left up or tapped away. Null (with the failure added) when the map or
// the level does not come.
template <class L>
L* OpenLevelFromItsStation(int station, StoryPage story = StoryPage::Keep) {
  const std::string name = "Phase" + std::to_string(station);
  eng::Director::get().replaceScene(LevelScreen::scene());
  if (!WaitUntil([] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5)) {
    ADD_FAILURE() << "the level map did not open";
    return nullptr;
  }
  auto* map = dynamic_cast<LevelScreen*>(Driver::findByClass("LevelScreen"));
  if (!map) {
    ADD_FAILURE() << "no level map in its scene";
    return nullptr;
  }
  Driver::advance(0.5);
  TapNode(station == 11 ? map->getMiniGameStation() : map->getStation(station));
  if (station <= 10) {
    EXPECT_EQ(RunningLevel, station);   // the mini game keeps its own
  }
  if (!WaitUntil([&] { return Driver::runningScene()->getSceneName() == name && Driver::findByClass(name); }, 5)) {
    ADD_FAILURE() << "station " << station << " did not open " << name;
    return nullptr;
  }
  L* level = dynamic_cast<L*>(Driver::findByClass(name));
  EXPECT_NE(level, nullptr) << name;
  if (level && story == StoryPage::Dismiss) {
    DismissStory(level);
    if (::testing::Test::HasFatalFailure()) return nullptr;
  }
  return level;
}

// A fixture running one level scene from a fresh headless engine; `L` is the level class and
// `name` its scene name ("Phase1" ...).
template <class L>
class LevelTest : public ::testing::Test {
 protected:
  explicit LevelTest(const char* name) : sceneName(name) {}
  void SetUp() override { Start(1); }
  void TearDown() override {
    level = nullptr;
    Driver::tearDown();
    ClearSceneRegistry();
  }

  // A fresh level scene (tearing down the one running, if any).
  void Start(uint64_t seed, const std::string& assets = TW_ASSET_DIR) {
    if (level) {
      level = nullptr;
      Driver::tearDown();
    }
    SetUpEngine(seed, assets);
    eng::Director::get().runWithScene(L::scene());
    Driver::step();
    level = dynamic_cast<L*>(Driver::findByClass(sceneName));
    ASSERT_NE(level, nullptr);
  }

  // A fresh level as Start gives it, then the level map and the level opened from its `station`
  // the way a child comes to it (see OpenLevelFromItsStation); its story page gets `wait`
  // seconds, then is left up or tapped away.
  void StartFromItsStation(uint64_t seed, int station, StoryPage story = StoryPage::Keep, double wait = 0) {
    Start(seed);
    level = OpenLevelFromItsStation<L>(station);
    ASSERT_NE(level, nullptr);
    Driver::advance(wait);
    if (story == StoryPage::Dismiss) DismissStory();
  }

  bool InLevel() const {
    eng::Scene* s = Driver::runningScene();
    return s && s->getSceneName() == sceneName;
  }

  void DismissStory() { gametest::DismissStory(level); }

  const char* sceneName;
  L* level = nullptr;
};

// The random hand of the monkey tests: seeded choices and aim points, half of them at something
// on screen, none inside the places it must leave alone.
class MonkeyHand {
 public:
  explicit MonkeyHand(uint64_t seed) : rng(seed) {}
  float chance() { return u(rng); }
  int below(int n) { return n > 0 ? int(u(rng) * float(n)) % n : 0; }
  Vec2 point(const std::vector<Vec2>& targets, const std::vector<eng::Rect>& avoid) {
    for (;;) {
      Vec2 p(u(rng) * 768, u(rng) * 1024);
      if (!targets.empty() && u(rng) < 0.5f) p = targets[size_t(below(int(targets.size())))];
      bool free = true;
      for (const eng::Rect& r : avoid) free = free && !r.containsPoint(p);
      if (free) return p;
    }
  }

 private:
  std::mt19937_64 rng;
  std::uniform_real_distribution<float> u{0, 1};
};

// Whether a design point is on the 768 x 1024 screen, its edges included.
inline bool IsOnScreen(Vec2 p) { return p.x >= 0 && p.x <= 768 && p.y >= 0 && p.y <= 1024; }

// The points that are on the screen, in their order (aims off it would only miss).
inline std::vector<Vec2> KeepOnScreen(const std::vector<Vec2>& points) {
  std::vector<Vec2> on;
  for (const Vec2& p : points)
    if (IsOnScreen(p)) on.push_back(p);
  return on;
}

// Where every sprite under `root` that is on screen sits, as aim points.
inline std::vector<Vec2> OnScreenSprites(eng::Node* root) {
  std::vector<Vec2> out;
  for (eng::Node* n : Driver::findAllByClass("Sprite", root)) out.push_back(WorldPos(n));
  return KeepOnScreen(out);
}

// The end of a monkey run: back pressed every `every` seconds while the level is still running
// (at most `presses` times: each closes what is open, the last one leaves), then the level map
// within 5 s.
inline bool BackOutToTheLevelMap(const std::function<bool()>& inLevel, int presses, double every = 2) {
  for (int i = 0; i < presses && inLevel(); ++i) {
    Driver::advance(every);
    Driver::back();
  }
  return WaitUntil([] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5);
}

}  // namespace gametest
