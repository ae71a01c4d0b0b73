// Shared fixture of the level-6 tests: a headless engine running the level, and helpers that
// take each tool to its target with touches alone, the way a child drags it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Levels/Phase6.h"
#include "Popups/JigsawPuzzle.h"
#include "Screens/ScreenCommon.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

namespace level6 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;
using gametest::WorldPos;

// The sentences and loops the tests listen for.
inline const char* const kRain = "Rain Sound.mp3";
inline const char* const kMagicBag = "Magic bag.mp3";
inline const char* const kWand = "Magic wand stick.mp3";
inline const char* const kWrong = "AW THAT'S WRONG .mp3";

class Level6Test : public gametest::LevelTest<Phase6> {
 protected:
  Level6Test() : LevelTest("Phase6") {}

  Vec2 World(Vec2 layerPoint) const { return level->convertToWorldSpace(layerPoint); }

  // The finger point (layer space) that drops tool i on its target, given the point each tool
  // tests: the finger for the window, the drawn tool for the others.
  Vec2 DropFinger(int i) const {
    const float h = float(I5_Height);
    switch (i) {
      case 0: return Vec2(375, 890);
      case 1: return Vec2(512, 174.57f - h);
      case 2: return Vec2(451, 840.55f - h);
      case 3: {
        const eng::Rect b = level->getThoughtBubble()->getBoundingBox();
        return Vec2(b.midX(), b.midY() - 2 * h);
      }
      default: return Vec2(465, 830 - h);
    }
  }
  // A point on the floor, far from every drop area.
  static Vec2 MissFinger() { return Vec2(650, 380); }

  // Tool i at rest on its slot and active.
  bool ToolReady(int i) const {
    eng::Sprite* t = level->getTool(i);
    return t && Idle(t) && t->isVisible() && t->getOpacity() == Phase6::kActive && level->isTouchEnabled() &&
           level->getChildByTag(kTagMainPopup) == nullptr;
  }
  void WaitToolReady(int i, double limit = 30) {
    ASSERT_TRUE(WaitUntil([&] { return ToolReady(i); }, limit)) << "tool " << i + 1 << " never became ready";
  }
  // A drag from the tool's slot to the finger point, lifted there.
  void DragTool(int i, Vec2 fingerLayer, int steps = 12) {
    gametest::Drag(WorldPos(level->getTool(i)), World(fingerLayer), steps);
  }
  void UseTool(int i) {
    WaitToolReady(i);
    DragTool(i, DropFinger(i));
  }

  // ---- the cake jigsaw ---------------------------------------------------------------------------
  Phase6_Jigshow* Jigsaw() const { return level->getJigsaw(); }
  void WaitJigsawIn() {
    ASSERT_TRUE(WaitUntil([&] {
      Phase6_Jigshow* j = Jigsaw();
      return j && Idle(j) && j->getPosition() == Vec2(0, 0);
    }, 10)) << "the jigsaw never slid in";
  }
  // A drag of the cake's piece i from the tray to the finger point that sets it on its spot (the
  // piece rides I5_Height above the finger).
  void DragPieceHome(int i, int steps = 12) {
    Phase6_Jigshow* j = Jigsaw();
    const Vec2 from = j->convertToWorldSpace(j->getTrayItem(i)->getPosition());
    const Vec2 to = j->convertToWorldSpace(j->getTarget(i) - Vec2(0, float(I5_Height)));
    gametest::Drag(from, to, steps);
  }
  void SolveJigsaw() {
    Phase6_Jigshow* j = Jigsaw();
    ASSERT_NE(j, nullptr);
    for (int i = 0; i < j->getPieceCount(); ++i) {
      SCOPED_TRACE(i);
      DragPieceHome(i);
      ASSERT_TRUE(j->isPlaced(i));
    }
  }
  void WaitJigsawGone() {
    ASSERT_TRUE(WaitUntil([&] { return Jigsaw() == nullptr; }, 10)) << "the jigsaw never left";
  }

  // ---- whole steps -------------------------------------------------------------------------------
  // From the story to the open jigsaw: window, blanket, magic bag, stick.
  void PlayToJigsaw() {
    DismissStory();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      UseTool(i);
    }
    WaitJigsawIn();
  }
  void PlayThroughStick() {
    DismissStory();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      UseTool(i);
    }
    WaitToolReady(3);
  }

  // True while any effect of that file is still playing.
  static bool Playing(const std::string& file) {
    for (const auto& r : eng::AudioEngine::get().records())
      if (r.op == "play" && r.file == file && r.id && eng::AudioEngine::get().isEffectPlaying(r.id)) return true;
    return false;
  }
  static unsigned LastId(const std::string& file) {
    unsigned id = 0;
    for (const auto& r : eng::AudioEngine::get().records())
      if (r.op == "play" && r.file == file) id = r.id;
    return id;
  }
};

}  // namespace level6
