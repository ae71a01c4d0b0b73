// Level 2, the unwell fairy: mix her a drink and give it to her, comb her messy hair, brush her
// yellow teeth, pack her bag (the bag puzzle) and redesign her magic stick (the stick designer),
// while her eyes follow the finger.
#pragma once

#include <array>

#include "Levels/LevelScene.h"
#include "Popups/BagPuzzle.h"
#include "Popups/DrinkPopup.h"
#include "Popups/StickDecoration.h"
#include "engine/base.h"

namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng
namespace spine {
class SkeletonAnimation;
}
class EXZoomController1;
class SkeletonSprite;
class TreatmentBoard;

class Phase2 : public LevelScene, public DrinkPopupParent, public BagPuzzleParent, public StickDecorationParent {
 public:
  static constexpr int kToolCount = 5;
  static constexpr int kStrandCount = 3;
  static constexpr uint8_t kActive = 255;
  static constexpr uint8_t kDimmed = 150;
  static constexpr int kBrushStrokes = 55;   // steps of scrubbing on the teeth that clean them

  static Phase2* create() { return createLayer<Phase2>(); }
  static eng::Scene* scene() { return sceneWith<Phase2>(); }
  bool init() override;
  void onExit() override;

  // ---- standard operations -------------------------------------------------------------------
  void StoryCallBack() override;
  void EntryVocal() override;
  void RandomAnimation() override;           // the fairy's idle queue, every frame

  // ---- the level's own steps -----------------------------------------------------------------
  void HideTool(int n);                      // drink given (0), hair combed (1), teeth brushed (2)
  void DrinkCompletedAction() override;
  void DrinkNotCompletedAction() override;
  void CheckIsBagPuzzleDone(bool done) override;
  void StickerDecorationClose(eng::Sprite* stick) override;

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Sprite* getTool(int i) const { return toolPanel.tool(i); }
  eng::Vec2 getToolSlot(int i) const { return toolPanel.slot(i); }
  eng::Sprite* getComb() const { return comb; }
  eng::Sprite* getBrush() const { return brush; }
  eng::Sprite* getStick() const { return stick; }
  SkeletonSprite* getStrand(int i) const { return i >= 0 && i < kStrandCount ? strands[size_t(i)] : nullptr; }
  SkeletonSprite* getPackedBag() const { return packedBag; }
  SkeletonSprite* getStickInHand() const { return stickInHand; }
  spine::SkeletonAnimation* getFairy() const { return fairy; }
  EXZoomController1* getZoom() const { return zoom; }
  eng::Node* getZoomLayer() const { return zoomLayer; }
  eng::ParticleSystem* getHairParticles() const { return hairParticles; }
  eng::ParticleSystem* getBubbles() const { return bubbles; }
  eng::ParticleSystem* getFlyingParticles() const { return toolPanel.wand(0); }
  bool isDragging() const { return toolPanel.isHolding(); }
  int getToolIndex() const { return toolPanel.heldIndex(); }
  bool isDrinkReady() const { return drinkReady; }
  bool isTeethClean() const { return teethClean; }
  int getBrushProgress() const { return brushProgress; }
  eng::Rect getTeeth() const { return teethNow(); }   // where her teeth are drawn now
  eng::Rect getStrandBox(int i) const { return i >= 0 && i < kStrandCount && strands[size_t(i)] ? strandBox(i) : eng::Rect(); }
  bool isToolDone(int i) const { return i >= 0 && i < kToolCount && toolDone[size_t(i)]; }
  bool isFinished() const { return toolDone[kToolCount - 1]; }

 private:
  void buildScene();
  void buildTools();
  bool drinkTapped() const;
  void openDrink();
  void picked(int i);
  void moved(int i);
  void dropped(int i);
  void missed(int i);
  void drinkGiven();
  void combStroke(const eng::Vec2& p);
  void brushStroke(const eng::Vec2& p);
  void bagDelivered();
  void stickDelivered();
  void putAway(eng::Sprite* carried, int tool, bool stop);
  void followEyes(const eng::Vec2& touchInLevel, bool centre);
  void toolHint(int i, float delay);
  int rubSteps(const eng::Vec2& p, float& rub, bool counts);
  bool glassAtMouth(const eng::Vec2& finger) const;
  eng::Rect strandBox(int i) const;
  eng::Rect teethNow() const;
  eng::Rect teethWhenBrushing();
  void startLoop(const char* file);
  void stopLoop();
  void updatePanel();
  bool closeOwnPopup() override;
  LevelBackOptions backOptions() const override;

  EXZoomController1* zoom = nullptr;
  eng::Node* zoomLayer = nullptr;
  spine::SkeletonAnimation* fairy = nullptr;
  std::array<SkeletonSprite*, kStrandCount> strands{};
  SkeletonSprite* packedBag = nullptr;
  SkeletonSprite* stickInHand = nullptr;
  eng::ParticleSystem* bubbles = nullptr;
  eng::ParticleSystem* hairParticles = nullptr;

  eng::Sprite* comb = nullptr;             // the used-tool sprites that are carried instead of
  eng::Sprite* brush = nullptr;            // tools 2, 3 and 5
  eng::Sprite* stick = nullptr;

  std::array<bool, kToolCount> toolDone{};
  bool teethClean = false;
  bool drinkReady = false;
  unsigned loopSoundId = 0;
  bool loopSoundOn = false;
  int brushProgress = 255;
  eng::Vec2 lastRubPoint;                  // the finger on the last comb or brush move
  float combRub = 0, brushRub = 0;         // rubbing not yet counted as a step
  int reportingPopup = 0;                  // tag of the popup that has not reported back yet
};
