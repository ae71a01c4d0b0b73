// Actions: timed changes of a node. Interval actions see t in [0, 1] (eases may pass values a
// little outside it); instant actions finish in the frame they start. Time is handed on exactly:
// a finished step snaps to its end value and gives its leftover time to the next step, so a
// sequence ends on time at any frame rate.
#pragma once

#include "engine/base.h"

namespace eng {

class Node;

class Action : public Ref {
 public:
  ~Action() override;
  // Called once before the first step. Subclasses read their start values here.
  virtual void startWithTarget(Node* target);
  // Called when the action ends for any reason (finished, stopped, replaced by the next step of
  // an enclosing sequence). Idempotent. SoundAction stops its sound here.
  virtual void stop();
  virtual bool isDone() const = 0;
  // Advances by dt seconds of (virtual) time.
  virtual void step(float dt) = 0;
  virtual Action* clone() const = 0;      // fresh, not started
  virtual Action* reverse() const;        // default: clone()

  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  void setTarget(Node* t) { target_ = t; }
  int getTag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  // True from stop() until the next startWithTarget(). Composites use it to notice that a step's
  // callback stopped them (e.g. removed their node) and must not touch the target any more.
  bool isStopped() const { return stopped_; }

 protected:
  Node* target_ = nullptr;           // not retained (the node owns its actions)
  Node* originalTarget_ = nullptr;
  int tag_ = -1;
  bool stopped_ = false;
};

// An action with a known length. advance(dt) is the exact-time entry used by sequences and
// repeats: it moves time forward and returns the part of dt left over after the action finished
// (0 while it still runs). update(t) sets the state for the time fraction t (eases call it).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  virtual float advance(float dt) = 0;
  virtual void update(float t) = 0;
  void step(float dt) override { advance(dt); }

 protected:
  float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float d);
  void startWithTarget(Node* target) override;
  bool isDone() const override;
  // Default: elapsed += dt; update(min(1, elapsed / duration)); returns the overshoot.
  // A zero-duration interval finishes on its first advance with update(1).
  float advance(float dt) override;
  double getElapsed() const { return elapsed_; }
  bool isFirstTick() const { return firstTick_; }

 protected:
  double elapsed_ = 0;
  bool firstTick_ = true;
  bool done_ = false;
};

class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  // Runs update(1) once and returns all of dt.
  float advance(float dt) override;
  void update(float t) override { (void)t; execute(); }
  virtual void execute() = 0;

 protected:
  bool done_ = false;
};

// Owns the running actions of every node; stepped once per frame by the scheduler. An action
// removed or added during a step takes effect safely (removed actions are not stepped again;
// added ones start stepping in the next frame). addAction calls startWithTarget at once, so
// relative actions read their start values when they are run. Removing an action (or all of a
// node's) calls its stop().
class ActionManager {
 public:
  static ActionManager& get();
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);   // stop() runs for each
  void removeActionByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  unsigned numberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  void update(float dt);
  void removeAll();
  size_t totalActions() const;
};

}  // namespace eng
