// Pan and pinch zoom of a content node within bounds.
#include "Toolkit/EXZoomController1.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/ease.h"
#include "engine/log.h"

namespace {
// Lets touchesBegan stop just the glide and leave other actions on the node running.
constexpr int kGlideTag = 0x5A4F4F4D;   // the glide after a fling
constexpr float kGlideSeconds = 0.4f;
}  // namespace

// Returns null for a null node. The result is autoreleased, so a caller must add it to a parent or
// retain it to keep it.
EXZoomController1* EXZoomController1::controllerWithNode(eng::Node* node) {
  auto* c = new EXZoomController1();
  if (!c->initWithNode(node)) {
    c->release();
    return nullptr;
  }
  c->autorelease();
  return c;
}

EXZoomController1* EXZoomController1::controllerForScene(eng::Node* parent, eng::Node* node,
                                                          const eng::Size& bounds, float zoomIn) {
  if (!node) return nullptr;
  EXZoomController1* c = controllerWithNode(node);
  if (!c) return nullptr;
  const eng::Size win = eng::Director::get().getWinSize();
  c->setWindowRect(eng::Rect(0, 0, win.width, win.height));
  c->setBoundingRect(eng::Rect(0, 0, bounds.width, bounds.height));
  // Must follow both rectangle setters, since the limit is computed from them.
  c->zoomOutLimit = c->getOptimalZoomOutLimit();
  c->zoomInLimit = zoomIn;
  if (parent) parent->addChild(c);
  c->setTouchEnabled(true);
  return c;
}

bool EXZoomController1::initWithNode(eng::Node* node) {
  if (!eng::Layer::init()) return false;
  node_ = node;
  // Until a caller sets other rectangles, the bounds are the node's content size and the window is
  // the whole screen.
  boundBL_ = eng::Vec2(0, 0);
  boundTR_ = node ? eng::Vec2(node->getContentSize().width, node->getContentSize().height) : eng::Vec2();
  const eng::Size win = eng::Director::get().getWinSize();
  winBL_ = eng::Vec2(0, 0);
  winTR_ = eng::Vec2(win.width, win.height);
  setTouchMode(eng::TouchMode::AllAtOnce);
  setTouchPriority(0);
  setTouchEnabled(true);
  return node != nullptr;
}

EXZoomController1::~EXZoomController1() {
  // Balances the retain in touchesBegan for touches still held; after onExit the list is already
  // empty.
  for (auto& t : touches_) t.second->release();
}

void EXZoomController1::setBoundingRect(const eng::Rect& r) {
  boundBL_ = r.origin;
  boundTR_ = eng::Vec2(r.maxX(), r.maxY());
}

void EXZoomController1::setWindowRect(const eng::Rect& r) {
  winBL_ = r.origin;
  winTR_ = eng::Vec2(r.maxX(), r.maxY());
}

eng::Rect EXZoomController1::getBoundingRect() const {
  return eng::Rect(boundBL_.x, boundBL_.y, boundTR_.x - boundBL_.x, boundTR_.y - boundBL_.y);
}

eng::Rect EXZoomController1::getWindowRect() const {
  return eng::Rect(winBL_.x, winBL_.y, winTR_.x - winBL_.x, winTR_.y - winBL_.y);
}

// The larger ratio is the smallest scale at which the bounds still cover the window on both axes.
// Bounds of 1536 x 1024 in a 768 x 1024 window give 0.5 and 1, so the limit is 1. An axis of zero
// size counts as 1.
float EXZoomController1::getOptimalZoomOutLimit() const {
  const float bw = boundTR_.x - boundBL_.x, bh = boundTR_.y - boundBL_.y;
  const float rx = bw == 0 ? 1.0f : (winTR_.x - winBL_.x) / bw;
  const float ry = bh == 0 ? 1.0f : (winTR_.y - winBL_.y) / bh;
  return std::max(rx, ry);
}

// Clamps a node position so the scaled bounds keep covering the window; off allows for scaling
// about the anchor. With bounds and window both 0 to 768 wide and anchor 0.5, scale 2 gives off =
// -384 and an x range of -384 to 384, while scale 1 pins x to 0. This needs scaled bounds at least
// as large as the window, which a zoom-out limit from getOptimalZoomOutLimit provides.
eng::Vec2 EXZoomController1::boundPos(eng::Vec2 pos) const {
  if (!node_) return pos;
  const float sx = node_->getScaleX(), sy = node_->getScaleY();
  const eng::Size c = node_->getContentSize();
  const eng::Vec2 a = node_->getAnchorPoint();
  const eng::Vec2 off(c.width * a.x * (1 - sx), c.height * a.y * (1 - sy));
  const eng::Vec2 maxPos(sx * boundBL_.x + winBL_.x - off.x, sy * boundBL_.y + winBL_.y - off.y);
  const eng::Vec2 minPos(winTR_.x - sx * boundTR_.x - off.x, winTR_.y - sy * boundTR_.y - off.y);
  if (pos.x > maxPos.x) pos.x = maxPos.x;
  else if (pos.x < minPos.x) pos.x = minPos.x;
  if (pos.y > maxPos.y) pos.y = maxPos.y;
  else if (pos.y < minPos.y) pos.y = minPos.y;
  return pos;
}

void EXZoomController1::updatePosition(const eng::Vec2& pos) {
  if (node_) node_->setPosition(boundPos(pos));
}

// The move is clamped by updatePosition, so a point near the edge of the bounds may stop short of
// the window centre.
void EXZoomController1::centerOnPoint(const eng::Vec2& point, float damping) {
  if (!node_) return;
  const eng::Vec2 mid((winBL_.x + winTR_.x) / 2, (winBL_.y + winTR_.y) / 2);
  const eng::Vec2 centre = node_->convertToNodeSpace(mid);
  // The difference is in the node's own units; times the node's scale it is the move of its
  // position that brings the point onto the window centre (with damping 1) at any zoom.
  const eng::Vec2 d = centre - point;
  const eng::Vec2 delta(d.x * node_->getScaleX() * damping, d.y * node_->getScaleY() * damping);
  updatePosition(node_->getPosition() + delta);
}

void EXZoomController1::zoomOnPoint(const eng::Vec2& point, float duration, float scale) {
  if (!node_) return;
  node_->runAction(EXZoomControllerScale1::create(duration, scale, this, point));
}

void EXZoomController1::handleDoubleTapAt(const eng::Vec2& point) {
  if (!node_) return;
  // With limits 1 and 2 the switch is at 1.5: a scale of 1.2 zooms in, while 1.5 or more zooms
  // out.
  const float mid = (zoomInLimit + zoomOutLimit) / 2;
  if (node_->getScaleX() < mid) zoomInOnPoint(point, doubleTapZoomDuration);
  else zoomOutOnPoint(point, doubleTapZoomDuration);
}

void EXZoomController1::zoomInOnPoint(const eng::Vec2& point, float duration) {
  zoomOnPoint(point, duration, zoomInLimit);
}

void EXZoomController1::zoomOutOnPoint(const eng::Vec2& point, float duration) {
  zoomOnPoint(point, duration, zoomOutLimit);
}

// ---- touches --------------------------------------------------------------------------------------------

eng::Touch* EXZoomController1::storedTouch(size_t index) const {
  return index < touches_.size() ? touches_[index].second : nullptr;
}

void EXZoomController1::recordScrollPoint(eng::Touch* touch) {
  if (!touch) return;
  // The history keeps the latest 12 points: when full, the entries shift down by one and the
  // oldest is lost.
  if (historyCount_ == 12) {
    std::copy(history_ + 1, history_ + 12, history_);
    --historyCount_;
  }
  history_[historyCount_++] = HistoryEntry{scrollClock_, touch->getLocation()};
}

void EXZoomController1::beginScroll(const eng::Vec2& nodePoint) {
  historyCount_ = 0;
  scrollClock_ = 0;
  // Kept in the node's own units, so moveScroll can compare it with later points whatever the
  // scale.
  firstTouch_ = nodePoint;
  scrolling_ = true;
  schedule("scrollClock", [this](float dt) { scrollClock_ += dt; });
}

void EXZoomController1::endScroll() {
  if (!scrolling_) return;
  scrolling_ = false;
  unschedule("scrollClock");
}

void EXZoomController1::beginPinch() {
  eng::Touch* a = storedTouch(0);
  eng::Touch* b = storedTouch(1);
  if (!a || !b || !node_) return;
  // Scale and distance are remembered from the start of the pinch, and firstTouch_ now holds the
  // midpoint between the fingers instead of a drag's starting point.
  const eng::Vec2 pa = a->getLocation(), pb = b->getLocation();
  pinchStartDistance_ = pa.distance(pb);
  pinchStartScale_ = node_->getScaleX();
  firstTouch_ = node_->convertToNodeSpace((pa + pb) * 0.5f);
}

void EXZoomController1::moveScroll(const eng::Vec2& nodePoint) {
  // firstTouch_ stays fixed during a drag. Once the node has followed the finger, the finger's
  // place converts back to about firstTouch_, so d holds just the movement not yet applied.
  const eng::Vec2 d = nodePoint - firstTouch_;
  const eng::Vec2 delta(d.x * scrollRate * node_->getScaleX(), d.y * scrollRate * node_->getScaleY());
  updatePosition(node_->getPosition() + delta);
}

void EXZoomController1::movePinch() {
  eng::Touch* a = storedTouch(0);
  eng::Touch* b = storedTouch(1);
  if (!a || !b) return;
  const float d = a->getLocation().distance(b->getLocation()) - pinchStartDistance_;
  // Small changes in finger distance leave the scale alone, so two resting fingers do not make the
  // content tremble.
  if (std::fabs(d) < pinchDistanceThreshold) return;
  // Computed from the pinch's start values, not from the last scale, so errors do not add up over
  // many moves.
  float scale = d * zoomRate * pinchDamping + pinchStartScale_;
  if (scale > zoomInLimit) scale = zoomInLimit;
  else if (scale < zoomOutLimit) scale = zoomOutLimit;
  node_->setScale(scale);
  // The scale must be set first, because the allowed positions depend on it. Without centring, the
  // old position is clamped again for the same reason.
  if (centerOnPinch) centerOnPoint(firstTouch_, scrollRate);
  else updatePosition(node_->getPosition());
}

// A quick swipe leaves the content gliding a little further in the swipe's direction, as maps do.
void EXZoomController1::startFling() {
  // Fewer than four recorded points is too short for a swipe, so a plain tap causes no glide.
  if (historyCount_ < 4 || !node_) return;
  const eng::Size win(winTR_.x - winBL_.x, winTR_.y - winBL_.y);
  auto normalised = [&](eng::Vec2 p) {
    return eng::Vec2(win.width > 0 ? p.x / win.width : p.x, win.height > 0 ? p.y / win.height : p.y);
  };
  eng::Vec2 sum;
  int pairs = 0;
  // Walks back from the newest point. A gap over 0.25 s means the finger rested, so older movement
  // no longer counts. After three pairs, a pair that jumps more than 0.2 of the window, about 154
  // of 768 across, ends the walk too.
  for (int i = historyCount_ - 1; i > 0; --i) {
    const HistoryEntry& newer = history_[i];
    const HistoryEntry& older = history_[i - 1];
    const float gap = newer.time - older.time;
    if (gap > 0.25f) break;
    if (pairs >= 3) {
      const eng::Vec2 change = normalised(newer.point) - normalised(older.point);
      if (change.length() * 0.5f > 0.1f) break;
    }
    sum += (newer.point - older.point) * gap;
    ++pairs;
  }
  if (pairs == 0) return;
  const eng::Vec2 v = sum / float(pairs) * (swipeVelocityMultiplier * node_->getScaleX());
  if (v.length() <= 5) return;
  // MoveTo sets the position without going through updatePosition, so the target is clamped
  // beforehand.
  const eng::Vec2 target = boundPos(node_->getPosition() + v);
  eng::Action* glide = eng::EaseOut::create(eng::MoveTo::create(kGlideSeconds, target), 2.0f);
  glide->setTag(kGlideTag);
  node_->runAction(glide);
}

void EXZoomController1::touchesBegan(const eng::TouchList& touches) {
  if (!node_) return;
  // A new touch catches gliding content at once; otherwise the glide would work against the drag.
  node_->stopActionByTag(kGlideTag);
  for (eng::Touch* t : touches) {
    if (!t) continue;
    const bool known = std::any_of(touches_.begin(), touches_.end(),
                                   [t](const auto& e) { return e.first == t->getID(); });
    if (known) continue;
    // Held until touchesEnded or onExit releases it, because later moves read the finger's
    // position from the stored touch.
    t->retain();
    touches_.emplace_back(t->getID(), t);
  }
  if (touches_.empty()) return;
  if (touches_.size() < 2) {
    eng::Touch* first = storedTouch(0);
    recordScrollPoint(first);
    beginScroll(node_->convertToNodeSpace(first->getLocation()));
  } else {
    // A second finger turns the drag into a pinch. A further finger starts the pinch afresh from
    // the current scale, still measured between the first two stored touches.
    historyCount_ = 0;
    endScroll();
    beginPinch();
  }
}

// Reads the stored touches instead of the list passed in, since a pinch needs both fingers even
// when one of them moved.
void EXZoomController1::touchesMoved(const eng::TouchList&) {
  if (!node_ || touches_.empty()) return;
  if (touches_.size() == 1) {
    eng::Touch* t = storedTouch(0);
    recordScrollPoint(t);
    moveScroll(node_->convertToNodeSpace(t->getLocation()));
  } else {
    movePinch();
  }
}

void EXZoomController1::touchesEnded(const eng::TouchList& touches) {
  if (!node_) return;
  // The count is taken before the lifted touches are removed, so 1 means the last finger is
  // leaving and a glide may start.
  if (touches_.size() == 1) {
    recordScrollPoint(storedTouch(0));
    endScroll();
    startFling();
  } else if (touches_.size() >= 2) {
    // Where a pinch left the zoom: developer detail for the trace (the browser test reads it).
    eng::logDebug("Zoom: pinch ended at scale %.3f", node_->getScaleX());
    // Goes back from pinch to drag with an empty history, so points from before the pinch cannot
    // feed a later glide.
    beginScroll(node_->convertToNodeSpace(storedTouch(1)->getLocation()));
  }
  for (eng::Touch* t : touches) {
    if (!t) continue;
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [t](const auto& e) { return e.first == t->getID(); });
    // A touch that was never stored holds no reference here and must not be released.
    if (it == touches_.end()) continue;
    it->second->release();
    touches_.erase(it);
  }
}

void EXZoomController1::touchesCancelled(const eng::TouchList& touches) { touchesEnded(touches); }

void EXZoomController1::onExit() {
  for (auto& t : touches_) t.second->release();
  // Emptying the list keeps the destructor from releasing the same touches again.
  touches_.clear();
  endScroll();
  eng::Layer::onExit();
}

// ---- EXZoomControllerScale1 ---------------------------------------------------------------------------------

EXZoomControllerScale1* EXZoomControllerScale1::create(float duration, float scale,
                                                       EXZoomController1* controller,
                                                       const eng::Vec2& point) {
  auto* a = new EXZoomControllerScale1();
  a->initWithDuration(duration);
  a->startX_ = a->startY_ = 1;
  a->endX_ = a->endY_ = scale;
  a->controller_ = controller;
  // The action may outlast other references to the controller, so it holds its own until its
  // destructor.
  if (controller) controller->retain();
  a->point_ = point;
  a->autorelease();
  return a;
}

EXZoomControllerScale1::~EXZoomControllerScale1() {
  if (controller_) controller_->release();
}

void EXZoomControllerScale1::update(float t) {
  // Scaling comes first because centring and clamping use the node's current scale.
  eng::ScaleTo::update(t);
  if (!controller_) return;
  // Each step before the last covers 0.4 of the remaining way: at a fixed scale, 100 units off
  // becomes 60, then 36. The last step centres fully, as far as the bounds allow.
  if (t < 1) controller_->centerOnPoint(point_, 0.4f);
  else controller_->centerOnPoint(point_);
}

EXZoomControllerScale1* EXZoomControllerScale1::clone() const {
  return create(duration_, endX_, controller_, point_);
}
