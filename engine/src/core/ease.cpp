// Eases: time remapping around an interval action.
#include "engine/ease.h"

#include <cmath>

#include "engine/log.h"

namespace eng {

namespace {
// Wraps an interval action and bends its progress: the base class starts, stops and updates the
// inner action, handing it the time that a subclass's curve returns. The wrapper takes over the
// inner duration, so only the pace within it changes. Back and elastic curves leave the 0 to 1
// range on the way. Two macros supply create and clone, one for fixed curves and one for curves
// with a rate.
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas that meet at 1. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1/2.75; the
// others dip to 0.75, 0.9375 and 0.984375 and come back up.
float bounceTime(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
}  // namespace

ActionEase::~ActionEase() = default;

// A null action leaves a usable ease of zero duration; the other methods check inner_ and skip it.
bool ActionEase::initWithAction(ActionInterval* inner) {
  if (!inner) {
    log("Assert failed: ease of a null action");
    initWithDuration(0);
    return false;
  }
  inner_ = inner;
  initWithDuration(inner->getDuration());
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
  // Keeps the inner action from being stopped again once this ease has stopped.
  if (stopped_) return;
  if (inner_) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  if (!inner_) return;
  // The ends are exact whatever the curve's rounding: the eased action ends on its end value.
  // (An outer ease may hand in values beyond the ends; those go through the curve.)
  float e = t == 1.0f ? 1.0f : (t == 0.0f ? 0.0f : ease(t));
  inner_->update(e);
}

// create ignores the result of initWithAction, so a null inner action gives an empty ease, not
// null. clone copies the inner action too, so the two eases don't drive the same one.
#define ENG_EASE_BOILERPLATE(Name)                         \
  Name* Name::create(ActionInterval* inner) {              \
    auto* a = new Name();                                  \
    a->initWithAction(inner);                              \
    a->autorelease();                                      \
    return a;                                              \
  }                                                        \
  Name* Name::clone() const {                              \
    return create(inner_ ? static_cast<ActionInterval*>(inner_->clone()) : nullptr); \
  }

// As above, with the rate stored after init and passed on to the clone.
#define ENG_RATE_EASE_BOILERPLATE(Name)                    \
  Name* Name::create(ActionInterval* inner, float rate) {  \
    auto* a = new Name();                                  \
    a->initWithAction(inner);                              \
    a->rate_ = rate;                                       \
    a->autorelease();                                      \
    return a;                                              \
  }                                                        \
  Name* Name::clone() const {                              \
    return create(inner_ ? static_cast<ActionInterval*>(inner_->clone()) : nullptr, rate_); \
  }

ENG_EASE_BOILERPLATE(EaseBackIn)
ENG_EASE_BOILERPLATE(EaseBackOut)
ENG_EASE_BOILERPLATE(EaseBackInOut)
ENG_EASE_BOILERPLATE(EaseSineIn)
ENG_EASE_BOILERPLATE(EaseSineOut)
ENG_EASE_BOILERPLATE(EaseSineInOut)
ENG_EASE_BOILERPLATE(EaseExponentialIn)
ENG_EASE_BOILERPLATE(EaseExponentialOut)
ENG_EASE_BOILERPLATE(EaseBounceIn)
ENG_EASE_BOILERPLATE(EaseBounceOut)
ENG_EASE_BOILERPLATE(EaseBounceInOut)
ENG_RATE_EASE_BOILERPLATE(EaseIn)
ENG_RATE_EASE_BOILERPLATE(EaseOut)
ENG_RATE_EASE_BOILERPLATE(EaseInOut)
ENG_RATE_EASE_BOILERPLATE(EaseElasticIn)
ENG_RATE_EASE_BOILERPLATE(EaseElasticOut)

float EaseBackIn::ease(float t) const {
  const float o = 1.70158f;
  // Dips below 0 before rising: t = 0.5 gives about -0.088.
  return t * t * ((o + 1) * t - o);
}
float EaseBackOut::ease(float t) const {
  const float o = 1.70158f;
  t -= 1;
  return t * t * ((o + 1) * t + o) + 1;
}
float EaseBackInOut::ease(float t) const {
  // The larger constant makes up for each half being scaled down by 2. Both halves meet at 0.5
  // when t = 0.5.
  const float o = 1.70158f * 1.525f;
  t *= 2;
  if (t < 1) return (t * t * ((o + 1) * t - o)) / 2;
  t -= 2;
  return (t * t * ((o + 1) * t + o)) / 2 + 1;
}
float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kPi / 2); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }
// At t = 0 this gives 2^-10, about 0.001, so it relies on update to pin that end to 0.
float EaseExponentialIn::ease(float t) const { return std::pow(2.0f, 10 * (t - 1)); }
float EaseExponentialOut::ease(float t) const { return 1 - std::pow(2.0f, -10 * t); }
// The bounce-out curve run backwards and turned upside down.
float EaseBounceIn::ease(float t) const { return 1 - bounceTime(1 - t); }
float EaseBounceOut::ease(float t) const { return bounceTime(t); }
float EaseBounceInOut::ease(float t) const {
  // Each half squeezes a full bounce curve into half the time and range: t = 0.25 gives (1 -
  // 0.765625) * 0.5, about 0.117.
  if (t < 0.5f) return (1 - bounceTime(1 - 2 * t)) * 0.5f;
  return bounceTime(2 * t - 1) * 0.5f + 0.5f;
}
float EaseIn::ease(float t) const { return std::pow(t, rate_); }
// The inverse of EaseIn: with rate 2, t = 0.5 gives about 0.707 here and 0.25 there.
float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }
float EaseInOut::ease(float t) const {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, rate_);
  // Mirrors the first half: with rate 2, t = 0.75 is doubled to 1.5 and gives 1 - 0.5 * 0.25 =
  // 0.875.
  return 1 - 0.5f * std::pow(2 - t, rate_);
}
float EaseElasticIn::ease(float t) const {
  // rate_ is the period here; the fallback also avoids dividing by zero.
  float period = rate_ > 0 ? rate_ : 0.3f;
  float s = period / 4;
  t -= 1;
  return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
float EaseElasticOut::ease(float t) const {
  float period = rate_ > 0 ? rate_ : 0.3f;
  // The quarter-period shift makes the sine -1 at t = 0, so the curve starts at 0.
  float s = period / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

}  // namespace eng
