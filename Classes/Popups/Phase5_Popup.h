// The wings designer of level 5: the fairy floats in a preview while the child picks, for each of
// the wings' five parts, one of six pictures. Every choice goes straight into Wing_val, which the
// level reads every frame to dress its own fairy; Done simply takes the popup away.
#pragma once

#include <array>

#include "Screens/ScreenCommon.h"
#include "engine/base.h"

class ParticleSetup;
namespace eng {
class Sprite;
}

class Phase5_Popup : public ScreenLayer {
 public:
  static constexpr int kCategories = 5;   // 1 bottom part, 2 first part, 3 wing, 4 top last part, 5 pattern
  static constexpr int kFirstItem = 2;    // picture 1 of each part is its plain one
  static constexpr int kLastItem = 7;

  static Phase5_Popup* create() { return createLayer<Phase5_Popup>(); }
  bool init() override;

  // ---- standard operations -------------------------------------------------------------------
  void RandomAnimtion();         // the face blinks
  void NormalAnimation();        // ... and opens its eyes again
  void NextAction();             // items 5-7 of the current category
  void PrevAction();             // items 2-4
  void BottemThumbActon();       // items 2-4 after a category change
  void WingAction(int c);        // apply, or take off, the chosen item of category c (1..5)
  void Wing1Action() { WingAction(1); }
  void Wing2Action() { WingAction(2); }
  void Wing3Action() { WingAction(3); }
  void Wing4Action() { WingAction(4); }
  void Wing5Action() { WingAction(5); }
  void ItemChangeAction(int c);  // finishes a new choice of category c
  void RandomApprecition();      // a spoken praise, at most one per 2 s
  void RandomEnable() { praiseBusy = false; }

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void keyBackClicked() override {}   // the level's back key closes the popup

  // ---- read access for tests and tools --------------------------------------------------------
  int getCategory() const { return category; }
  int getChosen(int c) const { return valid(c) ? chosen[size_t(c)] : 0; }
  bool isPraiseBusy() const { return praiseBusy; }
  eng::Node* getPreview() const { return preview; }
  eng::Sprite* getFace() const { return face; }
  eng::Sprite* getDress() const { return dress; }
  eng::Sprite* getPart(int c) const { return valid(c) ? parts[size_t(c)] : nullptr; }
  eng::Sprite* getFlyingCopy(int c) const { return valid(c) ? copies[size_t(c)] : nullptr; }
  eng::Sprite* getCategoryThumb(int c) const { return valid(c) ? categoryThumbs[size_t(c)] : nullptr; }
  eng::Sprite* getItemThumb(int c, int n) const;
  eng::Sprite* getCategoryPanel() const { return categoryPanel; }
  eng::Sprite* getItemPanel() const { return itemPanel; }
  eng::Sprite* getCategoryNext() const { return categoryNext; }
  eng::Sprite* getCategoryPrev() const { return categoryPrev; }
  eng::Sprite* getItemNext() const { return itemNext; }
  eng::Sprite* getItemPrev() const { return itemPrev; }
  eng::Sprite* getDoneButton() const { return doneButton; }
  eng::Sprite* getHand() const { return hand; }     // the hint hand
  ParticleSetup* getParticles() const { return particles; }

 private:
  static bool valid(int c) { return c >= 1 && c <= kCategories; }
  bool tapArrow();
  void tapCategory();
  void tapItem();
  void tapDone();
  void pulse(eng::Sprite* thumb);
  void pointAt(const eng::Node* target);
  void hideHand();
  void pointLater(float delay);
  void hideItems();
  void showItems(int from);

  int category = 0;
  // Indexed by category 1..5 (0 unused).
  std::array<int, kCategories + 1> chosen{};
  std::array<int, kCategories + 1> handled{};
  std::array<bool, kCategories + 1> newChoice{};
  bool firstChoice = false;
  bool praiseBusy = false;
  int pendingChanges = 0;          // names the scheduled finishes apart

  // The touch point in the spaces the taps are tested in.
  eng::Vec2 inCategoryPanel, inItemPanel, inPreview;

  ParticleSetup* particles = nullptr;
  eng::Node* preview = nullptr;
  eng::Sprite* face = nullptr;
  eng::Sprite* dress = nullptr;
  std::array<eng::Sprite*, kCategories + 1> parts{};
  std::array<eng::Sprite*, kCategories + 1> copies{};
  std::array<eng::Sprite*, kCategories + 1> categoryThumbs{};
  std::array<std::array<eng::Sprite*, kLastItem + 1>, kCategories + 1> itemThumbs{};
  eng::Sprite* categoryPanel = nullptr;
  eng::Sprite* itemPanel = nullptr;
  eng::Sprite* categoryNext = nullptr;
  eng::Sprite* categoryPrev = nullptr;
  eng::Sprite* itemNext = nullptr;
  eng::Sprite* itemPrev = nullptr;
  eng::Sprite* doneButton = nullptr;
  eng::Sprite* hand = nullptr;
};
