// The action kinds: composers (sequence, spawn, repeat, repeat forever, speed), intervals
// (delay, move, jump, spline, scale, rotate, fade, tint, blink) and instants.
#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"

namespace eng {

namespace {

// A repeat of something that takes no time would never end its frame: cap the zero-time
// iterations done in one step (the rest follow in the next frames).
constexpr unsigned kMaxZeroTimeIterations = 1024;

// Returns an object the caller does not own: it has to be retained, for instance by addAction() or
// a composer, to outlive the autorelease.
template <class T>
T* autoreleased(T* p) {
  p->autorelease();
  return p;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The limits are tested before the cast, since a value outside 0 to 255 would not survive it.
// Inside the range it rounds to nearest, so 127.5 gives 128.
uint8_t clampByte(float v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(std::lround(v));
}

// Drops null entries, so the composers' action lists and their parallel state vectors hold real
// actions only.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& in) {
  std::vector<FiniteTimeAction*> out;
  for (auto* a : in)
    if (a) out.push_back(a);
  return out;
}

// The downcast relies on clone() returning the same kind of action as its source.
template <class T>
T* cloneOf(const T* a) {
  return static_cast<T*>(a->clone());
}

}  // namespace

// ---- Sequence ------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

// Records where each step begins on the sequence's own time line. Durations 1, 2 and 0.5 give
// starts 0, 1 and 3 and a total of 3.5. The sum is kept in double to limit rounding drift over
// many steps.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Sequence();
  double total = 0;
  for (FiniteTimeAction* a : withoutNulls(actions)) {
    s->actions_.emplace_back(a);
    s->starts_.push_back(total);
    total += a->getDuration();
  }
  s->initWithDuration(static_cast<float>(total));
  s->states_.assign(s->actions_.size(), 0);
  return autoreleased(s);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create({a, b}); }

Sequence::~Sequence() = default;

// Starts no step yet. Each one starts when its turn comes, so it reads the position, scale or
// colour the previous step left behind.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
  pending_ = 0;
  states_.assign(actions_.size(), 0);
}

// State 0 is not started, 1 running, 2 stopped. The state changes before stop() is called, so a
// nested Sequence::stop() does not stop the same step twice.
void Sequence::finishStep(size_t i) {
  if (states_[i] == 1) {
    states_[i] = 2;
    actions_[i]->stop();
  }
}

// Stops whichever steps are running; finishStep() passes over those not started or already
// stopped.
void Sequence::stop() {
  if (stopped_) return;
  for (size_t i = 0; i < actions_.size(); ++i) finishStep(i);
  currentStarted_ = false;
  ActionInterval::stop();
}

// Runs steps in order on one budget of time. With steps of 0.5 and 1 and dt 0.7, the first
// finishes and returns about 0.2, which the second receives in the same call.
float Sequence::advance(float dt) {
  if (done_) return dt;
  firstTick_ = false;
  elapsed_ += dt;
  float left = dt;
  while (current_ < actions_.size()) {
    FiniteTimeAction* a = actions_[current_].get();
    if (states_[current_] == 0) {
      states_[current_] = 1;
      currentStarted_ = true;
      a->startWithTarget(target_);
      if (stopped_) return 0;
    }
    left = a->advance(left);
    if (stopped_) return 0;   // a step's callback stopped us (e.g. removed the node)
    // A step that is not done has used up all the time, so nothing is left for the caller.
    if (!a->isDone()) return 0;
    finishStep(current_);
    if (stopped_) return 0;
    ++current_;
    currentStarted_ = false;
    // Leftover time (possibly 0) goes to the next step: instants after a finished step run now.
  }
  // Reached when the last step has finished, or at once for an empty sequence, which returns dt
  // untouched.
  done_ = true;
  return left;
}

void Sequence::update(float t) {
  // Fraction form, used when an ease drives the sequence: find the step that holds time t,
  // finish the ones before it and set that one to its own fraction.
  size_t n = actions_.size();
  if (n == 0) return;
  // With starts 0, 1 and 3, total 3.5 and t 0.5, T is 1.75. That falls in the second step, whose
  // fraction is (1.75 - 1) / 2 = 0.375.
  double T = static_cast<double>(t) * duration_;
  size_t k = 0;
  if (t >= 1) {
    k = n - 1;
  } else {
    while (k + 1 < n && T >= starts_[k + 1]) ++k;
  }
  // Steps jumped over by a large change in t are still started, taken to their end and stopped in
  // order, so later ones start from the right state and no instant is lost.
  for (size_t i = 0; i < k; ++i) {
    if (states_[i] == 2) continue;
    if (states_[i] == 0) {
      states_[i] = 1;
      actions_[i]->startWithTarget(target_);
      if (stopped_) return;
    }
    actions_[i]->update(1.0f);
    if (stopped_) return;
    finishStep(i);
    if (stopped_) return;
  }
  FiniteTimeAction* a = actions_[k].get();
  if (states_[k] == 0) {
    states_[k] = 1;
    a->startWithTarget(target_);
    if (stopped_) return;
  }
  double d = a->getDuration();
  float f;
  // Exactly 1 is passed through rather than computed, so the step takes its exact end value.
  // Otherwise f may lie below 0 or above 1 when an ease overshoots.
  if (t == 1.0f) f = 1.0f;
  else if (d <= 0) f = 1.0f;
  else f = static_cast<float>((T - starts_[k]) / d);
  bool instant = d <= 0;
  if (states_[k] == 2) {
    // Going back into a finished step (an ease that swings back): only intervals replay.
    if (instant) return;
    // Marked as running again without a new startWithTarget(), so the step keeps the start values
    // it captured the first time.
    states_[k] = 1;
  }
  a->update(f);
  if (stopped_) return;
  // An instant is closed right away, so later calls with a similar t do not fire it again.
  if (instant) finishStep(k);
  current_ = k;
}

// Goes through create(), so the copy has the same steps but none of the progress.
Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> v;
  for (const auto& a : actions_) v.push_back(cloneOf(a.get()));
  return create(v);
}

// Reverses each step as well as their order: A then B becomes reversed B then reversed A.
Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> v;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it)
    v.push_back(static_cast<FiniteTimeAction*>((*it)->reverse()));
  return create(v);
}

// ---- Spawn --------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

// The longest part sets the duration of the whole, while an empty list gives 0.
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Spawn();
  float d = 0;
  for (FiniteTimeAction* a : withoutNulls(actions)) {
    s->actions_.emplace_back(a);
    d = std::max(d, a->getDuration());
  }
  s->initWithDuration(d);
  s->finished_.assign(s->actions_.size(), false);
  return autoreleased(s);
}

Spawn::~Spawn() = default;

// All parts start together, before any of them has changed the node. If starting one stops the
// spawn, the remaining parts are not started.
void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (const auto& a : actions_) {
    a->startWithTarget(target);
    if (stopped_) return;
  }
}

void Spawn::stop() {
  if (stopped_) return;
  for (size_t i = 0; i < actions_.size(); ++i) {
    // Parts that finished earlier were stopped then, and the flag is set before stop() so that a
    // nested call does not stop one twice.
    if (!finished_[i]) {
      finished_[i] = true;
      actions_[i]->stop();
    }
  }
  ActionInterval::stop();
}

// Each unfinished part gets the full dt, since they run side by side. If the last two finish in
// this call with 0.3 and 0.1 left over, the spawn returns 0.1.
float Spawn::advance(float dt) {
  if (done_) return dt;
  firstTick_ = false;
  elapsed_ += dt;
  bool all = true;
  float left = dt;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    float l = actions_[i]->advance(dt);
    if (stopped_) return 0;
    if (actions_[i]->isDone()) {
      finished_[i] = true;
      actions_[i]->stop();
      if (stopped_) return 0;
      left = std::min(left, l);   // the longest one hands on the least
    } else {
      all = false;
    }
  }
  // While any part still runs, no time is left over, even if other parts finished early.
  if (!all) return 0;
  done_ = true;
  return left;
}

// Fraction form: converts the spawn's fraction into one for each part. With parts of 1 and 2 and t
// 0.75, the short part gets 0.75 * 2 / 1 = 1.5, capped to 1, and the long one gets 0.75.
void Spawn::update(float t) {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* a = actions_[i].get();
    float d = a->getDuration();
    float f;
    if (d <= 0) f = 1;
    else if (t == 1.0f) f = 1;
    else {
      f = t * duration_ / d;
      if (d < duration_ && f > 1) f = 1;   // a shorter part holds its end while the longest swings
    }
    a->update(f);
    if (stopped_) return;
    if (d <= 0 || (d < duration_ && f >= 1) || t == 1.0f) {
      // Instants run once; shorter parts keep their end value.
      if (d <= 0 || t == 1.0f) {
        // A shorter interval that has merely reached its end is not marked finished, so it can
        // move back if t falls again.
        finished_[i] = true;
        a->stop();
        if (stopped_) return;
      }
    }
  }
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> v;
  for (const auto& a : actions_) v.push_back(cloneOf(a.get()));
  return create(v);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> v;
  for (const auto& a : actions_) v.push_back(static_cast<FiniteTimeAction*>(a->reverse()));
  return create(v);
}

// ---- Repeat --------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
  auto* r = new Repeat();
  if (!inner) log("Assert failed: Repeat of a null action");
  r->inner_ = inner;
  r->times_ = times;
  // Multiplied in double before narrowing to float. A null action gives duration 0.
  r->initWithDuration(inner ? static_cast<float>(static_cast<double>(inner->getDuration()) * times) : 0);
  return autoreleased(r);
}

Repeat::~Repeat() = default;

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  innerStarted_ = false;
}

// The inner action is stopped only while an iteration is open; between iterations advance() has
// already stopped it. The flag is cleared first to guard against a nested call.
void Repeat::stop() {
  if (stopped_) return;
  if (inner_ && innerStarted_) {
    innerStarted_ = false;
    inner_->stop();
  }
  ActionInterval::stop();
}

bool Repeat::isDone() const { return done_; }

// Plays iterations back to back within one call, carrying leftover time along. An inner action of
// 0.1 given dt 0.25 completes twice and is about 0.05 into its third run.
float Repeat::advance(float dt) {
  if (done_) return dt;
  firstTick_ = false;
  elapsed_ += dt;
  // No inner action or a count of zero finishes at once and hands the whole dt back.
  if (!inner_ || completed_ >= times_) {
    done_ = true;
    return dt;
  }
  float left = dt;
  bool zeroTime = inner_->getDuration() <= 0;
  unsigned zeroRuns = 0;
  while (true) {
    // Every iteration starts afresh, so a relative action such as MoveBy builds on where the
    // previous one ended.
    if (!innerStarted_) {
      innerStarted_ = true;
      inner_->startWithTarget(target_);
      if (stopped_) return 0;
    }
    left = inner_->advance(left);
    if (stopped_) return 0;
    if (!inner_->isDone()) return 0;
    innerStarted_ = false;
    inner_->stop();
    if (stopped_) return 0;
    ++completed_;
    if (completed_ >= times_) {
      done_ = true;
      return left;
    }
    // With 3000 instant iterations, three steps run 1024, 1024 and 952 of them. Reaching the count
    // is tested first, so exactly 1024 finish in one step.
    if (zeroTime && ++zeroRuns >= kMaxZeroTimeIterations) return 0;
  }
}

void Repeat::update(float t) {
  // Fraction form (under an ease): whole iterations by count, the rest as the inner fraction.
  if (!inner_ || times_ == 0) return;
  // With 3 iterations, t 0.5 gives T 1.5: one whole iteration and inner fraction 0.5. At t 1.1, T
  // is 3.3, so the last iteration is driven to 1.3.
  double T = static_cast<double>(t) * times_;
  unsigned k;
  float f;
  if (t >= 1.0f) {
    k = times_ - 1;
    f = t == 1.0f ? 1.0f : static_cast<float>(T - k);
  } else if (T <= 0) {
    // Below zero the first iteration is driven with a negative fraction instead of flooring to an
    // iteration that does not exist.
    k = 0;
    f = static_cast<float>(T);
  } else {
    double fl = std::floor(T);
    // Rounding can lift T to the full count although t is below 1; this keeps k on the last
    // iteration.
    k = fl >= times_ ? times_ - 1 : static_cast<unsigned>(fl);
    f = static_cast<float>(T - k);
  }
  if (!innerStarted_) {
    innerStarted_ = true;
    inner_->startWithTarget(target_);
    if (stopped_) return;
  }
  unsigned guard = 0;
  // Iterations that were jumped over are run to their end and restarted, so their effects still
  // add up. The guard bounds how many are caught up in one call.
  while (completed_ < k && guard++ < kMaxZeroTimeIterations) {
    inner_->update(1.0f);
    if (stopped_) return;
    inner_->stop();
    if (stopped_) return;
    ++completed_;
    inner_->startWithTarget(target_);
    if (stopped_) return;
  }
  inner_->update(f);
}

Repeat* Repeat::clone() const { return create(inner_ ? cloneOf(inner_.get()) : nullptr, times_); }
Repeat* Repeat::reverse() const {
  return create(inner_ ? static_cast<FiniteTimeAction*>(inner_->reverse()) : nullptr, times_);
}

// ---- RepeatForever -------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* inner) {
  auto* r = new RepeatForever();
  if (!inner) log("Assert failed: RepeatForever of a null action");
  r->inner_ = inner;
  return autoreleased(r);
}

RepeatForever::~RepeatForever() = default;

// Starts the inner action at once, and step() restarts it after each run. It is therefore running
// between steps, and stop() can stop it without a flag like Repeat's.
void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (stopped_) return;
  if (inner_) inner_->stop();
  Action::stop();
}

// A 0.1 inner action stepped by 0.25 completes twice and carries about 0.05 into the third run.
// The inner action is restarted before returning, ready for the next frame.
void RepeatForever::step(float dt) {
  if (!inner_ || stopped_) return;
  float left = dt;
  unsigned runs = 0;
  while (true) {
    left = inner_->advance(left);
    if (stopped_) return;
    if (!inner_->isDone()) return;
    inner_->stop();
    // stop() and startWithTarget() may both end up stopping this action, for example through a
    // callback, so stopped_ is checked after each.
    if (stopped_) return;
    inner_->startWithTarget(target_);
    if (stopped_) return;
    // Something that takes no time runs once per frame; otherwise leftover time carries on.
    if (inner_->getDuration() <= 0 || left <= 0 || ++runs >= kMaxZeroTimeIterations) return;
  }
}

RepeatForever* RepeatForever::clone() const { return create(inner_ ? cloneOf(inner_.get()) : nullptr); }
RepeatForever* RepeatForever::reverse() const {
  return create(inner_ ? static_cast<FiniteTimeAction*>(inner_->reverse()) : nullptr);
}

// ---- Speed --------------------------------------------------------------------------------

Speed* Speed::create(Action* inner, float speed) {
  auto* s = new Speed();
  if (!inner) log("Assert failed: Speed of a null action");
  s->inner_ = inner;
  s->speed_ = speed;
  return autoreleased(s);
}

Speed::~Speed() = default;

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void Speed::stop() {
  if (stopped_) return;
  if (inner_) inner_->stop();
  Action::stop();
}

// Follows the inner action. Without one it counts as done, so the manager drops it after its first
// step.
bool Speed::isDone() const { return !inner_ || inner_->isDone(); }

void Speed::step(float dt) {
  // Scales time, not progress: at speed 2 a step of 0.1 reaches the inner action as 0.2.
  if (inner_ && !stopped_) inner_->step(dt * speed_);
}

Speed* Speed::clone() const { return create(inner_ ? inner_->clone() : nullptr, speed_); }

// ---- DelayTime ----------------------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
  auto* a = new DelayTime();
  a->initWithDuration(d);
  return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }

// ---- position -----------------------------------------------------------------------------

MoveTo* MoveTo::create(float d, const Vec2& to) {
  auto* a = new MoveTo();
  a->initWithDuration(d);
  a->end_ = to;
  return autoreleased(a);
}
// The start is read here rather than in create(), because the node may move between the two.
void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
void MoveTo::update(float t) {
  if (!target_) return;
  // Sets the asked position itself at the end, as interpolating can miss it by a rounding error.
  if (t == 1.0f) target_->setPosition(end_);
  else target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

MoveBy* MoveBy::create(float d, const Vec2& delta) {
  auto* a = new MoveBy();
  a->initWithDuration(d);
  a->delta_ = delta;
  return autoreleased(a);
}
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
// Computed from the captured start each time, not added to the current position. Rounding does not
// build up, but position changes made by other code meanwhile are overwritten.
void MoveBy::update(float t) {
  if (target_) target_->setPosition(start_ + delta_ * t);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
// Negating the offset leads back to the start when it runs right after the original.
MoveBy* MoveBy::reverse() const { return create(duration_, Vec2(-delta_.x, -delta_.y)); }

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, unsigned jumps) {
  auto* a = new JumpBy();
  a->initWithDuration(d);
  a->delta_ = delta;
  a->height_ = height;
  a->jumps_ = jumps;
  return autoreleased(a);
}
void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
void JumpBy::update(float t) {
  if (!target_) return;
  // Lands exactly on the start plus the offset, with no arc height left from rounding in fmod.
  if (t == 1.0f) {
    target_->setPosition(start_ + delta_);
    return;
  }
  // Fraction within the current hop. With 2 jumps and t 0.25 it is 0.5, where 4 * 0.5 * 0.5 = 1
  // gives the full height on top of a quarter of delta_.y.
  float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
  // A negative t makes fmod negative; adding 1 brings the fraction back into one hop.
  if (frac < 0) frac += 1;
  float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
  float x = delta_.x * t;
  target_->setPosition(start_ + Vec2(x, y));
}
JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
JumpBy* JumpBy::reverse() const { return create(duration_, Vec2(-delta_.x, -delta_.y), height_, jumps_); }

JumpTo* JumpTo::create(float d, const Vec2& to, float height, unsigned jumps) {
  auto* a = new JumpTo();
  a->initWithDuration(d);
  a->to_ = to;
  a->height_ = height;
  a->jumps_ = jumps;
  return autoreleased(a);
}
// The base call must come first because it sets start_. The offset is worked out again on each
// start, so the jump ends at to_ from wherever the node stands.
void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = to_ - start_;
}
// Copies the target point, not delta_, which depends on where this one started.
JumpTo* JumpTo::clone() const { return create(duration_, to_, height_, jumps_); }

// Cardinal spline: point on the segment p1-p2 at s in [0,1], p0 and p3 its neighbours.
static Vec2 cardinalAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float s) {
  // At s 0 the weights are 0, 1, 0, 0 and at s 1 they are 0, 0, 1, 0, so the curve passes through
  // p1 and p2 and segments join up. Tension 1 makes k zero: the neighbours drop out and the path
  // between the points is straight.
  float s2 = s * s, s3 = s2 * s;
  float k = (1 - tension) / 2;
  float b1 = k * (-s3 + 2 * s2 - s);
  float b2 = k * (-s3 + s2) + (2 * s3 - 3 * s2 + 1);
  float b3 = k * (s3 - 2 * s2 + s) + (-2 * s3 + 3 * s2);
  float b4 = k * (s3 - s2);
  return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

// Spreads t evenly over the segments, whatever their lengths. Five points make four segments, so t
// 0.6 gives 2.4: segment 2 at s 0.4. Outside 0 to 1 it stays on the end points, so an overshooting
// ease has no effect here.
static Vec2 splineAt(const std::vector<Vec2>& pts, float tension, float t) {
  size_t n = pts.size();
  if (n == 0) return Vec2();
  if (n == 1) return pts[0];
  if (t >= 1) return pts[n - 1];
  if (t <= 0) return pts[0];
  float segs = static_cast<float>(n - 1);
  size_t p = static_cast<size_t>(t * segs);
  // Rounding can bring t * segs up to the last point's index even though t is below 1.
  if (p >= n - 1) p = n - 2;
  float s = t * segs - static_cast<float>(p);
  // Clamps the index, so the first and last points stand in for their own missing neighbours.
  auto at = [&](long i) { return pts[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))]; };
  long ip = static_cast<long>(p);
  return cardinalAt(at(ip - 1), at(ip), at(ip + 1), at(ip + 2), tension, s);
}

CardinalSplineTo* CardinalSplineTo::create(float d, const std::vector<Vec2>& points, float tension) {
  auto* a = new CardinalSplineTo();
  a->initWithDuration(d);
  a->points_ = points;
  a->tension_ = tension;
  if (points.empty()) log("Assert failed: CardinalSplineTo without points");
  return autoreleased(a);
}
// Captures no start position: the points are absolute and the node jumps to the first one.
void CardinalSplineTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }
void CardinalSplineTo::update(float t) {
  if (target_ && !points_.empty()) target_->setPosition(splineAt(points_, tension_, t));
}
CardinalSplineTo* CardinalSplineTo::clone() const { return create(duration_, points_, tension_); }

CardinalSplineBy* CardinalSplineBy::create(float d, const std::vector<Vec2>& points, float tension) {
  auto* a = new CardinalSplineBy();
  a->initWithDuration(d);
  a->points_ = points;
  a->tension_ = tension;
  if (points.empty()) log("Assert failed: CardinalSplineBy without points");
  return autoreleased(a);
}
void CardinalSplineBy::startWithTarget(Node* target) {
  CardinalSplineTo::startWithTarget(target);
  start_ = target->getPosition();
}
// The points are offsets from the captured start, so a first point other than zero shifts the node
// at once.
void CardinalSplineBy::update(float t) {
  if (target_ && !points_.empty()) target_->setPosition(start_ + splineAt(points_, tension_, t));
}
CardinalSplineBy* CardinalSplineBy::clone() const { return create(duration_, points_, tension_); }

// ---- scale / rotation ------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float s) { return create(d, s, s); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
  auto* a = new ScaleTo();
  a->initWithDuration(d);
  a->endX_ = sx;
  a->endY_ = sy;
  return autoreleased(a);
}
// Both axes are captured separately, so a node with uneven scale moves smoothly to the end scale
// on each.
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setScaleX(endX_);
    target_->setScaleY(endY_);
  } else {
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
  }
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float d, float s) { return create(d, s, s); }
ScaleBy* ScaleBy::create(float d, float sx, float sy) {
  auto* a = new ScaleBy();
  a->initWithDuration(d);
  a->byX_ = sx;
  a->byY_ = sy;
  return autoreleased(a);
}
// The base call captures the start scale, and the factors then turn it into an end scale for
// ScaleTo::update(). A start of 1.5 with factor 2 ends at 3.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}
ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }
ScaleBy* ScaleBy::reverse() const {
  // Uses the reciprocal, so 2 becomes 0.5. A factor of 0 has no inverse and stays 0.
  return create(duration_, byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
}

RotateTo* RotateTo::create(float d, float degrees) {
  auto* a = new RotateTo();
  a->initWithDuration(d);
  a->to_ = degrees;
  return autoreleased(a);
}
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The shorter way round: bring the start within one turn, then the difference within half.
  start_ = std::fmod(target->getRotation(), 360.0f);
  // From 350 to 10 the difference is -340, which becomes 20, so the node turns forward through
  // 360. Exactly half a turn keeps its sign.
  diff_ = to_ - start_;
  diff_ = std::fmod(diff_, 360.0f);
  if (diff_ > 180) diff_ -= 360;
  if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t) {
  if (!target_) return;
  // Ends on the asked angle itself (not on an equal one a turn away).
  target_->setRotation(t == 1.0f ? to_ : start_ + diff_ * t);
}
RotateTo* RotateTo::clone() const { return create(duration_, to_); }

RotateBy* RotateBy::create(float d, float degrees) {
  auto* a = new RotateBy();
  a->initWithDuration(d);
  a->by_ = degrees;
  return autoreleased(a);
}
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}
// The angle is not reduced to one turn, so by_ of 720 makes two full turns.
void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + by_ * t);
}
RotateBy* RotateBy::clone() const { return create(duration_, by_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -by_); }

// ---- opacity / colour / visibility ------------------------------------------------------------

FadeTo* FadeTo::create(float d, uint8_t opacity) {
  auto* a = new FadeTo();
  a->initWithDuration(d);
  a->to_ = opacity;
  return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}
void FadeTo::update(float t) {
  // The end opacity is set directly, while values in between are rounded and clamped, so an
  // overshooting ease cannot wrap around.
  if (target_) target_->setOpacity(t == 1.0f ? to_ : clampByte(lerp(from_, to_, t)));
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }

// Fades from the node's current opacity to 255; it does not set the node to 0 first.
FadeIn* FadeIn::create(float d) {
  auto* a = new FadeIn();
  a->initWithDuration(d);
  a->to_ = 255;
  return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }
// The reverse is a full fade to 0, not a return to the opacity this one started from.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float d) {
  auto* a = new FadeOut();
  a->initWithDuration(d);
  a->to_ = 0;
  return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
  auto* a = new TintTo();
  a->initWithDuration(d);
  a->to_ = Color3B(r, g, b);
  return autoreleased(a);
}
void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}
void TintTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setColor(to_);
    return;
  }
  // Each channel is interpolated and clamped separately, so one reaching its limit does not affect
  // the others.
  target_->setColor(Color3B(clampByte(lerp(from_.r, to_.r, t)), clampByte(lerp(from_.g, to_.g, t)),
                            clampByte(lerp(from_.b, to_.b, t))));
}
TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
  auto* a = new TintBy();
  a->initWithDuration(d);
  a->dr_ = dr;
  a->dg_ = dg;
  a->db_ = db;
  return autoreleased(a);
}
void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}
void TintBy::update(float t) {
  if (!target_) return;
  // Clamping can lose part of the change: 200 plus 100 stops at 255, and running the reverse
  // afterwards gives 155, not 200.
  target_->setColor(Color3B(clampByte(from_.r + dr_ * t), clampByte(from_.g + dg_ * t), clampByte(from_.b + db_ * t)));
}
TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
TintBy* TintBy::reverse() const {
  // Negating an int16_t yields an int, hence the casts back.
  return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_), static_cast<int16_t>(-db_));
}

Blink* Blink::create(float d, unsigned times) {
  auto* a = new Blink();
  a->initWithDuration(d);
  a->times_ = times;
  return autoreleased(a);
}
// Remembers the visibility so that both the end of the blink and an early stop can put it back.
void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  originalVisible_ = target->isVisible();
}
// Restores the visibility, as a blink removed halfway could otherwise leave the node hidden.
void Blink::stop() {
  if (stopped_) return;
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}
void Blink::update(float t) {
  if (!target_ || times_ == 0) return;
  if (t >= 1.0f) {
    target_->setVisible(originalVisible_);
    return;
  }
  // Each blink takes an equal slice, hidden in the first half and visible in the second. With 2
  // blinks the slice is 0.5: t 0.1 hides the node and t 0.3 shows it.
  float slice = 1.0f / static_cast<float>(times_);
  float m = std::fmod(t, slice);
  target_->setVisible(m > slice / 2);
}
Blink* Blink::clone() const { return create(duration_, times_); }

// ---- instants -----------------------------------------------------------------------------

Show* Show::create() { return autoreleased(new Show()); }
void Show::execute() {
  if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::execute() {
  if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
void ToggleVisibility::execute() {
  if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

Place* Place::create(const Vec2& p) {
  auto* a = new Place();
  a->p_ = p;
  return autoreleased(a);
}
void Place::execute() {
  if (target_) target_->setPosition(p_);
}
Place* Place::clone() const { return create(p_); }

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }
void RemoveSelf::execute() {
  // Cleanup may stop the very actions being run, so the composers check stopped_ after each call
  // into a child.
  if (target_) target_->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const { return create(); }

CallFunc* CallFunc::create(std::function<void()> fn) {
  auto* a = new CallFunc();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}
void CallFunc::execute() {
  if (fn_) fn_();
}
// The copy gets its own std::function, but anything the callable holds by pointer or reference
// stays shared.
CallFunc* CallFunc::clone() const { return create(fn_); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
  auto* a = new CallFuncN();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}
void CallFuncN::execute() {
  // Passes the node this action was started on, so one callable can serve several nodes.
  if (fn_) fn_(target_);
}
CallFuncN* CallFuncN::clone() const { return create(fn_); }

CallFuncO* CallFuncO::create(std::function<void(Ref*)> fn, Ref* object) {
  auto* a = new CallFuncO();
  a->fn_ = std::move(fn);
  a->object_ = object;
  return autoreleased(a);
}
CallFuncO::~CallFuncO() = default;
void CallFuncO::execute() {
  if (fn_) fn_(object_.get());
}
// The clone refers to the same object; the object itself is not copied.
CallFuncO* CallFuncO::clone() const { return create(fn_, object_.get()); }

}  // namespace eng
