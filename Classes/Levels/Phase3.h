// Level 3, the hurt dog: cut the strap with the scissors, pull four wood pieces out with the
// plucker, comb three tufts of fur, give him a bowl of milk in the flavour the child picks, and
// join the numbers in the book until he falls asleep.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Levels/LevelScene.h"
#include "Popups/BookDrawingView.h"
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
class HintAnimation;
class SkeletonSprite;

class Phase3 : public LevelScene, public DrawingParent {
 public:
  // The tools in the order they are used; the milk jug takes the bowl's slot once the bowl is set.
  enum Tool { kScissors, kPlucker, kComb, kBowl, kJug, kBook, kToolCount };
  static constexpr int kPieceCount = 4;
  static constexpr int kTuftCount = 3;
  static constexpr int kFlavourCount = 7;
  static constexpr uint8_t kActive = 255;
  static constexpr uint8_t kDimmed = 150;

  static Phase3* create() { return createLayer<Phase3>(); }
  static eng::Scene* scene() { return sceneWith<Phase3>(); }
  Phase3();
  ~Phase3() override;
  bool init() override;
  void onExit() override;

  // ---- standard operations -------------------------------------------------------------------
  void StoryCallBack() override;
  void EntryVocal() override;
  void RandomAnimation() override;
  // Like ShowHint, but the hand goes to `to`, waits 0.1 s and comes back.
  void ShowHintTwoWays(float delay, eng::Vec2 from, eng::Vec2 to);

  // ---- the level's own steps -----------------------------------------------------------------
  void CreatePanel();
  void CreateFruitPanel();
  void ChangeTexture();          // one stage of the strap cut
  void EnabledPlucker();         // the dish is back out; the plucker may take the next piece
  void DishEntry();
  void DishExit();
  void HideGlass();              // the milk is poured
  void ShowFruitPanel();
  void EnabledBook();            // the milk is drunk
  void DrawingCompleteAction() override;   // the book is finished
  void last_dealy();             // the dog falls asleep
  // Praise when the scene is quiet; returns whether it spoke.
  bool Appreciation();

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Sprite* getIcon(int tool) const { return tools().tool(tool); }
  eng::Sprite* getHeldTool(int tool) const;    // what follows the finger (the jug is its own icon)
  eng::Node* getToolPanel() const { return column; }
  eng::Layer* getFruitPanel() const { return fruitPanel; }
  eng::Sprite* getFlavour(int k) const { return k >= 1 && k <= kFlavourCount ? flavours[size_t(k - 1)] : nullptr; }
  eng::Sprite* getDoneButton() const { return doneButton; }
  eng::Sprite* getArrowDown() const { return arrowDown; }
  eng::Sprite* getArrowUp() const { return arrowUp; }
  // Where a touch takes a page arrow, in the flavour panel's space: a finger-sized box that
  // grows away from the flavours, so it takes nothing from them.
  eng::Rect getArrowTouchBox(const eng::Sprite* arrow) const;
  SkeletonSprite* getStrap() const { return strap; }
  SkeletonSprite* getPiece(int i) const { return i >= 0 && i < kPieceCount ? pieces[size_t(i)] : nullptr; }
  SkeletonSprite* getTuft(int i) const { return i >= 0 && i < kTuftCount ? tufts[size_t(i)] : nullptr; }
  eng::Sprite* getArrow(int i) const { return i >= 0 && i < kTuftCount ? arrows[size_t(i)] : nullptr; }
  eng::Sprite* getHeldPiece() const { return heldPiece; }
  eng::Sprite* getDish() const { return dish; }
  eng::Sprite* getBowlMilk() const { return bowlMilk; }     // the milk inside the carried bowl
  eng::Sprite* getScreenMilk() const { return screenMilk; }  // the milk in front of the dog
  spine::SkeletonAnimation* getDog() const { return dog; }
  EXZoomController1* getZoom() const { return zoom; }
  eng::Layer* getZoomLayer() const { return zoomLayer; }
  // The target rings: ring 0 is the general one, the four mark the wood pieces together.
  HintAnimation* getRing(int i) const { return i >= 0 && i < kPieceCount ? hints[size_t(i)] : nullptr; }
  BookDrawingView* getBook() const;
  bool isDragging() const { return tools().isHolding(); }
  int getToolIndex() const { return toolIndex; }
  int getCutStep() const { return cutStep; }
  bool isHoldingPiece() const { return holdingPiece; }
  bool isPluckerReady() const { return pluckerReady; }
  bool isFinished() const { return finished; }

  // Where tuft k is drawn (layer points); the comb's teeth work on it there.
  eng::Rect getTuftBox(int k) const;

  // Whether scissors at this layer point cut the strap: in its place or on the strap as drawn.
  bool onStrap(eng::Vec2 p) const;
  // The rectangles the tools are tested against (layer points).
  static eng::Rect StrapArea();
  static eng::Rect BowlArea();
  static eng::Rect CombSoundArea();

 private:
  void buildScene();
  void buildDog();
  void buildTools();
  void buildArrows();

  // picking a tool up (the panel has it under the finger)
  void pickTool(int tool);
  void pickScissors();
  void pickPlucker();
  void pickComb();
  void pickJug();
  void openBook();
  void tapFlavourPanel(eng::Vec2 pointInPanel);
  void chooseFlavour(int k);
  void milkChosen();
  void turnFlavourPage(bool toSecond);

  // dragging
  void workTool(int tool);
  void cutStrap();
  void armCut();
  void strapCut();
  void pluck();
  void grabPiece(int i);
  void putPieceInDish();
  void piecesDone();
  void comb();
  void combDone();
  void placeBowl();
  bool jugOverBowl() const;
  void pourMilk();
  void releaseTool(int tool);

  // the hand for the tool whose turn it is, ending on the thing it works on now
  void scissorsHint(float delay);
  void pluckerHint(float delay);
  void combHint(float delay);
  eng::Vec2 strapSpot() const;

  // small helpers
  void dogHappy();
  void stopCutting();
  void stopCombSound();
  eng::Vec2 tipOfPlucker() const;
  bool dogHurt() const;

  std::array<HintAnimation*, kPieceCount> hints{};   // hint 0 is the general ring
  eng::Layer* zoomLayer = nullptr;
  EXZoomController1* zoom = nullptr;
  spine::SkeletonAnimation* dog = nullptr;
  eng::Sprite* screenMilk = nullptr;
  std::array<SkeletonSprite*, kTuftCount> tufts{};   // body, face, tail
  SkeletonSprite* strap = nullptr;
  std::array<SkeletonSprite*, kPieceCount> pieces{};
  std::array<eng::Sprite*, kTuftCount> arrows{};

  eng::Sprite* scissors = nullptr;
  eng::Sprite* plucker = nullptr;
  eng::Sprite* combTool = nullptr;
  eng::Sprite* bowl = nullptr;
  eng::Sprite* bowlMilk = nullptr;
  eng::Sprite* heldPiece = nullptr;
  eng::Sprite* dish = nullptr;
  eng::ParticleSystem* milkPouring = nullptr;
  eng::ParticleSystem* hair = nullptr;

  eng::Node* column = nullptr;                        // the tool panel's node, x 0 in place
  eng::Layer* fruitPanel = nullptr;
  std::array<eng::Sprite*, kFlavourCount> flavours{};
  eng::Sprite* doneButton = nullptr;
  eng::Sprite* arrowDown = nullptr;
  eng::Sprite* arrowUp = nullptr;

  int toolIndex = -1;
  int cutStep = 1;
  bool holdingPiece = false;
  bool pluckerReady = true;
  bool cutSoundOn = false;
  bool combSoundOn = false;
  unsigned loopSound = 0;
  bool flavourDone = false;
  eng::Vec2 lastCombPoint;     // where the comb's teeth were on the last move
  float combRub = 0;           // travel over a tuft not yet counted
  bool bookOpen = false;       // the book is open and has not reported back yet
  bool finished = false;
};
