// Dragging a tool or part to a target: take hold of it (remembering where it came from), keep it
// under the finger with an offset, test the drop, and send it home when it misses.
#pragma once

#include "engine/base.h"

namespace eng {
class Node;
}

// The node's position taken into `space`'s coordinates, whatever the node's parent is (a zero
// point for a missing node).
eng::Vec2 DragPositionIn(const eng::Node* space, const eng::Node* node);

// Point-in-node test used by the drag-and-drop levels: the node's content rectangle (its scale and
// rotation ignored) centred on the node's position, both taken into `space`'s coordinates.
bool DragHitsNode(const eng::Node* space, const eng::Vec2& pointInSpace, const eng::Node* node);

// Puts the node at the point (given in `space`'s coordinates) plus the offset, whatever the
// node's parent is.
void DragFollow(eng::Node* node, const eng::Node* space, const eng::Vec2& pointInSpace,
                const eng::Vec2& offset = eng::Vec2(0, 0));

// A missed drop: the node eases back home in 1 s, fades back to full opacity in 1 s and then
// takes the resting z-order.
void DragReturnHome(eng::Node* node, const eng::Vec2& home, int restZ);

// How a hold marks its node and how a missed drop goes home; every field has the classic default.
struct DragHoldOptions {
  bool reservedMark = true;     // opacity 254 while held (the level's "reserved" mark)
  float returnTime = 1.0f;      // seconds home after a miss
  bool fadeBack = true;         // ease back (1 s) and fade to full opacity; false: a plain move
  bool stopActions = false;     // stop the node's actions before it goes home
  bool restZOnReturn = true;    // take the resting z-order once home; false: keep the held one
  bool raise = true;            // take heldZ at pick-up; false: the z-order is left alone
};

// One held item at a time. The node is not owned (it belongs to its parent); a scene that can
// remove the node while it is held calls drop() first.
class DragHold {
 public:
  // Takes hold: remembers the position, marks the node as in use (opacity 254, the level's
  // "reserved" mark) and raises it to heldZ.
  void pick(eng::Node* node, int id, int heldZ);
  void pick(eng::Node* node, int id, int heldZ, const DragHoldOptions& options);
  const DragHoldOptions& options() const { return options_; }
  bool isHolding() const { return node_ != nullptr; }
  eng::Node* node() const { return node_; }
  int id() const { return id_; }
  const eng::Vec2& home() const { return home_; }
  // Lets go without moving it (a successful drop; the caller animates the node).
  void drop();
  // Lets go and sends the node home (DragReturnHome; with fadeBack off a plain move of
  // returnTime, then the resting z-order).
  void returnHome(int restZ);

 private:
  eng::Node* node_ = nullptr;
  int id_ = -1;
  eng::Vec2 home_;
  DragHoldOptions options_;
};
