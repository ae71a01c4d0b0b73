// Shared fixture of the crown designer and painting studio tests: a headless engine with real GL
// for the render textures, a parent layer that answers to both popups and records what it is
// handed (as pixels, since the pictures are the point), and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Popups/CrayonPopup.h"
#include "Popups/PaintPopup.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace crown {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::Tap;
using gametest::WaitUntil;

// What a sprite shows, as pixels of its content size (top row first).
inline eng::RefPtr<eng::Image> Pixels(eng::Sprite* s) {
  if (!s) return nullptr;
  const eng::Size cs = s->getContentSize();
  eng::RefPtr<eng::Sprite> copy(eng::Sprite::createWithTexture(s->getTexture()));
  copy->setFlipY(s->isFlipY());
  copy->setPosition(cs.width / 2, cs.height / 2);
  eng::RefPtr<eng::RenderTexture> target(eng::RenderTexture::create(int(cs.width), int(cs.height)));
  target->beginWithClear(0, 0, 0, 0);
  target->visitNode(copy.get());
  target->end();
  return eng::RefPtr<eng::Image>(target->newImage());
}

// The running scene as the screen shows it (top row first).
inline eng::RefPtr<eng::Image> Screen() {
  const eng::Size win = eng::Director::get().getWinSize();
  eng::RefPtr<eng::RenderTexture> target(eng::RenderTexture::create(int(win.width), int(win.height)));
  target->beginWithClear(0, 0, 0, 0);
  target->visitNode(Driver::runningScene());
  target->end();
  return eng::RefPtr<eng::Image>(target->newImage());
}
// The pixel of an image of the whole window at a design point (origin bottom left).
inline eng::Color4B At(const eng::Image* img, Vec2 p) {
  return img->pixel(int(p.x), img->height() - 1 - int(p.y));
}

inline bool Near(eng::Color4B a, eng::Color4B b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}
inline std::string Str(eng::Color4B c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

inline bool BridgeCalled(const std::string& name, const std::string& arg) {
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == name && e.get("arg") == arg) return true;
  return false;
}

struct Delivery {
  double t;
  eng::RefPtr<eng::Image> pixels;     // null when nothing was handed over
  Vec2 position;
};

// Stands in for the level (crown) and for the crown designer (studio picture).
class RecordingParent : public eng::Layer, public CrayonParent, public PaintedPictureTarget {
 public:
  static RecordingParent* create() { return createWithInit<RecordingParent>(); }
  void getCrayonCompletedImage(eng::Sprite* crown) override { crowns.push_back(record(crown)); }
  void getPaintImage(eng::Sprite* picture) override {
    pictures.push_back(record(picture));
    if (picture) addChild(picture);       // kept, as the designer keeps it
  }
  std::vector<Delivery> crowns, pictures;

 private:
  Delivery record(eng::Sprite* s) {
    return {Driver::now(), s ? Pixels(s) : nullptr, s ? s->getPosition() : Vec2()};
  }
};

template <class P>
class PopupTest : public ::testing::Test, protected gametest::LogCatch {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override {
    eng::setLogSink({});
    popup = nullptr;
    parent = nullptr;
    Driver::tearDown();
  }
  void Open(uint64_t seed = 5, const std::string& assets = TW_ASSET_DIR, bool rightParent = true) {
    if (parent || popup) TearDown();
    gametest::SetUpEngine(seed, assets);
    CatchLog();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* holder = rightParent ? RecordingParent::create() : eng::Layer::create();
    parent = dynamic_cast<RecordingParent*>(holder);
    scene->addChild(holder);
    popup = P::create();
    ASSERT_NE(popup, nullptr);
    holder->addChild(popup, 100000, kTagMainPopup);
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }
  RecordingParent* parent = nullptr;
  P* popup = nullptr;
};

// The studio under the recording parent, with the touches its tests use.
class StudioTest : public PopupTest<Phase10_PaintPopUp> {
 protected:
  void TapTab(int t) {
    gametest::TapNode(popup->getTabIcon(t));
    Driver::advance(0.15);
  }
  void TapItem(int t, int k) {
    gametest::TapNode(popup->getTabItem(t, k));
    Driver::advance(0.45);             // the press effect ends
  }
  // On the drawing tab: pages through to the tool's page and taps it.
  void ShowToolPage(int pg) {
    while (popup->getPage() < pg) { popup->Next(); Driver::advance(0.15); }
    while (popup->getPage() > pg) { popup->Prev(); Driver::advance(0.15); }
  }
  void Tool(int i) {
    ShowToolPage(i < 4 ? 0 : i < 8 ? 1 : 2);
    TapItem(5, i);
  }
  eng::Sprite* AddSticker(int k) {      // k 0-based
    TapTab(4);
    if (k >= 4) {
      popup->Next();
      Driver::advance(0.15);
    }
    TapItem(4, k);
    std::vector<eng::Sprite*> all = popup->getStickers();
    return all.empty() ? nullptr : all.back();
  }
  eng::RefPtr<eng::Image> Canvas() { return eng::RefPtr<eng::Image>(popup->getCanvas()->newImage()); }
};

}  // namespace crown
