// The GL ES 2.0 renderer: one shader, vertices streamed from client memory, batches broken only by a change
// of texture or blend function; render targets are framebuffer objects on a texture.
#include "gl_renderer.h"

#include "engine/director.h"
#include "engine/log.h"

namespace eng {

namespace {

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

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

GLuint compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {0};
    glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
    log("Renderer: shader does not compile: %s", buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

constexpr size_t kMaxVerts = 65532;   // 16-bit indices

}  // namespace

GLRenderer::GLRenderer() {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) return;
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glBindAttribLocation(p, 0, "a_pos");
  glBindAttribLocation(p, 1, "a_uv");
  glBindAttribLocation(p, 2, "a_color");
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    log("Renderer: shader program does not link");
    glDeleteProgram(p);
    return;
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
  verts_.reserve(8192);
  indices_.reserve(12288);
}

GLRenderer::~GLRenderer() {
  if (!gl::hasContext()) return;
  if (program_) glDeleteProgram(program_);
  if (white_) glDeleteTextures(1, &white_);
  for (auto& t : targets_) if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (current_.fbo) glDeleteFramebuffers(1, &current_.fbo);
}

bool GLRenderer::prepare(Texture2D* texture, const BlendFunc& blend, size_t addVerts) {
  if (!program_) return false;
  if (!verts_.empty() && (texture != batchTexture_ || blend != batchBlend_ ||
                          verts_.size() + addVerts > kMaxVerts))
    flush();
  batchTexture_ = texture;
  batchBlend_ = blend;
  batchPremultiplied_ = !texture || texture->hasPremultipliedAlpha();
  return true;
}

void GLRenderer::drawQuad(Texture2D* texture, const BlendFunc& blend, const Vertex quad[4]) {
  if (!prepare(texture, blend, 4)) return;
  const uint16_t base = uint16_t(verts_.size());
  for (int i = 0; i < 4; ++i) {
    Vertex v = quad[i];
    if (batchPremultiplied_ && v.a != 255) {
      v.r = uint8_t((v.r * v.a + 127) / 255);
      v.g = uint8_t((v.g * v.a + 127) / 255);
      v.b = uint8_t((v.b * v.a + 127) / 255);
    }
    verts_.push_back(v);
  }
  const uint16_t idx[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                           uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)};
  indices_.insert(indices_.end(), idx, idx + 6);
  ++stats_.quads;
}

void GLRenderer::drawTriangles(Texture2D* texture, const BlendFunc& blend, const Vertex* v,
                               const uint16_t* indices, int indexCount) {
  if (!v || !indices || indexCount <= 0) return;
  int maxIndex = 0;
  for (int i = 0; i < indexCount; ++i) maxIndex = std::max(maxIndex, int(indices[i]));
  const size_t nv = size_t(maxIndex) + 1;
  if (nv > kMaxVerts) {
    log("Renderer: %zu vertices in one mesh is too many", nv);
    return;
  }
  if (!prepare(texture, blend, nv)) return;
  const size_t base = verts_.size();
  for (size_t i = 0; i < nv; ++i) {
    Vertex c = v[i];
    if (batchPremultiplied_ && c.a != 255) {
      c.r = uint8_t((c.r * c.a + 127) / 255);
      c.g = uint8_t((c.g * c.a + 127) / 255);
      c.b = uint8_t((c.b * c.a + 127) / 255);
    }
    verts_.push_back(c);
  }
  for (int i = 0; i < indexCount; ++i) indices_.push_back(uint16_t(base + indices[i]));
  stats_.triangles += unsigned(indexCount / 3);
}

void GLRenderer::flush() {
  if (verts_.empty() || !program_) {
    verts_.clear();
    indices_.clear();
    return;
  }
  glUseProgram(program_);
  const float w = current_.designW > 0 ? current_.designW : 1, h = current_.designH > 0 ? current_.designH : 1;
  glUniform4f(uProj_, 2.0f / w, 2.0f / h, -1.0f, -1.0f);
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  GLuint tex = batchTexture_ ? batchTexture_->glName() : white_;
  glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
  glEnable(GL_BLEND);
  glBlendFunc(batchBlend_.src, batchBlend_.dst);
  // Client-side arrays: the driver streams them through its own upload ring, which costs less
  // than re-specifying a buffer object every batch.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  const char* base = reinterpret_cast<const char*>(verts_.data());
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, r));
  glDrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_SHORT, indices_.data());
  ++stats_.drawCalls;
  verts_.clear();
  indices_.clear();
}

void GLRenderer::bind(const Target& t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, t.vw, t.vh);
}

void GLRenderer::beginFrame(const Color4F& clear) {
  flush();
  resetStats();
  Size design = Director::get().getWinSize();
  current_ = Target();
  current_.vw = frameW_;
  current_.vh = frameH_;
  current_.designW = design.width > 0 ? design.width : float(frameW_);
  current_.designH = design.height > 0 ? design.height : float(frameH_);
  bind(current_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::endFrame() { flush(); }

void GLRenderer::pushTarget(Texture2D* target, float designW, float designH) {
  flush();
  targets_.push_back(current_);
  Target t;
  t.texture = target;
  t.designW = designW;
  t.designH = designH;
  GLuint tex = target ? target->glName() : 0;
  if (tex) {
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log("Renderer: render target %d x %d is not usable", target->getPixelsWide(), target->getPixelsHigh());
    }
    t.vw = target->getPixelsWide();
    t.vh = target->getPixelsHigh();
  } else {
    log("Renderer: render target without a texture");
    t.fbo = current_.fbo;   // keeps the stack balanced; draws go where they went before
    t.vw = current_.vw;
    t.vh = current_.vh;
    t.texture = nullptr;
  }
  current_ = t;
  bind(current_);
}

void GLRenderer::popTarget() {
  flush();
  if (targets_.empty()) {
    log("Renderer: popTarget without pushTarget");
    return;
  }
  if (current_.texture && current_.fbo) glDeleteFramebuffers(1, &current_.fbo);
  current_ = targets_.back();
  targets_.pop_back();
  bind(current_);
}

void GLRenderer::clearTarget(const Color4F& c) {
  flush();
  glClearColor(c.r, c.g, c.b, c.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

Image* GLRenderer::readTarget(int w, int h) {
  flush();
  Image* img = Image::create(w, h);
  if (!img) return nullptr;
  std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  auto& px = img->pixels();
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
        for (int c = 0; c < 3; ++c) dst[x + size_t(c)] = uint8_t(std::min(255u, (src[x + size_t(c)] * 255u + a / 2) / a));
      }
      dst[x + 3] = uint8_t(a);
    }
  }
  return img;
}

}  // namespace eng
