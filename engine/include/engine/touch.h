// Touches and their dispatch: multi-touch with ids, all-at-once delegates and one-by-one
// swallowing delegates with priorities, the multi-touch switch, and the back key.
#pragma once

#include <vector>

#include "engine/base.h"

namespace eng {

class Node;

// One finger. Locations are design-space points; the view location has its origin at the top
// left (as the platform reports it), getLocation() is in GL coordinates (origin bottom left).
class Touch : public Ref {
 public:
  Touch(int id, Vec2 viewLocation) : id_(id), view_(viewLocation), prevView_(viewLocation), startView_(viewLocation) {}
  int getID() const { return id_; }
  Vec2 getLocationInView() const { return view_; }
  Vec2 getPreviousLocationInView() const { return prevView_; }
  Vec2 getStartLocationInView() const { return startView_; }
  Vec2 getLocation() const;              // GL
  Vec2 getPreviousLocation() const;      // GL
  Vec2 getStartLocation() const;         // GL
  void moveTo(Vec2 viewLocation) { prevView_ = view_; view_ = viewLocation; }

 private:
  int id_;
  Vec2 view_, prevView_, startView_;
};

using TouchList = std::vector<Touch*>;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A receiver of touches. Node subclasses (layers, menus, controllers) implement it and register
// with the dispatcher while they are running and enabled.
class TouchDelegate {
 public:
  virtual ~TouchDelegate() = default;
  // All-at-once delegates get every unswallowed touch of a phase in one call.
  virtual void touchesBegan(const TouchList&) {}
  virtual void touchesMoved(const TouchList&) {}
  virtual void touchesEnded(const TouchList&) {}
  virtual void touchesCancelled(const TouchList& t) { touchesEnded(t); }
  // One-by-one delegates: touchBegan returns true to claim a touch; a claimed touch's later
  // phases come to the claimer; a swallowing claimer removes it from everyone after it.
  virtual bool touchBegan(Touch*) { return false; }
  virtual void touchMoved(Touch*) {}
  virtual void touchEnded(Touch*) {}
  virtual void touchCancelled(Touch* t) { touchEnded(t); }
  // The node whose place in the drawing order decides ties between equal priorities (front-most
  // first). May be null: then arrival order of registration decides.
  virtual Node* touchOrderNode() { return nullptr; }
};

class TouchDispatcher {
 public:
  static TouchDispatcher& get();

  // Order: every one-by-one delegate first (ascending priority; equal priority: front-most node
  // first), then every all-at-once delegate (same ordering) with the touches nobody swallowed.
  void addStandardDelegate(TouchDelegate* d, int priority);
  void addTargetedDelegate(TouchDelegate* d, int priority, bool swallows);
  void removeDelegate(TouchDelegate* d);      // safe during dispatch
  void setPriority(TouchDelegate* d, int priority);
  void removeAll();

  void setEnabled(bool on);                   // off: nothing is dispatched (transitions)
  bool isEnabled() const;
  // Multi-touch switch of the host: when off, only the first finger down reaches the game
  // until it is lifted.
  void setMultiTouchEnabled(bool on);
  bool isMultiTouchEnabled() const;

  // Platform / driver input (view coordinates, design space, origin top left).
  void touchDown(int id, Vec2 viewLocation);
  void touchMove(int id, Vec2 viewLocation);
  void touchUp(int id, Vec2 viewLocation);
  void touchCancel(int id);
  void cancelAll();
  size_t activeTouches() const;
};

// Back-key receivers (layers with the back key enabled).
class BackKeyDelegate {
 public:
  virtual ~BackKeyDelegate() = default;
  virtual void keyBackClicked() {}
  virtual Node* touchOrderNode() { return nullptr; }
};

class BackKeyDispatcher {
 public:
  static BackKeyDispatcher& get();
  void add(BackKeyDelegate* d);
  void remove(BackKeyDelegate* d);     // safe during dispatch
  void removeAll();
  // Calls every registered delegate, front-most first (a delegate removed during the dispatch is
  // not called).
  void dispatchBack();
};

}  // namespace eng
