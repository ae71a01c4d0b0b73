// Render textures: draw nodes into an off-screen texture, read it back, save it, show it.
#include "engine/render_texture.h"

#include "engine/gl_view.h"
#include "engine/log.h"
#include "gl_renderer.h"

namespace eng {

// Renders nodes into a texture of its own and shows that texture through a child sprite. Drawing
// goes begin, visitNode, end: begin pushes the texture as the GL renderer's target and end pops
// it, with active_ marking the time between. Without a valid size or a GL context, begin leaves
// active_ false and visitNode only logs. newImage and saveToFile read the pixels back and can be
// called outside begin and end.
RenderTexture* RenderTexture::create(int w, int h) {
  auto* rt = new RenderTexture();
  rt->init();
  rt->w_ = w > 0 ? w : 0;
  rt->h_ = h > 0 ? h : 0;
  if (w <= 0 || h <= 0) log("RenderTexture: bad size %d x %d", w, h);
  if (Texture2D* t = rt->w_ && rt->h_ ? Texture2D::createEmpty(rt->w_, rt->h_) : nullptr) {
    t->retain();
    rt->texture_ = t;
    Sprite* s = Sprite::createWithTexture(t);
    s->setFlipY(true);               // GL rows start at the bottom
    rt->sprite_ = s;
    s->retain();
    rt->addChild(s);
  } else {
    rt->sprite_ = Sprite::create();
    rt->sprite_->retain();
    rt->addChild(rt->sprite_);
  }
  rt->autorelease();
  return rt;
}

RenderTexture::~RenderTexture() {
  // A target that is still open must be popped before its texture is released.
  if (active_) end();
  if (sprite_) sprite_->release();
  if (texture_) texture_->release();
}

// A GL context is needed to draw into the texture; headless runs get the off-screen one.
bool RenderTexture::ensureTarget() {
  if (!texture_) return false;
  if (!GLView::current()) GLView::ensureOffscreen();
  GLRenderer* r = currentGLRenderer();
  if (!r || !gl::hasContext()) {
    static bool told = false;
    if (!told) log("RenderTexture: no GL context; drawing into render textures does nothing");
    told = true;
    return false;
  }
  return true;
}

void RenderTexture::begin() {
  if (active_) return;
  if (!ensureTarget()) return;
  GLRenderer* r = currentGLRenderer();
  r->pushTarget(texture_, float(w_), float(h_));
  active_ = true;
  // Only the first use clears the texture; later begin calls keep what was drawn, so drawings can
  // add up.
  if (!cleared_) {
    r->clearTarget(Color4F(0, 0, 0, 0));
    cleared_ = true;
  }
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  if (active_) currentGLRenderer()->clearTarget(Color4F(r, g, b, a));
}

// Works inside and outside begin and end; outside, it opens and closes the target itself.
void RenderTexture::clear(float r, float g, float b, float a) {
  if (active_) {
    currentGLRenderer()->clearTarget(Color4F(r, g, b, a));
    return;
  }
  beginWithClear(r, g, b, a);
  end();
}

void RenderTexture::end() {
  if (!active_) return;
  active_ = false;
  if (GLRenderer* r = currentGLRenderer()) r->popTarget();
}

void RenderTexture::visitNode(Node* node) {
  if (!node) return;
  if (!active_) {
    log("RenderTexture: visitNode outside begin / end");
    return;
  }
  // The node's ancestors do not count here: drawing starts from the identity transform and full
  // opacity.
  node->visit(*currentGLRenderer(), AffineTransform::identity(), 255);
}

Image* RenderTexture::newImage() const {
  if (!texture_) return nullptr;
  auto* self = const_cast<RenderTexture*>(this);
  if (!self->ensureTarget()) {
    // Nothing could be drawn: an empty (transparent) picture of the right size.
    return Image::create(w_, h_);
  }
  GLRenderer* r = currentGLRenderer();
  r->pushTarget(texture_, float(w_), float(h_));
  // Reading before the first begin gives a transparent picture.
  if (!cleared_) {
    r->clearTarget(Color4F(0, 0, 0, 0));
    self->cleared_ = true;
  }
  Image* img = r->readTarget(w_, h_);
  r->popTarget();
  return img;
}

bool RenderTexture::saveToFile(const std::string& name, bool withAlpha) const {
  if (name.empty()) {
    log("RenderTexture: no file name to save to");
    return false;
  }
  // A bare name goes to the writable folder; a name with a slash is used as given.
  std::string path = name.find('/') == std::string::npos ? FileUtils::get().getWritablePath() + name : name;
  Image* img = newImage();
  if (!img) return false;
  return img->savePNG(path, withAlpha);
}

// Nothing to draw here: the child sprite shows the texture.
void RenderTexture::draw(Renderer&, const AffineTransform&, uint8_t) {}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
  // Between begin and end the texture is the render target, so showing it now would read and write
  // it at once.
  if (active_) return;
  Node::visit(renderer, parentToWorld, parentOpacity);
}

}  // namespace eng
