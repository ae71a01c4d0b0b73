// The three jigsaw popups (the cake of level 6, the vase of level 8, the necklace of level 10):
// one puzzle design, given each member's pieces, pictures, sounds and feedback as data.
#pragma once

#include <string>
#include <vector>

#include "Levels/DragHelper.h"
#include "Screens/ScreenCommon.h"
#include "engine/base.h"

namespace eng {
class FiniteTimeAction;
class ParticleSystem;
class Sprite;
}  // namespace eng
class ParticleSetup;

// What each popup's parent level answers to. The popup looks its parent up as one of these; a
// parent that is not one gets a log line instead of a call.
class CakeJigsawParent {
 public:
  virtual ~CakeJigsawParent() = default;
  virtual void CakeCallback() = 0;         // the cake is complete
  virtual void resetCakeCallBack() = 0;    // closed before it was complete
};
class VaseJigsawParent {
 public:
  virtual ~VaseJigsawParent() = default;
  virtual void vasCallback() = 0;
  virtual void resetCakeCallBack() = 0;
};
class NecklaceJigsawParent {
 public:
  virtual ~NecklaceJigsawParent() = default;
  virtual void NecklessJigshowDone(bool done) = 0;
};

// One piece of a puzzle: its tray picture and place, its board picture, the spot it snaps to and
// the z-orders it takes (-1: left as it is). Points are design points.
struct JigsawPiece {
  const char* trayImage;
  eng::Vec2 trayPoint;
  const char* boardImage;
  eng::Vec2 target;
  int boardZ;            // when created
  int pickUpZ;           // when taken from the tray
  int placedZ;           // once it sits on its spot
  eng::Vec2 hintFrom;    // the hint hand's path to this piece's spot (where a member has one)
  eng::Vec2 hintTo;
};

// A decoration sprite (frame, tray panel, outline); a point with x < 0 means the window centre.
struct JigsawDecor {
  const char* image;
  eng::Vec2 point;
};

// Everything that tells one puzzle from another apart from its feedback hooks.
struct JigsawDesign {
  const char* analyticsName;
  const char* entrySentence;          // null: no entry sentence
  bool rotatedBackdrop;               // the backdrop turned by 90 degrees
  bool multiTouchOff;                 // switch multi-touch off when built
  std::vector<JigsawDecor> decoration;
  std::vector<JigsawPiece> pieces;
  bool boardStartsAtTarget;           // else the board pieces wait off screen
  eng::Vec2 firstHintFrom, firstHintTo;
  bool closeButton;
  int dragZ;                          // z-order of a piece while dragged; -1: unchanged
};

// The shared puzzle: tray items to pick, board pieces that follow the finger and snap onto their
// target as soon as they touch it, completion after the last piece, and the way out.
class JigsawPopup : public ScreenLayer {
 public:
  bool init() override;

  void ShowHint(float delay, eng::Vec2 from, eng::Vec2 to) override;   // design points
  void LevelCompleted();     // success: shrink away, tell the parent
  void HidePopup();          // closed by the child: shrink away, tell the parent
  void TapSound() override;  // "Other button.mp3"
  void EntryVocal() override;

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void keyBackClicked() override;   // only stops sound effects; the level does the closing

  // ---- read access for tests and tools --------------------------------------------------------
  int getPieceCount() const { return int(trayItems.size()); }
  eng::Sprite* getTrayItem(int i) const;
  eng::Sprite* getBoardPiece(int i) const;
  eng::Vec2 getTarget(int i) const;          // layer coordinates
  // Whether board piece i, where it is now, touches its spot (it lands there then).
  bool touchesTarget(int i) const;
  eng::Sprite* getCloseButton() const { return closeButton; }   // null for the necklace
  bool isPieceInHand() const { return hold.isHolding(); }
  int getPieceIndex() const { return hold.id(); }   // -1 with nothing in hand
  bool isPlaced(int i) const;                // the piece sits on its spot
  bool isComplete() const;                   // every piece placed
  bool isClosing() const { return closing; } // on its way out (success or closed)
  static constexpr float kSnapSize = 40;     // side of the snap square (layer points)

 protected:
  JigsawPopup() = default;
  ~JigsawPopup() override = default;

  // ---- what a member gives ---------------------------------------------------------------------
  virtual const JigsawDesign& design() const = 0;
  virtual eng::Vec2 dragOffset() const = 0;                  // added to the finger, layer points
  virtual void buildEffect() {}
  virtual void placedFeedback(int piece, eng::Vec2 target) = 0;
  virtual void completionFeedback() = 0;
  virtual void afterPlaced(int /*piece*/, bool /*complete*/) {}
  virtual void afterDropped(int /*piece*/) {}
  virtual void tellParentDone() = 0;
  virtual void tellParentClosed() {}
  virtual void scaleCloseButton() {}
  virtual eng::FiniteTimeAction* closePressAnimation() { return nullptr; }

  // The parent as the interface a member needs; null (and a log line) when it is not one.
  template <class P>
  P* parentAs(const char* interfaceName) const {
    P* p = dynamic_cast<P*>(getParent());
    if (!p) logWrongParent(interfaceName);
    return p;
  }
  void logWrongParent(const char* interfaceName) const;

  eng::Vec2 layerPoint(eng::Vec2 designPoint) const;

  std::vector<eng::Sprite*> trayItems;
  std::vector<eng::Sprite*> boardPieces;
  std::vector<eng::Vec2> targets;
  std::vector<bool> placed;
  eng::Sprite* closeButton = nullptr;
  DragHold hold;                 // the board piece under the finger
  bool closing = false;

 private:
  void pickUp(int piece);
  void place(int piece);
  void dropElsewhere();
  void pressClose();
  void leave(bool success);
};

class Phase6_Jigshow : public JigsawPopup {
 public:
  static Phase6_Jigshow* create() { return createLayer<Phase6_Jigshow>(); }
  static eng::Scene* scene() { return sceneWith<Phase6_Jigshow>(); }
  eng::ParticleSystem* getSparkle() const { return sparkle; }

 protected:
  const JigsawDesign& design() const override;
  eng::Vec2 dragOffset() const override;
  void buildEffect() override;
  void placedFeedback(int piece, eng::Vec2 target) override;
  void completionFeedback() override;
  void afterPlaced(int piece, bool complete) override;
  void afterDropped(int piece) override;
  void tellParentDone() override;
  void tellParentClosed() override;
  void scaleCloseButton() override;
  eng::FiniteTimeAction* closePressAnimation() override;

 private:
  void hintAt(int piece, float delay);
  eng::ParticleSystem* sparkle = nullptr;
};

class Phase8_Jigshow : public JigsawPopup {
 public:
  static Phase8_Jigshow* create() { return createLayer<Phase8_Jigshow>(); }
  static eng::Scene* scene() { return sceneWith<Phase8_Jigshow>(); }
  bool init() override;

 protected:
  const JigsawDesign& design() const override;
  eng::Vec2 dragOffset() const override;
  void placedFeedback(int piece, eng::Vec2 target) override;
  void completionFeedback() override;
  void tellParentDone() override;
  void tellParentClosed() override;
  void scaleCloseButton() override;
  eng::FiniteTimeAction* closePressAnimation() override;
  void afterPlaced(int piece, bool complete) override;
  void afterDropped(int piece) override;

 private:
  void hintAt(int piece, float delay);   // from the piece in the tray to where the finger sets it
};

class Phase10_Jigshow_Bracelet : public JigsawPopup {
 public:
  static Phase10_Jigshow_Bracelet* create() { return createLayer<Phase10_Jigshow_Bracelet>(); }
  static eng::Scene* scene() { return sceneWith<Phase10_Jigshow_Bracelet>(); }
  ParticleSetup* getParticles() const { return particles; }

 protected:
  const JigsawDesign& design() const override;
  eng::Vec2 dragOffset() const override;
  void buildEffect() override;
  void placedFeedback(int piece, eng::Vec2 target) override;
  void completionFeedback() override;
  void tellParentDone() override;
  void afterPlaced(int piece, bool complete) override;
  void afterDropped(int piece) override;

 private:
  void hintAt(int piece, float delay);   // the hand from the piece in the tray to where it goes
  ParticleSetup* particles = nullptr;
};
