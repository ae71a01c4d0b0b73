// Scene-graph node: transform, children ordered by z-order then arrival, tags, visibility,
// opacity and tint, the node's actions and scheduled callbacks (which run only while the node is
// in the running scene and die with it).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base.h"

namespace eng {

class Action;
class Renderer;
class Scene;

// The small integer box the game hangs on nodes as their "user object".
class Integer : public Ref {
 public:
  static Integer* create(int v);
  int getValue() const { return value_; }
  void setValue(int v) { value_ = v; }
 private:
  int value_ = 0;
};

using ScheduleCallback = std::function<void(float dt)>;

class Node : public Ref {
 public:
  static Node* create();
  // What a static create() does: new T, init(), autorelease. Null (and the object released) when
  // init() fails.
  template <class T>
  static T* createWithInit() {
    T* p = new T();
    if (!p->init()) {
      p->release();
      return nullptr;
    }
    p->autorelease();
    return p;
  }
  Node();
  ~Node() override;

  // Name of the game or engine class, for dumps and the scene trace (demangled dynamic type,
  // namespace dropped: "Sprite", "StoryView").
  std::string getClassName() const;

  // --- tree ---------------------------------------------------------------------------------
  void addChild(Node* child);                       // z-order 0 (or the child's own), tag kept
  void addChild(Node* child, int zOrder);
  void addChild(Node* child, int zOrder, int tag);
  void removeFromParent();                          // with cleanup
  void removeFromParentAndCleanup(bool cleanup);
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren();                         // with cleanup
  Node* getChildByTag(int tag) const;               // first child with that tag, or null
  // Children sorted for drawing and touch: by local z-order, then order of arrival.
  const std::vector<Node*>& getChildren() const;
  size_t getChildrenCount() const;
  Node* getParent() const { return parent_; }
  void reorderChild(Node* child, int zOrder);       // counts as a new arrival among equal z
  bool isAncestorOf(const Node* n) const;
  Scene* getScene() const;                          // the scene at the root, or null

  int getTag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  int getZOrder() const { return zOrder_; }
  void setZOrder(int z);                            // reorders among siblings
  const std::string& getName() const { return name_; }
  void setName(const std::string& n) { name_ = n; }

  // --- geometry -------------------------------------------------------------------------------
  virtual void setPosition(const Vec2& p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

  // Anchor in [0,1] of the content size: the pivot of scale and rotation and, unless
  // ignoreAnchorPointForPosition is set, the point that `position` places. Plain nodes default
  // to (0, 0); layers and scenes to (0.5, 0.5) with the anchor ignored for placement (their
  // position is their lower-left corner, they scale about their centre); sprites, labels and
  // menu items default to (0.5, 0.5).
  virtual void setAnchorPoint(const Vec2& a);
  const Vec2& getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const;
  void ignoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  virtual void setContentSize(const Size& s);
  const Size& getContentSize() const { return contentSize_; }

  virtual void setScale(float s);                   // both axes
  void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
  virtual void setScaleX(float s);
  virtual void setScaleY(float s);
  float getScale() const;                           // x scale (logs if x != y)
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Degrees, positive = clockwise on screen.
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // Local transform: node space -> parent space.
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;  // up to the root
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& world) const;
  Vec2 convertToWorldSpace(const Vec2& local) const;
  Vec2 convertToNodeSpaceAR(const Vec2& world) const;  // relative to the anchor point
  Vec2 convertToWorldSpaceAR(const Vec2& local) const;
  // Axis-aligned box of the transformed content rectangle, in the parent's space. Virtual so
  // that nodes whose drawing does not start at their origin (skeletons) can give their own.
  virtual Rect getBoundingBox() const;
  virtual Rect getWorldBoundingBox() const;

  // --- appearance -------------------------------------------------------------------------------
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t o);
  uint8_t getOpacity() const { return opacity_; }
  // Opacity multiplied down the tree (parents with cascadeOpacity pass theirs on).
  uint8_t getDisplayedOpacity() const;
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  virtual void setColor(const Color3B& c) { color_ = c; }
  const Color3B& getColor() const { return color_; }

  void setUserObject(Ref* obj);                     // retained
  Ref* getUserObject() const { return userObject_; }
  void setUserData(void* p) { userData_ = p; }
  void* getUserData() const { return userData_; }

  // --- life in the running scene ----------------------------------------------------------------
  bool isRunning() const { return running_; }
  virtual void onEnter();                       // children too; resumes actions and schedules
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();                        // children too; pauses actions and schedules
  virtual void cleanup();                       // stops actions and unschedules, children too

  // --- actions -------------------------------------------------------------------------------------
  Action* runAction(Action* action);            // retained by the action manager; returns it
  void stopAllActions();                        // each action's stop() runs (sounds stop)
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  // Actions running on this node that have not finished (the game's "is it busy" test).
  unsigned getNumberOfRunningActions() const;

  // --- scheduled callbacks ------------------------------------------------------------------------
  // `key` names the callback for unschedule / isScheduled (a second schedule with the same key
  // replaces the interval of the first). interval 0 = every frame; repeat = extra runs after the
  // first (kRepeatForever = no limit); delay = time before the first run.
  void schedule(const std::string& key, ScheduleCallback cb, float interval = 0,
                unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(const std::string& key, ScheduleCallback cb, float delay);
  void unschedule(const std::string& key);
  void unscheduleAllSelectors();                // every callback of this node, update included
  bool isScheduled(const std::string& key) const;
  // Per-frame update(): calls the virtual update(dt) every frame, before other callbacks.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) { (void)dt; }
  void pauseSchedulerAndActions();
  void resumeSchedulerAndActions();

  // --- drawing -----------------------------------------------------------------------------------------
  // visit() draws children with z < 0, then this node's draw(), then the other children.
  virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity);
  virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity);

  // Arrival counter used to order siblings with equal z-order.
  uint64_t getOrderOfArrival() const { return arrival_; }

 protected:
  virtual bool init() { return true; }
  void sortChildrenIfNeeded() const;

  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;
  mutable bool childrenDirty_ = false;
  int tag_ = -1;
  int zOrder_ = 0;
  uint64_t arrival_ = 0;
  std::string name_;
  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool ignoreAnchor_ = false;
  bool visible_ = true;
  bool running_ = false;
  bool cascadeOpacity_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  Ref* userObject_ = nullptr;
  void* userData_ = nullptr;
};

}  // namespace eng
