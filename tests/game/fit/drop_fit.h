// Do drop areas and touch targets match what is drawn? Shared machinery of the fit tests: each
// level and popup lists its drops (where a drop counts, and the picture the child aims at) and
// its tappable things, and the checks below measure them in the built scene, in world points.
//
// A drop area is probed rather than read: the row says, for a point where the held thing's test
// point could be, whether a drop there counts, and the check samples the canvas. So the rule
// the game really uses is measured, whatever shape it has.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Levels/LevelScene.h"
#include "Levels/ToolPanel.h"
#include "engine/base.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "spine/skeleton.h"
#include "spine/skeleton_animation.h"
#include "spine/skeleton_data.h"

namespace gametest {

// ---- what is drawn ------------------------------------------------------------------------------

// The box of a sprite's picture where it is not see-through (alpha 64 and more), in the sprite's
// own content space (origin bottom left). An empty rect when the sprite shows nothing.
inline eng::Rect OpaqueBoxInContent(const eng::Sprite* s) {
  const eng::Texture2D* tex = s ? s->getTexture() : nullptr;
  const eng::Image* img = tex ? tex->getImage() : nullptr;
  if (!img || img->width() <= 0) return eng::Rect();
  const eng::Rect r = s->getTextureRect();
  const int x0 = std::max(0, int(r.origin.x)), y0 = std::max(0, int(r.origin.y));
  const int x1 = std::min(img->width(), int(r.origin.x + r.size.width));
  const int y1 = std::min(img->height(), int(r.origin.y + r.size.height));
  int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (img->pixel(x, y).a >= 64) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  if (maxX < minX) return eng::Rect();
  // Picture rows run top to bottom, content space bottom to top.
  float left = float(minX - x0), right = float(maxX + 1 - x0);
  float bottom = r.size.height - float(maxY + 1 - y0), top = r.size.height - float(minY - y0);
  if (s->isFlipX()) std::tie(left, right) = std::make_pair(r.size.width - right, r.size.width - left);
  if (s->isFlipY()) std::tie(bottom, top) = std::make_pair(r.size.height - top, r.size.height - bottom);
  return eng::Rect(left, bottom, right - left, top - bottom);
}

// Where a node is drawn on the screen: a sprite its opaque pixels, anything else (a skeleton, a
// label) its world bounding box.
inline eng::Rect DrawnRect(const eng::Node* n) {
  if (!n) return eng::Rect();
  if (const auto* s = dynamic_cast<const eng::Sprite*>(n)) {
    const eng::Rect box = OpaqueBoxInContent(s);
    if (box.size.width <= 0) return eng::Rect();
    return s->getNodeToWorldTransform().apply(box);
  }
  return n->getWorldBoundingBox();
}

// Where a skeleton slot's picture is drawn, in world points; an empty rect without one.
inline eng::Rect SlotDrawn(spine::SkeletonAnimation* skeleton, const char* slotName) {
  spine::Slot* slot = skeleton ? skeleton->findSlot(slotName) : nullptr;
  auto* region = slot ? dynamic_cast<spine::RegionAttachment*>(slot->getAttachment()) : nullptr;
  if (!region) return eng::Rect();
  float v[8];
  region->computeWorldVertices(slot->getBone(), v);
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (int k = 0; k < 4; ++k) {
    const eng::Vec2 p = skeleton->convertToWorldSpace(eng::Vec2(v[2 * k], v[2 * k + 1]));
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

// The same picture drawn with the node's position moved to `worldAt` (where a part ends up).
inline eng::Rect DrawnRectAt(const eng::Node* n, eng::Vec2 worldAt) {
  eng::Rect r = DrawnRect(n);
  const eng::Node* p = n ? n->getParent() : nullptr;
  const eng::Vec2 now = p ? p->convertToWorldSpace(n->getPosition()) : (n ? n->getPosition() : eng::Vec2());
  r.origin = r.origin + (worldAt - now);
  return r;
}

// A rectangle of `space`'s node space in world points.
inline eng::Rect WorldRect(const eng::Node* space, const eng::Rect& r) {
  return space ? space->getNodeToWorldTransform().apply(r) : r;
}

// ---- the rows -----------------------------------------------------------------------------------

// One drop: `counts` answers, for a world point where the held thing's test point might be,
// whether a drop there counts; `drawn` is what the child aims at (world rects). Most of the area
// where a drop counts must lie on the drawing: the point itself, or, when `held` is given (the
// held thing's drawn box relative to its test point), that box overlapping the drawing by at
// least `minOverlap` points both ways, as a part that joins another one looks joined.
struct DropCase {
  std::string what;
  std::function<bool(eng::Vec2)> counts;
  std::vector<eng::Rect> drawn;
  eng::Rect held;
  float minShare = 0.5f;
  float minOverlap = 10;
};

// One thing the child taps or picks up: the box where a touch takes it (world points); both
// sides must be at least `minSide` design points.
struct TapCase {
  std::string what;
  eng::Rect hit;
  float minSide = 90;
};

// The share of the canvas points (every `step` points, a margin around the screen included)
// where the drop counts that lie on the drawing; -1 when it counts nowhere.
inline bool LooksOnTheDrawing(const DropCase& c, eng::Vec2 p) {
  const bool box = c.held.size.width > 0 && c.held.size.height > 0;
  const eng::Rect h(p.x + c.held.origin.x, p.y + c.held.origin.y, c.held.size.width, c.held.size.height);
  for (const eng::Rect& d : c.drawn) {
    if (!box) {
      if (d.containsPoint(p)) return true;
      continue;
    }
    const float w = std::min(h.maxX(), d.maxX()) - std::max(h.minX(), d.minX());
    const float t = std::min(h.maxY(), d.maxY()) - std::max(h.minY(), d.minY());
    if (w >= c.minOverlap && t >= c.minOverlap) return true;
  }
  return false;
}

inline float DrawnShareOfDropArea(const DropCase& c, float step = 4) {
  long counted = 0, onDrawing = 0;
  for (float y = -200; y <= 1224; y += step)
    for (float x = -200; x <= 968; x += step) {
      const eng::Vec2 p(x, y);
      if (!c.counts(p)) continue;
      ++counted;
      if (LooksOnTheDrawing(c, p)) ++onDrawing;
    }
  return counted ? float(onDrawing) / float(counted) : -1.0f;
}

// The drawn box of a node relative to its position, for DropCase::held.
inline eng::Rect HeldBox(const eng::Node* n) {
  const eng::Rect r = DrawnRect(n);
  const eng::Node* p = n ? n->getParent() : nullptr;
  const eng::Vec2 at = p ? p->convertToWorldSpace(n->getPosition()) : (n ? n->getPosition() : eng::Vec2());
  return eng::Rect(r.origin.x - at.x, r.origin.y - at.y, r.size.width, r.size.height);
}

inline std::string DescribeRects(const DropCase& c) {
  auto put = [](const eng::Rect& r) {
    return "(" + std::to_string(int(r.minX())) + ".." + std::to_string(int(r.maxX())) + ", " + std::to_string(int(r.minY())) +
           ".." + std::to_string(int(r.maxY())) + ")";
  };
  std::string s = "; drawn";
  for (const eng::Rect& d : c.drawn) s += " " + put(d);
  if (c.held.size.width > 0) s += "; held box " + put(c.held) + " around the test point";
  return s;
}

inline void ExpectDropsFit(const std::vector<DropCase>& cases) {
  for (const DropCase& c : cases) {
    const float share = DrawnShareOfDropArea(c);
    EXPECT_GE(share, 0.0f) << c.what << ": the drop counts nowhere";
    EXPECT_GE(share, c.minShare) << c.what << ": only " << int(share * 100) << " % of the drop area lies on the drawing"
                                 << DescribeRects(c);
  }
}

inline void ExpectTapsBigEnough(const std::vector<TapCase>& cases) {
  for (const TapCase& c : cases) {
    EXPECT_GE(c.hit.size.width + 0.5f, c.minSide) << c.what << ": " << c.hit.size.width << " x " << c.hit.size.height << " to touch";
    EXPECT_GE(c.hit.size.height + 0.5f, c.minSide) << c.what << ": " << c.hit.size.width << " x " << c.hit.size.height << " to touch";
  }
}

// ---- helpers for the common kinds of rule -----------------------------------------------------------

// A tool of the level's tool panel: its drop area as the panel tests it (the tool's test point,
// in the level's node space), against the drawn target.
inline DropCase ToolDropCase(const LevelScene* level, int i, std::string what, std::vector<eng::Rect> drawn,
                             float minShare = 0.5f) {
  const eng::Rect area = WorldRect(level, level->tools().dropArea(i));
  DropCase c;
  c.what = std::move(what);
  c.counts = [area](eng::Vec2 p) { return area.size.width > 0 && area.containsPoint(p); };
  c.drawn = std::move(drawn);
  c.minShare = minShare;
  return c;
}

// The box a touch takes a node by when the game tests its content rectangle centred on its
// position (scale and rotation ignored; DragHitsNode), in world points.
inline eng::Rect ContentHitBox(const eng::Node* space, const eng::Node* n) {
  const eng::Node* p = n->getParent();
  const eng::Vec2 c = space->convertToNodeSpace(p ? p->convertToWorldSpace(n->getPosition()) : n->getPosition());
  const eng::Size s = n->getContentSize();
  return WorldRect(space, eng::Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height));
}

// A tool of the panel is taken by its bounding box.
inline TapCase ToolTapCase(const LevelScene* level, int i, std::string what) {
  return TapCase{std::move(what), level->tools().tool(i)->getWorldBoundingBox()};
}

}  // namespace gametest
