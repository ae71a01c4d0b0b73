// Shared fixture of the gift box designer tests: a headless engine, a small parent level that
// records what the designer tells it and when, and helpers that press the designer's buttons and
// move stickers the way fingers do.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Popups/GiftView.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/trace.h"

namespace gift {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::PlayTimes;
using gametest::WaitUntil;

struct Call {
  std::string name;
  double t;
  eng::Sprite* design = nullptr;
};

// Stands in for level 4 or 9: records every callback (and TouchOn) with its virtual time.
class RecordingParent : public ScreenLayer, public GiftViewParent {
 public:
  static RecordingParent* create() { return createLayer<RecordingParent>(); }
  void ShowThnkingPopup() override { calls.push_back({"ShowThnkingPopup", Driver::now()}); }
  void callBackImage(eng::Sprite* design) override { calls.push_back({"callBackImage", Driver::now(), design}); }
  void TouchOn() override {
    calls.push_back({"TouchOn", Driver::now()});
    ScreenLayer::TouchOn();
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls) n += c.name == name;
    return n;
  }
  std::vector<Call> calls;
};

inline bool BridgeCalled(const std::string& name, const std::string& arg) {
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == name && e.get("arg") == arg) return true;
  return false;
}

class GiftTest : public ::testing::Test, protected gametest::LogCatch {
 protected:
  void SetUp() override { Open(4); }
  void TearDown() override {
    eng::setLogSink({});
    view = nullptr;
    parent = nullptr;
    Driver::tearDown();
  }

  // A running scene with a recording parent (or a plain layer) holding a fresh designer, open at
  // (0, 0) at once, for the level given as RunningLevel.
  void Open(int level, uint64_t seed = 7, bool rightParent = true, const std::string& assets = TW_ASSET_DIR) {
    if (view) TearDown();
    gametest::SetUpEngine(seed, assets);
    logged.clear();
    CatchLog();
    RunningLevel = level;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* holder = nullptr;
    if (rightParent) {
      parent = RecordingParent::create();
      holder = parent;
    } else {
      parent = nullptr;
      holder = eng::Layer::create();
    }
    scene->addChild(holder);
    view = GiftView::create();
    ASSERT_NE(view, nullptr);
    holder->addChild(view, kZPopup, kTagMainPopup);
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }

  bool ViewGone() const { return Driver::findByClass("GiftView") == nullptr; }
  static void Press(const eng::Node* button) { gametest::TapNode(button); }
  void Category(int c) { Press(view->getCategoryButton(c)); }
  void Option(int c, int n) { Press(view->getOptionButton(c, n)); }
  // Picks option n of category c as a child does: category, page, option, then waits for it to land.
  void Choose(int c, int n) {
    if (view->getCategory() != c) Category(c);
    const int page = (n - 1) / 3;
    if (view->getPage(c) != page) Press(page ? view->getNextButton() : view->getPreviousButton());
    Driver::advance(0.3);
    Option(c, n);
    Driver::advance(0.5);
  }
  // A new sticker, landed; returns it.
  eng::Sprite* AddSticker(int n = 1) {
    const int tag = view->getNextStickerTag();
    Choose(GiftView::kSticker, n);
    return view->getSticker(tag);
  }
  Vec2 World(const eng::Node* n) const { return gametest::WorldPos(n); }

  RecordingParent* parent = nullptr;
  GiftView* view = nullptr;
};

}  // namespace gift
