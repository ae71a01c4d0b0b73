// Level 2, the unwell fairy: mix her a drink and give it to her, comb her messy hair, brush her
// yellow teeth, pack her bag (the bag puzzle) and redesign her magic stick (the stick designer),
// while her eyes follow the finger.
#pragma once

#include <array>

#include "Popups/BagPuzzle.h"
#include "Popups/DrinkPopup.h"
#include "Popups/StickDecoration.h"
#include "Screens/ScreenCommon.h"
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

class Phase2 : public ScreenLayer, public DrinkPopupParent, public BagPuzzleParent, public StickDecorationParent {
 public:
  static constexpr int kToolCount = 5;
  static constexpr int kStrandCount = 3;
  static constexpr uint8_t kActive = 255;
  static constexpr uint8_t kDimmed = 150;
  static constexpr int kBrushStrokes = 55;   // overlapping moves that clean the teeth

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
  void keyBackClicked() override;

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Sprite* getTool(int i) const { return i >= 0 && i < kToolCount ? tools[size_t(i)] : nullptr; }
  eng::Vec2 getToolSlot(int i) const;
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
  SettingPanel* getSettingPanel() const { return frame.settingPanel; }
  TreatmentBoard* getBoard() const { return board; }
  HintAnimation* getRoundHint() const { return frame.hint; }
  ParticleSetup* getParticles() const { return frame.particles; }
  eng::MenuItem* getLevelsButton() const { return frame.levelsButton; }
  bool isDragging() const { return dragging; }
  int getToolIndex() const { return toolIndex; }
  bool isDrinkReady() const { return drinkReady; }
  bool isTeethClean() const { return teethClean; }
  int getBrushProgress() const { return brushProgress; }
  bool isToolDone(int i) const { return i >= 0 && i < kToolCount && toolDone[size_t(i)]; }
  bool isFinished() const { return toolDone[kToolCount - 1]; }

 private:
  void buildScene();
  void buildToolPanel();
  bool toolUsable(int i) const;
  void pick(int i);
  void carry(int i);
  void drinkGiven();
  void combStroke(const eng::Vec2& p);
  void brushStroke(const eng::Vec2& p);
  void bagDelivered();
  void stickDelivered();
  void missed(int i);
  void followEyes(const eng::Vec2& touchInLevel, bool centre);
  void toolHint(int i, float delay);
  void setOpacity(int i, uint8_t opacity);
  void showFrame(bool shown);
  void startLoop(const char* file);
  void stopLoop();
  void updatePanel();
  bool closePopupByBack();

  LevelFrame frame;
  TreatmentBoard* board = nullptr;
  EXZoomController1* zoom = nullptr;
  eng::Node* zoomLayer = nullptr;
  spine::SkeletonAnimation* fairy = nullptr;
  std::array<SkeletonSprite*, kStrandCount> strands{};
  SkeletonSprite* packedBag = nullptr;
  SkeletonSprite* stickInHand = nullptr;
  eng::ParticleSystem* bubbles = nullptr;
  eng::ParticleSystem* hairParticles = nullptr;
  eng::ParticleSystem* flying = nullptr;   // on the drink while it is carried to her mouth

  eng::Sprite* toolPanel = nullptr;
  std::array<eng::Sprite*, kToolCount> tools{};
  eng::Sprite* comb = nullptr;             // the used-tool sprites that are carried instead of
  eng::Sprite* brush = nullptr;            // tools 2, 3 and 5
  eng::Sprite* stick = nullptr;

  std::array<bool, kToolCount> toolDone{};
  bool teethClean = false;
  bool drinkReady = false;
  bool dragging = false;
  int toolIndex = 0;
  unsigned loopSoundId = 0;
  bool loopSoundOn = false;
  int brushProgress = 255;
  int reportingPopup = 0;                  // tag of the popup that has not reported back yet
};
