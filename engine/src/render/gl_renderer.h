// Private to the render module: the GL ES 2.0 renderer behind eng::Renderer, and reading pixels
// back from the bound framebuffer.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/renderer.h"
#include "engine/texture.h"
#include "gl_internal.h"

namespace eng {

class GLRenderer : public Renderer {
 public:
  GLRenderer();                 // needs a current GL context
  ~GLRenderer() override;
  bool ok() const { return program_ != 0; }
  void setFrameSize(int w, int h) { frameW_ = w; frameH_ = h; }

  void drawQuad(Texture2D* texture, const BlendFunc& blend, const Vertex quad[4]) override;
  void drawTriangles(Texture2D* texture, const BlendFunc& blend, const Vertex* v,
                     const uint16_t* indices, int indexCount) override;
  void flush() override;
  void beginFrame(const Color4F& clear) override;
  void endFrame() override;
  void pushTarget(Texture2D* target, float designW, float designH) override;
  void popTarget() override;
  RenderStats stats() const override { return stats_; }
  void resetStats() override { stats_ = RenderStats(); }

  // Clears the current target (render textures).
  void clearTarget(const Color4F& c);
  // Reads a rectangle of the current target, right way up, alpha un-premultiplied.
  Image* readTarget(int w, int h);

 private:
  struct Target {
    GLuint fbo = 0;
    int vw = 0, vh = 0;          // viewport in pixels
    float designW = 0, designH = 0;
    Texture2D* texture = nullptr;
  };
  void bind(const Target& t);
  bool prepare(Texture2D* texture, const BlendFunc& blend, size_t addVerts);

  GLuint program_ = 0, white_ = 0;
  GLint uProj_ = -1, uTex_ = -1;
  int frameW_ = 0, frameH_ = 0;
  std::vector<Vertex> verts_;
  std::vector<uint16_t> indices_;
  Texture2D* batchTexture_ = nullptr;
  BlendFunc batchBlend_;
  bool batchPremultiplied_ = true;
  std::vector<Target> targets_;   // pushed render targets; the screen is below them
  Target current_;
  RenderStats stats_;
};

// The renderer of the current view, or null.
GLRenderer* currentGLRenderer();
void destroyCurrentView();

}  // namespace eng
