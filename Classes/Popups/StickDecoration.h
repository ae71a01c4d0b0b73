// The magic stick designer of level 2: the stick's three parts (handle, jewel, star) shown on a
// board, three tabs switching the panel of designs, a tapped design flying onto its part, and Done
// handing the level a picture of the finished stick.
#pragma once

#include <array>

#include "Screens/ScreenCommon.h"
#include "engine/base.h"

namespace eng {
class ParticleSystem;
class Sprite;
}

// What the level that opens the designer answers to (found as the popup's parent; any other
// parent gets a log line instead of a call).
class StickDecorationParent {
 public:
  virtual ~StickDecorationParent() = default;
  // A new sprite whose texture is a window-sized transparent picture holding only the stick.
  virtual void StickerDecorationClose(eng::Sprite* stick) = 0;
};

class StickDecoration : public ScreenLayer {
 public:
  static constexpr int kCategories = 3;
  static constexpr int kSlots = 4;

  static StickDecoration* create() { return createLayer<StickDecoration>(); }
  static eng::Scene* scene() { return sceneWith<StickDecoration>(); }
  bool init() override;

  // ---- standard operations -------------------------------------------------------------------
  void EntryVocal() override;          // "YOU CAN CHOOSE YOUR FAVORITE STICK DESIGN .mp3"
  void TapSound() override;            // "Other button.mp3"
  void Appreciation();                 // a random praise, only while the popup says nothing
  void CloseAction();                  // the way out with the picture

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void keyBackClicked() override;      // only silences effects; the level closes the popup

  // ---- read access for tests and tools --------------------------------------------------------
  int getCategory() const { return category; }
  eng::Sprite* getTab(int c) const { return c >= 0 && c < kCategories ? tabs[size_t(c)] : nullptr; }
  // Slot s of category c, both from 0; null for the empty slot.
  eng::Sprite* getOption(int c, int s) const;
  // The stick's part of category c (0 handle, 1 jewel, 2 star).
  eng::Sprite* getPart(int c) const { return c >= 0 && c < kCategories ? parts[size_t(c)] : nullptr; }
  eng::Sprite* getDoneButton() const { return doneButton; }
  eng::ParticleSystem* getSparkle() const { return sparkle; }
  bool isClosing() const { return closing; }

 private:
  bool switchTab();
  bool tapOption();
  bool pressDone();

  int category = 0;
  std::array<eng::Sprite*, kCategories> tabs{};
  std::array<std::array<eng::Sprite*, kSlots>, kCategories> options{};
  std::array<eng::Sprite*, kCategories> parts{};
  eng::Sprite* doneButton = nullptr;
  eng::ParticleSystem* sparkle = nullptr;
  bool closing = false;
};
