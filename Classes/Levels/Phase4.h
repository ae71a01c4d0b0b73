// Level 4, the night bedroom: open the window lock for the fairy, switch off the lamp, give her
// the magic bag, take the tooth with the wand, design a gift box for the pillow, then bring the
// car the child dreams of.
#pragma once

#include "Levels/LevelScene.h"
#include "Popups/GiftView.h"
#include "Popups/WindowLock.h"

namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng
namespace spine {
class SkeletonAnimation;
}

class Phase4 : public LevelScene, public WindowLockParent, public GiftViewParent {
 public:
  enum Tool { kLockTool = 0, kLampTool = 1, kBagTool = 2, kWandTool = 3, kGiftTool = 4, kCarTool = 5 };
  static constexpr int kToolCount = 6;
  static constexpr int kWandToolTag = 1003;
  static constexpr int kLampTag = 56;

  static Phase4* create() { return createLayer<Phase4>(); }
  static eng::Scene* scene() { return sceneWith<Phase4>(); }
  bool init() override;
  void onExit() override;

  // ---- standard operations -------------------------------------------------------------------
  void StoryCallBack() override;
  void EntryVocal() override;

  // ---- the level's steps ---------------------------------------------------------------------
  void ToolManagement(int index, bool dim);
  void ChangeTool(int number);          // dims `number`, lights the next
  void EnabledTool();                   // the magic bag is done
  void ExitTool(int toolTag);           // the wand's wiggle is over (tag 1003)
  void CreateWindowOpenPopup();
  void CloseWindowPopup() override;     // the lock is open
  void OpenAfterWindowPopup() override; // ... and the popup has gone: the fairy comes in
  void DoorIsNotOpen() override;        // the lock was left shut
  void ShowThnkingPopup() override;     // the gift lies by the pillow
  void CallLevelCompleted();

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  spine::SkeletonAnimation* getFairy() const { return fairy; }
  spine::SkeletonAnimation* getChild() const { return child; }
  eng::Sprite* getLamp() const { return lamp; }
  eng::Sprite* getNight() const { return night; }
  eng::Sprite* getTooth() const { return tooth; }
  eng::Sprite* getWindow() const { return window; }
  eng::Sprite* getWindowLockPicture() const { return windowLock; }
  eng::Sprite* getPillow() const { return pillow; }
  eng::Sprite* getHanging() const { return hanging; }
  eng::Sprite* getBubble() const { return bubble; }
  eng::Sprite* getBubbleCar() const { return bubbleCar; }
  eng::ParticleSystem* getBagDust() const { return bagDust; }
  WindowLockPopup* getWindowLock() const;
  GiftView* getGiftView() const;
  bool isFinished() const { return finished; }

 protected:
  bool closeOwnPopup() override;
  bool touchesBlocked() const override { return popupOpen(); }

 private:
  bool popupOpen() const;
  void buildRoom();
  void buildCharacters();
  void buildBubble();
  void toolDropped(int index);
  void dropOnLock();
  void dropOnLamp();
  void dropBag();
  void dropWand();
  void dropGiftBox();
  void dropCar();
  void putLockToolBack();
  void showToolHint(int index, float delay);
  bool alsoOnTarget(int index, const eng::Vec2& p) const;

  spine::SkeletonAnimation* fairy = nullptr;
  spine::SkeletonAnimation* child = nullptr;
  eng::Sprite* hanging = nullptr;
  eng::Sprite* lamp = nullptr;
  eng::Sprite* night = nullptr;
  eng::Sprite* tooth = nullptr;
  eng::Sprite* window = nullptr;
  eng::Sprite* windowLock = nullptr;
  eng::Sprite* pillow = nullptr;
  eng::Sprite* bubble = nullptr;
  eng::Sprite* bubbleCar = nullptr;
  eng::ParticleSystem* bagDust = nullptr;
  bool finished = false;
};
