// Level 9, the toy shelf: six toys dragged onto their silhouettes on the shelf (three more are
// decoys that belong nowhere); the two gift boxes are designed in the gift box designer and the
// design takes their place on the shelf.
#pragma once

#include <array>

#include "Levels/LevelScene.h"
#include "Popups/GiftView.h"

namespace eng {
class Layer;
class Sprite;
}  // namespace eng

class Phase9 : public LevelScene, public GiftViewParent {
 public:
  static constexpr int kToys = 9;          // toys 1 ... 9; 7, 8, 9 are decoys
  static constexpr int kRightToys = 6;     // toys 1 ... 6 have a silhouette and a star
  static constexpr float kShelfStartY = -600;

  static Phase9* create() { return createLayer<Phase9>(); }
  static eng::Scene* scene() { return sceneWith<Phase9>(); }
  bool init() override;
  void onExit() override;

  // ---- standard operations -------------------------------------------------------------------
  void StoryCallBack() override;
  void EntryVocal() override;

  // ---- the level's steps ---------------------------------------------------------------------
  void callBackImage(eng::Sprite* design) override;   // the gift box designer is done
  void checkIsLevelCompleted();

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void touchesCancelled(const eng::TouchList& touches) override { touchesEnded(touches); }

  // ---- read access for tests and tools (toys and silhouettes numbered from 1) ------------------
  eng::Sprite* getToy(int n) const { return n >= 1 && n <= kToys ? toys[size_t(n - 1)] : nullptr; }
  // Where a touch takes toy n when it lands beside every picture, in the level's space.
  eng::Rect getToyTouchBox(int n) const;
  eng::Sprite* getSilhouette(int n) const { return isRight(n) ? silhouettes[size_t(n - 1)] : nullptr; }
  eng::Sprite* getStar(int n) const { return isRight(n) ? stars[size_t(n - 1)] : nullptr; }
  eng::Sprite* getDesign(int n) const { return n == 2 || n == 3 ? designs[size_t(n - 2)] : nullptr; }
  eng::Layer* getShelf() const { return shelf; }
  GiftView* getGiftView() const;
  eng::Vec2 getToyHome(int n) const;
  // The silhouette's box in the level's space (the shelf slides).
  eng::Rect silhouetteBox(int n) const;
  int getDraggedToy() const { return dragging ? dragged : 0; }
  int getGiftWaiting() const { return giftWaiting; }
  bool isFinished() const { return finished; }
  static bool isRight(int n) { return n >= 1 && n <= kRightToys; }
  static bool isGift(int n) { return n == 2 || n == 3; }

 protected:
  bool closeOwnPopup() override;
  LevelBackOptions backOptions() const override;

 private:
  void buildShelf();
  void buildToys();
  eng::Vec2 restScale(int n) const;
  bool silhouetteShown(int n) const;
  int toyAt(eng::Vec2 point) const;
  void pickUp(int n);
  void dropOnShelf(int n);
  void placeToy(int n);
  void openDesigner(int n);
  void sendHome(int n, bool scold = true);
  void showNextHint(float delay);

  eng::Layer* shelf = nullptr;
  std::array<eng::Sprite*, kToys> toys{};
  std::array<eng::Sprite*, kRightToys> silhouettes{};
  std::array<eng::Sprite*, kRightToys> stars{};
  std::array<bool, kRightToys> onShelf{};      // dropped on its silhouette (placed, or designed next)
  std::array<eng::Sprite*, 2> designs{};
  int dragged = 0;
  bool dragging = false;
  int finger = -1;
  int giftWaiting = 0;          // the gift box whose designer is open, 0: none
  bool finished = false;
};
