// Scheduler: per-frame updates and timed callbacks of nodes, in a deterministic order. One frame:
// update callbacks by priority (then order of scheduling), the action manager, then timers in the
// order they were scheduled. Anything scheduled during a frame starts counting in the next one;
// anything unscheduled (or whose node goes away) during a frame is not called again.
#pragma once

#include <functional>
#include <string>

#include "engine/base.h"

namespace eng {

class Node;

class Scheduler {
 public:
  static Scheduler& get();

  // A timer of a target: interval 0 = every frame; repeat = number of extra runs after the
  // first (kRepeatForever: no limit); delay before the first run. A timer whose interval is
  // shorter than the frame runs as many times as its interval fits in the frame (each with the
  // interval as dt), so a 0.5 s repeat over 4 runs fires at exactly 0.5 s steps.
  void schedule(Node* target, const std::string& key, std::function<void(float)> cb,
                float interval, unsigned repeat, float delay, bool paused);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAllForTarget(Node* target);       // update callback included
  bool isScheduled(const Node* target, const std::string& key) const;
  void scheduleUpdate(Node* target, int priority, bool paused);   // calls target->update(dt)
  void unscheduleUpdate(Node* target);
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  // Global callbacks not owned by a node (the engine's own housekeeping).
  void scheduleGlobal(const std::string& key, std::function<void(float)> cb, float interval);
  void unscheduleGlobal(const std::string& key);

  void setTimeScale(float s);
  float getTimeScale() const;
  void update(float dt);     // one frame
  void removeAll();
};

}  // namespace eng
