// Shared fixture of the drink popup tests: a headless engine, a small parent layer that answers
// to the popup and records when each call came, and helpers that move bottles and the spoon the
// way a finger does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test_util.h"
#include "drink_hand.h"
#include "Toolkit/HintAnimation.h"
#include "App/Globals.h"
#include "Popups/DrinkPopup.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace drink {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;

using gametest::Call;

// Stands in for the level: records every callback with its virtual time.
class RecordingParent : public eng::Layer, public DrinkPopupParent {
 public:
  static RecordingParent* create() { return createWithInit<RecordingParent>(); }
  void DrinkCompletedAction() override { record("DrinkCompletedAction"); }
  void DrinkNotCompletedAction() override { record("DrinkNotCompletedAction"); }
  bool removeOnCall = false;   // a level that takes the popup away the moment it hears from it
  std::vector<Call> calls;

 private:
  void record(const char* name) {
    calls.push_back({name, Driver::now()});
    if (removeOnCall) removeChildByTag(kTagMainPopup);
  }
};

class DrinkTest : public ::testing::Test, protected gametest::LogCatch {
 protected:
  void TearDown() override {
    eng::setLogSink({});
    popup = nullptr;
    parent = nullptr;
    Driver::tearDown();
  }

  // A running scene with the parent (or a plain layer) holding a fresh popup.
  void Open(uint64_t seed = 1, bool rightParent = true, const std::string& assets = TW_ASSET_DIR) {
    if (popup || parent) TearDown();
    gametest::SetUpEngine(seed, assets);
    logged.clear();
    CatchLog();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* holder = nullptr;
    if (rightParent) {
      parent = RecordingParent::create();
      holder = parent;
    } else {
      holder = eng::Layer::create();
    }
    scene->addChild(holder);
    popup = DrinkPopup::create();
    ASSERT_NE(popup, nullptr);
    holder->addChild(popup, kZPopup, kTagMainPopup);
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }

  bool PopupGone() const { return Driver::findByClass("DrinkPopup") == nullptr; }

  // The combination as the top panel shows it.
  std::vector<int> Shown() const { return drinkhand::Shown(popup); }

  eng::Sprite* Bottle(int number) const { return popup->getBottle(number - 1); }
  Vec2 BottleGrip(int number) const { return drinkhand::BottleGrip(popup, number); }
  Vec2 PourPoint() const { return drinkhand::PourPoint(popup); }
  Vec2 StirPoint() const { return drinkhand::StirPoint(popup); }
  // Where the hand's fingertip points, in the popup's space.
  Vec2 HandTip() const {
    const eng::Node* hand = popup->getHintHand();
    const eng::Size s = hand->getContentSize();
    return popup->convertToNodeSpace(hand->convertToWorldSpace(Vec2(kHandFingertip.x * s.width, kHandFingertip.y * s.height)));
  }
  // Somewhere on the popup far from the bowl, the shelf and the close button.
  Vec2 AwayPoint() const { return Vec2(120, 120); }

  // A drag towards `to`, one frame a step, that lifts where the popup let go of what it held
  // (a bottle poured or refused, the spoon stirring); returns the virtual time of that frame, or
  // -1 when it held on to the end or never took anything.
  double DragUntilLetGo(Vec2 from, Vec2 to, int steps) {
    Driver::down(from.x, from.y);
    Driver::step();
    const bool took = popup->isHolding();
    double at = -1;
    Vec2 p = from;
    for (int k = 1; k <= steps && took && at < 0; ++k) {
      p = from + (to - from) * (float(k) / float(steps));
      Driver::move(p.x, p.y);
      Driver::step();
      if (!popup->isHolding()) at = Driver::now();
    }
    Driver::up(p.x, p.y);
    Driver::step();
    return at;
  }
  // A drag of the bottle to the bowl, as a child does it; the time it poured (or was refused).
  double DragToBowl(int number, int steps = 10) { return DragUntilLetGo(BottleGrip(number), PourPoint(), steps); }
  double DragSpoonIn(int steps = 10) { return DragUntilLetGo(SpoonGrip(), StirPoint(), steps); }
  void DragAway(int number, int steps = 6) { gametest::Drag(BottleGrip(number), AwayPoint(), steps); }
  // Waits until the popup takes touches again after a pour.
  bool WaitForTouch(double limit = 6) { return WaitUntil([&] { return popup->isTouchEnabled(); }, limit); }
  // Pours the three bottles of the combination in the given slot order.
  void PourAll(const std::vector<int>& slotOrder = {0, 1, 2}) {
    const std::vector<int> shown = Shown();
    for (int s : slotOrder) {
      ASSERT_TRUE(WaitForTouch());
      DragToBowl(shown[size_t(s)]);
      ASSERT_EQ(popup->getCombination(s), DrinkPopup::kPoured) << "slot " << s;
    }
  }
  Vec2 SpoonGrip() const { return drinkhand::SpoonGrip(popup); }
  // Waits for the spoon to come in and settle.
  bool WaitForSpoon() {
    return WaitUntil([&] { return popup->isTouchEnabled() && Idle(popup->getSpoon()) &&
                                  popup->getSpoon()->getPositionX() > 0; }, 8);
  }
  void TapClose() { gametest::Tap(gametest::WorldCentre(popup->getCloseItem())); }

  RecordingParent* parent = nullptr;
  DrinkPopup* popup = nullptr;
};

}  // namespace drink
