// The drink mixing popup of levels 2 and 7: the child drags the three bottles of the shown
// combination to the bowl, stirs with the spoon, and the drink is poured into a can; the popup
// then slides away and tells its level whether the drink was made.
#pragma once

#include <array>

#include "Screens/ScreenCommon.h"
#include "engine/base.h"

namespace eng {
class MenuItem;
class MenuItemImage;
class Sprite;
}  // namespace eng

// What the opening level answers to. The popup looks its parent up as one of these; a parent
// that is not one gets a log line instead of a call.
class DrinkPopupParent {
 public:
  virtual ~DrinkPopupParent() = default;
  virtual void DrinkCompletedAction() = 0;      // the drink was made (its drops reached the can)
  virtual void DrinkNotCompletedAction() = 0;   // closed before that
};

class DrinkPopup : public ScreenLayer {
 public:
  static constexpr int kBottleCount = 8;
  static constexpr int kSlotCount = 3;
  static constexpr int kPoured = 100;             // a combination slot already poured

  static DrinkPopup* create() { return createLayer<DrinkPopup>(); }
  bool init() override;
  void onExit() override;

  // ---- standard operations -------------------------------------------------------------------
  void EntryVocal() override;
  void ShowHint(float delay, eng::Vec2 from, eng::Vec2 to) override;   // the fingertip's way, design points
  void TapSound() override;                       // "Other button.mp3"
  void EntrySound() override;
  void PutSound() override;
  void keyBackClicked() override;                 // only silences effects; the level closes

  // ---- the drink's own steps -----------------------------------------------------------------
  void GenerateDrop(eng::Vec2 point, int bottleNumber, float delay);   // one drop from a tipped bottle
  void GenerateDrops();                           // one drop from the spoon into the can
  void SpoonEntry();
  void StartStirSound();
  void StopStirSound();
  void HideLiquid();
  void LevelCompleteParticle();
  void CloseAction(eng::MenuItem* item);          // the close button
  void CallLevelCompleted();                      // slide away and tell the level (once)

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  int getCombination(int slot) const { return slot >= 0 && slot < kSlotCount ? combination[size_t(slot)] : 0; }
  bool isStirPhase() const { return stirPhase; }
  bool isFinished() const { return finished; }
  bool isDrinkDone() const { return drinkDone; }
  bool isHolding() const { return holding; }
  bool isClosing() const { return closing; }
  int getHeldBottle() const { return heldBottle; }
  eng::Sprite* getBottle(int i) const { return i >= 0 && i < kBottleCount ? bottles[size_t(i)] : nullptr; }
  eng::Sprite* getIndicator(int slot) const { return slot >= 0 && slot < kSlotCount ? indicators[size_t(slot)] : nullptr; }
  eng::Sprite* getSpoon() const { return spoon; }
  eng::Sprite* getSpoonLiquid() const { return spoonLiquid; }
  eng::Sprite* getStirredDrink() const { return stirredDrink; }
  eng::Sprite* getCan() const { return can; }
  eng::MenuItemImage* getCloseItem() const { return closeItem; }
  static eng::Vec2 bottleHome(int i);             // design point of bottle i's place on the shelf
  static eng::Rect pouringArea();                 // where a held bottle pours (layer points)
  static eng::Rect stirringArea();                // where the spoon stirs (layer points)
  static eng::Vec2 bowlHintPoint();               // where the hand shows a bottle the way to

 private:
  void drawCombination();
  int slotOf(int bottleNumber) const;             // the unpoured slot holding it, or -1
  int firstRemainingSlot() const;                 // -1 when all are poured
  void hintNextBottle(float delay);
  eng::Vec2 bottleGrip(int i) const;              // design point
  void takeBottle(int i);
  void refuseBottle();
  void pourBottle();
  void afterPour();
  void stir();
  void spoonHome();
  bool spoonInBowl() const;

  std::array<int, kSlotCount> combination{};
  bool stirPhase = false;
  bool finished = false;
  bool drinkDone = false;
  bool holding = false;
  bool closing = false;
  int heldBottle = -1;
  bool heldIsRight = false;
  unsigned stirSoundId = 0;

  std::array<eng::Sprite*, kBottleCount> bottles{};
  std::array<eng::Sprite*, kSlotCount> indicators{};
  eng::Sprite* spoon = nullptr;
  eng::Sprite* spoonLiquid = nullptr;
  eng::Sprite* stirredDrink = nullptr;
  eng::Sprite* bowlDrink = nullptr;
  eng::Sprite* can = nullptr;
  eng::MenuItemImage* closeItem = nullptr;
};
