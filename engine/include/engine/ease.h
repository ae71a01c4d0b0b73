// Eases: wrap an interval action and only remap its time fraction.
#pragma once

#include "engine/action.h"

namespace eng {

// Bends the timing of another interval action without changing what that action does. Each time
// fraction enters update(), passes through the subclass's ease(), and goes on to the inner action,
// which does the work on the target. The class stays abstract because ease() is pure virtual; the
// macros below declare the concrete curves, which differ in that function.
class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  bool initWithAction(ActionInterval* inner);
  void startWithTarget(Node* target) override;
  void stop() override;
  // The exact end points matter because a curve such as 2^(10(t-1)) gives about 0.001 at t = 0,
  // which would leave the inner action slightly off its start.
  void update(float t) override;            // inner->update(ease(t)); 0 and 1 map to 0 and 1 exactly
  // Maps elapsed fraction to progress: a curve of t * t would turn 0.5 into 0.25, leaving the
  // inner action a quarter done at half time.
  virtual float ease(float t) const = 0;
  // Borrowed pointer: the reference stays with inner_, so a caller that outlives this ease must
  // retain the action itself.
  ActionInterval* getInner() const { return inner_.get(); }
 protected:
  RefPtr<ActionInterval> inner_;
};

#define ENG_DECLARE_EASE(Name)                                  \
  class Name : public ActionEase {                              \
   public:                                                      \
    static Name* create(ActionInterval* inner);                 \
    float ease(float t) const override;                         \
    Name* clone() const override;                               \
  };
// As above, plus a per-object rate_ that shapes the curve, so clone() has to carry it over as well
// as the inner action.
#define ENG_DECLARE_RATE_EASE(Name)                             \
  class Name : public ActionEase {                              \
   public:                                                      \
    static Name* create(ActionInterval* inner, float rate);     \
    float ease(float t) const override;                         \
    Name* clone() const override;                               \
   private:                                                     \
    float rate_ = 2;                                            \
  };

// No semicolon follows these uses because the macro body already ends the class with one.
ENG_DECLARE_EASE(EaseBackIn)
ENG_DECLARE_EASE(EaseBackOut)
ENG_DECLARE_EASE(EaseBackInOut)
ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseExponentialIn)
ENG_DECLARE_EASE(EaseExponentialOut)
ENG_DECLARE_EASE(EaseBounceIn)
ENG_DECLARE_EASE(EaseBounceOut)
ENG_DECLARE_EASE(EaseBounceInOut)
ENG_DECLARE_RATE_EASE(EaseIn)
ENG_DECLARE_RATE_EASE(EaseOut)
ENG_DECLARE_RATE_EASE(EaseInOut)
// Elastic eases take a period (0.3 by default).
#define ENG_DECLARE_ELASTIC_EASE(Name)                            \
  class Name : public ActionEase {                                \
   public:                                                        \
    static Name* create(ActionInterval* inner, float period = 0.3f); \
    float ease(float t) const override;                           \
    Name* clone() const override;                                 \
   private:                                                       \
    float rate_ = 0.3f;                                           \
  };
ENG_DECLARE_ELASTIC_EASE(EaseElasticIn)
ENG_DECLARE_ELASTIC_EASE(EaseElasticOut)

#undef ENG_DECLARE_EASE
#undef ENG_DECLARE_RATE_EASE
#undef ENG_DECLARE_ELASTIC_EASE

}  // namespace eng
