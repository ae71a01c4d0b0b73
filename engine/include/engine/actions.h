// The engine's action kinds: intervals (move, jump, scale, rotate, fade, tint, blink, delay,
// spline, frame animation), instants (show, hide, place, flip, call function) and the composers
// (sequence, spawn, repeat, repeat forever, speed).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/action.h"

namespace eng {

class Texture2D;
class Animation;

// ---- composers ----------------------------------------------------------------------------
class Sequence : public ActionInterval {
 public:
  // Null entries are skipped. A sequence of one action is valid.
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  // The only reference to the new sequence belongs to the autorelease pool, as with the other
  // create() calls here. Run it in the same frame, or hold it in a RefPtr if it is to be started
  // later.
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  // Hands each step's leftover time to the next step within the same call. With steps of 0.5 s and
  // 0.3 s, advance(0.6) ends the first and moves the second on by 0.1 s; a further advance(0.3)
  // ends the sequence and returns 0.1.
  float advance(float dt) override;
  // Used when an outer action such as an ease sets the time directly, so t has to be mapped to a
  // step through starts_. For steps of 1 s and 3 s, t = 0.5 is second 2 of 4, one third into the
  // second step.
  void update(float t) override;
  Sequence* clone() const override;
  // Reverses the order as well as the steps. A step kind without its own reverse(), such as
  // MoveTo, comes back as a plain copy through Action::reverse().
  Sequence* reverse() const override;
 private:
  void finishStep(size_t i);
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  // Shares its index with actions_ and states_. Durations 0.5, 0.25 and 1 give starts 0, 0.5 and
  // 0.75.
  std::vector<double> starts_;               // start time of each step within the sequence
  // Time alone can't tell whether a step has run: an instant between two 1 s moves has the same
  // start time, 1, as the move after it.
  std::vector<uint8_t> states_;              // per step: 0 not started, 1 running, 2 finished
  size_t current_ = 0;
  bool currentStarted_ = false;
  double pending_ = 0;
};

class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  // The leftover is what remains after the last child ends. With children of 0.2 s and 0.5 s,
  // advance(0.6) returns 0.1, not the 0.4 that the shorter child gives back.
  float advance(float dt) override;
  void update(float t) override;
  Spawn* clone() const override;
  Spawn* reverse() const override;
 private:
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  // Children may differ in length, so each one's end is noted separately while the longer ones go
  // on.
  std::vector<bool> finished_;
};

// Runs the inner action `times` times in a row (up to 4294967295); counts in whole repetitions,
// never by a float fraction of the total.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* inner, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override;
  // A frame may span several rounds: with an inner action of 0.1 s, advance(0.25) completes two
  // rounds and leaves the third at 0.05 s.
  float advance(float dt) override;
  void update(float t) override;
  Repeat* clone() const override;
  Repeat* reverse() const override;
  unsigned getTimes() const { return times_; }
  unsigned getCompleted() const { return completed_; }
 private:
  // One object serves all rounds and is started anew for each, so a relative action reads fresh
  // start values: a MoveBy of (10, 0) run 3 times ends 30 points to the right.
  RefPtr<FiniteTimeAction> inner_;
  // Unsigned counters stay exact over the full range, whereas a float can't tell 16777216 from
  // 16777217.
  unsigned times_ = 1, completed_ = 0;
  bool innerStarted_ = false;
};

// Has no length and so isn't a FiniteTimeAction: the compiler rejects it as a step of a Sequence,
// Spawn or Repeat. Run it on the node by itself, or inside a Speed.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(FiniteTimeAction* inner);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  // It ends only when it is removed or stopped from outside.
  bool isDone() const override { return false; }
  // Leftover time goes into the next round, which keeps the rhythm independent of the frame rate:
  // an inner action of 0.3 s stepped by 0.5 s is 0.2 s into its second round.
  void step(float dt) override;
  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  FiniteTimeAction* getInner() const { return inner_.get(); }
 private:
  RefPtr<FiniteTimeAction> inner_;
};

// Plays the inner action at `speed` times its rate.
class Speed : public Action {
 public:
  // Accepts any Action, a RepeatForever included. At speed 2 an inner action of 1 s takes 0.5 s.
  static Speed* create(Action* inner, float speed);
  ~Speed() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override;
  void step(float dt) override;
  // reverse() isn't overridden, so it returns a clone that plays in the same direction.
  Speed* clone() const override;
 private:
  RefPtr<Action> inner_;
  float speed_ = 1;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float d);
  // The inherited advance() counts the time; the target is left as it is.
  void update(float) override {}
  DelayTime* clone() const override;
};

// ---- position -------------------------------------------------------------------------------
class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float d, const Vec2& to);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // With no reverse() of its own, a reversed MoveTo heads for the same end point again. Use MoveBy
  // for a way there and back.
  MoveTo* clone() const override;
 protected:
  Vec2 start_, end_;
};
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float d, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;
  MoveBy* reverse() const override;
 protected:
  // start_ is read when the action starts, so the same MoveBy works from wherever the node is
  // then.
  Vec2 start_, delta_;
};
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float d, const Vec2& delta, float height, unsigned jumps);
  void startWithTarget(Node* target) override;
  // The jumps share the duration evenly, on top of the straight path to start_ + delta_. With 2
  // jumps the node is highest above that path at t = 0.25 and 0.75 and touches it at 0.5.
  void update(float t) override;
  JumpBy* clone() const override;
  JumpBy* reverse() const override;
 protected:
  Vec2 start_, delta_;
  float height_ = 0;
  unsigned jumps_ = 1;
};
class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float d, const Vec2& to, float height, unsigned jumps);
  void startWithTarget(Node* target) override;
  JumpTo* clone() const override;
 private:
  // Kept apart from delta_, which depends on where the node is at the start: from (10, 0) to (50,
  // 0) it becomes (40, 0), and the inherited update() does the rest.
  Vec2 to_;
};
// Cardinal spline through the points (absolute positions); tension 0 = Catmull-Rom.
class CardinalSplineTo : public ActionInterval {
 public:
  static CardinalSplineTo* create(float d, const std::vector<Vec2>& points, float tension);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  CardinalSplineTo* clone() const override;
 protected:
  std::vector<Vec2> points_;
  float tension_ = 0;
};
// Same curve, relative to the start position.
class CardinalSplineBy : public CardinalSplineTo {
 public:
  static CardinalSplineBy* create(float d, const std::vector<Vec2>& points, float tension);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  CardinalSplineBy* clone() const override;
 private:
  // Added to the curve's points, which are offsets here: the offset (10, 0) from a start at (100,
  // 50) lies at (110, 50).
  Vec2 start_;
};

// ---- scale / rotation -------------------------------------------------------------------------
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float d, float s);
  static ScaleTo* create(float d, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;
 protected:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float d, float s);
  static ScaleBy* create(float d, float sx, float sy);
  // Turns the factors into the end scale that the inherited update() works towards: a node at
  // scale 2 with a factor of 1.5 ends at 3.
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override;
  // Uses the inverse factors, so a factor of 2 is undone by 0.5.
  ScaleBy* reverse() const override;
 private:
  float byX_ = 1, byY_ = 1;
};
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float d, float degrees);     // the shorter way round
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;
 private:
  // diff_ is the signed turn the short way: from 350 to 10 degrees it is +20, not -340.
  float to_ = 0, start_ = 0, diff_ = 0;
};
class RotateBy : public ActionInterval {
 public:
  // The angle is taken in full, so 720 makes two whole turns.
  static RotateBy* create(float d, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;
  RotateBy* reverse() const override;
 private:
  float by_ = 0, start_ = 0;
};

// ---- opacity / colour / visibility ------------------------------------------------------------
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float d, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;
 protected:
  uint8_t from_ = 255, to_ = 255;
};
// Inherits startWithTarget() and update() from FadeTo, so it fades from the node's present
// opacity. Set the opacity to 0 first for a full fade; a node already at 255 shows no change.
class FadeIn : public FadeTo {          // to 255
 public:
  static FadeIn* create(float d);
  FadeIn* clone() const override;
  // The opposite is a fade to 0. The return type is the common base because FadeOut is declared
  // only below.
  FadeTo* reverse() const override;
};
class FadeOut : public FadeTo {         // to 0
 public:
  static FadeOut* create(float d);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};
class TintTo : public ActionInterval {
 public:
  static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo* clone() const override;
 private:
  Color3B from_, to_;
};
class TintBy : public ActionInterval {
 public:
  static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintBy* clone() const override;
  TintBy* reverse() const override;
 private:
  // Signed 16-bit values, since a change can run from -255 to 255, beyond the range of either
  // 8-bit type.
  int16_t dr_ = 0, dg_ = 0, db_ = 0;
  Color3B from_;
};
// Toggles visibility `times` times over the duration; restores the original visibility at stop.
class Blink : public ActionInterval {
 public:
  static Blink* create(float d, unsigned times);
  void startWithTarget(Node* target) override;
  // Restoring the visibility here leaves the node right even when the blink is cut off while
  // hidden. It also overrides a Show or Hide run on the node during the blink.
  void stop() override;
  void update(float t) override;
  Blink* clone() const override;
 private:
  unsigned times_ = 1;
  bool originalVisible_ = true;
};

// ---- frame animation ------------------------------------------------------------------------------
// Shows each frame of the animation in turn on the target sprite.
class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);
  ~Animate() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Animate* clone() const override;
  Animation* getAnimation() const { return animation_; }
 private:
  // A raw pointer, so retain and release must be paired by hand, with the last release in the
  // destructor.
  Animation* animation_ = nullptr;   // retained
  // -1 matches no frame index, so frame 0 counts as new on the first update.
  int lastFrame_ = -1;
};

// ---- instants ------------------------------------------------------------------------------------------
class Show : public ActionInstant {
 public:
  static Show* create();
  void execute() override;
  Show* clone() const override;
};
class Hide : public ActionInstant {
 public:
  static Hide* create();
  void execute() override;
  Hide* clone() const override;
};
class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  void execute() override;
  ToggleVisibility* clone() const override;
};
class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& p);
  void execute() override;
  Place* clone() const override;
 private:
  Vec2 p_;
};
class FlipX : public ActionInstant {      // target must be a Sprite (others: no-op)
 public:
  static FlipX* create(bool flip);
  // Sets the given state rather than toggling it, so running it twice changes nothing more.
  void execute() override;
  FlipX* clone() const override;
 private:
  bool flip_ = false;
};
class FlipY : public ActionInstant {
 public:
  static FlipY* create(bool flip);
  void execute() override;
  FlipY* clone() const override;
 private:
  bool flip_ = false;
};
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  // Removing the node also stops its actions, including a sequence that contains this step. Put it
  // last, because steps after it won't run.
  void execute() override;
  RemoveSelf* clone() const override;
};
// Calls a function when stepped; the node form passes the target, the object form an object
// (retained for the action's life).
class CallFunc : public ActionInstant {
 public:
  // Raw pointers captured by fn aren't retained, and clones share them. What they point to must
  // outlive the action, or be captured as a RefPtr.
  static CallFunc* create(std::function<void()> fn);
  void execute() override;
  CallFunc* clone() const override;
 private:
  std::function<void()> fn_;
};
class CallFuncN : public ActionInstant {
 public:
  // The node is passed at call time, so clones of one action can serve different nodes without
  // capturing any.
  static CallFuncN* create(std::function<void(Node*)> fn);
  void execute() override;
  CallFuncN* clone() const override;
 private:
  std::function<void(Node*)> fn_;
};
class CallFuncO : public ActionInstant {
 public:
  static CallFuncO* create(std::function<void(Ref*)> fn, Ref* object);
  ~CallFuncO() override;
  void execute() override;
  CallFuncO* clone() const override;
 private:
  std::function<void(Ref*)> fn_;
  // Unlike target_, this is an owning reference: passing the target itself keeps that node alive
  // as long as the action exists.
  RefPtr<Ref> object_;
};

}  // namespace eng
