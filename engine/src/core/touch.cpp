// Touch and back-key dispatch: claiming / swallowing one-by-one delegates, then all-at-once
// delegates; priorities, front-most first among equals; the multi-touch switch.
#include "engine/touch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"

namespace eng {

// Turns raw finger events and the back key into ordered calls on registered delegates. touchDown,
// touchMove and touchUp keep one Touch per finger in a shared state and hand each phase to
// dispatch, which asks the targeted delegates first and the standard ones only if nobody swallowed
// it. Draw-order ranks, worked out from the node tree, settle who comes first. Removal only marks
// an entry, and the entry is purged once no dispatch is running, so callbacks may change the
// registrations.
Vec2 Touch::getLocation() const { return Director::get().convertToGL(view_); }
Vec2 Touch::getPreviousLocation() const { return Director::get().convertToGL(prevView_); }
Vec2 Touch::getStartLocation() const { return Director::get().convertToGL(startView_); }

namespace {

// Draw-order rank of every node under the roots of the given nodes: a pre-order walk with
// children in drawing order, so a higher rank is more in front (later siblings and deeper nodes).
class DrawOrder {
 public:
  // Walks a tree when one of its nodes is first asked for and reads ranks_ from then on. If a root
  // has children A and B, and A has a child A1, the ranks are root 0, A 1, A1 2, B 3. A delegate
  // without a node gets -1 and sorts behind every ranked one of its priority.
  long rank(Node* n) {
    if (!n) return -1;
    auto it = ranks_.find(n);
    if (it != ranks_.end()) return it->second;
    Node* root = n;
    while (root->getParent()) root = root->getParent();
    if (!walked_.insert(root).second) return -1;
    walk(root);
    it = ranks_.find(n);
    return it == ranks_.end() ? -1 : it->second;
  }

 private:
  void walk(Node* n) {
    ranks_[n] = next_++;
    for (Node* c : n->getChildren()) walk(c);
  }
  std::unordered_map<const Node*, long> ranks_;
  std::set<const Node*> walked_;
  long next_ = 0;
};

// One registration. d is a raw pointer, so a delegate has to be removed before it is destroyed; a
// removed entry is skipped without touching d.
struct TouchEntry {
  TouchDelegate* d = nullptr;
  int priority = 0;
  bool targeted = false;
  bool swallows = false;
  uint64_t order = 0;
  bool removed = false;
  std::set<int> claimed;   // ids this targeted delegate claimed
};

struct TouchState {
  std::vector<std::shared_ptr<TouchEntry>> entries;
  std::map<int, RefPtr<Touch>> touches;   // fingers being dispatched
  std::set<int> ignored;                  // fingers that don't reach the game
  // A count, not a flag, because a callback can start another dispatch. The inner one goes from 2
  // back to 1 and purges nothing; the outer one purges at 0.
  int dispatching = 0;
  uint64_t order = 0;
  bool enabled = true;
  bool multiTouch = true;
};

TouchState& TS() {
  static auto* s = new TouchState();
  return *s;
}

// Drops the entries marked removed, unless a dispatch is walking them (it purges when done).
template <class State>
void purgeRemoved(State& s) {
  if (s.dispatching) return;
  s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(), [](const auto& e) { return e->removed; }),
                  s.entries.end());
}

// Removed entries don't match, so a delegate taken out during a dispatch can be added again before
// the purge, as a new entry.
std::shared_ptr<TouchEntry> findEntry(TouchState& s, TouchDelegate* d) {
  for (auto& e : s.entries)
    if (e->d == d && !e->removed) return e;
  return nullptr;
}

// Dispatch order for one kind of delegate: ascending priority, then front-most, then the order of
// registration.
std::vector<std::shared_ptr<TouchEntry>> ordered(TouchState& s, bool targeted) {
  std::vector<std::shared_ptr<TouchEntry>> v;
  for (auto& e : s.entries)
    if (!e->removed && e->targeted == targeted) v.push_back(e);
  // With fewer than two entries there is nothing to sort, which saves walking the node tree.
  if (v.size() < 2) return v;
  DrawOrder order;
  std::vector<std::pair<long, std::shared_ptr<TouchEntry>>> keyed;
  for (auto& e : v) keyed.emplace_back(order.rank(e->d->touchOrderNode()), e);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second->priority != b.second->priority) return a.second->priority < b.second->priority;
    if (a.first != b.first) return a.first > b.first;
    return a.second->order < b.second->order;
  });
  for (size_t i = 0; i < v.size(); ++i) v[i] = keyed[i].second;
  return v;
}

// Sends one phase of one finger through both kinds of delegate. The lists are copies that share
// the entries: a delegate removed by a callback is still in the list but skipped, and one added
// waits for the next list to be built. The standard list is built after the targeted callbacks
// have run.
void dispatch(TouchState& s, Touch* t, TouchPhase phase) {
  ++s.dispatching;
  // Keeps the touch alive even if a callback empties the dispatcher, for instance through
  // removeAll.
  RefPtr<Touch> keep(t);
  int id = t->getID();
  bool swallowed = false;
  for (auto& e : ordered(s, true)) {
    if (e->removed) continue;
    if (phase == TouchPhase::Began) {
      if (e->d->touchBegan(t)) {
        // A delegate that removed itself inside touchBegan gets no claim, yet its swallowing still
        // counts.
        if (!e->removed) e->claimed.insert(id);
        if (e->swallows) {
          swallowed = true;
          break;
        }
      }
      continue;
    }
    // Only delegates that claimed the finger when it went down hear the rest of its life.
    if (!e->claimed.count(id)) continue;
    // Ended and Cancelled close the claim, and they do so before the callback runs.
    if (phase != TouchPhase::Moved) e->claimed.erase(id);
    switch (phase) {
      case TouchPhase::Moved: e->d->touchMoved(t); break;
      case TouchPhase::Ended: e->d->touchEnded(t); break;
      case TouchPhase::Cancelled: e->d->touchCancelled(t); break;
      default: break;
    }
    if (e->swallows) {
      swallowed = true;
      break;
    }
  }
  if (!swallowed) {
    TouchList list{t};
    for (auto& e : ordered(s, false)) {
      if (e->removed) continue;
      switch (phase) {
        case TouchPhase::Began: e->d->touchesBegan(list); break;
        case TouchPhase::Moved: e->d->touchesMoved(list); break;
        case TouchPhase::Ended: e->d->touchesEnded(list); break;
        case TouchPhase::Cancelled: e->d->touchesCancelled(list); break;
      }
    }
  }
  --s.dispatching;
  purgeRemoved(s);
}

}  // namespace

TouchDispatcher& TouchDispatcher::get() {
  static TouchDispatcher* d = new TouchDispatcher();
  return *d;
}

static void addDelegate(TouchDelegate* d, int priority, bool targeted, bool swallows) {
  TouchState& s = TS();
  if (!d) return;
  // A delegate has one live entry at a time, standard or targeted. A second add changes nothing,
  // not even the priority.
  if (findEntry(s, d)) {
    log("TouchDispatcher: delegate already registered");
    return;
  }
  auto e = std::make_shared<TouchEntry>();
  e->d = d;
  e->priority = priority;
  e->targeted = targeted;
  e->swallows = swallows;
  e->order = ++s.order;
  s.entries.push_back(e);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* d, int priority) { addDelegate(d, priority, false, false); }
void TouchDispatcher::addTargetedDelegate(TouchDelegate* d, int priority, bool swallows) {
  addDelegate(d, priority, true, swallows);
}

void TouchDispatcher::removeDelegate(TouchDelegate* d) {
  TouchState& s = TS();
  for (auto& e : s.entries)
    if (e->d == d) e->removed = true;
  purgeRemoved(s);
}

// Counts from the next sorted list; a pass already under way keeps its order.
void TouchDispatcher::setPriority(TouchDelegate* d, int priority) {
  if (auto e = findEntry(TS(), d)) e->priority = priority;
}

// Goes back to the starting state without telling the delegates. Fingers still down are forgotten,
// so their later moves and lifts find no entry and are dropped.
void TouchDispatcher::removeAll() {
  TouchState& s = TS();
  for (auto& e : s.entries) e->removed = true;
  purgeRemoved(s);
  s.touches.clear();
  s.ignored.clear();
  s.enabled = true;
  s.multiTouch = true;
}

void TouchDispatcher::setEnabled(bool on) { TS().enabled = on; }
bool TouchDispatcher::isEnabled() const { return TS().enabled; }
void TouchDispatcher::setMultiTouchEnabled(bool on) { TS().multiTouch = on; }
bool TouchDispatcher::isMultiTouchEnabled() const { return TS().multiTouch; }

void TouchDispatcher::touchDown(int id, Vec2 viewLocation) {
  TouchState& s = TS();
  if (s.touches.count(id) || s.ignored.count(id)) {
    log("TouchDispatcher: touch %d went down twice; ignored", id);
    return;
  }
  // A finger that lands while dispatch is off, or beside the first one with multi-touch off,
  // is ignored for its whole life.
  if (!s.enabled || (!s.multiTouch && !s.touches.empty())) {
    // Remembering the id lets touchMove find nothing for it and finishTouch drop its lift unheard.
    s.ignored.insert(id);
    return;
  }
  RefPtr<Touch> t(new Touch(id, viewLocation));
  t->release();   // RefPtr holds the only reference
  // Stored before Began goes out, so a callback already sees the finger in activeTouches and can
  // cancel it.
  s.touches[id] = t;
  dispatch(s, t.get(), TouchPhase::Began);
}

void TouchDispatcher::touchMove(int id, Vec2 viewLocation) {
  TouchState& s = TS();
  auto it = s.touches.find(id);
  if (it == s.touches.end()) return;
  // Takes its own reference, as a callback may erase the map entry.
  RefPtr<Touch> t = it->second;
  t->moveTo(viewLocation);
  if (!s.enabled) return;
  dispatch(s, t.get(), TouchPhase::Moved);
}

namespace {
// A finger lifts or is cancelled: it leaves the dispatcher (moved to `at` first, if given), then
// the delegates hear the phase while touch is on.
void finishTouch(TouchState& s, int id, const Vec2* at, TouchPhase phase) {
  if (s.ignored.erase(id)) return;
  auto it = s.touches.find(id);
  if (it == s.touches.end()) return;
  RefPtr<Touch> t = it->second;
  // Leaves the map before the callbacks run, so activeTouches no longer counts the finger and a
  // cancelAll from a callback can't finish it twice.
  s.touches.erase(it);
  if (at && t->getLocationInView() != *at) t->moveTo(*at);
  if (!s.enabled) return;
  dispatch(s, t.get(), phase);
}
}  // namespace

void TouchDispatcher::touchUp(int id, Vec2 viewLocation) {
  finishTouch(TS(), id, &viewLocation, TouchPhase::Ended);
}

void TouchDispatcher::touchCancel(int id) { finishTouch(TS(), id, nullptr, TouchPhase::Cancelled); }

void TouchDispatcher::cancelAll() {
  TouchState& s = TS();
  s.ignored.clear();
  // The ids are copied because touchCancel erases from s.touches.
  std::vector<int> ids;
  for (auto& [id, t] : s.touches) ids.push_back(id);
  for (int id : ids) touchCancel(id);
}

size_t TouchDispatcher::activeTouches() const { return TS().touches.size(); }

// ---- back key ------------------------------------------------------------------------------

namespace {
struct KeyEntry {
  BackKeyDelegate* d = nullptr;
  uint64_t order = 0;
  bool removed = false;
};
struct KeyState {
  std::vector<std::shared_ptr<KeyEntry>> entries;
  int dispatching = 0;
  uint64_t order = 0;
};
KeyState& KS() {
  static auto* s = new KeyState();
  return *s;
}
}  // namespace

BackKeyDispatcher& BackKeyDispatcher::get() {
  static BackKeyDispatcher* d = new BackKeyDispatcher();
  return *d;
}

void BackKeyDispatcher::add(BackKeyDelegate* d) {
  KeyState& s = KS();
  if (!d) return;
  for (auto& e : s.entries)
    if (e->d == d && !e->removed) return;
  auto e = std::make_shared<KeyEntry>();
  e->d = d;
  e->order = ++s.order;
  s.entries.push_back(e);
}

void BackKeyDispatcher::remove(BackKeyDelegate* d) {
  KeyState& s = KS();
  for (auto& e : s.entries)
    if (e->d == d) e->removed = true;
  purgeRemoved(s);
}

void BackKeyDispatcher::removeAll() {
  KeyState& s = KS();
  for (auto& e : s.entries) e->removed = true;
  purgeRemoved(s);
}

// The back key has no priority and no swallowing: the delegates registered when it arrives hear it
// front-most first, unless an earlier one removed them. Those added meanwhile wait for the next
// press.
void BackKeyDispatcher::dispatchBack() {
  KeyState& s = KS();
  ++s.dispatching;
  DrawOrder order;
  std::vector<std::pair<long, std::shared_ptr<KeyEntry>>> keyed;
  for (auto& e : s.entries)
    if (!e->removed) keyed.emplace_back(order.rank(e->d->touchOrderNode()), e);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second->order < b.second->order;
  });
  for (auto& [rank, e] : keyed) {
    (void)rank;
    if (!e->removed) e->d->keyBackClicked();
  }
  --s.dispatching;
  purgeRemoved(s);
}

}  // namespace eng
