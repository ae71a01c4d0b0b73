// Shared fixture of the level-2 tests: a headless engine running the level, and helpers that do
// each step with touches alone: the drink mixed in its popup and carried to her mouth, the comb
// over her hair, the brush on her teeth, the bag packed in its puzzle and the stick designed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../follow_hand.h"
#include "../game_test_util.h"
#include "App/Globals.h"
#include "Levels/Phase2.h"
#include "Popups/BagPuzzle.h"
#include "Popups/DrinkPopup.h"
#include "Popups/StickDecoration.h"
#include "Screens/ScreenCommon.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "SkeletonSprite.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

namespace level2 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;
using gametest::WorldPos;

class Level2Test : public gametest::LevelTest<Phase2> {
 protected:
  Level2Test() : LevelTest("Phase2") {}

  Vec2 World(Vec2 layerPoint) const { return level->convertToWorldSpace(layerPoint); }
  DrinkPopup* Drink() const { return dynamic_cast<DrinkPopup*>(level->getChildByTag(kTagMainPopup)); }
  BagPuzzle* Bag() const { return dynamic_cast<BagPuzzle*>(level->getChildByTag(kTagBagPuzzle)); }
  StickDecoration* Designer() const {
    return dynamic_cast<StickDecoration*>(level->getChildByTag(kTagStickDecoration));
  }

  // Story away and the tools slid in.
  void ToTools() {
    DismissStory();
    Driver::advance(3.5);
  }
  bool ToolReady(int i) const {
    eng::Sprite* t = level->getTool(i);
    return t && Idle(t) && t->isVisible() && t->getOpacity() == Phase2::kActive && level->isTouchEnabled() &&
           !level->HasTaggedPopup();
  }
  void WaitToolReady(int i, double limit = 20) {
    ASSERT_TRUE(WaitUntil([&] { return ToolReady(i); }, limit)) << "tool " << i + 1 << " never became ready";
  }
  Vec2 ToolAt(int i) const { return WorldPos(level->getTool(i)); }

  // Where each carried tool meets its target (level points).
  static Vec2 MouthFinger() { return Vec2(429.01f + 125, 516.94f + 90); }
  static Vec2 BagFinger() { return Vec2(439.92f + 150, 453.04f + 150); }
  static Vec2 StickFinger() { return Vec2(530.80f + 5, 444.14f + 5); }
  // The finger that puts the brush's head (130 to 80 left of and 30 to 10 below the finger) on
  // the middle of her teeth as they are drawn now.
  Vec2 TeethFinger() const {
    const eng::Rect t = level->getTeeth();
    return Vec2(t.midX() + 105, t.midY() + 20);
  }

  // ---- the drink popup ------------------------------------------------------------------------
  static int ShownBottle(const eng::Sprite* indicator) {
    const std::string& f = indicator->getFileName();
    const size_t at = f.find_last_of('_');
    return at == std::string::npos ? 0 : std::atoi(f.c_str() + at + 1);
  }
  // A drag that lifts as soon as the popup lets go of what it held.
  void DragUntilLetGo(DrinkPopup* d, Vec2 from, Vec2 to, int steps = 10) {
    Driver::down(from.x, from.y);
    Driver::step();
    Vec2 p = from;
    for (int k = 1; k <= steps && d->isHolding(); ++k) {
      p = from + (to - from) * (float(k) / float(steps));
      Driver::move(p.x, p.y);
      Driver::step();
    }
    Driver::up(p.x, p.y);
    Driver::step();
  }
  // Mixes the drink the popup shows (read from its panel) and waits until it has left.
  void MixDrink() {
    ASSERT_TRUE(WaitUntil([&] { return Drink() && Drink()->isTouchEnabled() && Drink()->getPositionY() == 0; }, 5));
    DrinkPopup* d = Drink();
    const eng::Rect pour = DrinkPopup::pouringArea(), stir = DrinkPopup::stirringArea();
    for (int s = 0; s < DrinkPopup::kSlotCount; ++s) {
      ASSERT_TRUE(WaitUntil([&] { return d->isTouchEnabled(); }, 6));
      const int bottle = ShownBottle(d->getIndicator(s));
      DragUntilLetGo(d, gametest::WorldCentre(d->getBottle(bottle - 1)),
                     d->convertToWorldSpace(Vec2(pour.midX(), pour.midY())));
      ASSERT_EQ(d->getCombination(s), DrinkPopup::kPoured) << "slot " << s;
    }
    ASSERT_TRUE(WaitUntil([&] { return d->isTouchEnabled() && Idle(d->getSpoon()) && d->getSpoon()->getPositionX() > 0; }, 8));
    DragUntilLetGo(d, gametest::WorldCentre(d->getSpoon()), d->convertToWorldSpace(Vec2(stir.midX(), stir.midY())));
    ASSERT_TRUE(WaitUntil([&] { return Drink() == nullptr; }, 10));
  }

  // ---- the level's own steps ------------------------------------------------------------------
  void OpenDrink() {
    WaitToolReady(0);
    gametest::TapNode(level->getTool(0));
    ASSERT_NE(Drink(), nullptr);
  }
  void GiveDrink() {
    WaitToolReady(0);
    gametest::Drag(ToolAt(0), World(MouthFinger()), 12);
    ASSERT_TRUE(WaitUntil([&] { return level->isToolDone(0); }, 6));
  }
  // Strokes of 24 points over the three strands until they are gone (or the limit of moves).
  void Comb(int moveLimit = 400, bool lift = true) {
    WaitToolReady(1);
    const Vec2 from = ToolAt(1);
    Driver::down(from.x, from.y);
    Driver::step();
    Vec2 p = from;
    for (int k = 0; k < moveLimit && !level->isToolDone(1); ++k) {
      SkeletonSprite* s = nullptr;
      for (int i = 0; i < Phase2::kStrandCount && !s; ++i)
        if (level->getStrand(i)->getOpacity() > 0) s = level->getStrand(i);
      if (!s) break;
      // The comb hangs from the finger (anchor at its bottom): rub just below the strand.
      const Vec2 at = WorldPos(s) + Vec2(k % 2 ? -12.0f : 12.0f, -30);
      p = at;
      Driver::move(p.x, p.y);
      Driver::step();
    }
    if (lift) {
      Driver::up(p.x, p.y);
      Driver::step();
    }
  }
  // Takes the brush up and brings it onto her teeth once the room has zoomed in.
  void BrushOnTeeth() {
    const Vec2 from = ToolAt(2);
    Driver::down(from.x, from.y);
    Driver::step();
    Driver::advance(0.4);   // the zoom
    gametest::MoveFinger(from, World(TeethFinger()));
    scrubX = 0;
  }
  // Scrubs to and fro on the teeth, `stride` points a move, until `points` have been scrubbed or
  // the teeth are clean; returns the points scrubbed. The brush must be held on the teeth.
  float Scrub(float points, float stride) {
    const Vec2 mid = World(TeethFinger());
    float done = 0;
    while (done + stride <= points + 0.01f && !level->isTeethClean()) {
      if (std::fabs(scrubX + scrubDir * stride) > 15) scrubDir = -scrubDir;
      scrubX += scrubDir * stride;
      done += stride;
      Driver::move(mid.x + scrubX, mid.y);
      Driver::step();
    }
    return done;
  }
  float scrubX = 0, scrubDir = 1;   // where the scrubbing finger is, from the teeth's middle
  void LiftBrush() {
    const Vec2 p = World(TeethFinger()) + Vec2(scrubX, 0);
    Driver::up(p.x, p.y);
    Driver::step();
  }
  // The drink given and her hair combed: the brush lit and at rest.
  void ToBrushing() {
    ToTools();
    OpenDrink();
    MixDrink();
    GiveDrink();
    Comb();
    WaitToolReady(2);
  }
  void BrushTeeth() {
    WaitToolReady(2);
    BrushOnTeeth();
    Scrub(1000, 6);
    LiftBrush();
    ASSERT_TRUE(level->isToolDone(2));
  }
  void OpenBag() {
    WaitToolReady(3);
    gametest::Drag(ToolAt(3), World(BagFinger()), 12);
    ASSERT_NE(Bag(), nullptr);
  }
  // Packs the five items as soon as the puzzle is in place; waits for it to leave.
  void PackBag() {
    ASSERT_TRUE(WaitUntil([&] { return Bag() && Idle(Bag()); }, 4));
    BagPuzzle* b = Bag();
    for (int i = 0; i < BagPuzzle::kItemCount; ++i) {
      const Vec2 from = WorldPos(b->getIcon(i));
      const Vec2 to = b->convertToWorldSpace(b->getPlace(i) - Vec2(0, float(I5_Height)));
      gametest::Drag(from, to, 8);
      ASSERT_TRUE(b->isPlaced(i)) << "item " << i + 1;
    }
    ASSERT_TRUE(WaitUntil([&] { return Bag() == nullptr; }, 5));
  }
  void OpenDesigner() {
    WaitToolReady(4);
    gametest::Drag(ToolAt(4), World(StickFinger()), 12);
    ASSERT_NE(Designer(), nullptr);
  }
  // One handle design, then Done, once the designer is in place.
  void DesignStick(int handle = 2) {
    ASSERT_TRUE(WaitUntil([&] { return Designer() && Idle(Designer()); }, 6));
    StickDecoration* d = Designer();
    gametest::TapNode(d->getOption(0, handle));
    Driver::advance(0.5);
    gametest::TapNode(d->getDoneButton());
    ASSERT_TRUE(WaitUntil([&] { return Designer() == nullptr; }, 4));
  }

  // The whole level in order.
  void PlayThrough() {
    ToTools();
    OpenDrink();
    MixDrink();
    GiveDrink();
    Comb();
    ASSERT_TRUE(level->isToolDone(1));
    BrushTeeth();
    OpenBag();
    PackBag();
    ASSERT_TRUE(level->isToolDone(3));
    OpenDesigner();
    DesignStick();
  }
};

}  // namespace level2
