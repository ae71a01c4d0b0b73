// The number-joining book of level 3: six numbered dots on an open book, joined 1 -> 6 with the
// finger while a sparkle follows it; when the line reaches the last dot the popup celebrates,
// slides away and tells its level.
#pragma once

#include <array>

#include "Screens/ScreenCommon.h"
#include "engine/base.h"

namespace eng {
class DrawNode;
class ParticleSystem;
class Sprite;
}  // namespace eng

// What the book's parent level answers to; a parent that is not one gets a log line instead.
class DrawingParent {
 public:
  virtual ~DrawingParent() = default;
  virtual void DrawingCompleteAction() = 0;   // the last dot is joined
};

class BookDrawingView : public ScreenLayer {
 public:
  static constexpr int kDotCount = 6;
  static constexpr uint8_t kFree = 255;       // a dot not yet joined to the next one
  static constexpr uint8_t kJoined = 254;     // a dot joined to the next one

  static BookDrawingView* create() { return createLayer<BookDrawingView>(); }
  static eng::Scene* scene() { return sceneWith<BookDrawingView>(); }
  bool init() override;

  void EntryVocal() override;                 // the opening sentence, a plain effect
  void TapSound() override;                   // "Other button.mp3"
  void CallLevelCompleted();                  // slide away and tell the level (once)

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void keyBackClicked() override;             // only silences effects; there is no way out unfinished

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Sprite* getDot(int i) const { return i >= 0 && i < kDotCount ? dots[size_t(i)] : nullptr; }   // 0-based
  eng::DrawNode* getSegment(int i) const { return i >= 0 && i < kDotCount - 1 ? segments[size_t(i)] : nullptr; }
  eng::ParticleSystem* getFollower() const { return follower; }
  bool isDragging() const { return dragging; }
  int getCurrent() const { return current; }  // 0-based index of the dot the line has reached
  bool isDragSoundOn() const;
  bool isComplete() const;                    // every dot but the last joined
  bool isClosing() const { return closing; }

 private:
  void joinNext();
  void finish();
  void endDrag();
  void showHintFrom(int dot, float delay);   // the hand from dot to the next one, fingertip on them
  void firstHintOnceStill();
  eng::Vec2 dotPoint(int i) const;            // layer point of dot i

  eng::Sprite* backdrop = nullptr;            // its opacity marks the drag sound (254 playing)
  std::array<eng::Sprite*, kDotCount> dots{};
  std::array<eng::DrawNode*, kDotCount - 1> segments{};
  eng::ParticleSystem* follower = nullptr;
  bool dragging = false;
  bool finishing = false;                     // the last dot is joined; the close is scheduled
  bool closing = false;
  int current = 0;
  unsigned dragSoundId = 0;
  eng::Vec2 lastMove;                         // where the previous touch event of the drag was
};
