// Shared fixture of the level-4 tests: a headless engine running the level, and helpers that take
// each tool to its target, work the window lock and design a gift with touches alone, reading the
// lock's combination from what the popup shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Levels/Phase4.h"
#include "Popups/GiftView.h"
#include "Popups/WindowLock.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

namespace level4 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;
using gametest::WorldPos;

class Level4Test : public gametest::LevelTest<Phase4> {
 protected:
  Level4Test() : LevelTest("Phase4") {}

  Vec2 World(Vec2 layerPoint) const { return level->convertToWorldSpace(layerPoint); }
  eng::Sprite* Tool(int i) const { return level->tools().tool(i); }

  // The finger point (layer space) that drops tool i: each tool is drawn, and tested, one banner
  // height above the finger.
  Vec2 DropFinger(int i) const {
    const Vec2 up(0, float(I5_Height));
    switch (i) {
      case Phase4::kLockTool: return Vec2(393, 889) - up;
      case Phase4::kLampTool: {
        const eng::Rect b = level->getLamp()->getBoundingBox();
        return Vec2(b.midX(), b.midY()) - up;
      }
      case Phase4::kBagTool: return Vec2(426, 815) - up;
      case Phase4::kWandTool: return Vec2(235, 502) - up;
      default: return Vec2(500, 850) - up;
    }
  }
  static Vec2 MissFinger() { return Vec2(650, 380); }   // the floor, far from every target

  bool PopupOpen() const {
    return level->getChildByTag(kTagMainPopup) || level->getChildByTag(kTagWindowPopup) ||
           level->getChildByTag(kTagStoryView);
  }
  bool ToolReady(int i) const {
    return level->tools().canPick(i) && level->isTouchEnabled() && !PopupOpen();
  }
  void WaitToolReady(int i, double limit = 30) {
    ASSERT_TRUE(WaitUntil([&] { return ToolReady(i); }, limit)) << "tool " << i + 1 << " never became ready";
  }
  void DragTool(int i, Vec2 fingerLayer, int steps = 12) {
    gametest::Drag(WorldPos(Tool(i)), World(fingerLayer), steps);
  }
  void UseTool(int i) {
    WaitToolReady(i);
    DragTool(i, DropFinger(i));
  }

  // ---- the window lock -------------------------------------------------------------------------
  WindowLockPopup* Lock() const { return level->getWindowLock(); }
  void WaitLockIn() {
    ASSERT_TRUE(WaitUntil([&] {
      WindowLockPopup* l = Lock();
      return l && l->getPosition() == Vec2(0, 0) && l->isTouchEnabled();
    }, 10)) << "the lock never slid in";
  }
  // The combination as the popup shows it: the plucker numbers on its three pictures.
  std::vector<int> ShownCombination() const {
    std::vector<int> out;
    for (int i = 0; i < 3; ++i) {
      const std::string& f = Lock()->getTargetPicture(i)->getFileName();
      out.push_back(std::stoi(f.substr(f.find('_') + 1)));
    }
    return out;
  }
  Vec2 LockWorld(const eng::Rect& r) const { return Lock()->convertToWorldSpace(Vec2(r.midX(), r.midY())); }
  void SettleLock() {
    ASSERT_TRUE(WaitUntil([&] {
      WindowLockPopup* l = Lock();
      if (!l) return true;
      for (int i = 0; i < WindowLockPopup::kPluckers; ++i)
        if (!Idle(l->getPlucker(i))) return false;
      return l->isTouchEnabled() && Idle(l->getTool());
    }, 5));
  }
  void PluckerToSlot(int number) {
    gametest::Drag(WorldPos(Lock()->getPlucker(number - 1)), LockWorld(Lock()->getSlot()), 10);
    SettleLock();
  }
  // Plucker 1, the combination in the order shown, then the tool; waits for the window to open.
  void SolveLock() {
    WaitLockIn();
    PluckerToSlot(1);
    for (int n : ShownCombination()) PluckerToSlot(n);
    ASSERT_EQ(Lock()->getState(), WindowLockPopup::kTool);
    gametest::Drag(WorldPos(Lock()->getTool()), LockWorld(Lock()->getToolTarget()), 10);
    ASSERT_TRUE(WaitUntil([&] { return Lock() == nullptr; }, 6)) << "the lock never left";
  }

  // ---- the gift box ----------------------------------------------------------------------------
  GiftView* Gift() const { return level->getGiftView(); }
  void WaitGiftIn() {
    ASSERT_TRUE(WaitUntil([&] {
      GiftView* g = Gift();
      return g && Idle(g) && g->getPosition() == Vec2(0, 0);
    }, 10)) << "the designer never slid in";
  }
  // A press, then the time the child takes to listen to what the designer says about it.
  void Press(const eng::Node* n) {
    gametest::TapNode(n);
    Driver::advance(0.5);
    ASSERT_TRUE(WaitUntil([&] { return !Gift() || Idle(Gift()); }, 5));
  }
  // A box, a bow, a pattern and a sticker, then Done.
  void DesignGift() {
    WaitGiftIn();
    GiftView* g = Gift();
    Press(g->getOptionButton(GiftView::kBox, 2));
    Press(g->getCategoryButton(GiftView::kBow));
    Press(g->getOptionButton(GiftView::kBow, 3));
    Press(g->getCategoryButton(GiftView::kPattern));
    Press(g->getOptionButton(GiftView::kPattern, 1));
    Press(g->getCategoryButton(GiftView::kSticker));
    Press(g->getOptionButton(GiftView::kSticker, 2));
    Press(g->getDoneButton());
    ASSERT_TRUE(WaitUntil([&] { return Gift() == nullptr; }, 3)) << "the designer never left";
  }

  // Waits, as a child who listens, until the level has said what it has to say.
  void WaitQuiet() { ASSERT_TRUE(WaitUntil([&] { return Idle(level); }, 15)); }

  // From the story to the given tool being ready (the tools before it used, each after the level
  // has finished speaking).
  void PlayTo(int tool) {
    DismissStory();
    for (int i = 0; i < tool; ++i) {
      SCOPED_TRACE(i);
      WaitToolReady(i);
      WaitQuiet();
      UseTool(i);
      if (i == Phase4::kLockTool) SolveLock();
      if (i == Phase4::kGiftTool) DesignGift();
    }
    if (tool < Phase4::kToolCount) WaitToolReady(tool);
  }
};

}  // namespace level4
