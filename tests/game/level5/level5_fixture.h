// Shared fixture of the level-5 tests: a headless engine running the level, and helpers that take
// each tool over the fairy with touches alone, hold it there while the hair dries or is combed,
// design the wings and pick a dress.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Levels/Phase5.h"
#include "Popups/Phase5_Popup.h"
#include "wings_fixture.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "engine/sprite.h"

namespace level5 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::PlayTimes;
using gametest::WaitUntil;
using gametest::WorldPos;

class Level5Test : public gametest::LevelTest<Phase5> {
 protected:
  Level5Test() : LevelTest("Phase5") {}

  eng::Sprite* Tool(int i) const { return level->tools().tool(i); }
  // Where a node of the fairy (content layer) sits on the screen.
  Vec2 OnScreen(const eng::Node* n) const { return gametest::WorldCentre(n); }
  bool ToolReady(int i) const {
    return level->tools().canPick(i) && !level->getChildByTag(kTagStoryView) && !level->getChildByTag(kTagMainPopup);
  }
  void WaitToolReady(int i, double limit = 30) {
    ASSERT_TRUE(WaitUntil([&] { return ToolReady(i); }, limit)) << "tool " << i + 1 << " never became ready";
  }
  // Picks tool i up and moves the finger through the points (screen), one frame per step.
  void Press(int i) {
    const Vec2 p = WorldPos(Tool(i));
    Driver::down(p.x, p.y);
    Driver::step();
    finger = p;
  }
  void MoveTo(Vec2 to, int steps = 10) {
    for (int k = 1; k <= steps; ++k) {
      const Vec2 p = finger + (to - finger) * (float(k) / float(steps));
      Driver::move(p.x, p.y);
      Driver::step();
    }
    finger = to;
  }
  // Keeps the finger wiggling on the spot (every frame a move) for the seconds.
  void Hold(double seconds) {
    const double end = Driver::now() + seconds;
    int k = 0;
    while (Driver::now() < end) {
      const float d = (k++ % 2) ? 1.0f : -1.0f;
      Driver::move(finger.x + d, finger.y);
      Driver::step();
    }
  }
  void Release() {
    Driver::up(finger.x, finger.y);
    Driver::step();
  }

  // The finger points that put each tool's test point where it works.
  Vec2 TowelFinger(Vec2 target) const { return target - Vec2(0, 40 + 2 * float(I5_Height)); }
  Vec2 DryerFinger() const { return OnScreen(level->getHairOverlay("p5_right.png")) - Vec2(0, 150); }
  Vec2 CombFinger() const { return OnScreen(level->getHairOverlay("Phase2_Used_Tool_EX_1.png")); }
  Vec2 WingsFinger() const { return OnScreen(level->getWingsArrow()) - Vec2(0, 40); }

  void Towel() {
    WaitToolReady(Phase5::kTowel);
    Press(Phase5::kTowel);
    for (int i = 0; i < Phase5::kDrops; ++i) MoveTo(TowelFinger(OnScreen(level->getDrop(i))), 6);
    Release();
  }
  void Dryer() {
    WaitToolReady(Phase5::kDryer);
    Press(Phase5::kDryer);
    MoveTo(DryerFinger());
    ASSERT_TRUE(WaitUntil([&] {
      Hold(0.1);
      return level->isDone(Phase5::kDryer);
    }, 10));
    Release();
  }
  void Comb() {
    WaitToolReady(Phase5::kComb);
    Press(Phase5::kComb);
    MoveTo(CombFinger());
    ASSERT_TRUE(WaitUntil([&] {
      Hold(0.1);
      return level->isDone(Phase5::kComb);
    }, 12));
    Release();
  }
  void WingsTool() {
    WaitToolReady(Phase5::kWings);
    Press(Phase5::kWings);
    MoveTo(WingsFinger());
    Release();
    ASSERT_NE(level->getWingsPopup(), nullptr) << "the wings tool opens the designer";
  }
  // In the designer: waits for its grow-in, then taps the node.
  void TapInPopup(const eng::Node* n) {
    Phase5_Popup* p = level->getWingsPopup();
    ASSERT_NE(p, nullptr);
    const float full = (POSX + POSY) / 2;
    ASSERT_TRUE(WaitUntil([&] { return p->getScaleX() >= full - 1e-4f && gametest::Idle(n); }, 5));
    gametest::Tap(gametest::WorldCentre(n));
    Driver::step();
  }
  void OpenDresses() {
    WaitToolReady(Phase5::kDress);
    gametest::TapNode(Tool(Phase5::kDress));
    ASSERT_TRUE(WaitUntil([&] { return gametest::Idle(level->getDressPanel()) && level->getDressPanel()->getPositionX() > 0; }, 5));
  }
  void TapDress(int n) {
    eng::Sprite* d = level->getDressThumb(n);
    if (d->getScaleX() <= 0) {
      gametest::Tap(gametest::WorldCentre(n > 4 ? level->getDressNext() : level->getDressPrev()));
      Driver::step();
    }
    ASSERT_TRUE(WaitUntil([&] { return gametest::Idle(d) && d->getScaleX() > 0; }, 5));
    gametest::Tap(gametest::WorldCentre(d));
    Driver::step();
  }

  Vec2 finger;
};

}  // namespace level5
