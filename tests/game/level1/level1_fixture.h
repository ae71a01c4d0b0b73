// Shared fixture of the level-1 tests: a headless engine with the launch globals, the level
// scene running, and touch helpers that aim at nodes found in the scene.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Levels/Phase1.h"
#include "Screens/ScreenCommon.h"
#include "Screens/SettingPanel.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "spine/skeleton_animation.h"

namespace level1 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::PlayTimes;
using gametest::SetUpEngine;
using gametest::WorldCentre;
using gametest::WorldPos;

// Plays level 1 through touches, so that a test can finish each object as a child would. A Make
// helper starts in the main view with the story gone, taps the object's shadow, waits for moving
// parts to settle before it touches them, then checks the done flag and waits for the main view,
// so helpers can follow one another in different orders. A fatal assertion leaves only the
// function it stands in, so a test that must stop there wraps the call in ASSERT_NO_FATAL_FAILURE.
class Level1Test : public gametest::LevelTest<Phase1> {
 protected:
  Level1Test() : LevelTest("Phase1") {}

  static bool WaitUntil(const std::function<bool()>& cond, double limit = 60) { return gametest::WaitUntil(cond, limit); }
  static bool Idle(const eng::Node* n) { return gametest::Idle(n); }

  static void Tap(Vec2 p) { gametest::Tap(p); }
  static void TapNode(const eng::Node* n) { gametest::TapNode(n); }
  static void Drag(Vec2 from, Vec2 to, int steps = 12) { gametest::Drag(from, to, steps); }
  static void DragPath(const std::vector<Vec2>& points, int stepsPerLeg = 10) { gametest::DragPath(points, stepsPerLeg); }
  Vec2 LayerToWorld(Vec2 p) const { return level->convertToWorldSpace(p); }
  // Gives the node's place in the level's own coordinates whatever its parent, so offsets can be
  // added before LayerToWorld turns the sum into a touch point.
  Vec2 LayerPos(const eng::Node* n) const { return level->getPositionRelativeToThis(n); }

  void WaitMainView() {
    ASSERT_TRUE(WaitUntil([&] { return level->getActiveView() == 0; }, 60));
  }

  // ---- one object each, as a child would make it ------------------------------------------
  void MakeTube() {
    TapNode(level->getShadow(1));
    ASSERT_EQ(level->getActiveView(), 1);
    spine::SkeletonAnimation* boy = level->getBoy();
    for (int tag = 1; tag <= 4; ++tag) {
      // Both conditions matter: the tag names the step, but the funnel ignores taps while the boy
      // is still walking or busy.
      ASSERT_TRUE(WaitUntil([&] { return boy->getTag() == tag && Idle(boy); }, 30)) << "step " << tag;
      TapNode(level->getFunnel());
    }
    // No idle check here: at tag 5 the boy is hidden and the machine button takes over from the
    // funnel.
    ASSERT_TRUE(WaitUntil([&] { return boy->getTag() == 5; }, 30));
    TapNode(level->getMachineButton());
    ASSERT_EQ(boy->getTag(), 6);
    eng::Sprite* tube = level->getBeltTube();
    // Idle alone does not prove that the tube has arrived; it must also be visible and lying at
    // exactly 90 degrees.
    ASSERT_TRUE(WaitUntil([&] { return tube->isVisible() && Idle(tube) && tube->getRotation() == 90.0f; }, 30));
    Tap(WorldCentre(tube));
    ASSERT_TRUE(level->getDoneFlag(1));
    WaitMainView();
  }

  // Asserts nothing about the result, so it serves for wrong fruits as well as right ones.
  void DropFruitOnGlass(eng::Sprite* fruit) {
    // The held fruit rides 30 + I5_Height above the finger; the drop counts when the glass's
    // top edge is inside the fruit.
    const Vec2 glass = LayerPos(level->getGlassBack());
    const float h = level->getGlassBack()->getContentSize().height;
    // The finger aims below the rim by the ride height. With h = 200 and I5_Height = 0 it stops at
    // glass.y + 170, which puts the fruit at glass.y + 200.
    const Vec2 target(glass.x, glass.y + h - 30.0f - float(I5_Height));
    Drag(WorldPos(fruit), LayerToWorld(target));
  }
  // Matches by tag, not by index. A filled slot's tag becomes -1, so look the fruit up before
  // dropping it; null means no match.
  eng::Sprite* FruitForSlot(int k) {
    for (int i = 0; i < 6; ++i)
      if (level->getFruit(i)->getTag() == level->getComboSlot(k)->getTag()) return level->getFruit(i);
    return nullptr;
  }

  void MakeFreshener() {
    TapNode(level->getShadow(2));
    ASSERT_EQ(level->getActiveView(), 2);
    Driver::advance(1.0);
    for (int k = 0; k < 3; ++k) {
      eng::Sprite* fruit = FruitForSlot(k);
      ASSERT_NE(fruit, nullptr);
      DropFruitOnGlass(fruit);
      ASSERT_EQ(level->getComboSlot(k)->getTag(), -1) << "slot " << k;
      // Touches are off while the fruit bobs in the glass, so an earlier drag of the next fruit
      // would be lost.
      ASSERT_TRUE(WaitUntil([&] { return level->isTouchEnabled(); }, 5));
    }
    eng::Sprite* spoon = level->getSpoon();
    ASSERT_TRUE(WaitUntil([&] { return Idle(spoon); }, 10));
    const Vec2 glass = LayerPos(level->getGlassBack());
    const float h = level->getGlassBack()->getContentSize().height;
    Drag(WorldPos(spoon), LayerToWorld(Vec2(glass.x, glass.y + h / 2)));
    eng::Sprite* freshener = level->getObject(2);
    // An object can also be idle while parked off the screen, hence the check that x lies between
    // 0 and 768.
    ASSERT_TRUE(WaitUntil([&] { return freshener->getPositionX() > 0 && freshener->getPositionX() < 768 && Idle(freshener); }, 40));
    TapNode(freshener);
    ASSERT_TRUE(level->getDoneFlag(2));
    WaitMainView();
  }

  void MakeBrush() {
    TapNode(level->getShadow(3));
    ASSERT_EQ(level->getActiveView(), 3);
    eng::Sprite* head = level->getBrushPart(1);
    eng::Sprite* bristles = level->getBrushPart(2);
    eng::Sprite* handle = level->getBrushPart(3);
    eng::Sprite* scissors = level->getBrushPart(4);
    eng::Sprite* middle = level->getBrushMiddle();
    // The floor of 4 keeps the two drop points apart even if the picture has no height: 0 gives
    // offsets of 1 up and down, 80 gives 20.
    const float mh = std::max(4.0f, middle->getContentSize().height);
    ASSERT_TRUE(WaitUntil([&] { return Idle(head) && Idle(level->getPopup(3)); }, 10));
    // The head joins only from above, so it is dropped a quarter height over the middle.
    Drag(WorldPos(head), LayerToWorld(LayerPos(middle) + Vec2(0, mh / 4)));
    // A z-order of 0 is the sign that a part has joined.
    ASSERT_EQ(head->getZOrder(), 0) << "head joined";
    ASSERT_TRUE(WaitUntil([&] { return Idle(handle) && WorldPos(handle).y < 1024; }, 10));
    Drag(WorldPos(handle), LayerToWorld(LayerPos(middle) - Vec2(0, mh / 4)));
    ASSERT_EQ(handle->getZOrder(), 0) << "handle joined";
    ASSERT_TRUE(WaitUntil([&] { return Idle(bristles) && WorldPos(bristles).x < 768; }, 10));
    // The bristles are aimed at the head, so the head must already be in its final place.
    Drag(WorldPos(bristles), LayerToWorld(LayerPos(head)));
    ASSERT_EQ(bristles->getZOrder(), 0) << "bristles joined";
    ASSERT_TRUE(WaitUntil([&] { return Idle(scissors) && WorldPos(scissors).x > 0; }, 10));
    Drag(WorldPos(scissors), LayerToWorld(LayerPos(bristles) - Vec2(60, 60)));
    eng::Sprite* brush = level->getObject(3);
    ASSERT_TRUE(WaitUntil([&] { return brush->getPositionX() > 0 && brush->getPositionX() < 768 && Idle(brush); }, 40));
    TapNode(brush);
    ASSERT_TRUE(level->getDoneFlag(3));
    WaitMainView();
  }

  // Bubble gum (view 4) or tongue cleaner (view 5): belt, fetch, panel, a choice, done.
  void MakeDesign(int view, int choice, bool firstTime = true) {
    TapNode(level->getShadow(view));
    ASSERT_EQ(level->getActiveView(), view);
    // Only an unfinished object rides the belt and has to be fetched by a tap; once it is done,
    // the shadow opens the panel directly.
    if (firstTime) {
      eng::Sprite* obj = level->getObject(view);
      ASSERT_TRUE(WaitUntil([&] { return Idle(obj); }, 10));
      TapNode(obj);
    }
    eng::Layer* panel = level->getPanel(view);
    eng::Sprite* c = level->getPanelChoice(view, choice);
    // Choices on a hidden page have scale 0, and this helper never pages, so a choice from another
    // page would run into the time limit.
    ASSERT_TRUE(WaitUntil([&] { return panel->getPositionX() == 0 && Idle(panel) && Idle(c) && c->getScaleX() > 0.5f; }, 60));
    TapNode(c);
    Driver::advance(0.5);
    TapNode(level->getPanelDone(view));
    ASSERT_TRUE(level->getDoneFlag(view));
    WaitMainView();
  }

};

}  // namespace level1
