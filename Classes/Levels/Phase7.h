// Level 7, refreshment time: the tired fairy at her table gets a drink the child mixes in the
// drink popup, a massage, a meal chosen from the food panel, a towel over her sweat and a spray of
// perfume against the bad smell.
#pragma once

#include <array>
#include <string>

#include "Levels/LevelScene.h"
#include "Popups/DrinkPopup.h"
#include "engine/base.h"

namespace eng {
class Layer;
class ParticleSystem;
class Sprite;
}  // namespace eng
namespace spine {
class SkeletonAnimation;
}
class EXZoomController1;

class Phase7 : public LevelScene, public DrinkPopupParent {
 public:
  struct HandPath {           // where the hand's fingertip slides (raw layer points)
    float fromX, fromY, toX, toY;
  };
  static constexpr int kToolCount = 5;
  static constexpr int kFoodCount = 6;
  static constexpr int kDropCount = 5;           // sweat drops (and bad smells)
  static constexpr uint8_t kUsed = 150;          // a tool not in use now
  static constexpr uint8_t kDrinkToMake = 254;   // the drink tool before the drink exists: a tap opens the popup
  static constexpr uint8_t kActive = 255;
  static constexpr int kDrinkToolTag = 10;
  static constexpr int kSweatTag = 10;           // a drop still on her
  static constexpr int kWipedTag = 20;

  // What the finger holds.
  enum Drag { kNothing = 0, kGlass = 1, kMassager = 2, kTowel = 4, kPerfume = 5, kFirstPlateFood = 6 };

  static Phase7* create() { return createLayer<Phase7>(); }
  static eng::Scene* scene() { return sceneWith<Phase7>(); }
  Phase7();
  ~Phase7() override;
  bool init() override;
  void onExit() override;

  // ---- standard operations -------------------------------------------------------------------
  void StoryCallBack() override;
  void HideHint() override;                 // the hint object's hand
  void RandomAnimation() override;          // by mood, or the happy list

  // ---- the level's own steps -----------------------------------------------------------------
  void DrinkCompletedAction() override;
  void DrinkNotCompletedAction() override;
  void toolEndMethod();                     // a drag that did not reach its target
  void showbone();                          // the front copy shows only what sits before the table
  void soundStart();                        // stops the looped massager or towel sound
  void resetparticalSpra();                 // one puff of perfume
  void ViewDone();                          // the finale

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Sprite* getTool(int number) const;               // 1 ... 5
  eng::Vec2 getToolSlot(int number) const;              // layer point, panel in
  eng::Sprite* getDragImage(int number) const;          // tools 1, 2, 4, 5
  eng::Sprite* getFood(int number) const;               // 1 ... 6, in the panel
  eng::Sprite* getFoodCopy(int number) const;
  eng::Sprite* getPlateFood(int number) const;
  bool foodReachesMouth(const eng::Vec2& finger) const;   // a plate food carried by this finger is eaten
  eng::Sprite* getFoodClose() const { return foodClose; }
  eng::Sprite* getFoodPanel() const { return foodPanel; }
  eng::Sprite* getToolPanel() const { return tools().panel(); }
  eng::Sprite* getProbe() const { return probe; }
  eng::Sprite* getBackground() const { return background; }
  eng::Sprite* getSmell(int i) const { return i >= 0 && i < kDropCount ? smells[size_t(i)] : nullptr; }
  eng::ParticleSystem* getSweat(int i) const { return i >= 0 && i < kDropCount ? sweat[size_t(i)] : nullptr; }
  eng::Sprite* getNozzle() const { return nozzle; }
  eng::ParticleSystem* getSpray() const { return spray; }
  spine::SkeletonAnimation* getFairyBack() const { return fairyBack; }
  spine::SkeletonAnimation* getFairyFront() const { return fairyFront; }
  eng::Layer* getContent() const { return content; }
  EXZoomController1* getZoom() const { return zoom; }
  DrinkPopup* getDrinkPopup() const;
  int getDragState() const { return tools().isHolding() ? tools().heldIndex() + 1 : dragState; }
  int getMood() const { return mood; }
  bool isHappy() const { return happy; }
  bool isFoodEaten() const { return foodEaten; }
  int getWipedCount() const { return wiped; }
  bool isFoodPanelOpen() const { return foodPanelOpen; }
  bool isFinished() const { return finished; }

 protected:
  bool closeOwnPopup() override;            // back closes the drink popup as not made
  LevelBackOptions backOptions() const override;

 private:
  void buildContent();
  void buildFoods();
  void buildDragImages();
  void buildToolPanel();

  // the tools
  void fadeInTool(int number, float delay);
  void restoreTool(int number, float delay);
  void parkProbe();

  // touch began, step by step
  void takeTool(int number);
  void openDrinkPopup();
  void takeGlass();
  void takeMassager();
  void takeTowel();
  void takePerfume();
  bool chooseFoodAtTouch();
  void takePlateFoodAtTouch();
  void openFoodPanel();
  void closeFoodPanel();
  void slideFoodPanel(float delay, float dx);
  void chooseFood(int number);

  // what each drop does
  bool dragHits(int number, const eng::Vec2& finger);
  void toolDropped(int number);
  void afterTool(int number);
  void giveDrink();
  void massage();
  void eat(int number);
  void pointAfterMeal();
  void slideHand(float delay, const HandPath& path);
  void rub();
  void wipeDrops();
  int sweatLeft() const;                    // drops still on her
  void towelDone();
  void sprayPerfume();

  // the fairy's two copies
  template <class F>
  void bothCopies(F f);
  void clearBoth();
  void resumeIdleEveryFrame();
  void resumeIdleEverySecond(float firstAfter);
  void zoomReset();

  eng::Layer* content = nullptr;
  EXZoomController1* zoom = nullptr;
  eng::Sprite* background = nullptr;
  spine::SkeletonAnimation* fairyBack = nullptr;
  spine::SkeletonAnimation* fairyFront = nullptr;
  std::array<eng::Sprite*, kDropCount> smells{};
  std::array<eng::ParticleSystem*, kDropCount> sweat{};
  eng::Sprite* probe = nullptr;
  eng::Vec2 toolRestScale{1, 1};            // every tool's at rest
  std::array<eng::Sprite*, kToolCount> dragImages{};
  eng::Sprite* nozzle = nullptr;
  eng::ParticleSystem* spray = nullptr;
  eng::Sprite* foodPanel = nullptr;
  eng::Sprite* foodClose = nullptr;
  std::array<eng::Sprite*, kFoodCount> foods{};
  std::array<eng::Sprite*, kFoodCount> foodCopies{};
  std::array<eng::Sprite*, kFoodCount> plateFoods{};

  int dragState = kNothing;                 // a plate food held (the tools are the panel's)
  int mood = 0;
  bool happy = false;
  bool foodEaten = false;
  int wiped = 0;
  unsigned soundHandle = 0;
  bool towelSoundOn = false;
  bool foodPanelOpen = false;
  bool finished = false;
};
