// Draw nodes: thick segments with round caps, dots and convex polygons as coloured triangles.
#include "engine/draw_node.h"

#include <cmath>

#include "engine/renderer.h"

namespace eng {

namespace {
// Collects coloured triangles in the node's own space and hands them to the renderer in one call.
// The shape methods append to the shared verts_ and indices_, each index counted from where its
// shape starts, and draw moves a copy into world space. Shapes pile up until clear, and later ones
// come later in the triangle list.
constexpr int kCapSteps = 8;      // triangles per half circle
constexpr float kPi = 3.14159265358979f;
// Stays under 65535, the highest value a uint16_t index can hold. A segment, dot or fill that
// doesn't fit is left out whole.
constexpr size_t kMaxBatchVerts = 60000;

Vertex colourVertex(Vec2 p, const Color4F& c) {
  auto b = [](float f) { return uint8_t(std::lround(std::fmin(1.f, std::fmax(0.f, f)) * 255)); };
  return Vertex{p.x, p.y, 0, 0, b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

DrawNode* DrawNode::create() {
  auto* d = new DrawNode();
  d->init();
  d->autorelease();
  return d;
}

// Each shape is a fan around its first vertex's neighbours; indices are kept per node.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
  ++segments_;
  if (radius <= 0) return;
  Vec2 d = to - from;
  float len = d.length();
  // A segment of zero length has no direction; any fixed one will do, as the two caps then close
  // into a full circle.
  Vec2 dir = len > 0 ? d / len : Vec2(1, 0);
  Vec2 n(-dir.y * radius, dir.x * radius);
  // Outline: the side from->to, the cap around `to`, the other side back, the cap around `from`.
  std::vector<Vec2> outline;
  // From (0,0) to (10,0) with radius 2, n is (0,2) and a0 is 90 degrees. The first cap runs
  // (10,2), (12,0), (10,-2), the second (0,-2), (-2,0), (0,2). Joining the caps gives the straight
  // sides.
  float a0 = std::atan2(n.y, n.x);
  for (int i = 0; i <= kCapSteps; ++i) {
    float a = a0 - kPi * float(i) / kCapSteps;
    outline.push_back(to + Vec2(std::cos(a) * radius, std::sin(a) * radius));
  }
  for (int i = 0; i <= kCapSteps; ++i) {
    float a = a0 + kPi - kPi * float(i) / kCapSteps;
    outline.push_back(from + Vec2(std::cos(a) * radius, std::sin(a) * radius));
  }
  Vec2 centre = (from + to) * 0.5f;
  if (verts_.size() + outline.size() + 1 > kMaxBatchVerts) return;
  const uint16_t base = uint16_t(verts_.size());
  verts_.push_back(colourVertex(centre, color));
  for (const Vec2& p : outline) verts_.push_back(colourVertex(p, color));
  const uint16_t n_ = uint16_t(outline.size());
  for (uint16_t i = 0; i < n_; ++i) {
    indices_.push_back(base);
    indices_.push_back(uint16_t(base + 1 + i));
    indices_.push_back(uint16_t(base + 1 + (i + 1) % n_));
  }
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
  if (radius <= 0) return;
  const int steps = 2 * kCapSteps;
  if (verts_.size() + size_t(steps) + 1 > kMaxBatchVerts) return;
  const uint16_t base = uint16_t(verts_.size());
  verts_.push_back(colourVertex(pos, color));
  for (int i = 0; i < steps; ++i) {
    float a = 2 * kPi * float(i) / float(steps);
    verts_.push_back(colourVertex(pos + Vec2(std::cos(a) * radius, std::sin(a) * radius), color));
  }
  for (int i = 0; i < steps; ++i) {
    indices_.push_back(base);
    indices_.push_back(uint16_t(base + 1 + i));
    indices_.push_back(uint16_t(base + 1 + (i + 1) % steps));
  }
}

void DrawNode::drawPolygon(const std::vector<Vec2>& pts, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
  if (pts.size() < 3) return;
  if (fill.a > 0 && verts_.size() + pts.size() <= kMaxBatchVerts) {
    const uint16_t base = uint16_t(verts_.size());
    for (const Vec2& p : pts) verts_.push_back(colourVertex(p, fill));
    // Five points give (0,1,2), (0,2,3) and (0,3,4); this fan relies on the polygon being convex.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
      indices_.push_back(base);
      indices_.push_back(uint16_t(base + i));
      indices_.push_back(uint16_t(base + i + 1));
    }
  }
  if (borderWidth > 0 && border.a > 0) {
    size_t keep = segments_;
    // borderWidth serves as the segment radius, so the border reaches that far to either side of
    // each edge.
    for (size_t i = 0; i < pts.size(); ++i) drawSegment(pts[i], pts[(i + 1) % pts.size()], borderWidth, border);
    segments_ = keep;   // a polygon's border is not counted as segments
  }
}

void DrawNode::clear() {
  verts_.clear();
  indices_.clear();
  segments_ = 0;
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& m, uint8_t opacity) {
  if (indices_.empty()) return;
  // Works on a copy, so verts_ stays in node space for the next draw with another transform.
  std::vector<Vertex> world(verts_);
  for (Vertex& v : world) {
    Vec2 p = m.apply(Vec2(v.x, v.y));
    v.x = p.x;
    v.y = p.y;
    // Adding 127 rounds to the nearest: alpha 200 at opacity 200 gives 40127 / 255 = 157, where
    // 40000 / 255 would be cut to 156.
    if (opacity != 255) v.a = uint8_t((v.a * opacity + 127) / 255);
  }
  renderer.drawTriangles(nullptr, blend_, world.data(), indices_.data(), int(indices_.size()));
}

}  // namespace eng
