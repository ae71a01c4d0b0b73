// Level 4's window lock: plucker 1 into the machine's slot, then the three pluckers of the
// combination shown on top (one out of each pair, drawn anew every time the popup opens), each
// opening one more lock picture, then the tool that opens the lock. Its sentences and the hand
// hint belong to the level that opened it; the level hears when the lock opens and when the child
// leaves without opening it.
#pragma once

#include <array>

#include "Screens/ScreenCommon.h"
#include "engine/base.h"

namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng
class HintAnimation;

// What the lock's parent level answers to.
class WindowLockParent {
 public:
  virtual ~WindowLockParent() = default;
  virtual void CloseWindowPopup() = 0;       // the lock is open; the popup is on its way out
  virtual void OpenAfterWindowPopup() = 0;   // ... and has gone
  virtual void DoorIsNotOpen() = 0;          // left without opening the lock
};

class WindowLockPopup : public ScreenLayer {
 public:
  enum State { kPluckerOne = 0, kFirstRight = 1, kSecondRight = 2, kThirdRight = 3, kTool = 4, kOpening = 5 };
  static constexpr int kPluckers = 7;
  static constexpr int kLocks = 4;
  static constexpr int kUsed = 100;          // a target that has been put in

  static WindowLockPopup* create() { return createLayer<WindowLockPopup>(); }
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Slides in from one screen height up and speaks the opening sentences (call once added).
  void Open();
  // The level's back key: tells the level the lock stays shut (unless it has just opened, then
  // the window opens), and takes the popup away at once.
  void CloseByBack();

  void GearAction(eng::Vec2 point, int index, int lockIndex);
  void SetOrigionalPositionPlucker();
  void StopSoundSFX();

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  int getState() const { return state; }
  int getTarget(int i) const { return i >= 0 && i < 3 ? targets[size_t(i)] : 0; }
  int getNextTarget() const;                 // the first target not yet used, 0 when none
  eng::Sprite* getPlucker(int index) const;  // 0 ... 6: pluckers 1 ... 7
  eng::Rect getPluckerTouchBox(int index) const;   // where a touch takes it, popup layer points
  eng::Sprite* getTargetPicture(int i) const { return i >= 0 && i < 3 ? targetPictures[size_t(i)] : nullptr; }
  eng::Sprite* getLock(int i) const { return i >= 0 && i < kLocks ? locks[size_t(i)] : nullptr; }
  eng::Sprite* getTool() const { return tool; }
  eng::Sprite* getMachine() const { return machine; }
  eng::Sprite* getCloseButton() const { return closeButton; }
  HintAnimation* getRing() const { return ring; }
  bool isDragging() const { return dragging; }
  bool isLeaving() const { return leaving != Leave::No; }
  int getLockCounter() const { return lockCounter; }
  int getXOffset() const { return xOffset; }
  eng::Rect getSlot() const;                 // popup layer points
  eng::Rect getToolTarget() const;
  eng::Vec2 getSlotPoint(int index) const;   // where plucker index + 1 is put in (without the offset)

 private:
  enum class Leave { No, Opened, Shut };
  ScreenLayer* level() const;
  WindowLockParent* owner() const;
  void pick(eng::Sprite* item, int index);
  void dropPluckerOne();
  void dropPlucker();
  void dropTool();
  void sendBack(eng::Sprite* item);
  void hintNextTarget();
  void speakOnLevel(const char* file, float seconds);
  bool everyoneQuiet() const;
  void pressClose();
  void unlocked();
  void leaveShut();
  void slideOut(bool opened);

  int state = kPluckerOne;
  std::array<int, 3> targets{};
  bool right = false;
  int lockCounter = 0;
  int xOffset = 0;
  int picked = -1;                           // plucker index, or kPluckers for the tool
  eng::Vec2 dragStart;
  bool dragging = false;
  Leave leaving = Leave::No;
  unsigned lockSound = 0;

  std::array<eng::Sprite*, kPluckers> pluckers{};
  std::array<eng::Sprite*, 3> targetPictures{};
  std::array<eng::Sprite*, kLocks> locks{};
  eng::Sprite* tool = nullptr;
  eng::Sprite* closeButton = nullptr;
  eng::Sprite* machine = nullptr;
  eng::ParticleSystem* dust = nullptr;
  HintAnimation* ring = nullptr;
};
