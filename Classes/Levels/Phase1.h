// Level 1, the tooth-kit workshop: five grey shelf silhouettes become a tube of toothpaste, a
// mouth freshener, a toothbrush, a bubble gum and a tongue cleaner; each is made in its own view
// (three machine popups, two design panels), rides the conveyor belt and is put on the shelf by
// the fairy.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Levels/DragHelper.h"
#include "Levels/LevelScene.h"
#include "engine/base.h"

namespace eng {
class FiniteTimeAction;
class Layer;
class ProgressTimer;
}  // namespace eng
namespace spine {
class SkeletonAnimation;
}
class HintAnimation;

class Phase1 : public LevelScene {
 public:
  static constexpr int kHintCount = 10;
  static constexpr int kPopupZ = 19;
  // Where the finished tube drops out of the paste machine (layer points): 100 points down and
  // 250 along the belt it lies at the pick-up place, like the objects the belt brings.
  static inline const eng::Vec2 kBeltTubeStart{250.0f, 527.0f};

  // Used / available mark of shadows, belt objects and popup parts.
  static constexpr uint8_t kAvailable = 255;
  static constexpr uint8_t kUsed = 254;
  // Where objects wait off screen until they are made.
  static constexpr eng::Vec2 kParked{10000.0f, 10000.0f};

  static Phase1* create() { return createLayer<Phase1>(); }
  static eng::Scene* scene() { return sceneWith<Phase1>(); }
  Phase1();
  ~Phase1() override;
  bool init() override;

  // ---- building ------------------------------------------------------------------------------
  void CreateCommonSprites();
  void CreateView1();
  void CreateView2();
  void CreateView3();
  void CreateView4();
  void CreateView5();

  // ---- the three machine popups ------------------------------------------------------------------
  void OpenView1();
  void OpenView2();
  void OpenView3();
  void CloseView1();
  void CloseView2();
  void CloseView3();
  void StartEffect();
  void AddFruitParticle(int tag);

  // ---- the two design panels ---------------------------------------------------------------------
  void Entry_View_4();
  void Entry_View_5();
  void Exit_View_4();
  void Exit_View_5();
  void NextActionView4();
  void PrevActionView4();
  void NextActionView5();
  void PrevActionView5();

  // ---- belt, fairy, hints -------------------------------------------------------------------------
  void BeltEntry(eng::Node* sprite);
  void BeltEntryFixed();
  void FairyFetch(int view);
  void ShowCommonHint();
  void HideAllHint();

  bool isObjectTapped(const eng::Vec2& point, const eng::Node* node) const;
  // Where the popups' drops count, as the touch handlers test them (layer points): a fruit of
  // this size centred at the point reaches the glass; the spoon with its top at the point reaches
  // the glass; brush part n (1 head, 2 bristles, 3 handle, 4 scissors) joins with the finger there.
  bool fruitReachesGlass(const eng::Vec2& fruitCentre, const eng::Size& fruitSize) const;
  bool spoonReachesGlass(const eng::Vec2& spoonTop) const;
  bool brushPartJoins(int part, const eng::Vec2& finger) const;
  // Whether a finger at the point takes the spoon (its handle or its bowl).
  bool spoonTouched(const eng::Vec2& point) const;
  eng::Vec2 getPositionRelativeToThis(const eng::Node* node) const;

  // ---- standard operations -----------------------------------------------------------------------
  void SetActiveView(int view);
  // A sequence step that sets the view, carrying the view as an engine integer object.
  eng::FiniteTimeAction* SetViewAction(int view);
  void PlaySound(const std::string& name, float seconds);
  void RandomAnimation() override;
  void StoryCallBack() override;
  void EntryVocal() override;
  void update(float dt) override;  // completion

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------------
  int getActiveView() const { return activeView; }
  // Flags 0 ... 5: the start and the five objects done; 6: a part or fruit is held.
  bool getDoneFlag(int i) const { return i == 6 ? held.isHolding() : i >= 0 && i < 6 ? doneFlags[i] : false; }
  int getSelectedPart() const { return held.id(); }   // fruit 0 ... 5, the spoon 6, brush part 1 ... 4; -1

  bool isCompleted() const { return completed; }
  spine::SkeletonAnimation* getFairy() const { return fairy; }
  spine::SkeletonAnimation* getBoy() const { return boy; }
  HintAnimation* getHint(int i) const { return i >= 0 && i < kHintCount ? hints[i] : nullptr; }
  eng::Sprite* getVoiceGate() const { return voiceGate; }
  eng::Sprite* getBag() const { return bag; }
  eng::Sprite* getShadow(int view) const { return view >= 1 && view <= 5 ? shadows[view] : nullptr; }
  eng::Sprite* getObject(int view) const { return view >= 1 && view <= 5 ? objects[view] : nullptr; }
  eng::Sprite* getBeltTube() const { return beltTube; }
  eng::Layer* getPopup(int view) const;
  eng::Node* getCloseButton(int view) const;
  eng::Sprite* getFunnel() const { return funnel; }
  eng::Sprite* getMachineButton() const { return machineButton; }
  eng::Sprite* getFruit(int i) const { return i >= 0 && i < 6 ? fruits[i] : nullptr; }
  eng::Sprite* getComboSlot(int k) const { return k >= 0 && k < 3 ? combo[k] : nullptr; }
  eng::Sprite* getGlassBack() const { return glassBack; }
  eng::Sprite* getSpoon() const { return spoon; }
  eng::Sprite* getBrushPart(int n) const;       // 1 head, 2 bristles, 3 handle, 4 scissors
  eng::Sprite* getBrushMiddle() const { return brushMiddle; }
  eng::Layer* getPanel(int view) const;         // 4 or 5
  eng::Sprite* getPanelChoice(int view, int choice) const;   // choice 1 ...
  eng::Sprite* getPanelArrow(int view, bool up) const;
  eng::Sprite* getPanelDone(int view) const;
  eng::Sprite* getPanelBackground(int view) const;
  int getPanelPage(int view) const;

 protected:
  bool closeOwnPopup() override;                 // back closes the open machine view
  LevelBackOptions backOptions() const override;

 private:
  struct Panel {
    eng::RefPtr<eng::Layer> layer;
    eng::Sprite* background = nullptr;
    std::vector<eng::Sprite*> choices;   // choice n at index n - 1
    eng::Sprite* up = nullptr;
    eng::Sprite* down = nullptr;
    eng::Sprite* done = nullptr;
    int page = 0;
  };
  struct Popup {
    eng::RefPtr<eng::Layer> layer;
    eng::Sprite* background = nullptr;
    eng::Sprite* close = nullptr;
  };

  static bool available(const eng::Node* n);   // carries the available mark
  static void markUsed(eng::Node* n);
  // An empty bar gauge over the image, filling from the midpoint along the rate.
  static eng::ProgressTimer* barGauge(const char* image, eng::Vec2 midpoint, eng::Vec2 rate);

  // frame
  void buildPopupFrame(Popup& p, const std::string& picture, int view);
  void buildPanel(Panel& p, int view);
  void applyScreenShape();
  void scaleChoiceIn(eng::Sprite* choice, float delay, int view);
  void hideChoices(Panel& p);
  void showPage(Panel& p, int view, int page, float delay, float step);
  void enterPanel(Panel& p, int view, const char* sound);
  void exitPanel(Panel& p);
  bool closeButtonHit(const Popup& p) const;
  void closePopup(Popup& p);
  bool arrowTap(Panel& p, eng::Sprite* arrow);
  void panelTouch(int view);
  void leaveView(int view, bool tapped);
  const Popup* popupFor(int view) const;   // 1 ... 3, else null
  const Panel* panelFor(int view) const;   // 4 or 5, else null
  void openView(int view);                 // a machine view, 1 ... 3
  void createView(int view);
  void closeView(int view);
  void enterView(int view);                // a design panel, 4 or 5
  void rebuildLater(int view);
  bool waitingOnBelt(const eng::Sprite* item) const;   // made, at rest and under the finger
  void pickUpFromBelt(int view, eng::Sprite* item);
  eng::Vec2 toNode(const eng::Node* node, const eng::Vec2& layerPoint) const;

  // views 1 ... 3 touches
  void view1Began();
  void view2Began();
  void view3Began();
  void view2Moved();
  void view3Moved();
  void view2Ended();
  void view3Ended();
  void boyStep(int tag);
  void pressMachineButton();
  void brushJoined(int n);
  void brushCut();
  void brushHint(int part);
  void moveHeldPart();
  void missedSound();
  void handAlong(eng::Vec2 from, eng::Vec2 to, float delay, int seconds);
  eng::Vec2 openPopupPoint(int view, const eng::Node* node);
  void fruitHint(float delay);

  // state
  int activeView = 0;
  bool doneFlags[6] = {};
  static constexpr int kSpoon = 6;     // the held id of the spoon (fruits are 0 ... 5)
  DragHold held;                       // the fruit, spoon or brush part under the finger
  eng::Vec2 spoonGrab;                 // from the finger to the spoon's top while it is held
  int flyOffset = 80;
  bool completed = false;

  spine::SkeletonAnimation* fairy = nullptr;
  eng::Vec2 fairyHome{120.42f, -200.0f};
  std::vector<std::string> randomAnimations;
  std::array<HintAnimation*, kHintCount> hints{};
  eng::Sprite* voiceGate = nullptr;

  // shelf (index = view)
  std::array<eng::Sprite*, 6> shadows{};
  std::array<eng::Sprite*, 6> objects{};
  std::array<eng::Vec2, 6> homes{};

  // main-scene decoration that moves
  eng::Sprite* bag = nullptr;
  eng::Sprite* beltStrip1 = nullptr;   // "Phase_1_1_Belt.png"
  eng::Sprite* beltStrip4 = nullptr;   // "Phase_1_4_Belt.png"
  std::array<eng::Sprite*, 5> rollers{};
  eng::RefPtr<eng::Layer> pasteMachine;
  eng::Sprite* lever = nullptr;        // "Phase_1_part4.png"
  eng::Sprite* paste = nullptr;        // "Phase_1_tube1.png"
  eng::Sprite* pasteFlow = nullptr;    // "Phase_1_tube11.png"
  eng::Sprite* filledTube = nullptr;   // first "Phase_1_tube-befor-tube.png"
  eng::Sprite* beltTube = nullptr;     // second "Phase_1_tube-befor-tube.png"
  std::vector<eng::Sprite*> pasteMachineParts;   // parts that slide while the machine runs
  eng::Sprite* commonBottle = nullptr;
  eng::ProgressTimer* fruitGauge = nullptr;
  std::array<eng::Sprite*, 6> fruitMachineLights{};
  eng::Sprite* brushScan = nullptr;
  eng::Sprite* brushMachineBrush = nullptr;

  // the machine views 1 ... 3 (index = view; 0 unused)
  std::array<Popup, 4> popups;

  // view 1
  spine::SkeletonAnimation* boy = nullptr;
  eng::Sprite* funnel = nullptr;
  eng::Sprite* machineButton = nullptr;

  // view 2
  std::array<eng::Sprite*, 6> fruits{};
  std::array<eng::Sprite*, 3> combo{};
  eng::Sprite* glassBack = nullptr;
  eng::Sprite* glassFront = nullptr;
  std::vector<eng::Sprite*> slices;
  eng::Sprite* bottle = nullptr;
  eng::ProgressTimer* bottleGauge = nullptr;
  eng::Sprite* spoon = nullptr;
  eng::ProgressTimer* spoonGauge = nullptr;

  // view 3
  eng::Sprite* brushMiddle = nullptr;
  eng::Sprite* brushHead = nullptr;
  eng::Sprite* brushHandle = nullptr;
  eng::Sprite* brushBristles = nullptr;
  eng::Sprite* scissors = nullptr;
  eng::Sprite* carrierLeft = nullptr;    // "Green_character1.png"
  eng::Sprite* carrierRight = nullptr;   // "Green_character1.png", flipped
  eng::Sprite* carrierSmall = nullptr;   // "Green_character2.png"

  // the design panels of views 4 and 5 (index = view; 0 ... 3 unused)
  std::array<Panel, 6> panels;
};
