// Shared fixture of the level-10 tests: a headless engine running the level, and helpers that
// use each tool, solve the necklace jigsaw and design a crown with touches alone, as a child does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Levels/Phase10.h"
#include "Popups/CrayonPopup.h"
#include "Popups/JigsawPuzzle.h"
#include "Popups/PaintPopup.h"
#include "Screens/ScreenCommon.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "Toolkit/EXZoomController1.h"
#include "engine/particle.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

namespace level10 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::Tap;
using gametest::TapNode;
using gametest::WaitUntil;
using gametest::WorldPos;

// What the level says, in its order.
inline const char* const kThanks = "THANKS FOR BEING PART OF HER LOVELY JOURNEY.mp3";
inline const char* const kGrownUp = "THE FAIRY WHO ONCE SMALL HAS NOW GROWN UP.mp3";
inline const char* const kCatchMemory = "LET'S CATCH A MEMORY IN A NECKLESS.mp3";
inline const char* const kTiara = "LET'S MAKE A BEAUTIFUL TIARA .mp3";
inline const char* const kFarewell = "THAT WAS A NICE AND LOVELY JOURNEY THANKS FOR BEING A PART OF IT .mp3";

// An ASSERT that fails inside one of these helpers ends only that helper, not the test. A caller
// that must not go on has to check for the fatal failure itself.
class Level10Test : public gametest::LevelTest<Phase10> {
 protected:
  Level10Test() : LevelTest("Phase10") {}

  // Finger points (layer = window points) that drop each dragged tool.
  static Vec2 WandDrop() { return Vec2(375, 530); }
  static Vec2 NecklaceDrop() { return Vec2(400, 612); }
  static Vec2 MissFinger() { return Vec2(200, 150); }   // no drop area on the way

  // Full opacity marks the tool whose turn it is: the tests see waiting tools at 100. The popup
  // checks keep a tool from counting as ready while the designer or the jigsaw is open over it.
  bool ToolReady(int i) const {
    eng::Sprite* t = level->getTool(i);
    return t && Idle(t) && t->isVisible() && t->getOpacity() == 255 && level->isTouchEnabled() &&
           !level->getCrayonPopup() && !level->getJigsaw();
  }
  // The message counts tools from 1, so index 0 is reported as tool 1.
  void WaitToolReady(int i, double limit = 30) {
    ASSERT_TRUE(WaitUntil([&] { return ToolReady(i); }, limit)) << "tool " << i + 1 << " never became ready";
  }
  // The drag starts where the tool is at this moment, so wait for it to be ready first. Fewer
  // steps make a coarser, faster drag.
  void DragTool(int i, Vec2 finger, int steps = 12) { gametest::Drag(WorldPos(level->getTool(i)), finger, steps); }

  // ---- the necklace jigsaw -----------------------------------------------------------------------
  Phase10_Jigshow_Bracelet* Jigsaw() const { return level->getJigsaw(); }
  // The jigsaw exists before it has finished sliding in, so a non-null pointer is not enough.
  // Piece positions are turned into screen points when a drag starts, and would be stale if it
  // were still moving.
  void WaitJigsawIn() {
    ASSERT_TRUE(WaitUntil([&] {
      Phase10_Jigshow_Bracelet* j = Jigsaw();
      return j && Idle(j) && j->getPosition() == Vec2(0, 0);
    }, 10)) << "the jigsaw never slid in";
  }
  // The necklace's pieces ride 100 points above the finger.
  void DragPieceHome(int i, int steps = 12) {
    Phase10_Jigshow_Bracelet* j = Jigsaw();
    const Vec2 from = j->convertToWorldSpace(j->getTrayItem(i)->getPosition());
    // For a target at y 600 the finger stops at 500, and the piece riding above it ends on 600.
    // The offset is taken off before the conversion, so it follows the jigsaw's own scale.
    const Vec2 to = j->convertToWorldSpace(j->getTarget(i) - Vec2(0, 100));
    gametest::Drag(from, to, steps);
  }
  void SolveJigsaw() {
    Phase10_Jigshow_Bracelet* j = Jigsaw();
    ASSERT_NE(j, nullptr);
    for (int i = 0; i < j->getPieceCount(); ++i) {
      SCOPED_TRACE(i);
      DragPieceHome(i);
      // Checked straight after the drop, with no wait. After the last piece the jigsaw is still
      // there and leaves later, so callers wait for it to go.
      ASSERT_TRUE(j->isPlaced(i));
    }
  }

  // ---- the crown designer ------------------------------------------------------------------------
  CrayonPopup* Designer() const { return level->getCrayonPopup(); }
  void WaitDesignerIn() {
    ASSERT_TRUE(WaitUntil([&] { return Designer() && Designer()->getScaleX() == 1; }, 5)) << "no designer";
  }
  void TapIcon(int i) {
    TapNode(Designer()->getIcon(i));
    Driver::advance(0.3);
  }
  // Offers count from 0, so k = 1 picks the second one. The category's offers must already be
  // showing.
  void TapOffer(int category, int k) {
    TapNode(Designer()->getItem(category, k));
    Driver::advance(0.45);
  }
  // In the studio: a colour, a pencil stroke across the shape, done.
  void PaintInStudio() {
    TapIcon(4);
    Phase10_PaintPopUp* studio = Designer()->getPaintPopup();
    ASSERT_NE(studio, nullptr);
    // A finished studio is parked off its place rather than destroyed, so the position is tested
    // as well as the scale.
    ASSERT_TRUE(WaitUntil([&] { return studio->getScaleX() == 1 && studio->getPosition() == Vec2(0, 0); }, 2));
    TapNode(studio->getTabIcon(2));
    Driver::advance(0.2);
    TapNode(studio->getTabItem(2, 2));
    Driver::advance(0.45);
    TapNode(studio->getTabIcon(5));
    Driver::advance(0.2);
    TapNode(studio->getTabItem(5, 1));
    Driver::advance(0.45);
    gametest::Drag(Vec2(260, 620), Vec2(520, 700), 12);
    TapNode(studio->getDoneButton());
    // Gives the studio time to move out of the way before the designer's own buttons are tapped.
    Driver::advance(0.4);
  }
  // Shape 2, ornaments 3, gems 4, colour 2, a painted picture, done.
  void DesignCrown() {
    WaitDesignerIn();
    // No icon is tapped first: this relies on category 0 being the one shown when the designer
    // opens.
    TapOffer(0, 1);
    TapIcon(1);
    TapOffer(1, 2);
    TapIcon(2);
    TapOffer(2, 3);
    TapIcon(3);
    TapOffer(3, 1);
    PaintInStudio();
    // Returns without waiting, so the designer may still be on screen for a moment afterwards.
    TapNode(Designer()->getDoneButton());
  }

  // ---- whole steps -------------------------------------------------------------------------------
  void PlayToJigsaw() {
    DismissStory();
    WaitToolReady(Phase10::kWand);
    DragTool(Phase10::kWand, WandDrop());
    WaitToolReady(Phase10::kNecklace);
    DragTool(Phase10::kNecklace, NecklaceDrop());
    WaitJigsawIn();
  }
  void PlayToDesigner() {
    PlayToJigsaw();
    SolveJigsaw();
    // This also waits out the solved jigsaw, since no tool is ready while it is open.
    WaitToolReady(Phase10::kCrown);
    TapNode(level->getTool(Phase10::kCrown));
    WaitDesignerIn();
  }
};

}  // namespace level10
