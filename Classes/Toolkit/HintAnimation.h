// The pointing hand and the target ring that show the child what to do next.
#pragma once

#include "Toolkit/TouchPointLayer.h"
#include "engine/sprite.h"

// Where the hand pictures have the fingertip, as shares of the picture from its lower left.
inline const eng::Vec2 kHandFingertip{0.12f, 0.92f};

class HintAnimation : public TouchPointLayer {
 public:
  static HintAnimation* create();
  bool init() override;

  // Hand slides from (fromX + 50, fromY) to (toX + 50, toY), vanishes, reappears at the start
  // after 0.2 s; `repeats` times, after `delay` seconds.
  void OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                           unsigned repeats, int moveSeconds);
  // Hand slides to (toX, toY) and back, `repeats` times, after `delay` seconds.
  void TwoWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                           unsigned repeats, int moveSeconds);
  // The fingertip rubs: the hand shows with it at `fromTip`, slides to `toTip` and back in
  // `strokeSeconds` each way, vanishes for 0.2 s and starts again, forever, after `delay` seconds
  // (a hand that leaves and comes back reads as a new round to whoever watches it).
  void RubHintTip(float delay, const eng::Vec2& fromTip, const eng::Vec2& toTip, float strokeSeconds = 1);
  // Hand blinks at the point forever, full size after `delay` seconds.
  void BlinkHint(const eng::Vec2& point, float delay);
  // The same, with the hand placed so that its fingertip (kHandFingertip) rests on the point.
  void BlinkHintTip(const eng::Vec2& point, float delay);
  // OneWayHintAnimation and TwoWayHintAnimation with the hand's fingertip on the points (no
  // sideways shift): the slide starts where the finger takes the tool and ends where it lets go.
  void OneWayHintTip(float delay, const eng::Vec2& fromTip, const eng::Vec2& toTip, unsigned repeats, int moveSeconds);
  void TwoWayHintTip(float delay, const eng::Vec2& fromTip, const eng::Vec2& toTip, unsigned repeats, int moveSeconds);
  // Where the hand (at full size) goes so that its fingertip rests on the point.
  eng::Vec2 handAtTip(const eng::Vec2& point) const;
  // Ring pulses at the point forever, visible after `delay` seconds.
  void RoundHint(const eng::Vec2& point, float delay);
  void HideHint();
  void HideRoundHint();
  void HideRoundBlinkHint();


  eng::Sprite* getHand() const { return hand_; }
  eng::Sprite* getRing() const { return ring_; }

 private:
  eng::Sprite* hand_ = nullptr;
  eng::Sprite* ring_ = nullptr;
};
