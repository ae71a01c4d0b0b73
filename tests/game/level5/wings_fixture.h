// Fixture of the wings designer's tests: a headless engine, a plain parent layer holding a fresh
// designer at its tag and z-order, as level 5 adds it, and helpers that aim taps at its nodes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Popups/Phase5_Popup.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/trace.h"

namespace level5 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;

const char* const kWingsPraise[] = {"NICE CHOICE .mp3", "LOVELY DESIGN .mp3", "GREAT.mp3", "THAT'S LOVELY .mp3",
                                    "AMAZING.mp3", "BEAUTIFUL .mp3"};
inline unsigned WingsPraiseCount(double from = -1) {
  unsigned n = 0;
  for (const char* p : kWingsPraise) n += CountPlays(p, from);
  return n;
}

// An empty asset folder: every picture, sound and particle file is missing.
inline std::string NoAssets() {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tw-level5-no-assets";
  std::filesystem::create_directories(empty);
  return empty.string();
}

class WingsTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }
  void Close() {
    if (!opened) return;
    opened = false;
    popup = nullptr;
    parent = nullptr;
    Driver::tearDown();
  }

  // A running scene whose layer holds a fresh designer; `prepare` runs before it is created (the
  // globals a level visit leaves behind).
  void Open(uint64_t seed = 7, const std::string& assets = TW_ASSET_DIR,
            const std::function<void()>& prepare = {}) {
    Close();
    opened = true;
    gametest::SetUpEngine(seed, assets);
    for (int& v : Wing_val) v = 0;
    Done = 0;
    SetDress = 0;
    isWingPopup = true;
    isGotoWingPopup = true;
    if (prepare) prepare();
    eng::Scene* scene = eng::Scene::create();
    parent = eng::Layer::create();
    scene->addChild(parent);
    popup = Phase5_Popup::create();
    ASSERT_NE(popup, nullptr);
    parent->addChild(popup, kZWingsPopup, kTagMainPopup);
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }

  bool PopupGone() const { return parent->getChildByTag(kTagMainPopup) == nullptr; }
  // Waits until the grow-in has ended and the node is still, then taps its centre.
  void TapWhenStill(const eng::Node* n) {
    const float full = (POSX + POSY) / 2;
    ASSERT_TRUE(gametest::WaitUntil([&] { return popup->getScaleX() >= full - 1e-4f && gametest::Idle(n); }, 5));
    gametest::Tap(gametest::WorldCentre(n));
    Driver::step();
  }
  // Chooses item n of category c: its category first (when not current), its page, then the item.
  void Choose(int c, int n) {
    if (popup->getCategory() != c) {
      const bool secondPage = c > 3;
      eng::Sprite* pageArrow = secondPage ? popup->getCategoryNext() : popup->getCategoryPrev();
      if (popup->getCategoryThumb(c)->getScaleX() <= 0) TapWhenStill(pageArrow);
      TapWhenStill(popup->getCategoryThumb(c));
    }
    eng::Sprite* thumb = popup->getItemThumb(c, n);
    if (thumb->getScaleX() <= 0) TapWhenStill(n > 4 ? popup->getItemNext() : popup->getItemPrev());
    TapWhenStill(thumb);
  }
  bool BridgeCalled(const std::string& name, const std::string& arg) const {
    for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge"))
      if (e.get("name") == name && e.get("arg") == arg) return true;
    return false;
  }

  bool opened = false;
  eng::Layer* parent = nullptr;
  Phase5_Popup* popup = nullptr;
};

}  // namespace level5
