// Shared fixture of level 2's popup tests: a headless engine, a parent layer that answers to the
// bag puzzle and the stick designer and records each call with its virtual time, and helpers that
// aim touches at the popups' nodes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../game_test_util.h"
#include "Popups/BagPuzzle.h"
#include "Popups/StickDecoration.h"
#include "Toolkit/Sentences.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace level2 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::PlayTimes;
using gametest::WaitUntil;

using gametest::Call;

// Stands in for level 2.
class RecordingParent : public eng::Layer, public BagPuzzleParent, public StickDecorationParent {
 public:
  static RecordingParent* create() { return createWithInit<RecordingParent>(); }
  void CheckIsBagPuzzleDone(bool done) override {
    record(done ? "CheckIsBagPuzzleDone(true)" : "CheckIsBagPuzzleDone(false)");
    if (answer) Speak(this, *answer);
    if (removeOnCall) removeChildByTag(kTagBagPuzzle);
  }
  void StickerDecorationClose(eng::Sprite* stick) override {
    record("StickerDecorationClose");
    this->stick = stick;
    // The texture's own copy of the picture, read before anything uploads it.
    if (stick && stick->getTexture() && stick->getTexture()->getImage())
      picture = eng::RefPtr<eng::Image>(stick->getTexture()->getImage());
    if (stick) stickTexture = eng::RefPtr<eng::Texture2D>(stick->getTexture());
    if (removeOnCall) removeChildByTag(kTagStickDecoration);
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls) n += c.name == name;
    return n;
  }

  std::vector<Call> calls;
  bool removeOnCall = false;               // a level that takes the popup away at once
  const Sentence* answer = nullptr;        // a sentence the level speaks when it hears
  eng::Sprite* stick = nullptr;            // not retained
  eng::RefPtr<eng::Texture2D> stickTexture;
  eng::RefPtr<eng::Image> picture;

 private:
  void record(const char* name) { calls.push_back({name, Driver::now()}); }
};

// An empty asset folder: every picture, sound and particle file is missing.
inline std::string NoAssets() {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tw-level2-no-assets";
  std::filesystem::create_directories(empty);
  return empty.string();
}

template <class P>
class PopupTest : public ::testing::Test, protected gametest::LogCatch {
 protected:
  void TearDown() override { Close(); }
  void Close() {
    if (!opened) return;
    opened = false;
    eng::setLogSink({});
    popup = nullptr;
    parent = nullptr;
    Driver::tearDown();
  }

  // A running scene with the parent (or a plain layer) holding a fresh popup at its tag, as the
  // level adds it (at rest at (0, 0): the slide-in is the level's and is tested there).
  void Open(uint64_t seed = 7, bool rightParent = true, const std::string& assets = TW_ASSET_DIR) {
    Close();
    opened = true;
    logged.clear();
    gametest::SetUpEngine(seed, assets);
    CatchLog();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* holder = rightParent ? static_cast<eng::Layer*>(parent = RecordingParent::create())
                                     : eng::Layer::create();
    scene->addChild(holder);
    popup = P::create();
    ASSERT_NE(popup, nullptr);
    holder->addChild(popup, kZPopup, Tag());
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }
  static int Tag();

  bool PopupGone() const { return Driver::findByTag(Tag()) == nullptr; }
  Vec2 World(Vec2 layerPoint) const { return popup->convertToWorldSpace(layerPoint); }
  Vec2 At(const eng::Node* n) const { return gametest::WorldPos(n); }

  // Audio records of one operation since the time.
  unsigned CountOps(const std::string& op, double from) const {
    unsigned n = 0;
    for (const auto& r : eng::AudioEngine::get().records()) n += r.op == op && r.t >= from;
    return n;
  }
  bool BridgeCalled(const std::string& name, const std::string& arg) const {
    for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge"))
      if (e.get("name") == name && e.get("arg") == arg) return true;
    return false;
  }

  bool opened = false;
  RecordingParent* parent = nullptr;
  P* popup = nullptr;
};

template <>
inline int PopupTest<BagPuzzle>::Tag() { return kTagBagPuzzle; }
template <>
inline int PopupTest<StickDecoration>::Tag() { return kTagStickDecoration; }

}  // namespace level2
