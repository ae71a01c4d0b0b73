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

}  // namespace eng
