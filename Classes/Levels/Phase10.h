// Level 10, the garden: the magic wand makes the little fairy grow up, the necklace jigsaw puts a
// necklace on her, and the crown designed in the crown popup (with its painting studio) is set on
// her head; the scene can be pinched until the wand is used.
#pragma once

#include <array>

#include "Levels/LevelScene.h"
#include "Popups/CrayonPopup.h"
#include "Popups/JigsawPuzzle.h"

namespace eng {
class ParticleSystem;
class Sprite;
}
namespace spine {
class SkeletonAnimation;
}
class EXZoomController1;

class Phase10 : public LevelScene, public NecklaceJigsawParent, public CrayonParent {
 public:
  static constexpr int kToolCount = 3;           // wand, necklace, crown
  static constexpr int kWand = 0, kNecklace = 1, kCrown = 2;
  static constexpr int kFirstToolTag = 1000;
  static constexpr int kCrownTag = 10236598;      // the crown on the little fairy's head
  static constexpr uint8_t kNecklaceUsed = 150;

  static Phase10* create() { return createLayer<Phase10>(); }
  static eng::Scene* scene() { return sceneWith<Phase10>(); }
  bool init() override;

  // ---- standard operations -------------------------------------------------------------------
  void StoryCallBack() override;
  void EntryVocal() override;

  // ---- the level's own steps -----------------------------------------------------------------
  void ToolManagement(int index, bool dim);
  void ExitTool(int tag);                          // 1000: the wand goes home after waving
  void NecklessJigshowDone(bool done) override;    // the necklace jigsaw is solved
  void getCrayonCompletedImage(eng::Sprite* sprite) override;   // the crown is delivered

  void touchesBegan(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Sprite* getTool(int index) const { return toolPanel.tool(index); }
  eng::Vec2 getToolSlot(int index) const { return toolPanel.slot(index); }
  eng::ParticleSystem* getToolPanelWand() const { return toolPanel.wand(kWand); }
  eng::Node* getContent() const { return content; }
  EXZoomController1* getZoom() const { return zoom; }
  spine::SkeletonAnimation* getKitten() const { return characters[0]; }
  spine::SkeletonAnimation* getLittleFairy() const { return characters[1]; }
  spine::SkeletonAnimation* getCharacter(int i) const { return i >= 0 && i < 4 ? characters[size_t(i)] : nullptr; }
  eng::Sprite* getShadow() const { return shadow; }
  eng::Sprite* getCrown() const;                  // on the little fairy, once delivered
  CrayonPopup* getCrayonPopup() const;
  Phase10_Jigshow_Bracelet* getJigsaw() const;
  float getNecklaceAlpha() const;                 // the little fairy's "Neckless" slot
  bool isDragging() const { return toolPanel.isHolding(); }
  bool isFinished() const { return finished; }

 protected:
  bool closeOwnPopup() override;                   // the crown designer, its confirm and studio
  bool touchesBlocked() const override { return popupOpen(); }

 private:
  void buildGarden();
  void buildCharacters();
  void picked(int index);
  void dropped(int index);
  void missed(int index);
  void dropWand();
  void dropNecklace();
  void openCrown();
  void growUp();
  void wandHint(float delay);
  void necklaceHint(float delay);
  bool popupOpen() const;
  bool onLittleFairy(const eng::Vec2& point) const;   // a point of the level over her picture
  eng::Vec2 pickPoint(const eng::Vec2& point) const;  // where a touch on the panel takes a tool

  eng::Node* content = nullptr;                    // the zoomable garden
  EXZoomController1* zoom = nullptr;
  std::array<spine::SkeletonAnimation*, 4> characters{};   // kitten, little fairy, third, fourth
  eng::Sprite* shadow = nullptr;
  bool necklaceReporting = false;                  // the jigsaw is open and has not reported yet
  bool finished = false;
};
