// Shared fixture of the jigsaw tests: a headless engine, a small parent layer that answers to all
// three jigsaw parents and records when each call came, and helpers that drag pieces the way a
// finger does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Popups/JigsawPuzzle.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace jigsaw {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;

using gametest::Call;

// Stands in for the level: records every callback with its virtual time.
class RecordingParent : public eng::Layer,
                        public CakeJigsawParent,
                        public VaseJigsawParent,
                        public NecklaceJigsawParent {
 public:
  static RecordingParent* create() { return createWithInit<RecordingParent>(); }
  void CakeCallback() override { record("CakeCallback"); }
  void vasCallback() override { record("vasCallback"); }
  void resetCakeCallBack() override { record("resetCakeCallBack"); }
  void NecklessJigshowDone(bool done) override {
    record(done ? "NecklessJigshowDone(true)" : "NecklessJigshowDone(false)");
  }
  // A level that takes the popup away the moment it hears from it.
  bool removeOnCall = false;
  int count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls) n += c.name == name;
    return n;
  }
  std::vector<Call> calls;

 private:
  void record(const char* name) {
    calls.push_back({name, Driver::now()});
    if (removeOnCall) removeChildByTag(kTagMainPopup);
  }
};

enum class Member { Cake, Vase, Necklace };

struct MemberInfo {
  Member member;
  const char* name;
  int pieces;
  Vec2 dragOffset;            // where the piece rides above the finger
  const char* doneCall;       // what the parent hears on success
};

inline std::vector<MemberInfo> Members() {
  return {{Member::Cake, "Phase6_Jigshow", 4, Vec2(0, 44), "CakeCallback"},
          {Member::Vase, "Phase8_Jigshow", 6, Vec2(0, 74), "vasCallback"},
          {Member::Necklace, "Phase10_Jigshow_Bracelet", 5, Vec2(0, 100), "NecklessJigshowDone(true)"}};
}

inline JigsawPopup* CreateMember(Member m) {
  switch (m) {
    case Member::Cake: return Phase6_Jigshow::create();
    case Member::Vase: return Phase8_Jigshow::create();
    case Member::Necklace: return Phase10_Jigshow_Bracelet::create();
  }
  return nullptr;
}

class JigsawTest : public ::testing::Test, protected gametest::LogCatch {
 protected:
  void TearDown() override {
    opened = false;
    eng::setLogSink({});
    popup = nullptr;
    parent = nullptr;
    Driver::tearDown();
  }

  // A running scene with the parent (or a plain layer) holding a fresh popup of the member.
  void Open(const MemberInfo& info, bool rightParent = true, const std::string& assets = TW_ASSET_DIR) {
    if (opened) TearDown();
    opened = true;
    gametest::SetUpEngine(7, assets);
    CatchLog();
    member = info;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* holder = nullptr;
    if (rightParent) {
      parent = RecordingParent::create();
      holder = parent;
    } else {
      holder = eng::Layer::create();
    }
    scene->addChild(holder);
    popup = CreateMember(info.member);
    ASSERT_NE(popup, nullptr);
    holder->addChild(popup, kZPopup, kTagMainPopup);
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }

  bool PopupGone() const { return Driver::findByClass(member.name) == nullptr; }
  Vec2 World(Vec2 layerPoint) const { return popup->convertToWorldSpace(layerPoint); }
  Vec2 TrayWorld(int i) const { return World(popup->getTrayItem(i)->getPosition()); }
  // The finger point that puts piece i exactly on its target.
  Vec2 FingerOnTarget(int i) const { return World(popup->getTarget(i) - member.dragOffset); }

  // Finger down on the tray item, one move to the point, no lift.
  void PickAndMove(int i, Vec2 fingerWorld) {
    const Vec2 from = TrayWorld(i);
    Driver::down(from.x, from.y);
    Driver::step();
    Driver::move(fingerWorld.x, fingerWorld.y);
    Driver::step();
  }
  void Lift(Vec2 at) {
    Driver::up(at.x, at.y);
    Driver::step();
  }
  // A whole drag of piece i onto its spot, as a child does it.
  void DragHome(int i, int steps = 12) { gametest::Drag(TrayWorld(i), FingerOnTarget(i), steps); }
  // Drags piece i towards its spot one frame at a time, stops moving as soon as it is placed and
  // lifts there; returns the virtual time of the placement (-1 if it never came).
  double DragHomeUntilPlaced(int i, int steps = 12) {
    const Vec2 from = TrayWorld(i), to = FingerOnTarget(i);
    Driver::down(from.x, from.y);
    Driver::step();
    double placedAt = -1;
    Vec2 p = from;
    for (int k = 1; k <= steps && placedAt < 0; ++k) {
      p = from + (to - from) * (float(k) / float(steps));
      Driver::move(p.x, p.y);
      Driver::step();
      if (popup->isPlaced(i)) placedAt = Driver::now();
    }
    Lift(p);
    return placedAt;
  }
  // A drag of piece i down below the tray, far from every target, lifted there.
  Vec2 AwayPoint(int i) const { return Vec2(TrayWorld(i).x, 20); }
  void DragAway(int i, int steps = 6) { gametest::Drag(TrayWorld(i), AwayPoint(i), steps); }

  bool opened = false;
  MemberInfo member{};
  RecordingParent* parent = nullptr;
  JigsawPopup* popup = nullptr;
};

}  // namespace jigsaw
