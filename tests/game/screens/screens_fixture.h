// Shared fixture of the screen tests: a headless engine with the globals as the launch leaves
// them, the screen scenes registered, a stand-in level scene that builds the in-level frame, and
// helpers that aim touches at nodes and read the sound record.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Screens/LevelScreen.h"
#include "Screens/MainScreen.h"
#include "Screens/ScreenCommon.h"
#include "Screens/SettingPanel.h"
#include "Screens/StoryView.h"
#include "Screens/TreatmentBoard.h"
#include "engine/actions.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/trace.h"

namespace screenstest {

using eng::Driver;
using eng::Vec2;

// What the next FrameLevel builds.
struct FrameLevelConfig {
  float keyBackDelay = 3.0f;
  LevelBackOptions back;
};

// A level scene reduced to what every level shares: the frame, a treatment board built when the
// story leaves, and the in-level back key (its own popup step closes a child tagged 2373).
class FrameLevel : public ScreenLayer {
 public:
  using Config = FrameLevelConfig;
  static inline Config config;          // what the next scene() builds
  static inline int nextLevel = 2;

  static eng::Scene* sceneFor(int level) {
    nextLevel = level;
    return sceneWith<FrameLevel>();
  }

  bool init() override {
    if (!ScreenLayer::init()) return false;
    level = nextLevel;
    openedAt = Driver::now();
    LevelFrameOptions o;
    o.level = level;
    o.multiTouch = true;
    o.keyBackDelay = config.keyBackDelay;
    o.analyticsName = "Tindlewick_Phase" + std::to_string(level);
    frame = BuildLevelFrame(this, o);
    return true;
  }

  void touchesBegan(const eng::TouchList& t) override {
    if (!storeTouchPoint(t) || HasTaggedPopup()) return;
  }
  void touchesMoved(const eng::TouchList& t) override { storeTouchPoint(t); }
  void touchesEnded(const eng::TouchList& t) override { storeTouchPoint(t); }

  void StoryCallBack() override {
    ++storyCalls;
    storyTimes.push_back(Driver::now());
    board = TreatmentBoard::create();
    board->setSettingPanel(frame.settingPanel);
    addChild(board, kZTreatmentBoard);
    frame.settingPanel->EnabledPanelAll();
  }

  void keyBackClicked() override {
    ++backCalls;
    lastBack = LevelBackKey(this, frame.settingPanel, board, [this] {
      if (!getChildByTag(kTagMainPopup)) return false;
      removeChildByTag(kTagMainPopup);
      return true;
    }, config.back);
  }

  int level = 0;
  double openedAt = 0;
  int storyCalls = 0;
  std::vector<double> storyTimes;
  int backCalls = 0;
  BackResult lastBack = BackResult::Ignored;
  LevelFrame frame;
  TreatmentBoard* board = nullptr;
};

inline std::string MakeTempDir(const char* what) {
  std::string tmpl =
      (std::filesystem::temp_directory_path() / (std::string("tw-screens-") + what + "-XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  return ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string("/tmp");
}

inline Vec2 WorldCentre(const eng::Node* n) {
  const eng::Rect r = n->getWorldBoundingBox();
  return Vec2(r.midX(), r.midY());
}

inline std::vector<eng::AudioRecord> Records(const std::string& op, const std::string& file = "") {
  std::vector<eng::AudioRecord> out;
  for (const auto& r : eng::AudioEngine::get().records())
    if (r.op == op && (file.empty() || r.file == file)) out.push_back(r);
  return out;
}
inline std::vector<double> PlayTimes(const std::string& file) {
  std::vector<double> t;
  for (const auto& r : Records("play", file)) t.push_back(r.t);
  return t;
}
inline unsigned CountPlays(const std::string& file, double from = -1) {
  unsigned n = 0;
  for (const auto& r : Records("play", file))
    if (r.t >= from) ++n;
  return n;
}

class ScreensTest : public ::testing::Test {
 public:
  void SetUp() override { Start(1); }
  void TearDown() override {
    Driver::tearDown();
    ClearSceneRegistry();
    eng::setLogSink({});
    std::filesystem::remove_all(dataDir);
  }

  void Start(uint64_t seed) {
    dataDir = MakeTempDir("data");
    eng::RunOptions o;
    o.assetsDir = TW_ASSET_DIR;
    o.dataDir = dataDir;
    o.seed = seed;
    o.deviceLang = "en";
    Driver::setUpHeadless(o);
    eng::setLogQuiet(true);
    eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    SetLaunchedGlobalsForTests();   // what the launch leaves behind
    LanguageID = 13;
    eng::UserDefault::get().setFloatForKey("Scale_Ratio", 1.0f);
    eng::Director::get().setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
    eng::Director::get().setAnimationInterval(1.0 / 60);
    ClearSceneRegistry();
    RegisterScreenScenes();
    FrameLevel::config = FrameLevel::Config();
  }

  // Registers stand-in scenes for the given levels ("Phase<N>").
  static void RegisterLevels(std::initializer_list<int> levels) {
    for (int n : levels) RegisterScene("Phase" + std::to_string(n), [n] { return FrameLevel::sceneFor(n); });
  }
  static void RegisterAllLevels() { RegisterLevels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); }

  // Runs a scene made by the registry and lets it enter.
  static void RunScene(const std::string& name) {
    eng::Director::get().runWithScene(MakeScene(name));
    Driver::step();
  }
  static void RunScene(eng::Scene* scene) {
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }

  template <class T>
  static T* Find(const std::string& cls) {
    return dynamic_cast<T*>(Driver::findByClass(cls));
  }
  // The class name of the game layer in the running scene ("" during a transition).
  static std::string RunningName() {
    eng::Scene* s = Driver::runningScene();
    if (!s || dynamic_cast<eng::TransitionScene*>(s)) return "";
    return s->getSceneName();
  }

  // Steps frames until the condition holds; false after `limit` virtual seconds.
  static bool WaitUntil(const std::function<bool()>& cond, double limit = 30) {
    const double end = Driver::now() + limit;
    while (!cond()) {
      if (Driver::now() > end) return false;
      Driver::step();
    }
    return true;
  }
  static void AdvanceTo(double t) {
    while (Driver::now() + 1e-9 < t) Driver::step();
  }
  static void Tap(Vec2 p) { Driver::tap(p.x, p.y); }
  static void TapNode(const eng::Node* n) { Tap(WorldCentre(n)); }
  // Presses a menu item through the touch path (down on it, up on it).
  static void Press(const eng::Node* item) { TapNode(item); }

  bool Logged(const std::string& text) const {
    for (const auto& l : logLines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::string dataDir;
  std::vector<std::string> logLines;
};

}  // namespace screenstest
