// Where a touch takes a small thing: its box, grown about its middle to a finger's size, so a
// child's fingertip that lands on or just beside a small picture still takes it.
#pragma once

#include <algorithm>
#include <cmath>

#include "App/Globals.h"
#include "engine/base.h"
#include "engine/node.h"

// The smallest side a touch box has, in design units.
inline constexpr float kFingerSide = 90;

// The node's box in world points, grown about its centre to at least `side` design units each
// way (a bigger box stays as it is).
inline eng::Rect TouchWorldBox(const eng::Node* n, float side = kFingerSide) {
  if (!n) return eng::Rect();
  const eng::Rect b = n->getWorldBoundingBox();
  const float w = std::max(b.size.width, side * POSX), h = std::max(b.size.height, side * POSY);
  return eng::Rect(b.midX() - w / 2, b.midY() - h / 2, w, h);
}

// The same box in the node's parent's space, where its bounding box and the touches its parent
// tests are.
inline eng::Rect TouchBox(const eng::Node* n, float side = kFingerSide) {
  const eng::Node* p = n ? n->getParent() : nullptr;
  if (!p) return n ? n->getBoundingBox() : eng::Rect();
  const eng::Rect w = TouchWorldBox(n, side);
  const eng::Vec2 a = p->convertToNodeSpace(w.origin), b = p->convertToNodeSpace(eng::Vec2(w.maxX(), w.maxY()));
  return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}
