// The bag packing puzzle of level 2: five items dragged from the panel into an open bag, each
// snapping in only over its own outline; the level hears whether the bag got packed.
#pragma once

#include <array>
#include <vector>

#include "Levels/DragHelper.h"
#include "Screens/ScreenCommon.h"
#include "engine/base.h"

namespace eng {
class Sprite;
}
class ParticleSetup;

// What the level that opens the puzzle answers to (found as the popup's parent; any other parent
// gets a log line instead of a call).
class BagPuzzleParent {
 public:
  virtual ~BagPuzzleParent() = default;
  virtual void CheckIsBagPuzzleDone(bool done) = 0;
};

class BagPuzzle : public ScreenLayer {
 public:
  static constexpr int kItemCount = 5;
  static constexpr float kDropSquare = 100;   // side of the square around an outline (layer points)

  static BagPuzzle* create() { return createLayer<BagPuzzle>(); }
  static eng::Scene* scene() { return sceneWith<BagPuzzle>(); }
  bool init() override;

  // ---- standard operations -------------------------------------------------------------------
  void EntryVocal() override;           // "PUT ALL THE ITEMS IN THE BAG PROPERLY .mp3"
  void TapSound() override;             // "Other button.mp3"
  void ShowHint(float delay, eng::Vec2 from, eng::Vec2 to) override;   // design points
  void CallLevelCompleted();            // every second: all five placed ends the puzzle
  void CloseAction();                   // closed unpacked

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void keyBackClicked() override;       // only silences effects; the level closes the popup

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Sprite* getIcon(int i) const { return valid(i) ? icons[size_t(i)] : nullptr; }
  eng::Sprite* getOutline(int i) const { return valid(i) ? outlines[size_t(i)] : nullptr; }
  eng::Sprite* getPicture(int i) const { return valid(i) ? pictures[size_t(i)] : nullptr; }
  eng::Sprite* getCloseButton() const { return closeButton; }
  ParticleSetup* getParticles() const { return particles; }
  eng::Vec2 getPlace(int i) const;      // layer point
  // Where a touch takes item i's icon (layer space): its picture, and never less than a small
  // child's fingertip wide and high, as some items are thin.
  eng::Rect getIconHit(int i) const;
  bool isDragging() const { return hold.isHolding(); }
  int getCurrent() const { return hold.id(); }
  bool isPlaced(int i) const { return valid(i) && placed[size_t(i)]; }
  bool isFinished() const { return finished; }

 private:
  static bool valid(int i) { return i >= 0 && i < kItemCount; }
  void hintNextItem(float delay);
  void pickUp(int i);
  void snap(int i);
  void flyBack();
  void pressClose();
  void leave(bool packed);

  std::vector<eng::Vec2> places;
  std::array<eng::Sprite*, kItemCount> outlines{};
  std::array<eng::Sprite*, kItemCount> icons{};
  std::array<eng::Sprite*, kItemCount> pictures{};
  std::array<bool, kItemCount> placed{};
  eng::Sprite* closeButton = nullptr;
  ParticleSetup* particles = nullptr;
  DragHold hold;
  bool finished = false;                // told the level, on the way out
};
