// The crown designer of level 10: the bottom bar chooses what the top bar offers (crown shape,
// side ornaments, gems, colour) or opens the painting studio; every offer changes the crown at
// once with a sparkle; reset asks first; done cuts the crown out of a photograph of the popup
// along its outline and hands the picture to the level.
#pragma once

#include <array>

#include "Popups/PaintPopup.h"
#include "Screens/ConfirmPopup.h"
#include "Screens/ScreenCommon.h"

namespace eng {
class MenuItem;
class MenuItemImage;
class ParticleSystem;
class Sprite;
}  // namespace eng
class HintAnimation;

// What the designer's parent level answers to: the finished crown picture (the level keeps what
// it needs of it during the call).
class CrayonParent {
 public:
  virtual ~CrayonParent() = default;
  virtual void getCrayonCompletedImage(eng::Sprite* crown) = 0;
};

class CrayonPopup : public ScreenLayer, public CrayonResetTarget, public PaintedPictureTarget {
 public:
  static constexpr int kCategoryCount = 4;         // shape, ornaments, gems, colour
  static constexpr int kSlotsPerCategory = 12;
  static constexpr int kFirstIconTag = 1000;       // icons 1000 ... 1004; 1004 opens the studio
  static constexpr int kPaintIconTag = 1004;
  static constexpr int kFirstItemTag = 10000;      // an offer's tag: 10000 + its index in its category
  static constexpr uint8_t kArrowUsable = 255;
  static constexpr uint8_t kArrowGreyed = 150;
  static constexpr float kLift = 30;               // raw points the crown's parts sit above their places

  static CrayonPopup* create() { return createLayer<CrayonPopup>(); }
  static eng::Scene* scene() { return sceneWith<CrayonPopup>(); }
  bool init() override;
  void update(float dt) override;

  void TapSound() override;                        // "Other button.mp3"
  void keyBackClicked() override;                  // only stops effects; the level closes the popup

  // ---- menu callbacks and what other popups call ------------------------------------------------
  void BottomPanelAction(eng::MenuItem* item);
  void TopPanelAction(eng::MenuItem* item);
  void ResetCrayon(bool reset) override;           // the confirm popup's answer
  void getPaintImage(eng::Sprite* sprite) override;   // the studio's finished picture
  void ClosePaintPopup();                          // finishes an open studio as its done button does
  void CloseAction();                              // the level's back key: delivers the crown

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  int getCategory() const { return category; }
  int getPage(int category) const;
  int getShape() const { return shape; }
  eng::MenuItem* getIcon(int i) const;               // 0 ... 4
  eng::MenuItemImage* getItem(int category, int k) const;   // null for a spare slot
  eng::Sprite* getBase() const { return base; }
  eng::Sprite* getOutline() const { return outline; }
  eng::Sprite* getOrnament(int side) const;          // 0 left, 1 right
  eng::Sprite* getGem(int side) const;
  eng::Sprite* getNextArrow() const { return nextArrow; }
  eng::Sprite* getPrevArrow() const { return prevArrow; }
  eng::Sprite* getDoneButton() const { return doneButton; }
  eng::Sprite* getResetButton() const { return resetButton; }
  eng::ParticleSystem* getSparkle() const { return sparkle; }
  HintAnimation* getHint() const { return hint; }
  eng::Sprite* getPaintedPicture() const;
  Phase10_PaintPopUp* getPaintPopup() const;
  bool isConfirmOpen() const { return getChildByTag(kTagMainPopup) != nullptr; }
  bool isDelivered() const { return delivered; }
  static eng::Color3B ColourEntry(int index);        // 0 ... 9
  static eng::Vec2 PaintedPicturePlace(int shape);   // without the lift

 private:
  void buildMenus();
  void buildCrown();
  void showCategory(int newCategory);
  void showPage(int page);
  void setMenusEnabled(bool on);
  void placeParts();
  void deliver();                                   // photograph, cut, hand over (once)
  // When the child waits: the hand on an offer until one was chosen, then on done.
  void showTheWayLater(float delay);
  void hideTheWay();

  std::array<eng::MenuItem*, 5> icons{};
  std::array<std::array<eng::MenuItemImage*, kSlotsPerCategory>, kCategoryCount> items{};
  eng::Menu* bottomMenu = nullptr;
  eng::Menu* topMenu = nullptr;
  eng::Sprite* nextArrow = nullptr;
  eng::Sprite* prevArrow = nullptr;
  eng::Sprite* doneButton = nullptr;
  eng::Sprite* resetButton = nullptr;
  eng::Sprite* base = nullptr;
  eng::Sprite* outline = nullptr;
  std::array<eng::Sprite*, 2> ornaments{};
  std::array<eng::Sprite*, 2> gems{};
  eng::ParticleSystem* sparkle = nullptr;

  int category = 0;
  std::array<int, kCategoryCount> pages{};
  int shape = 1;
  bool delivered = false;
  bool changed = false;                             // an offer was chosen
  HintAnimation* hint = nullptr;
};
