// Shared fixture of the level-8 tests: a headless engine running the level, and helpers that use
// each tool with touches alone (scrubbing with the mop, the vase jigsaw solved, the net held over
// the objects' path), reading where things are from the scene.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Levels/Phase8.h"
#include "Popups/JigsawPuzzle.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "Toolkit/EXZoomController1.h"
#include "Toolkit/ParticleSetup.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/sprite.h"

namespace level8 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;
using gametest::WorldPos;

class Level8Test : public gametest::LevelTest<Phase8> {
 protected:
  Level8Test() : LevelTest("Phase8") {}

  Vec2 World(Vec2 layerPoint) const { return level->convertToWorldSpace(layerPoint); }
  eng::Sprite* Tool(int k) const { return level->getTool(k); }
  bool PopupOpen() const { return level->getChildByTag(kTagMainPopup) || level->getChildByTag(kTagStoryView); }
  bool ToolReady(int k) const {
    return level->isActive(k) && Idle(Tool(k)) && level->getDragState() == 0 && !PopupOpen();
  }
  void WaitToolReady(int k, double limit = 30) {
    ASSERT_TRUE(WaitUntil([&] { return ToolReady(k); }, limit)) << "tool " << k << " never became ready";
  }

  // Finger points (layer space) that put each tool's test on its target.
  static Vec2 ScrubFinger() { return Vec2(224 - 85, 271 + 327); }                  // probe on the water
  static Vec2 GlueFinger() { return Vec2(235 + 200, 292 - 30 - float(I5_Height)); }   // probe on the pieces
  static Vec2 BagFinger() { return Vec2(400, 850 - float(I5_Height)); }               // bag at the fairy
  static Vec2 NetFinger() { return Vec2(457 - 51, 678 - 156); }                        // probe on the loop's start
  static Vec2 ToyFinger() { return Vec2(400, 780); }                                   // toy at the child
  static Vec2 FloorFinger() { return Vec2(650, 120); }                                 // far from every target

  // Finger down on tool k's slot (it is picked), then one move to each point, no lift.
  void Hold(int k) {
    const Vec2 from = World(level->getToolSlot(k));
    Driver::down(from.x, from.y);
    Driver::step();
  }
  void MoveTo(Vec2 layerPoint) {
    const Vec2 p = World(layerPoint);
    Driver::move(p.x, p.y);
    Driver::step();
  }
  void Lift(Vec2 layerPoint) {
    const Vec2 p = World(layerPoint);
    Driver::up(p.x, p.y);
    Driver::step();
  }
  // `moves` moves of the mop across the water, each a hit.
  void Scrub(int moves) {
    for (int i = 0; i < moves; ++i) MoveTo(ScrubFinger() + Vec2(float(i % 2) * 20 - 10, 0));
  }
  void UseTool(int k) {
    WaitToolReady(k);
    switch (k) {
      case Phase8::kMop:
        Hold(k);
        Scrub(60);
        Lift(ScrubFinger());
        break;
      case Phase8::kNet:
        Hold(k);
        // Held over the loop's start point until every object has flown through it.
        for (int i = 0; i < 240 && level->getTool(Phase8::kNet)->getOpacity() == Phase8::kActive; ++i)
          MoveTo(NetFinger() + Vec2(float(i % 2), 0));
        Lift(NetFinger());
        break;
      default: {
        const Vec2 to = k == Phase8::kGlue ? GlueFinger() : k == Phase8::kBag ? BagFinger() : ToyFinger();
        gametest::Drag(World(level->getToolSlot(k)), World(to), 12);
      }
    }
  }

  // ---- the vase jigsaw ---------------------------------------------------------------------------
  Phase8_Jigshow* Jigsaw() const { return level->getJigsaw(); }
  void WaitJigsawIn() {
    ASSERT_TRUE(WaitUntil([&] {
      Phase8_Jigshow* j = Jigsaw();
      return j && Idle(j) && j->getPosition() == Vec2(0, 0);
    }, 10)) << "the jigsaw never slid in";
  }
  void SolveJigsaw() {
    WaitJigsawIn();
    Phase8_Jigshow* j = Jigsaw();
    for (int i = 0; i < j->getPieceCount(); ++i) {
      SCOPED_TRACE(i);
      const Vec2 from = j->convertToWorldSpace(j->getTrayItem(i)->getPosition());
      const Vec2 to = j->convertToWorldSpace(j->getTarget(i) - Vec2(0, 30 + float(I5_Height)));
      gametest::Drag(from, to, 12);
      ASSERT_TRUE(j->isPlaced(i));
    }
    ASSERT_TRUE(WaitUntil([&] { return Jigsaw() == nullptr; }, 10)) << "the jigsaw never left";
  }

  void WaitQuiet() { ASSERT_TRUE(WaitUntil([&] { return Idle(level->getBackground()); }, 15)); }

  // From the story to tool k being ready, every earlier tool used (the jigsaw solved), each once
  // the room has finished speaking.
  void PlayTo(int k) {
    DismissStory();
    for (int i = 1; i < k; ++i) {
      SCOPED_TRACE(i);
      WaitToolReady(i);
      WaitQuiet();
      UseTool(i);
      if (i == Phase8::kGlue) SolveJigsaw();
    }
    if (k <= Phase8::kTools) WaitToolReady(k);
  }
};

}  // namespace level8
