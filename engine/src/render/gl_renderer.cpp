// The GL ES 2.0 renderer: one shader, vertices streamed from client memory, batches broken only
// by a change of texture or blend function; render targets are framebuffer objects on a texture.
// Recording happens on the game's thread; the GL work runs on the GL thread.
#include "gl_renderer.h"

#include <mutex>
#include <string>

#include "engine/director.h"
#include "engine/log.h"

namespace eng {

namespace {

// Maps design units to clip space with u_proj: execute passes 2/w, 2/h, -1, -1, so on a 768 wide
// target x = 0 lands on -1, 384 on 0 and 768 on 1, with y growing upwards. The attribute names
// must match the ones initGL binds to slots 0 to 2.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// Draws without a texture use this same program: they sample the 1 x 1 white texture, which leaves
// the vertex colour unchanged.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

// The limit is a multiple of four, so quads fill a batch exactly; the highest index, 65531, still
// fits a uint16_t.
constexpr size_t kMaxVerts = 65532;            // 16-bit indices per batch
constexpr size_t kHandOverVerts = 1u << 20;    // recorded without a frame end: hand over anyway

// Messages from the GL thread, written to the log by the game's thread.
std::mutex g_logMutex;
std::vector<std::string> g_glLog;
// May be called from either thread; the line waits here until the recording side calls drainGLLog.
void glLog(std::string line) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_glLog.push_back(std::move(line));
}
void drainGLLog() {
  std::vector<std::string> lines;
  {
    // Only the swap happens under the lock, so the GL thread is not held up while the lines are
    // written out.
    std::lock_guard<std::mutex> lock(g_logMutex);
    lines.swap(g_glLog);
  }
  for (const auto& l : lines) log("%s", l.c_str());
}

GLuint compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {0};
    glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
    glLog(std::string("Renderer: shader does not compile: ") + buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Integer c * a / 255, rounded: c = 255, a = 128 gives (32640 + 127) / 255 = 128. With a = 255 the
// colour comes back unchanged, with a = 0 it becomes 0.
uint8_t premul(uint8_t c, uint8_t a) { return uint8_t((c * a + 127) / 255); }

}  // namespace

GLRenderer::GLRenderer(gl::Thread* thread)
    : thread_(thread), rec_(std::make_unique<Frame>()), flight_(std::make_unique<Frame>()) {
  rec_->verts.reserve(8192);
  rec_->indices.reserve(12288);
}

GLRenderer::~GLRenderer() {
  // The posted job holds this object and a bare pointer to the flight frame, so it has to finish
  // before either goes away.
  if (inFlight_ && thread_) thread_->waitIdle();
  releaseRefs(*rec_);
  releaseRefs(*flight_);
  drainGLLog();
}

bool GLRenderer::initGL() {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) return false;
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Slots take effect at link time, so they are bound before glLinkProgram. execute sets its
  // vertex pointers by these same numbers.
  glBindAttribLocation(p, 0, "a_pos");
  glBindAttribLocation(p, 1, "a_uv");
  glBindAttribLocation(p, 2, "a_color");
  glLinkProgram(p);
  // GL only marks an attached shader for deletion; it lives on until the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glLog("Renderer: shader program does not link");
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  uProj_ = glGetUniformLocation(p, "u_proj");
  uTex_ = glGetUniformLocation(p, "u_tex");
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // These arrays are enabled once, and execute relies on them staying enabled.
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  return true;
}

void GLRenderer::releaseGLObjects() {
  if (program_) glDeleteProgram(program_);
  if (white_) glDeleteTextures(1, &white_);
  // With program_ at zero, execute returns at once, so a frame that arrives later makes no GL
  // calls.
  program_ = white_ = 0;
  for (auto& t : stack_) if (t.ownsFbo) glDeleteFramebuffers(1, &t.fbo);
  if (current_.ownsFbo) glDeleteFramebuffers(1, &current_.fbo);
  stack_.clear();
  current_ = Target();
}

// ---- recording -------------------------------------------------------------------------------

void GLRenderer::keep(Texture2D* t) {
  if (!t) return;
  // The command stores a bare pointer, so this reference keeps the texture alive if the game lets
  // go of it before the frame has run.
  t->retain();
  rec_->refs.push_back(t);
}

// Call this only once the frame's commands have run, or while they can no longer run. Both the
// retain and the release happen on the recording side.
void GLRenderer::releaseRefs(Frame& f) {
  for (Texture2D* t : f.refs) t->release();
  f.refs.clear();
}

// The open batch is whatever lies past batchV_ and batchI_. After two quads in a fresh frame that
// is 8 vertices and 12 indices, so the command gets istart 0 and icount 12, and the next batch
// starts at 8 and 12. With no new indices no command is added, so calling it twice in a row does
// no harm.
void GLRenderer::closeBatch() {
  Frame& f = *rec_;
  if (f.indices.size() > batchI_) {
    Cmd c;
    c.op = Op::Draw;
    c.texture = batchTexture_;
    c.blend = batchBlend_;
    c.vstart = uint32_t(batchV_);
    c.istart = uint32_t(batchI_);
    c.icount = uint32_t(f.indices.size() - batchI_);
    // The filter choice is copied while recording, so a later change on the game's thread does not
    // affect this batch.
    c.aliased = batchTexture_ && batchTexture_->isAliased();
    keep(batchTexture_);
    f.cmds.push_back(c);
    ++stats_.drawCalls;
  }
  batchV_ = f.verts.size();
  batchI_ = f.indices.size();
}

// Closing the batch first keeps the order: quads drawn before a clear or a target change must also
// run before it.
void GLRenderer::record(const Cmd& c) {
  closeBatch();
  rec_->cmds.push_back(c);
}

// Makes room for addVerts more vertices of this texture and blend. The batch fields change only
// after the old batch is closed, because closeBatch writes the old values into its command.
bool GLRenderer::prepare(Texture2D* texture, const BlendFunc& blend, size_t addVerts) {
  Frame& f = *rec_;
  const bool open = f.indices.size() > batchI_;
  // The limit itself is allowed: 65528 vertices plus a quad make 65532 and stay in the batch,
  // while one more quad starts a new one.
  if (open && (texture != batchTexture_ || blend != batchBlend_ || f.verts.size() - batchV_ + addVerts > kMaxVerts))
    closeBatch();
  // This can swap rec_ in the middle of a frame. Target state lives on the GL side and carries
  // over, so the split doesn't disturb pushed targets.
  if (thread_ && f.verts.size() > kHandOverVerts) submit(nullptr, false);
  batchTexture_ = texture;
  batchBlend_ = blend;
  batchPremultiplied_ = !texture || texture->hasPremultipliedAlpha();
  return true;
}

void GLRenderer::pushVertices(const Vertex* v, size_t n) {
  std::vector<Vertex>& out = rec_->verts;
  for (size_t i = 0; i < n; ++i) {
    Vertex c = v[i];
    // Opaque vertices are skipped because multiplying by 255/255 changes nothing.
    if (batchPremultiplied_ && c.a != 255) {
      c.r = premul(c.r, c.a);
      c.g = premul(c.g, c.a);
      c.b = premul(c.b, c.a);
    }
    out.push_back(c);
  }
}

void GLRenderer::drawQuad(Texture2D* texture, const BlendFunc& blend, const Vertex quad[4]) {
  prepare(texture, blend, 4);
  // Taken after prepare, which may have handed the previous frame over and put another in rec_.
  Frame& f = *rec_;
  // Indices count from the start of the batch, not of the frame, since execute moves the vertex
  // pointers to vstart. The third quad of a batch has base 8 and indices 8, 9, 10, 10, 9, 11.
  const uint16_t base = uint16_t(f.verts.size() - batchV_);
  pushVertices(quad, 4);
  const uint16_t idx[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                           uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)};
  f.indices.insert(f.indices.end(), idx, idx + 6);
  ++stats_.quads;
}

void GLRenderer::drawTriangles(Texture2D* texture, const BlendFunc& blend, const Vertex* v,
                               const uint16_t* indices, int indexCount) {
  if (!v || !indices || indexCount <= 0) return;
  int maxIndex = 0;
  // No vertex count is passed in, so the highest index decides it. Vertices 0 to maxIndex are all
  // copied, used or not, and v must hold that many.
  for (int i = 0; i < indexCount; ++i) maxIndex = std::max(maxIndex, int(indices[i]));
  const size_t nv = size_t(maxIndex) + 1;
  if (nv > kMaxVerts) {
    log("Renderer: %zu vertices in one mesh is too many", nv);
    return;
  }
  prepare(texture, blend, nv);
  Frame& f = *rec_;
  const size_t base = f.verts.size() - batchV_;
  pushVertices(v, nv);
  for (int i = 0; i < indexCount; ++i) f.indices.push_back(uint16_t(base + indices[i]));
  stats_.triangles += unsigned(indexCount / 3);
}

// With a GL thread this does nothing and the commands wait for submit. Inline, it runs them at
// once and empties the frame.
void GLRenderer::kick() {
  if (thread_) return;
  closeBatch();
  execute(*rec_);
  releaseRefs(*rec_);
  rec_->clear();
  // The vertex lists are empty again, so the batch starts must return to zero with them; old
  // offsets would point past the end.
  batchV_ = batchI_ = 0;
  drainGLLog();
}

void GLRenderer::flush() {
  closeBatch();
  kick();
}

void GLRenderer::beginFrame(const Color4F& clear) {
  // A batch still open from before belongs to the earlier statistics, so it is closed before they
  // are reset.
  closeBatch();
  resetStats();
  Size design = Director::get().getWinSize();
  Cmd s;
  s.op = Op::Screen;
  s.w = frameW_;
  s.h = frameH_;
  s.dw = design.width > 0 ? design.width : float(frameW_);
  s.dh = design.height > 0 ? design.height : float(frameH_);
  s.x = screenX_;
  s.y = screenY_;
  s.sw = surfaceW_;
  s.sh = surfaceH_;
  // Screen comes before Clear because it drops leftover targets and binds the frame that Clear
  // then fills.
  record(s);
  Cmd c;
  c.op = Op::Clear;
  c.color = clear;
  record(c);
  // Matches execute, which empties its target stack on Screen.
  depth_ = 0;
  kick();
}

void GLRenderer::endFrame() { flush(); }

void GLRenderer::pushTarget(Texture2D* target, float designW, float designH) {
  if (!target) log("Renderer: render target without a texture");
  Cmd c;
  c.op = Op::Push;
  c.texture = target;
  c.w = target ? target->getPixelsWide() : 0;
  c.h = target ? target->getPixelsHigh() : 0;
  c.dw = designW;
  c.dh = designH;
  // A null target is recorded too, so the matching popTarget still finds an entry to remove.
  record(c);
  keep(target);
  ++depth_;
  kick();
}

void GLRenderer::popTarget() {
  // depth_ mirrors the GL side's stack, so an unmatched pop is caught here without asking the
  // other thread.
  if (depth_ == 0) {
    log("Renderer: popTarget without pushTarget");
    return;
  }
  --depth_;
  Cmd c;
  c.op = Op::Pop;
  record(c);
  kick();
}

void GLRenderer::clearTarget(const Color4F& color) {
  Cmd c;
  c.op = Op::Clear;
  c.color = color;
  record(c);
  kick();
}

Image* GLRenderer::readTarget(int w, int h) { return read(w, h, false); }

Image* GLRenderer::readScreen(int w, int h) { return read(w, h, true); }

Image* GLRenderer::read(int w, int h, bool screen) {
  Image* img = Image::create(w, h);
  if (!img) return nullptr;
  Cmd c;
  c.op = Op::Read;
  c.w = w;
  c.h = h;
  c.image = img;
  if (screen) c.dw = -1;   // the default framebuffer, whatever target is bound
  record(c);
  // Waiting here means the pixels are filled in before the image is returned, and the command's
  // bare image pointer is used only during this call.
  submit(nullptr, true);
  return img;
}

// Two frames take turns. If frame 1 is still in flight when frame 2 is submitted, the call waits
// for frame 1, releases its textures and clears it, then swaps, so recording goes on in the
// emptied frame. Without a GL thread the commands and `after` run right here.
void GLRenderer::submit(std::function<void()> after, bool wait) {
  closeBatch();
  if (!thread_) {
    kick();
    if (after) after();
    return;
  }
  if (inFlight_) {
    thread_->waitIdle();
    releaseRefs(*flight_);
    flight_->clear();
    inFlight_ = false;
  }
  std::swap(rec_, flight_);
  batchV_ = batchI_ = 0;
  // The job uses the Frame object itself: a later swap exchanges only the owning pointers, and the
  // object is not cleared until waitIdle has returned.
  Frame* f = flight_.get();
  thread_->post([this, f, after = std::move(after)] {
    execute(*f);
    if (after) after();
  });
  inFlight_ = true;
  if (wait) {
    thread_->waitIdle();
    releaseRefs(*flight_);
    flight_->clear();
    inFlight_ = false;
  }
  // Without `wait` the job may still be running, so its messages can turn up at a later drain.
  drainGLLog();
}

// ---- GL thread ---------------------------------------------------------------------------------

void GLRenderer::bindTarget(const Target& t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(t.vx, t.vy, t.vw, t.vh);
  // glClear ignores the viewport, so the scissor is what keeps a clear from painting over the
  // black bars.
  if (t.scissor) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(t.vx, t.vy, t.vw, t.vh);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

void GLRenderer::execute(Frame& f) {
  if (!program_) return;
  for (const Cmd& c : f.cmds) {
    switch (c.op) {
      case Op::Screen:
        // Targets that were pushed but never popped end here, and their framebuffers are deleted
        // with them.
        for (auto& t : stack_) if (t.ownsFbo) glDeleteFramebuffers(1, &t.fbo);
        if (current_.ownsFbo) glDeleteFramebuffers(1, &current_.fbo);
        stack_.clear();
        current_ = Target{0, false, c.w, c.h, c.dw, c.dh};
        if (c.sw > 0 && c.sh > 0 && (c.x != 0 || c.y != 0 || c.sw != c.w || c.sh != c.h)) {
          // The frame inside a larger surface: the bars around it are black.
          glBindFramebuffer(GL_FRAMEBUFFER, 0);
          glDisable(GL_SCISSOR_TEST);
          glViewport(0, 0, c.sw, c.sh);
          glClearColor(0, 0, 0, 1);
          glClear(GL_COLOR_BUFFER_BIT);
          // For example, a 810 x 1080 frame centred in a 1920 x 1080 surface has its corner at
          // 555, 0, leaving bars of 555 pixels on both sides.
          current_.vx = c.x;
          current_.vy = c.y;
          current_.scissor = true;
        }
        // Kept apart from current_ so that a screen read finds the frame's corner even while a
        // render target is bound.
        screen_ = current_;
        bindTarget(current_);
        break;
      case Op::Clear:
        glClearColor(c.color.r, c.color.g, c.color.b, c.color.a);
        glClear(GL_COLOR_BUFFER_BIT);
        break;
      case Op::Push: {
        stack_.push_back(current_);
        Target t = current_;
        GLuint tex = c.texture ? c.texture->glName() : 0;
        if (tex) {
          t = Target{0, true, c.w, c.h, c.dw, c.dh};
          glGenFramebuffers(1, &t.fbo);
          glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
          glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
          if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            glLog("Renderer: render target " + std::to_string(c.w) + " x " + std::to_string(c.h) + " is not usable");
        } else {
          // The copied framebuffer still belongs to an entry further down or is the default one,
          // so Pop must not delete it here.
          t.ownsFbo = false;   // keeps the stack balanced; draws go where they went before
        }
        current_ = t;
        bindTarget(current_);
        break;
      }
      case Op::Pop:
        if (stack_.empty()) break;
        // Only the framebuffer goes; the attached texture and its contents stay.
        if (current_.ownsFbo) glDeleteFramebuffers(1, &current_.fbo);
        current_ = stack_.back();
        stack_.pop_back();
        bindTarget(current_);
        break;
      case Op::Draw: {
        glUseProgram(program_);
        // A missing design size becomes 1, which avoids a division by zero.
        const float w = current_.dw > 0 ? current_.dw : 1, h = current_.dh > 0 ? current_.dh : 1;
        glUniform4f(uProj_, 2.0f / w, 2.0f / h, -1.0f, -1.0f);
        glUniform1i(uTex_, 0);
        glActiveTexture(GL_TEXTURE0);
        GLuint tex = c.texture ? c.texture->glName() : white_;
        glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
        if (c.texture) {
          // Filters belong to the texture object, so they are set again for each batch that uses
          // one.
          const GLint filter = c.aliased ? GL_NEAREST : GL_LINEAR;
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        }
        glEnable(GL_BLEND);
        glBlendFunc(c.blend.src, c.blend.dst);
        // Client-side arrays: the driver streams them through its own upload ring, which costs
        // less than re-specifying a buffer object every batch.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        const char* base = reinterpret_cast<const char*>(f.verts.data() + c.vstart);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
        // GL_TRUE scales the colour bytes from 0..255 to 0..1.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, r));
        glDrawElements(GL_TRIANGLES, GLsizei(c.icount), GL_UNSIGNED_SHORT, f.indices.data() + c.istart);
        break;
      }
      case Op::Read: {
        const bool screen = c.dw < 0;
        if (screen) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const int w = c.w, h = c.h;
        std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Starting at the frame's corner leaves the bars out of the picture.
        glReadPixels(screen ? screen_.vx : 0, screen ? screen_.vy : 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        if (screen) glBindFramebuffer(GL_FRAMEBUFFER, current_.fbo);
        auto& px = c.image->pixels();
        const size_t row = size_t(w) * 4;
        for (int y = 0; y < h; ++y) {
          const uint8_t* src = raw.data() + size_t(h - 1 - y) * row;   // GL rows start at the bottom
          uint8_t* dst = px.data() + size_t(y) * row;
          for (size_t x = 0; x < row; x += 4) {
            unsigned a = src[x + 3];
            if (a == 255) {
              dst[x] = src[x]; dst[x + 1] = src[x + 1]; dst[x + 2] = src[x + 2];
            } else if (a == 0) {
              dst[x] = dst[x + 1] = dst[x + 2] = 0;
            } else {
              // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) /
              // 128 = 128. The clamp covers colours larger than their alpha, which would pass 255.
              for (int k = 0; k < 3; ++k)
                dst[x + size_t(k)] = uint8_t(std::min(255u, (src[x + size_t(k)] * 255u + a / 2) / a));
            }
            dst[x + 3] = uint8_t(a);
          }
        }
        break;
      }
    }
  }
}

}  // namespace eng
