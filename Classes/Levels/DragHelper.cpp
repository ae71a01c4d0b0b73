// Drag-and-drop helpers shared by the levels.
#include "Levels/DragHelper.h"

#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/node.h"

using namespace eng;

Vec2 DragPositionIn(const Node* space, const Node* node) {
  if (!space || !node) return Vec2();
  const Node* parent = node->getParent();
  // A node's position is in its parent's coordinates, so the parent does the conversion; without a
  // parent the position is taken as a world point.
  const Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
  return space->convertToNodeSpace(world);
}

bool DragHitsNode(const Node* space, const Vec2& pointInSpace, const Node* node) {
  if (!space || !node) return false;
  const Vec2 c = DragPositionIn(space, node);
  const Size s = node->getContentSize();
  // The position is taken as the middle whatever the anchor point is. A 100 x 40 node at (200,
  // 300) is hit from x 150 to 250 and y 280 to 320.
  return Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height).containsPoint(pointInSpace);
}

void DragFollow(Node* node, const Node* space, const Vec2& pointInSpace, const Vec2& offset) {
  if (!node || !space) return;
  const Vec2 world = space->convertToWorldSpace(pointInSpace + offset);
  const Node* parent = node->getParent();
  node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
}

void DragReturnHome(Node* node, const Vec2& home, int restZ) {
  if (!node) return;
  MoveToPositionEffect(node, home, 0);
  // The z-order change follows the fade in the sequence, so the node stays at its held height for
  // the whole second.
  node->runAction(Sequence::create({FadeTo::create(1.0f, 255), ZorderChange::create(unsigned(restZ))}));
}

void DragHold::pick(Node* node, int id, int heldZ) { pick(node, id, heldZ, DragHoldOptions{}); }

void DragHold::pick(Node* node, int id, int heldZ, const DragHoldOptions& options) {
  if (!node) return;
  node_ = node;
  id_ = id;
  home_ = node->getPosition();
  options_ = options;
  // 254 looks like 255 but compares unequal, so opacity can serve as a flag.
  if (options.reservedMark) node->setOpacity(254);
  if (options.raise) node->setZOrder(heldZ);
}

void DragHold::drop() {
  node_ = nullptr;
  id_ = -1;
}

void DragHold::returnHome(int restZ) {
  // drop() clears node_, so the node is copied first; the hold is free for another pick() while
  // this node still travels.
  Node* n = node_;
  const Vec2 home = home_;
  const DragHoldOptions o = options_;
  drop();
  if (!n) return;
  // Must run before the homeward actions start, or it would stop those too.
  if (o.stopActions) n->stopAllActions();
  if (o.fadeBack) {
    if (o.restZOnReturn) {
      DragReturnHome(n, home, restZ);
    } else {
      n->runAction(FadeTo::create(1.0f, 255));
      MoveToPositionEffect(n, home, 0);
    }
    return;
  }
  n->runAction(Sequence::create({MoveTo::create(o.returnTime, home), ZorderChange::create(unsigned(restZ))}));
}
