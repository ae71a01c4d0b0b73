// Level 6, the stormy night: close the window, cover the child with the blanket, give the fairy
// her magic bag, find out with the magic stick what the child dreams of (the cake jigsaw), then
// fly two gifts to the pillow.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Levels/LevelScene.h"
#include "Popups/JigsawPuzzle.h"
#include "engine/base.h"

namespace eng {
class ParticleSystem;
}
namespace spine {
class SkeletonAnimation;
}

class Phase6 : public LevelScene, public CakeJigsawParent {
 public:
  static constexpr int kToolCount = 6;
  static constexpr int kFirstToolTag = 1000;     // tool i (0-based) has tag 1000 + i
  static constexpr int kStickTag = 1003;
  static constexpr uint8_t kActive = 255;
  static constexpr uint8_t kDimmed = 100;
  static constexpr uint8_t kGiftUsed = 254;      // looks opaque, can no longer be picked
  static constexpr int kLampTag = 56;

  static Phase6* create() { return createLayer<Phase6>(); }
  static eng::Scene* scene() { return sceneWith<Phase6>(); }
  Phase6();
  ~Phase6() override;
  bool init() override;
  void onExit() override;

  // ---- standard operations -------------------------------------------------------------------
  void StoryCallBack() override;
  void EntrySound() override;          // opening sentence and the rain loop

  // ---- the level's own steps -----------------------------------------------------------------
  void Lightning();
  void ToolManagement(int index, bool dim);
  void WindowCloseAction();
  void ShowThnkingPopup();
  void ExitTool(eng::Ref* toolTag);    // an Integer holding a tool tag; 1003 opens the jigsaw
  void CakeCallback() override;        // the cake jigsaw is solved
  void resetCakeCallBack() override;   // the cake jigsaw was closed unsolved

  void touchesBegan(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Sprite* getTool(int index) const { return toolPanel.tool(index); }
  eng::Vec2 getToolSlot(int index) const { return toolPanel.slot(index); }
  eng::Sprite* getToolPanel() const { return toolPanel.panel(); }
  eng::ParticleSystem* getWandParticle(int index) const { return toolPanel.wand(index); }   // tools 2 and 4
  eng::Sprite* getThoughtBubble() const { return bubble; }
  eng::Sprite* getBubbleCake() const { return bubbleCake; }
  eng::Sprite* getWindow() const { return window; }
  eng::Sprite* getCurtain() const { return curtain; }
  eng::Sprite* getLightningSky() const { return lightningSky; }
  eng::Sprite* getHanging() const { return hanging; }
  eng::Sprite* getTooth() const { return tooth; }
  eng::Sprite* getBlanket(int i) const { return i >= 0 && i < 3 ? blankets[i] : nullptr; }
  eng::ParticleSystem* getFairyDust() const { return fairyDust; }
  spine::SkeletonAnimation* getFairy() const { return fairy; }
  spine::SkeletonAnimation* getChild() const { return child; }
  Phase6_Jigshow* getJigsaw() const;
  bool isDragging() const { return toolPanel.isHolding(); }
  int getDraggedTag() const { return toolPanel.isHolding() ? kFirstToolTag + toolPanel.heldIndex() : -1; }
  unsigned getLoopSound() const { return loopSound; }
  bool isFinished() const { return finished; }

 protected:
  bool closeOwnPopup() override;       // the jigsaw closes by back like by its close button

 private:
  void buildRoom();
  void buildCharacters();
  void buildBubble();
  void dropped(int index);
  void dropWindow();
  void dropBlanket();
  void dropMagicBag();
  void dropStick();
  void dropGift(int index);
  void showToolHint(int index, float delay);   // the hand along tool i's way to its target
  void stopLoopSound();

  spine::SkeletonAnimation* fairy = nullptr;
  spine::SkeletonAnimation* child = nullptr;

  eng::Sprite* hanging = nullptr;
  eng::Sprite* tooth = nullptr;
  std::array<eng::Sprite*, 3> blankets{};   // "Phase6_blancet2.png", "Phase6_Blancket3.png", "Phase6_blancet.png"
  eng::Sprite* lightningSky = nullptr;
  eng::Sprite* window = nullptr;
  eng::Sprite* curtain = nullptr;
  eng::Sprite* bubble = nullptr;
  eng::Sprite* bubbleCake = nullptr;
  eng::ParticleSystem* fairyDust = nullptr;

  unsigned loopSound = 0;          // the one looping effect playing: rain, magic bag, then wand
  bool jigsawReporting = false;    // the jigsaw is open and has not reported back yet
  bool finished = false;
};
