// Level 5, the tired fairy made pretty again: a towel wipes the rain off her, a hair dryer and a
// comb do her hair, the wings designer gives her new wings and a panel of dresses a new dress;
// her eyes follow the child's finger.
#pragma once

#include <array>

#include "Levels/LevelScene.h"

class EXZoomController1;
class Phase5_Popup;
namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng

class Phase5 : public LevelScene {
 public:
  enum Tool { kTowel = 0, kDryer = 1, kComb = 2, kWings = 3, kDress = 4 };
  static constexpr int kToolCount = 5;
  static constexpr int kDrops = 25;
  static constexpr int kFirstDress = 2, kLastDress = 6;

  static Phase5* create() { return createLayer<Phase5>(); }
  static eng::Scene* scene() { return sceneWith<Phase5>(); }
  bool init() override;

  // ---- standard operations -------------------------------------------------------------------
  void StoryCallBack() override;
  void EntrySound() override;
  void CheckChange();               // every frame: the designed wings, the finale, the frame
  void PanelToolAction(int tool);   // tool finished (0 towel ... 4 dress)
  void DressPanelEntry();
  void DressAction();
  void RandomAnimtion();            // the face blinks
  void RandomApprecition();         // praise for a new dress

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Node* getContent() const { return content; }
  eng::Sprite* getFace() const { return face; }
  eng::Sprite* getDrop(int i) const { return i >= 0 && i < kDrops ? drops[size_t(i)] : nullptr; }
  eng::Sprite* getHairOverlay(const char* picture) const;
  eng::Sprite* getFairyDress() const { return dress; }
  eng::Sprite* getWings() const { return wings; }
  eng::Sprite* getWingPart(int c) const { return c >= 1 && c <= 5 ? wingParts[size_t(c)] : nullptr; }
  eng::Sprite* getPupil(int i) const { return i >= 0 && i < 2 ? pupils[size_t(i)] : nullptr; }
  eng::Sprite* getWingsArrow() const { return arrows[2]; }
  eng::Sprite* getDressPanel() const { return dressPanel; }
  eng::Sprite* getDressThumb(int n) const { return n >= kFirstDress && n <= kLastDress ? dressThumbs[size_t(n)] : nullptr; }
  eng::Sprite* getDressNext() const { return dressNext; }
  eng::Sprite* getDressPrev() const { return dressPrev; }
  eng::Sprite* getDressClose() const { return dressClose; }
  Phase5_Popup* getWingsPopup() const;
  bool isDone(int tool) const { return tool >= 0 && tool < 3 ? done[size_t(tool)] : false; }
  int getStage() const { return stage; }
  bool isFinalePlayed() const { return finalePlayed; }

 protected:
  bool closeOwnPopup() override;

 private:
  void buildFairy();
  void buildDressPanel();
  void buildTools();
  void FirstPanelEntry();
  void toolPicked(int tool);
  void toolMoved(int tool);
  void ShowIndication(int tool);
  void towelRub();
  void dryerBlow();
  void combHair();
  void endDrag();
  void tapDressPanel();
  void pointAtTool(int tool, float delay);
  bool workPoint(int tool, eng::Vec2& out) const;
  bool dryerOnHair() const;
  bool combOnLock() const;
  bool wingsOnArrow(const eng::Vec2& at) const;
  eng::Rect heldBox() const;       // the held tool as drawn, in the content layer's space
  eng::Rect probeBox() const;      // in the content layer's space
  eng::Rect contentBox(const eng::Node* n) const;

  EXZoomController1* zoom = nullptr;
  eng::Node* content = nullptr;
  eng::Sprite* face = nullptr;
  eng::Sprite* hair = nullptr;
  eng::Sprite* dress = nullptr;
  eng::Sprite* wings = nullptr;
  std::array<eng::Sprite*, 2> wetWings{};
  std::array<eng::Sprite*, 2> pupils{};
  std::array<eng::Vec2, 2> pupilRest{};
  std::array<eng::Sprite*, kDrops> drops{};
  std::array<eng::Sprite*, 6> wingParts{};
  std::array<eng::Sprite*, 7> overlays{};   // the hair pictures shown and hidden by dryer and comb
  std::array<eng::Sprite*, 5> arrows{};     // dryer, comb, wings, and two never shown
  eng::Sprite* probe = nullptr;
  eng::ParticleSystem* air = nullptr;
  eng::ParticleSystem* hairSparkle = nullptr;
  eng::Sprite* dressPanel = nullptr;
  eng::Sprite* dressNext = nullptr;
  eng::Sprite* dressPrev = nullptr;
  eng::Sprite* dressClose = nullptr;
  std::array<eng::Sprite*, kLastDress + 1> dressThumbs{};

  int held = -1;                    // the tool being dragged
  bool hintShown = false;
  std::array<bool, 3> done{};       // towel, dryer, comb
  int stage = 0;
  bool stageBusy = false;
  bool dryerSounding = false;
  double lastRub = -10, lastComb = -10;
  bool happy = false;
  bool praiseBusy = false;
  bool finalePlayed = false;
  bool frameHidden = false;
  bool wingsOpened = false;
  int selectedDress = 0;
  int handledDress = 0;
  bool firstDress = false;
};
