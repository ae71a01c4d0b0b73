// Renderer: the one GL ES 2.0 drawing path. Nodes submit textured quads and triangles in visit
// order; consecutive submissions with the same texture and blend state are batched into one
// draw call. Also the render-target stack used by render textures and screenshots.
#pragma once

#include <cstdint>

#include "engine/base.h"

namespace eng {

class Texture2D;

struct Vertex {
  float x, y;          // world (design) space
  float u, v;
  uint8_t r, g, b, a;  // premultiplied by the renderer when the texture is
};

struct RenderStats {
  unsigned drawCalls = 0;
  unsigned quads = 0;
  unsigned triangles = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // texture may be null (solid colour). Quad corners: bottom left, bottom right, top left, top right.
  virtual void drawQuad(Texture2D* texture, const BlendFunc& blend, const Vertex quad[4]) = 0;
  virtual void drawTriangles(Texture2D* texture, const BlendFunc& blend, const Vertex* v,
                             const uint16_t* indices, int indexCount) = 0;
  virtual void flush() = 0;
  // Frame: clear to the colour, draw, present is the window's job.
  virtual void beginFrame(const Color4F& clear) = 0;
  virtual void endFrame() = 0;
  // Render targets (nested). The viewport maps the design rectangle (0,0)-(w,h) onto the target.
  virtual void pushTarget(Texture2D* target, float designW, float designH) = 0;
  virtual void popTarget() = 0;
  virtual RenderStats stats() const = 0;
  virtual void resetStats() = 0;
};

// Draws nothing: for runs that visit the tree without a GL context (tests, benchmarks). Override
// drawQuad / drawTriangles to look at what arrives.
class NoDrawRenderer : public Renderer {
 public:
  void drawQuad(Texture2D*, const BlendFunc&, const Vertex[4]) override {}
  void drawTriangles(Texture2D*, const BlendFunc&, const Vertex*, const uint16_t*, int) override {}
  void flush() override {}
  void beginFrame(const Color4F&) override {}
  void endFrame() override {}
  void pushTarget(Texture2D*, float, float) override {}
  void popTarget() override {}
  RenderStats stats() const override { return {}; }
  void resetStats() override {}
};

}  // namespace eng
