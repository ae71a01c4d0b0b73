// Shared fixture of the level-7 tests: a headless engine running the level, and helpers that use
// each tool with touches alone, the way a child does: the drink mixed in its popup and given,
// the massager, the food panel and the meal, the towel over the drops and the perfume.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../drink/drink_hand.h"
#include "../game_test_util.h"
#include "App/Globals.h"
#include "Levels/Phase7.h"
#include "Popups/DrinkPopup.h"
#include "Screens/ScreenCommon.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/particle.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

namespace level7 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;
using gametest::WorldCentre;

// Where a finger drops each dragged tool (level points): the glass and the massager test the
// probe that rides with them, the perfume its own picture, the plate food the finger itself.
inline const Vec2 kGlassFinger(479, 601);
inline const Vec2 kMassagerFinger(466, 507);
inline const Vec2 kPerfumeFinger(520, 520);
inline const Vec2 kMouthFinger(410, 656);
// A point on the table far from every target.
inline const Vec2 kMissFinger(650, 150);

class Level7Test : public gametest::LevelTest<Phase7> {
 protected:
  Level7Test() : LevelTest("Phase7") {}

  Vec2 World(Vec2 layerPoint) const { return level->convertToWorldSpace(layerPoint); }
  eng::Sprite* Tool(int n) const { return level->getTool(n); }

  // Tool n at rest on its slot, shown, with the given look, and the level taking touches.
  bool ToolAt(int n, uint8_t opacity) const {
    eng::Sprite* t = Tool(n);
    return t && Idle(t) && t->getOpacity() == opacity && t->getScaleY() > 0 &&
           t->getPosition() == level->getToolSlot(n) && level->isTouchEnabled() &&
           level->getChildByTag(kTagMainPopup) == nullptr && level->getDragState() == Phase7::kNothing;
  }
  void WaitTool(int n, uint8_t opacity = Phase7::kActive, double limit = 30) {
    ASSERT_TRUE(WaitUntil([&] { return ToolAt(n, opacity); }, limit)) << "tool " << n << " never became ready";
  }
  Vec2 ToolGrip(int n) const { return WorldCentre(Tool(n)); }
  void DragTool(int n, Vec2 fingerLayer, int steps = 12) { gametest::Drag(ToolGrip(n), World(fingerLayer), steps); }

  // Waits until the level has said what it had to say, as a child who follows the voice does.
  void Listen(double limit = 15) {
    ASSERT_TRUE(WaitUntil([&] { return Idle(level->getBackground()); }, limit)) << "the level never fell quiet";
  }

  // ---- 1: the drink -----------------------------------------------------------------------------
  DrinkPopup* Popup() const { return level->getDrinkPopup(); }
  void OpenDrinkPopup() {
    WaitTool(1, Phase7::kDrinkToMake);
    gametest::Tap(ToolGrip(1));
    ASSERT_TRUE(WaitUntil([&] { return drinkhand::SettledIn(Popup()); }, 5)) << "the popup never slid in";
  }
  void MakeDrink() {
    OpenDrinkPopup();
    ASSERT_TRUE(drinkhand::MakeDrink(Popup()));
    ASSERT_TRUE(WaitUntil([&] { return Popup() == nullptr; }, 10)) << "the popup never left";
  }
  void GiveDrink() {
    WaitTool(1);
    DragTool(1, kGlassFinger);
  }

  // ---- 3: the food ------------------------------------------------------------------------------
  void OpenFoodPanel() {
    WaitTool(3);
    gametest::Tap(ToolGrip(3));
    ASSERT_TRUE(WaitUntil([&] { return Idle(level->getFoodClose()) && Idle(level->getFood(1)); }, 2));
  }
  void ChooseFood(int n) {
    gametest::Tap(WorldCentre(level->getFood(n)));
    ASSERT_TRUE(WaitUntil([&] { return level->getPlateFood(n)->isVisible() && Idle(level->getFoodCopy(n)); }, 2));
  }
  void FeedFood(int n) { gametest::Drag(WorldCentre(level->getPlateFood(n)), World(kMouthFinger), 12); }
  void CloseFoodPanel() {
    ASSERT_TRUE(WaitUntil([&] { return Idle(level->getFoodClose()); }, 3));
    gametest::Tap(WorldCentre(level->getFoodClose()));
  }

  // ---- 4: the towel -----------------------------------------------------------------------------
  // The finger under a drop that puts the drop inside the towel's square.
  Vec2 WipeFinger(int drop) const {
    const Vec2 p = level->getSweat(drop)->getPosition();
    return Vec2(p.x, p.y - 100);
  }
  // One rub of the towel through the given drops (in order), lifted at the last.
  void Rub(const std::vector<int>& drops) {
    std::vector<Vec2> path = {ToolGrip(4)};
    for (int d : drops) path.push_back(World(WipeFinger(d)));
    gametest::DragPath(path, 8);
  }

  // ---- whole steps ------------------------------------------------------------------------------
  void PlayToMassager() {
    DismissStory();
    MakeDrink();
    GiveDrink();
    WaitTool(2);
  }
  void PlayToFood() {
    PlayToMassager();
    DragTool(2, kMassagerFinger);
    WaitTool(3);
  }
  void PlayToTowel() {
    PlayToFood();
    OpenFoodPanel();
    ChooseFood(2);
    FeedFood(2);
    CloseFoodPanel();
    WaitTool(4);
  }
  void PlayToPerfume() {
    PlayToTowel();
    Rub({0, 1, 2, 3, 4});
    WaitTool(5);
  }

  // The times of every sound the level played, in order, of the given files.
  static std::vector<std::string> PlayedInOrder(const std::vector<std::string>& files) {
    std::vector<std::string> out;
    for (const auto& r : eng::AudioEngine::get().records()) {
      if (r.op != "play") continue;
      for (const std::string& f : files)
        if (r.file == f) out.push_back(f);
    }
    return out;
  }
  static bool Playing(const std::string& file) {
    for (const auto& r : eng::AudioEngine::get().records())
      if (r.op == "play" && r.file == file && r.id && eng::AudioEngine::get().isEffectPlaying(r.id)) return true;
    return false;
  }
  std::string Track1(const spine::SkeletonAnimation* s) const {
    spine::TrackEntry* e = const_cast<spine::SkeletonAnimation*>(s)->getCurrent(1);
    return e && e->animation ? e->animation->getName() : "";
  }
};

}  // namespace level7
