// Private to the render module: the GL ES 2.0 renderer behind eng::Renderer. Drawing is recorded
// as a list of commands (batches, clears, render targets, read-backs) that runs on the GL
// thread: at once when the caller is that thread, or handed over a frame at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/renderer.h"
#include "engine/texture.h"
#include "gl_internal.h"

namespace eng {

class GLRenderer : public Renderer {
 public:
  // thread: the GL thread that runs the commands, or null to run them on the caller's thread.
  explicit GLRenderer(gl::Thread* thread);
  ~GLRenderer() override;
  bool initGL();                // on the GL thread, with the context current
  void releaseGLObjects();      // on the GL thread, before the context goes
  void setFrameSize(int w, int h) { frameW_ = w; frameH_ = h; }
  // Where the frame sits in a larger window surface (full screen): its bottom left corner in
  // the surface and the surface's size; the rest of the surface is drawn black. A frame that
  // fills its surface passes 0, 0 and its own size (or 0 x 0).
  void setScreenArea(int x, int y, int surfaceW, int surfaceH) {
    screenX_ = x; screenY_ = y; surfaceW_ = surfaceW; surfaceH_ = surfaceH;
  }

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
  // Reads the current target (w x h from its bottom left), right way up, alpha un-premultiplied.
  Image* readTarget(int w, int h);
  // Reads the window / default framebuffer.
  Image* readScreen(int w, int h);
  // Hands what was recorded to the GL thread, then runs `after` there (the swap); waits for the
  // GL thread to finish when asked. At most one frame is in flight.
  void submit(std::function<void()> after, bool wait);

 private:
  enum class Op : uint8_t { Draw, Clear, Screen, Push, Pop, Read };
  struct Cmd {
    Op op;
    Texture2D* texture = nullptr;
    BlendFunc blend;
    uint32_t vstart = 0, istart = 0, icount = 0;
    int w = 0, h = 0;                 // viewport / read size in pixels
    int x = 0, y = 0, sw = 0, sh = 0; // screen: the frame's corner in the surface, surface size
    float dw = 0, dh = 0;             // design size shown on it
    Color4F color;
    Image* image = nullptr;           // read-back destination
    bool aliased = false;             // nearest sampling for this batch's texture
  };
  struct Frame {
    std::vector<Cmd> cmds;
    std::vector<Vertex> verts;
    std::vector<uint16_t> indices;
    std::vector<Texture2D*> refs;     // retained by the recording thread until the frame ran
    std::vector<Image*> images;
    void clear() { cmds.clear(); verts.clear(); indices.clear(); }
  };
  struct Target {
    GLuint fbo = 0;
    bool ownsFbo = false;
    int vw = 0, vh = 0;
    float dw = 0, dh = 0;
    int vx = 0, vy = 0;               // viewport corner (the screen's frame in a larger surface)
    bool scissor = false;             // draws and clears stay inside the viewport
  };

  bool prepare(Texture2D* texture, const BlendFunc& blend, size_t addVerts);
  void closeBatch();
  void keep(Texture2D* t);
  void record(const Cmd& c);
  void pushVertices(const Vertex* v, size_t n);   // into the open batch, premultiplied when it is
  Image* read(int w, int h, bool screen);    // readTarget / readScreen
  void kick();                               // runs now when there is no GL thread
  void releaseRefs(Frame& f);
  void execute(Frame& f);                    // GL thread
  void bindTarget(const Target& t);

  gl::Thread* thread_;
  int frameW_ = 0, frameH_ = 0;
  int screenX_ = 0, screenY_ = 0, surfaceW_ = 0, surfaceH_ = 0;
  std::unique_ptr<Frame> rec_, flight_;      // recording / handed to the GL thread
  bool inFlight_ = false;
  size_t batchV_ = 0, batchI_ = 0;           // start of the open batch in rec_
  Texture2D* batchTexture_ = nullptr;
  BlendFunc batchBlend_;
  bool batchPremultiplied_ = true;
  int depth_ = 0;                            // pushed render targets (recording side)
  RenderStats stats_;

  // GL thread state.
  GLuint program_ = 0, white_ = 0;
  GLint uProj_ = -1, uTex_ = -1;
  std::vector<Target> stack_;
  Target current_, screen_;
};

// The renderer of the current view, or null.
GLRenderer* currentGLRenderer();
void destroyCurrentView();

}  // namespace eng
