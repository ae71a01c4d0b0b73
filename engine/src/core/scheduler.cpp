// Scheduler: per-frame update callbacks and timers of nodes, in a fixed order, safe against
// callbacks that unschedule things or remove nodes while they run.
#include "engine/scheduler.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/node.h"

namespace eng {

namespace {

// Time comparisons allow for float steps that sum to a hair under the interval
// (18 frames of 1/60 s must make 0.3 s).
constexpr double kTimeEpsilon = 1e-6;

// One scheduled callback. State::timers owns it and TargetEntry::timers only points to it, so it
// is marked dead first and freed later by compact. elapsed counts towards delay while inDelay is
// set, and towards interval afterwards.
struct Timer {
  Node* target = nullptr;    // null for global callbacks
  std::string key;
  std::function<void(float)> cb;
  double interval = 0;
  double delay = 0;
  double elapsed = 0;
  unsigned repeat = kRepeatForever;
  // Counts the runs so far. A timer ends once executed > repeat, so repeat 0 runs once and repeat
  // 2 runs three times.
  unsigned executed = 0;
  bool inDelay = false;
  bool paused = false;
  bool dead = false;
};

struct UpdateEntry {
  Node* target = nullptr;
  int priority = 0;
  uint64_t order = 0;
  bool paused = false;
  bool dead = false;
};

// What one target has scheduled. paused is kept here as well, so a timer added to a paused target
// starts paused. The entry goes away with its last timer and update, and the pause flag goes with
// it.
struct TargetEntry {
  std::vector<Timer*> timers;
  UpdateEntry* update = nullptr;
  bool paused = false;
};

struct State {
  std::vector<std::unique_ptr<Timer>> timers;          // in the order they were scheduled
  std::vector<std::unique_ptr<UpdateEntry>> updates;   // sorted by priority, then order
  std::unordered_map<const Node*, TargetEntry> targets;
  // Above zero while update runs. compact then leaves dead entries in place, so the pointers and
  // indices held by the loops stay valid.
  int updating = 0;
  bool needsCompact = false;
  uint64_t updateOrder = 0;
  float timeScale = 1;
};

State& S() {
  static auto* s = new State();   // outlives every node, even at exit
  return *s;
}

void configure(Timer* t, double interval, unsigned repeat, double delay) {
  t->interval = interval < 0 ? 0 : interval;
  t->repeat = repeat;
  t->delay = delay < 0 ? 0 : delay;
  t->inDelay = t->delay > 0;
  t->elapsed = 0;
  t->executed = 0;
}

void killTimer(State& s, Timer* t) {
  if (t->dead) return;
  t->dead = true;
  s.needsCompact = true;
}

// Frees what was marked dead, but not during update. stable_partition keeps the dead timers intact
// behind the live ones, where remove_if would leave moved-from slots, so they can be moved out and
// destroyed last.
void compact(State& s) {
  if (s.updating || !s.needsCompact) return;
  // Cleared first, because a destructor run by dead.clear() may kill more timers and call compact
  // again.
  s.needsCompact = false;
  std::vector<std::unique_ptr<Timer>> dead;
  auto& tv = s.timers;
  auto it = std::stable_partition(tv.begin(), tv.end(), [](const std::unique_ptr<Timer>& t) { return !t->dead; });
  for (auto i = it; i != tv.end(); ++i) dead.push_back(std::move(*i));
  tv.erase(it, tv.end());
  auto& uv = s.updates;
  uv.erase(std::remove_if(uv.begin(), uv.end(), [](const std::unique_ptr<UpdateEntry>& u) { return u->dead; }),
           uv.end());
  // Destroying the callbacks may release objects whose destructors come back here: do it last.
  dead.clear();
}

void dropTargetIfEmpty(State& s, const Node* target) {
  auto it = s.targets.find(target);
  if (it != s.targets.end() && it->second.timers.empty() && !it->second.update) s.targets.erase(it);
}

}  // namespace

Scheduler& Scheduler::get() {
  static Scheduler* sch = new Scheduler();
  return *sch;
}

// Global callbacks come in with a null target and share the one entry under that key. paused
// counts only for a target without an entry; otherwise the state the target already has wins.
void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> cb, float interval,
                         unsigned repeat, float delay, bool paused) {
  State& s = S();
  if (!cb) {
    log("Assert failed: schedule of an empty callback (%s)", key.c_str());
    return;
  }
  auto [it, fresh] = s.targets.try_emplace(target);
  TargetEntry& te = it->second;
  if (fresh) te.paused = paused;
  for (Timer* t : te.timers) {
    if (t->key == key && !t->dead) {
      // Scheduling the same callback again only changes its interval.
      t->interval = interval < 0 ? 0 : interval;
      return;
    }
  }
  auto t = std::make_unique<Timer>();
  t->target = target;
  t->key = key;
  t->cb = std::move(cb);
  t->paused = te.paused;
  configure(t.get(), interval, repeat, delay);
  te.timers.push_back(t.get());
  s.timers.push_back(std::move(t));
}

// The timer leaves its target at once, so a callback can unschedule itself and schedule the same
// key again. The Timer object itself stays until compact.
void Scheduler::unschedule(Node* target, const std::string& key) {
  State& s = S();
  auto it = s.targets.find(target);
  if (it == s.targets.end()) return;
  auto& v = it->second.timers;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i]->key == key) {
      killTimer(s, v[i]);
      v.erase(v.begin() + i);
      break;
    }
  }
  dropTargetIfEmpty(s, target);
  compact(s);
}

void Scheduler::unscheduleAllForTarget(Node* target) {
  State& s = S();
  auto it = s.targets.find(target);
  if (it == s.targets.end()) return;
  for (Timer* t : it->second.timers) killTimer(s, t);
  if (it->second.update) {
    it->second.update->dead = true;
    s.needsCompact = true;
  }
  s.targets.erase(it);
  compact(s);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  State& s = S();
  auto it = s.targets.find(target);
  if (it == s.targets.end()) return false;
  for (Timer* t : it->second.timers)
    if (t->key == key && !t->dead) return true;
  return false;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
  State& s = S();
  if (!target) return;
  auto [it, fresh] = s.targets.try_emplace(target);
  TargetEntry& te = it->second;
  if (fresh) te.paused = paused;
  if (te.update) return;
  auto u = std::make_unique<UpdateEntry>();
  u->target = target;
  u->priority = priority;
  u->order = ++s.updateOrder;
  u->paused = te.paused;
  te.update = u.get();
  // upper_bound puts the new entry behind those of equal priority: among 0, 0, 5 a new 0 goes to
  // index 2, after the older zeros.
  auto pos = std::upper_bound(s.updates.begin(), s.updates.end(), priority,
                              [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
  s.updates.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(Node* target) {
  State& s = S();
  auto it = s.targets.find(target);
  if (it == s.targets.end() || !it->second.update) return;
  it->second.update->dead = true;
  it->second.update = nullptr;
  s.needsCompact = true;
  dropTargetIfEmpty(s, target);
  compact(s);
}

namespace {
// Pauses or resumes the target's timers and update together.
void setTargetPaused(State& s, Node* target, bool paused) {
  auto it = s.targets.find(target);
  // A target with nothing scheduled has no entry, so pausing it leaves no trace.
  if (it == s.targets.end()) return;
  it->second.paused = paused;
  for (Timer* t : it->second.timers) t->paused = paused;
  if (it->second.update) it->second.update->paused = paused;
}
}  // namespace

void Scheduler::pauseTarget(Node* target) { setTargetPaused(S(), target, true); }

void Scheduler::resumeTarget(Node* target) { setTargetPaused(S(), target, false); }

bool Scheduler::isTargetPaused(const Node* target) const {
  State& s = S();
  auto it = s.targets.find(target);
  return it != s.targets.end() && it->second.paused;
}

void Scheduler::scheduleGlobal(const std::string& key, std::function<void(float)> cb, float interval) {
  schedule(nullptr, key, std::move(cb), interval, kRepeatForever, 0, false);
}

void Scheduler::unscheduleGlobal(const std::string& key) { unschedule(nullptr, key); }

void Scheduler::setTimeScale(float scale) { S().timeScale = scale < 0 ? 0 : scale; }
float Scheduler::getTimeScale() const { return S().timeScale; }

void Scheduler::update(float frameDt) {
  State& s = S();
  // timeScale is read once, so a change made by a callback counts from the next frame. At scale 0
  // updates and every-frame timers still run, with dt 0.
  float dt = frameDt * s.timeScale;
  ++s.updating;

  // 1. update() of nodes, by priority then order of scheduling. Entries added now run next frame.
  {
    size_t n = s.updates.size();
    std::vector<UpdateEntry*> list;
    list.reserve(n);
    // Copied out first, since update() may insert into s.updates and shift its elements. The
    // entries themselves stay put on the heap.
    for (auto& u : s.updates) list.push_back(u.get());
    for (UpdateEntry* u : list) {
      if (u->dead || u->paused) continue;
      u->target->update(dt);
    }
  }

  // 2. Actions.
  ActionManager::get().update(dt);

  // 3. Timers, in the order they were scheduled. Timers scheduled now start next frame.
  size_t n = s.timers.size();
  // n is taken after steps 1 and 2, so timers scheduled there already take part in this frame.
  // Indexing still works when a callback's push_back reallocates the vector; iterators would not.
  for (size_t i = 0; i < n; ++i) {
    Timer* t = s.timers[i].get();
    if (t->dead || t->paused) continue;
    t->elapsed += dt;
    // The run at the end of the delay counts as the first one. With delay 0.5 and frames of 0.2 it
    // comes in the third frame, receives 0.6 and leaves 0.1 towards the first interval.
    if (t->inDelay) {
      if (t->elapsed + kTimeEpsilon < t->delay) continue;
      t->inDelay = false;
      double fired = t->elapsed;
      t->elapsed -= t->delay;
      if (t->elapsed < 0) t->elapsed = 0;
      t->executed++;
      t->cb(static_cast<float>(fired));
      if (t->dead) continue;
      if (t->repeat != kRepeatForever && t->executed > t->repeat) {
        unschedule(t->target, t->key);
        continue;
      }
      if (t->interval <= 0) {
        // An every-frame timer starts counting after its first run.
        t->elapsed = 0;
        continue;
      }
    }
    if (t->interval <= 0) {
      t->elapsed = 0;
      t->executed++;
      t->cb(dt);
      if (t->dead) continue;
      if (t->repeat != kRepeatForever && t->executed > t->repeat) unschedule(t->target, t->key);
      continue;
    }
    // Short intervals fire as often as they fit into the frame, each with the interval as dt.
    while (!t->dead && !t->paused && t->elapsed + kTimeEpsilon >= t->interval) {
      // The remainder carries over: with interval 0.03 a frame of 0.1 fires three times and leaves
      // 0.01 for the next.
      t->elapsed -= t->interval;
      // A run let through by kTimeEpsilon can come a hair early, which would leave a tiny negative
      // remainder.
      if (t->elapsed < 0) t->elapsed = 0;
      t->executed++;
      t->cb(static_cast<float>(t->interval));
      if (t->dead) break;
      if (t->repeat != kRepeatForever && t->executed > t->repeat) {
        // Target and key lead back to this very timer, as schedule never gives one target two live
        // timers with the same key.
        unschedule(t->target, t->key);
        break;
      }
    }
  }

  --s.updating;
  compact(s);
}

// Works from inside update too: the running loops skip everything from here on, and the memory is
// freed when update ends.
void Scheduler::removeAll() {
  State& s = S();
  for (auto& t : s.timers) t->dead = true;
  for (auto& u : s.updates) u->dead = true;
  s.targets.clear();
  s.needsCompact = true;
  compact(s);
}

}  // namespace eng
