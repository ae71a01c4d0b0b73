// One-finger pan and two-finger pinch of a content node within bounds, and timed zooms that keep a
// chosen point drifting to the window centre.
#pragma once

#include <utility>
#include <vector>

#include "engine/actions.h"
#include "engine/layer.h"

class EXZoomController1 : public eng::Layer {
 public:
  static EXZoomController1* controllerWithNode(eng::Node* node);
  // A scene's usual zoom: the whole window as the window rectangle, the scene's picture as the
  // bounds (`bounds`, layer points from the origin), zoomed out no further than it covers the
  // window and in up to `zoomIn`; added to `parent` with its touches on. Null without a node.
  static EXZoomController1* controllerForScene(eng::Node* parent, eng::Node* node, const eng::Size& bounds,
                                               float zoomIn);
  bool initWithNode(eng::Node* node);
  ~EXZoomController1() override;

  // Tunables (values after creation).
  bool centerOnPinch = true;
  float zoomRate = 0.002f;
  float zoomInLimit = 1.0f;
  float zoomOutLimit = 0.5f;
  float swipeVelocityMultiplier = 400;
  float scrollRate = 0.4f;
  float pinchDamping = 0.9f;
  float pinchDistanceThreshold = 3;
  float doubleTapZoomDuration = 0.2f;

  void setBoundingRect(const eng::Rect& rect);
  void setWindowRect(const eng::Rect& rect);
  eng::Rect getBoundingRect() const;
  eng::Rect getWindowRect() const;
  // The smallest scale at which the content still covers the window.
  float getOptimalZoomOutLimit() const;

  void zoomOnPoint(const eng::Vec2& point, float duration, float scale);
  void centerOnPoint(const eng::Vec2& point, float damping);
  void centerOnPoint(const eng::Vec2& point) { centerOnPoint(point, 1.0f); }
  void handleDoubleTapAt(const eng::Vec2& point);
  void zoomInOnPoint(const eng::Vec2& point, float duration);
  void zoomOutOnPoint(const eng::Vec2& point, float duration);

  eng::Vec2 boundPos(eng::Vec2 pos) const;
  void updatePosition(const eng::Vec2& pos);

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void touchesCancelled(const eng::TouchList& touches) override;
  void onExit() override;

  eng::Node* getControlledNode() const { return node_; }
  size_t activeTouchCount() const { return touches_.size(); }

 private:
  struct HistoryEntry { float time; eng::Vec2 point; };
  void recordScrollPoint(eng::Touch* touch);
  void beginScroll(const eng::Vec2& nodePoint);
  void endScroll();
  void beginPinch();
  void moveScroll(const eng::Vec2& nodePoint);
  void movePinch();
  void startFling();
  eng::Touch* storedTouch(size_t index) const;   // in the order the touches began

  eng::Node* node_ = nullptr;
  eng::Vec2 boundBL_, boundTR_, winBL_, winTR_;
  // Fingers down, in the order they began: id -> touch (retained).
  std::vector<std::pair<int, eng::Touch*>> touches_;
  HistoryEntry history_[12] = {};
  int historyCount_ = 0;
  float scrollClock_ = 0;
  bool scrolling_ = false;
  eng::Vec2 firstTouch_;
  float pinchStartDistance_ = 0, pinchStartScale_ = 0;
};

// Scale-to on the controlled node that pulls the point toward the window centre as it goes and
// lands it there at the end.
class EXZoomControllerScale1 : public eng::ScaleTo {
 public:
  static EXZoomControllerScale1* create(float duration, float scale, EXZoomController1* controller,
                                        const eng::Vec2& point);
  ~EXZoomControllerScale1() override;
  void update(float t) override;
  EXZoomControllerScale1* clone() const override;

 private:
  EXZoomController1* controller_ = nullptr;   // retained
  eng::Vec2 point_;
};
