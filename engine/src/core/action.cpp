// Action base classes and the action manager that steps every node's running actions.
#include "engine/action.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"

namespace eng {

namespace {
// A step that ends within this much of its duration counts as finished (float frame steps).
constexpr double kEndEpsilon = 1e-6;
}  // namespace

// ---- Action ------------------------------------------------------------------------------------

Action::~Action() = default;

// Sets both target fields and clears stopped_, so a finished action can be started again. The
// manager looks an action up through originalTarget_, which stop() leaves in place.
void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
  stopped_ = false;
}

void Action::stop() { stopped_ = true; }

// Fallback for kinds without an override: the copy plays forward just like its source.
Action* Action::reverse() const { return clone(); }

// ---- ActionInterval ----------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float d) {
  // A negative or NaN duration fails the test and becomes 0, which advance() treats as finishing
  // on its first call.
  duration_ = d > 0 ? d : 0;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  firstTick_ = true;
  done_ = false;
}

bool ActionInterval::isDone() const { return done_; }

// Consumes dt and returns the part it did not need, so a composer can pass it on. With duration 1,
// elapsed 0.9 and dt 0.25, elapsed becomes 1.15, update(1) runs and about 0.15 comes back.
float ActionInterval::advance(float dt) {
  if (done_) return dt;
  firstTick_ = false;
  elapsed_ += dt;
  // The zero-duration test comes first and also keeps the division below from dividing by zero.
  if (duration_ <= 0 || elapsed_ + kEndEpsilon >= duration_) {
    // Set before update(), so whatever update() triggers already sees this action as done. The
    // final value is exactly 1.0f, which subclasses compare against.
    done_ = true;
    update(1.0f);
    double left = elapsed_ - duration_;
    return left > 0 ? static_cast<float>(left) : 0.0f;
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0;
}

// ---- ActionInstant -----------------------------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

// Takes no time: the whole dt comes back, on the first call and on later ones.
float ActionInstant::advance(float dt) {
  if (!done_) {
    done_ = true;
    update(1.0f);
  }
  return dt;
}

// ---- ActionManager -----------------------------------------------------------------------------

namespace {

struct Element {
  Node* target = nullptr;
  std::vector<Action*> actions;   // retained; null = removed while stepping
  bool paused = false;
  // Already gone from byTarget but still listed in elements until compaction. A newer Element may
  // exist for the same target meanwhile.
  bool dead = false;
  bool holes = false;
};

struct AMState {
  std::vector<Element*> elements;                       // in the order targets got actions
  std::unordered_map<const Node*, Element*> byTarget;
  std::vector<Action*> graveyard;                       // removed during a step, released after
  // A count rather than a flag, so a nested update() does not compact lists the outer one is still
  // walking.
  int updating = 0;
  bool needsCompact = false;
};

AMState& A() {
  static auto* s = new AMState();   // outlives every node, even at exit
  return *s;
}

// During a step the release is put off, because the action being removed may be the one whose
// step() is on the call stack.
void dispose(AMState& s, Action* a) {
  if (s.updating) s.graveyard.push_back(a);
  else a->release();
}

// Does nothing until the outermost step has ended. It tidies the lists first and releases last, so
// destructors that call back into the manager find them consistent.
void compactAM(AMState& s) {
  if (s.updating) return;
  if (s.needsCompact) {
    s.needsCompact = false;
    auto& ev = s.elements;
    size_t w = 0;
    for (size_t r = 0; r < ev.size(); ++r) {
      Element* e = ev[r];
      if (e->holes) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        e->holes = false;
      }
      // byTarget is left alone here: the entry was erased when the element died, and the key may
      // now belong to a new Element.
      if (e->dead) {
        delete e;
        continue;
      }
      if (e->actions.empty()) {
        s.byTarget.erase(e->target);
        delete e;
        continue;
      }
      ev[w++] = e;
    }
    ev.resize(w);
  }
  // Releasing may run destructors that remove more actions: drain until quiet.
  while (!s.graveyard.empty()) {
    std::vector<Action*> g;
    g.swap(s.graveyard);
    for (Action* a : g) a->release();
  }
}

}  // namespace

ActionManager& ActionManager::get() {
  static ActionManager* m = new ActionManager();
  return *m;
}

// The paused argument counts only when the target gets a new Element; a target that already has
// one keeps its current state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    log("Assert failed: addAction needs an action and a target");
    return;
  }
  AMState& s = A();
  // One action object runs on one node at a time (reusing a finished one is fine).
  if (Node* other = action->getOriginalTarget(); other && !action->isStopped()) {
    // The old target serves as a lookup key and is not dereferenced, so it need not still exist.
    auto it = s.byTarget.find(other);
    if (it != s.byTarget.end() &&
        std::find(it->second->actions.begin(), it->second->actions.end(), action) != it->second->actions.end()) {
      log("Assert failed: action already running on a node; run a clone instead");
      return;
    }
  }
  Element*& e = s.byTarget[target];
  if (!e) {
    e = new Element();
    e->target = target;
    e->paused = paused;
    s.elements.push_back(e);
  }
  // Retained and listed before it starts, so a removal triggered by startWithTarget() can find it.
  action->retain();
  e->actions.push_back(action);
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  AMState& s = A();
  auto it = s.byTarget.find(action->getOriginalTarget());
  if (it == s.byTarget.end()) return;
  Element* e = it->second;
  auto ai = std::find(e->actions.begin(), e->actions.end(), action);
  if (ai == e->actions.end()) return;
  // While stepping, the slot is emptied instead of erased, because update() walks the vector by
  // index and a shift would make it skip an action.
  if (s.updating) {
    *ai = nullptr;
    e->holes = true;
    s.needsCompact = true;
  } else {
    e->actions.erase(ai);
  }
  action->stop();
  dispose(s, action);
  if (!s.updating && e->actions.empty()) {
    s.needsCompact = true;
    compactAM(s);
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  AMState& s = A();
  auto it = s.byTarget.find(target);
  if (it == s.byTarget.end()) return;
  Element* e = it->second;
  std::vector<Action*> list;
  // The list is detached and the map entry erased before any stop() runs. Code called from stop()
  // then finds no actions for this target, and adding one creates a fresh Element.
  list.swap(e->actions);
  s.byTarget.erase(it);
  e->dead = true;
  s.needsCompact = true;
  for (Action* a : list) {
    if (!a) continue;
    a->stop();
    dispose(s, a);
  }
  compactAM(s);
}

// Removes one action, the earliest added with this tag, even if several share it.
void ActionManager::removeActionByTag(int tag, Node* target) {
  Action* a = getActionByTag(tag, target);
  if (a) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  AMState& s = A();
  auto it = s.byTarget.find(target);
  if (it == s.byTarget.end()) return nullptr;
  for (Action* a : it->second->actions)
    if (a && a->getTag() == tag) return a;
  return nullptr;
}

// Leaves out actions that are done but not yet removed, unlike totalActions().
unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  AMState& s = A();
  auto it = s.byTarget.find(target);
  if (it == s.byTarget.end()) return 0;
  unsigned n = 0;
  for (Action* a : it->second->actions)
    if (a && !a->isDone()) ++n;
  return n;
}

// Has no effect on a target without actions, and nothing is remembered for actions added later.
void ActionManager::pauseTarget(Node* target) {
  AMState& s = A();
  auto it = s.byTarget.find(target);
  if (it != s.byTarget.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  AMState& s = A();
  auto it = s.byTarget.find(target);
  if (it != s.byTarget.end()) it->second->paused = false;
}

void ActionManager::update(float dt) {
  AMState& s = A();
  ++s.updating;
  // Both sizes are read up front, so targets and actions added during the step wait for the next
  // update(). Indexing survives the reallocation such additions may cause.
  size_t n = s.elements.size();
  for (size_t i = 0; i < n; ++i) {
    Element* e = s.elements[i];
    size_t m = e->actions.size();
    for (size_t j = 0; j < m; ++j) {
      // Tested before each action, since an earlier one may have paused or removed this target.
      if (e->dead || e->paused) break;
      Action* a = e->actions[j];
      if (!a) continue;
      a->step(dt);
      if (e->dead || j >= e->actions.size() || e->actions[j] != a) continue;  // removed meanwhile
      if (a->isDone()) {
        a->stop();
        // stop() can run code that removes this action, so the slot is checked again. Without that
        // the action would enter the graveyard twice and be released twice.
        if (!e->dead && j < e->actions.size() && e->actions[j] == a) {
          e->actions[j] = nullptr;
          e->holes = true;
          s.needsCompact = true;
          s.graveyard.push_back(a);
        }
      }
    }
    if (e->actions.empty()) s.needsCompact = true;
  }
  --s.updating;
  compactAM(s);
}

// Called during a step, this marks the elements dead, and they are freed when the step ends.
void ActionManager::removeAll() {
  AMState& s = A();
  std::vector<Element*> els = s.elements;
  for (Element* e : els)
    if (!e->dead) removeAllActionsFromTarget(e->target);
  s.needsCompact = true;
  compactAM(s);
}

size_t ActionManager::totalActions() const {
  AMState& s = A();
  size_t n = 0;
  for (Element* e : s.elements)
    for (Action* a : e->actions)
      if (a) ++n;
  return n;
}

}  // namespace eng
