// Fixture of the number-joining book tests: a headless engine, a small parent layer that records
// when the book reports back, and helpers that draw through the dots the way a finger does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../follow_hand.h"
#include "../game_test_util.h"
#include "Popups/BookDrawingView.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/scene.h"

namespace book {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::PlayTimes;
using gametest::WaitUntil;

// Stands in for level 3: records each report with its virtual time.
class RecordingParent : public eng::Layer, public DrawingParent {
 public:
  static RecordingParent* create() { return createWithInit<RecordingParent>(); }
  void DrawingCompleteAction() override {
    calls.push_back(Driver::now());
    if (removeOnCall) removeChildByTag(kTagMainPopup);
  }
  bool removeOnCall = false;     // a level that takes the popup away the moment it hears
  std::vector<double> calls;
};

class BookTest : public ::testing::Test, protected gametest::LogCatch {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override {
    eng::setLogSink({});
    popup = nullptr;
    parent = nullptr;
    Driver::tearDown();
  }

  // A running scene with the parent (or a plain layer) holding a fresh book.
  // With `slideIn` the book comes down from above as its level brings it in (0.3 s, then 1 s).
  void Open(bool rightParent = true, const std::string& assets = TW_ASSET_DIR, uint64_t seed = 3, bool slideIn = false) {
    if (popup) TearDown();
    gametest::SetUpEngine(seed, assets);
    CatchLog();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* holder = rightParent ? RecordingParent::create() : eng::Layer::create();
    parent = rightParent ? static_cast<RecordingParent*>(holder) : nullptr;
    scene->addChild(holder);
    popup = BookDrawingView::create();
    ASSERT_NE(popup, nullptr);
    holder->addChild(popup, kZPopup, kTagMainPopup);
    if (slideIn) {
      popup->setPosition(0, 1024);
      popup->runAction(eng::Sequence::create({eng::DelayTime::create(0.3f), eng::MoveTo::create(1.0f, Vec2(0, 0))}));
    }
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }

  bool PopupGone() const { return Driver::findByClass("BookDrawingView") == nullptr; }
  // Dot n (1-based, as the child reads it) on the screen.
  Vec2 Dot(int n) const { return popup->convertToWorldSpace(popup->getDot(n - 1)->getPosition()); }
  std::vector<Vec2> Dots(int first, int last) const {   // in either direction
    std::vector<Vec2> out;
    const int step = first <= last ? 1 : -1;
    for (int n = first;; n += step) {
      out.push_back(Dot(n));
      if (n == last) break;
    }
    return out;
  }
  // How many segments are drawn.
  int Drawn() const {
    int n = 0;
    for (int i = 0; i < BookDrawingView::kDotCount - 1; ++i) n += popup->getSegment(i)->isVisible();
    return n;
  }
  // Where the hand's fingertip is on the screen; far off while the hand is parked.
  Vec2 Tip() const {
    auto* hand = dynamic_cast<eng::Sprite*>(popup->getHintHand());
    return hand ? gametest::Fingertip(hand) : Vec2(1e6f, 1e6f);
  }
  // One stroke through the dots, lifted at the last.
  void Stroke(int first, int last, int stepsPerLeg = 8) { gametest::DragPath(Dots(first, last), stepsPerLeg); }

  RecordingParent* parent = nullptr;
  BookDrawingView* popup = nullptr;
};

}  // namespace book
