// Draw nodes: line segments with a radius (round caps), dots and filled polygons in a colour.
#pragma once

#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace eng {

class DrawNode : public Node {
 public:
  static DrawNode* create();
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
  void drawDot(const Vec2& pos, float radius, const Color4F& color);
  void drawPolygon(const std::vector<Vec2>& verts, const Color4F& fill, float borderWidth,
                   const Color4F& border);
  void clear();
  size_t segmentCount() const { return segments_; }
  void setBlendFunc(const BlendFunc& b) { blend_ = b; }
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;
 private:
  std::vector<Vertex> verts_;        // triangles in node space
  std::vector<uint16_t> indices_;
  size_t segments_ = 0;
  BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace eng
