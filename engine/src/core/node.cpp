// Scene-graph nodes: the tree, transforms, appearance, and the node's share of the scheduler and
// the action manager.
#include "engine/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace eng {

namespace {
// Builds the scene tree: a parent retains its children, keeps them in draw order and passes enter,
// exit, cleanup and drawing down to them. Order is z first, then a number from this global
// counter, and sorting waits until the order is needed. Actions and timers live in the action
// manager and the scheduler under the node as target; they run while the node is in a running
// scene, pause when it leaves and go with cleanup or the destructor. Transforms and opacity are
// computed from the parent chain on request and handed down while drawing.
uint64_t g_arrival = 0;

// Arrival numbers are unique, so two siblings never tie and std::sort, which isn't stable, still
// gives a fixed order.
bool drawsBefore(const Node* a, const Node* b) {
  if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
  return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Children are kept retained while a loop over a copy of the list runs their callbacks, so a
// callback that removes a sibling cannot leave us holding a freed pointer.
struct ChildSnapshot {
  // A child removed by a callback is still in this copy, so the loops check parent_ before calling
  // it.
  std::vector<Node*> nodes;
  explicit ChildSnapshot(const std::vector<Node*>& src) : nodes(src) {
    for (Node* n : nodes) n->retain();
  }
  ~ChildSnapshot() {
    for (Node* n : nodes) n->release();
  }
};
}  // namespace

Integer* Integer::create(int v) {
  auto* i = new Integer();
  i->value_ = v;
  i->autorelease();
  return i;
}

Node* Node::create() { return createWithInit<Node>(); }

Node::Node() { arrival_ = ++g_arrival; }

Node::~Node() {
  // Actions and timers belong to the node: they go with it.
  ActionManager::get().removeAllActionsFromTarget(this);
  Scheduler::get().unscheduleAllForTarget(this);
  for (Node* c : children_) {
    // The child may outlive this node through other references and must not keep a pointer to it.
    c->parent_ = nullptr;
    c->release();
  }
  children_.clear();
  if (userObject_) userObject_->release();
}

std::string Node::getClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* dem = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && dem) ? dem : mangled;
  // __cxa_demangle allocates with malloc; freeing null is harmless when it failed.
  std::free(dem);
  // Drop namespaces (but not inside template arguments).
  size_t cut = std::string::npos;
  // Counts open angle brackets, so eng::A<eng::B> is cut after the first :: and gives A<eng::B>.
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    char ch = name[i];
    if (ch == '<') ++depth;
    else if (ch == '>') --depth;
    else if (depth == 0 && ch == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 1;
  }
  if (cut != std::string::npos) name = name.substr(cut + 1);
  return name;
}

// ---- tree ------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
  if (!child) {
    log("Assert failed: addChild with a null child");
    return;
  }
  // Keeps the z order and tag the child already has.
  addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int zOrder) {
  if (!child) {
    log("Assert failed: addChild with a null child");
    return;
  }
  addChild(child, zOrder, child->tag_);
}

void Node::addChild(Node* child, int zOrder, int tag) {
  if (!child) {
    log("Assert failed: addChild with a null child");
    return;
  }
  // A node has one parent at a time; it must be removed from the old one before it is added
  // elsewhere.
  if (child->parent_) {
    log("Assert failed: child already added (%s); it can't be added again", child->getClassName().c_str());
    return;
  }
  // A cycle would make the loops that climb parent_ run forever.
  if (child == this || child->isAncestorOf(this)) {
    log("Assert failed: a node can't be added below itself");
    return;
  }
  child->retain();
  child->parent_ = this;
  child->tag_ = tag;
  child->zOrder_ = zOrder;
  // A new number places the child after siblings of equal z, even when it was created earlier.
  child->arrival_ = ++g_arrival;
  // Appending keeps a sorted list sorted unless the child belongs before the last one: after z 0,
  // 0, 5 another 5 is fine, a 3 marks the list dirty.
  if (!children_.empty() && !childrenDirty_ && drawsBefore(child, children_.back())) childrenDirty_ = true;
  children_.push_back(child);
  // A parent already in a running scene won't get another onEnter to pass on, so the child gets
  // both calls now.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Keep it alive until it is fully detached: its exit callbacks may drop other references.
  child->retain();
  // The exit calls come while parent_ is still set, so the child's code can reach its parent and
  // scene.
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup the actions and timers stay, paused by onExit, and resume if the node is added
  // again.
  if (cleanup) child->cleanup();
  // The exit callbacks may have changed the list; find the child again.
  it = std::find(children_.begin(), children_.end(), child);
  // If a callback already removed the child, the parent's reference is gone and must not be
  // released twice.
  if (it != children_.end()) {
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();   // the parent's reference
  }
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* c = getChildByTag(tag);
  if (c) removeChild(c, cleanup);
}

void Node::removeAllChildren() {
  std::vector<Node*> old;
  // The children are moved out first, so the loop isn't disturbed by changes to children_. A
  // callback that calls removeChild on one of them finds nothing in the list, so each reference is
  // released just once.
  old.swap(children_);
  childrenDirty_ = false;
  for (Node* c : old) {
    if (c->running_) {
      c->onExitTransitionDidStart();
      c->onExit();
    }
    c->cleanup();
    c->parent_ = nullptr;
    c->release();
  }
}

// Looks at direct children only. With duplicate tags the first in draw order is returned, which is
// why the list is sorted first.
Node* Node::getChildByTag(int tag) const {
  sortChildrenIfNeeded();
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

// Returns the live list, not a copy: adding, removing or reordering children while looping over it
// can invalidate the loop.
const std::vector<Node*>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

size_t Node::getChildrenCount() const { return children_.size(); }

// Several changes in a row cost one sort, at the next use that needs the order.
void Node::sortChildrenIfNeeded() const {
  if (!childrenDirty_) return;
  std::sort(children_.begin(), children_.end(), drawsBefore);
  childrenDirty_ = false;
}

void Node::reorderChild(Node* child, int zOrder) {
  if (!child || child->parent_ != this) return;
  child->zOrder_ = zOrder;
  // Even with an unchanged z the child moves behind its equals in the list and is drawn on top of
  // them.
  child->arrival_ = ++g_arrival;
  childrenDirty_ = true;
}

// A node isn't its own ancestor, so addChild tests child == this separately.
bool Node::isAncestorOf(const Node* n) const {
  for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

Scene* Node::getScene() const {
  const Node* root = this;
  while (root->parent_) root = root->parent_;
  // Null when the topmost node isn't a Scene, as in a tree not yet attached to one.
  return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setZOrder(int z) {
  // The parent must learn of the change to mark its list for sorting.
  if (parent_) parent_->reorderChild(this, z);
  else zOrder_ = z;
}

// ---- geometry ----------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& a) { anchor_ = a; }
Vec2 Node::getAnchorPointInPoints() const {
  return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}
void Node::ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
void Node::setContentSize(const Size& s) { contentSize_ = s; }
void Node::setScale(float s) {
  setScaleX(s);
  setScaleY(s);
}
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
float Node::getScale() const {
  if (scaleX_ != scaleY_) log("Node::getScale: x and y scales differ (%g, %g); x returned", scaleX_, scaleY_);
  return scaleX_;
}
void Node::setRotation(float degrees) { rotation_ = degrees; }

AffineTransform Node::getNodeToParentTransform() const {
  AffineTransform t;
  float c = 1, s = 0;
  if (rotation_ != 0) {
    float r = rotation_ * 3.14159265358979323846f / 180.0f;
    c = std::cos(r);
    s = std::sin(r);
  }
  // Clockwise on screen (y up): x' = x cos + y sin, y' = -x sin + y cos.
  t.a = c * scaleX_;
  t.b = -s * scaleX_;
  t.c = s * scaleY_;
  t.d = c * scaleY_;
  Vec2 ap = getAnchorPointInPoints();
  float px = position_.x, py = position_.y;
  // Shifts the target by the anchor offset so position_ means the bottom-left corner when unscaled
  // and unrotated: size 100x50, anchor 0.5 and position (10, 20) give (60, 45) here, then a
  // translation of (10, 20).
  if (ignoreAnchor_) {
    px += ap.x;
    py += ap.y;
  }
  // Chosen so the anchor point lands on (px, py). With width 100, anchor 0.5, scale 2 and px 10,
  // tx is 10 - 100 = -90, and local x 50 maps to 100 - 90 = 10.
  t.tx = px - (t.a * ap.x + t.c * ap.y);
  t.ty = py - (t.b * ap.x + t.d * ap.y);
  return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Starts with the node's own transform and applies each parent after it, up to the root.
  for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
  // The AR pair measures from the anchor point instead of the bottom-left corner.
  return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
  return convertToWorldSpace(local + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
  // Covers the node's own content size; children that reach beyond it aren't counted.
  return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
  return getNodeToWorldTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- appearance --------------------------------------------------------------------------------

void Node::setOpacity(uint8_t o) { opacity_ = o; }

uint8_t Node::getDisplayedOpacity() const {
  unsigned o = opacity_;
  for (const Node* p = parent_; p; p = p->parent_) {
    // The first parent that doesn't cascade ends the walk, and opacities above it no longer count.
    if (!p->cascadeOpacity_) break;
    // Whole-number arithmetic rounds down: 128 under a parent of 128 gives 16384 / 255 = 64.
    o = o * p->opacity_ / 255;
  }
  return static_cast<uint8_t>(o);
}

void Node::setUserObject(Ref* obj) {
  // Retain first, so setting the object already held can't free it.
  if (obj) obj->retain();
  if (userObject_) userObject_->release();
  userObject_ = obj;
}

// ---- life in the running scene -------------------------------------------------------------------

void Node::onEnter() {
  // Children enter first, so the subtree is already running when this node's timers and actions
  // resume.
  sortChildrenIfNeeded();
  {
    ChildSnapshot snap(children_);
    for (Node* c : snap.nodes)
      if (c->parent_ == this && !c->running_) c->onEnter();
  }
  running_ = true;
  resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
  sortChildrenIfNeeded();
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes)
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  sortChildrenIfNeeded();
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes)
    if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
  // The reverse of onEnter: this node stops first, then its children leave.
  pauseSchedulerAndActions();
  running_ = false;
  sortChildrenIfNeeded();
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes)
    if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
  // Drops actions and timers for the whole subtree but leaves the tree and the running flags
  // alone.
  ActionManager::get().removeAllActionsFromTarget(this);
  Scheduler::get().unscheduleAllForTarget(this);
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes)
    if (c->parent_ == this) c->cleanup();
}

// ---- actions -------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) {
    log("Assert failed: runAction with a null action");
    return nullptr;
  }
  // The last argument starts the action paused on a node that isn't running; onEnter resumes it.
  ActionManager::get().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { ActionManager::get().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) {
  // An action started on another node is left alone.
  if (action && action->getOriginalTarget() == this) ActionManager::get().removeAction(action);
}
void Node::stopActionByTag(int tag) { ActionManager::get().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return ActionManager::get().getActionByTag(tag, this); }
unsigned Node::getNumberOfRunningActions() const {
  return ActionManager::get().numberOfRunningActionsInTarget(this);
}

// ---- scheduled callbacks ---------------------------------------------------------------------------

void Node::schedule(const std::string& key, ScheduleCallback cb, float interval, unsigned repeat, float delay) {
  // Starts paused under the same rule as runAction.
  Scheduler::get().schedule(this, key, std::move(cb), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& key, ScheduleCallback cb, float delay) {
  Scheduler::get().schedule(this, key, std::move(cb), 0, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) { Scheduler::get().unschedule(this, key); }
void Node::unscheduleAllSelectors() { Scheduler::get().unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return Scheduler::get().isScheduled(this, key); }
void Node::scheduleUpdate() { Scheduler::get().scheduleUpdate(this, 0, !running_); }
void Node::unscheduleUpdate() { Scheduler::get().unscheduleUpdate(this); }

void Node::pauseSchedulerAndActions() {
  Scheduler::get().pauseTarget(this);
  ActionManager::get().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
  Scheduler::get().resumeTarget(this);
  ActionManager::get().resumeTarget(this);
}

// ---- drawing ------------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
  // Hides the children too, as the walk stops here.
  if (!visible_) return;
  AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
  uint8_t shown = static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255);
  // Without cascading the children start again from full opacity, matching the break in
  // getDisplayedOpacity.
  uint8_t passOn = cascadeOpacity_ ? shown : 255;
  sortChildrenIfNeeded();
  size_t i = 0, n = children_.size();
  // Children with negative z are drawn before the node and so lie behind it. The list is sorted,
  // so the loop can stop at the first other child.
  for (; i < n && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, world, passOn);
  draw(renderer, world, shown);
  // Continues from the same index; the size is read afresh, so a list that shrinks meanwhile isn't
  // read past its end.
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, passOn);
}

// A plain node draws nothing itself and only groups its children; subclasses override this.
void Node::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) {
  (void)renderer;
  (void)nodeToWorld;
  (void)opacity;
}

}  // namespace eng
