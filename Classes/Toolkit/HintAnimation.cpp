// The hint hand and the target ring.
#include "Toolkit/HintAnimation.h"

#include "App/Globals.h"
#include "engine/actions.h"

namespace {
// Drives two sprites, the hand and the ring, that init creates once and the hint calls reuse. A
// new hint first stops its sprite's actions, so it replaces the hint running there, while the
// other sprite carries on undisturbed. The slides share one loop runner that handles the delay and
// the repeats; the blink and the ring pulse run two actions side by side instead. The fingertip
// variants turn finger points into sprite positions and pass them to the plain ones.
const eng::Vec2 kParked(1000000, 1000000);
const eng::Vec2 kHidden(10000, 100000);

// A hint sprite, parked out of sight and transparent until a hint shows it.
eng::Sprite* parkedSprite(eng::Node* parent, const std::string& file, float scale) {
  eng::Sprite* sprite = eng::Sprite::create(file);
  sprite->setScale(scale);
  sprite->setPosition(kParked);
  sprite->setOpacity(0);
  parent->addChild(sprite);
  return sprite;
}

// Hand at the start, shown after the delay, then the loop `repeats` times.
void runHandLoop(eng::Sprite* hand, const eng::Vec2& start, float delay, eng::FiniteTimeAction* loop,
                 unsigned repeats) {
  // The old loop has to go first, or it would go on moving and hiding the hand against the new
  // one.
  hand->stopAllActions();
  // A blink cut short in its delay leaves the hand at scale 0; a sliding hand is always seen.
  if (hand->getScaleX() == 0 || hand->getScaleY() == 0) hand->setScale((POSX + POSY) / 2);
  hand->setPosition(start);
  // A one-way or rub loop cut off between its Hide and Show leaves the hand invisible, and opacity
  // alone would not bring it back.
  hand->setVisible(true);
  // The hand already waits at the start but stays transparent until the callback after the delay
  // sets 255, which also undoes a half-finished fade.
  hand->setOpacity(0);
  hand->runAction(eng::Sequence::create({
      eng::DelayTime::create(delay),
      eng::CallFunc::create([hand] { hand->setOpacity(255); }),
      eng::Repeat::create(loop, repeats),
  }));
}

void hide(eng::Sprite* sprite) {
  // Stopping comes first, since a running slide or fade would overwrite the position and opacity
  // set below. The scale is left alone, so a blink stopped in its delay stays at 0 until the next
  // hint sets it.
  sprite->stopAllActions();
  sprite->setPosition(kHidden);
  sprite->setOpacity(0);
}
}  // namespace

HintAnimation* HintAnimation::create() { return createWithInit<HintAnimation>(); }

bool HintAnimation::init() {
  if (!eng::Layer::init()) return false;
  setTouchEnabled(true);
  const float s = (POSX + POSY) / 2;

  hand_ = parkedSprite(this, "Indication_Hand.png", s);
  ring_ = parkedSprite(this, "Indication.png", s);
  return true;
}

void HintAnimation::OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                                        unsigned repeats, int moveSeconds) {
  // Both ends move right by 50 canvas units: with POSX 2, a fromX of 100 starts the hand at 200.
  const eng::Vec2 start(fromX + 50 * POSX, fromY);
  const eng::Vec2 end(toX + 50 * POSX, toY);
  // The jump back to the start happens between Hide and Show, so it is not seen. After the last
  // repeat the hand stays visible at the start until HideHint or another hint.
  runHandLoop(hand_, start, delay,
              eng::Sequence::create({
                  eng::MoveTo::create(float(moveSeconds), end),
                  eng::Hide::create(),
                  eng::Place::create(start),
                  eng::DelayTime::create(0.2f),
                  eng::Show::create(),
              }),
              repeats);
}

void HintAnimation::TwoWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                                        unsigned repeats, int moveSeconds) {
  const eng::Vec2 from(fromX, fromY), to(toX, toY);
  // One repeat is the way there and back, so it lasts twice moveSeconds: 3 repeats of 2 seconds
  // take 12 seconds.
  runHandLoop(hand_, from, delay,
              eng::Sequence::create({
                  eng::MoveTo::create(float(moveSeconds), to),
                  eng::MoveTo::create(float(moveSeconds), from),
              }),
              repeats);
}

void HintAnimation::RubHintTip(float delay, const eng::Vec2& fromTip, const eng::Vec2& toTip, float strokeSeconds) {
  const eng::Vec2 from = handAtTip(fromTip), to = handAtTip(toTip);
  // The back stroke already ends at the start, so no Place is needed while the hand is hidden. The
  // count is the largest 32-bit unsigned value, in practice endless.
  runHandLoop(hand_, from, delay,
              eng::Sequence::create({
                  eng::MoveTo::create(strokeSeconds, to),
                  eng::MoveTo::create(strokeSeconds, from),
                  eng::Hide::create(),
                  eng::DelayTime::create(0.2f),
                  eng::Show::create(),
              }),
              4294967295u);
}

void HintAnimation::BlinkHint(const eng::Vec2& point, float delay) {
  eng::Sprite* hand = hand_;
  hand->stopAllActions();
  // The fade loop below starts at once and changes the opacity during the delay, so scale 0 is
  // what keeps the hand unseen until the callback.
  hand->setScale(0);
  const float sx = POSX, sy = POSY;
  hand->runAction(eng::Sequence::create({
      eng::DelayTime::create(delay),
      eng::CallFunc::create([hand, sx, sy] { hand->setScale(sx, sy); }),
  }));
  hand->setPosition(point);
  hand->setVisible(true);
  // One cycle lasts 1.5 seconds and does not wait for the delay. With a delay of 2 seconds the
  // hand appears 0.5 seconds into the second cycle, just as it is fully faded in.
  hand->runAction(eng::RepeatForever::create(eng::Sequence::create({
      eng::FadeIn::create(0.5f),
      eng::DelayTime::create(0.5f),
      eng::FadeOut::create(0.3f),
      eng::DelayTime::create(0.2f),
  })));
}

eng::Vec2 HintAnimation::handAtTip(const eng::Vec2& point) const {
  const eng::Size s = hand_->getContentSize();
  const eng::Vec2 a = hand_->getAnchorPoint();
  // The offset from anchor to fingertip is scaled and taken off the point. With the anchor at 0.5,
  // 0.5, a 200 x 300 picture and POSX and POSY 1, the offset is (-76, 126), so a fingertip at
  // (400, 500) puts the hand at (476, 374).
  return point - eng::Vec2((kHandFingertip.x - a.x) * s.width * POSX, (kHandFingertip.y - a.y) * s.height * POSY);
}

void HintAnimation::BlinkHintTip(const eng::Vec2& point, float delay) { BlinkHint(handAtTip(point), delay); }

void HintAnimation::OneWayHintTip(float delay, const eng::Vec2& fromTip, const eng::Vec2& toTip, unsigned repeats,
                                  int moveSeconds) {
  const eng::Vec2 from = handAtTip(fromTip), to = handAtTip(toTip);
  // OneWayHintAnimation adds 50 * POSX to both x values; taking it off here cancels that shift and
  // leaves the fingertip on the points.
  OneWayHintAnimation(delay, from.x - 50 * POSX, from.y, to.x - 50 * POSX, to.y, repeats, moveSeconds);
}

void HintAnimation::TwoWayHintTip(float delay, const eng::Vec2& fromTip, const eng::Vec2& toTip, unsigned repeats,
                                  int moveSeconds) {
  const eng::Vec2 from = handAtTip(fromTip), to = handAtTip(toTip);
  TwoWayHintAnimation(delay, from.x, from.y, to.x, to.y, repeats, moveSeconds);
}

void HintAnimation::RoundHint(const eng::Vec2& point, float delay) {
  eng::Sprite* ring = ring_;
  const float s = (POSX + POSY) / 2;
  ring->stopAllActions();
  ring->setScale(0);
  ring->setZOrder(100000);
  ring->setPosition(point);
  ring->setVisible(true);
  ring->setOpacity(0);
  // The pulse runs from the start, unseen at opacity 0, between 0.3 and 0.8 of full size in a
  // cycle of 1.02 seconds.
  ring->runAction(eng::RepeatForever::create(eng::Sequence::create({
      eng::ScaleTo::create(0.5f, 0.3f * s),
      eng::DelayTime::create(0.01f),
      eng::ScaleTo::create(0.5f, 0.8f * s),
      eng::DelayTime::create(0.01f),
  })));
  // Runs beside the pulse and only reveals the ring after the delay, setting it to the large size;
  // the pulse's next scale step takes over from there.
  ring->runAction(eng::Sequence::create({
      eng::DelayTime::create(delay),
      eng::Spawn::create({
          eng::FadeTo::create(0.01f, 255),
          eng::CallFunc::create([ring, s] { ring->setScale(0.8f * s); }),
      }),
  }));
}

void HintAnimation::HideHint() { hide(hand_); }

void HintAnimation::HideRoundHint() { hide(ring_); }

void HintAnimation::HideRoundBlinkHint() {}
