// Sprites: textured rectangles with tint, opacity, flips and blend function; frame animations.
#include "engine/sprite.h"

#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace eng {

// Draws a rectangle of a texture as a tinted quad, and keeps the frame lists for animations. A
// change of texture passes through initWithTexture, which swaps the reference, records the file
// name and sets the rectangle, and with it the content size. draw then maps that rectangle onto
// the content size. Sprites and animation frames hold their own references to textures and release
// them when destroyed.
Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
  if (texture_) texture_->release();
}

Sprite* Sprite::create() {
  auto* s = new Sprite();
  s->init();
  s->autorelease();
  return s;
}

// A file that cannot be loaded gives a sprite without a picture, not null.
Sprite* Sprite::create(const std::string& fileName) {
  Sprite* s = create();
  Texture2D* t = TextureCache::get().addImage(fileName);
  if (t) {
    s->initWithTexture(t, Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())));
    // Must come after initWithTexture, which overwrites the name with the texture's key.
    s->fileName_ = fileName;
  }
  return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  Sprite* s = create();
  if (texture) s->setTexture(texture);
  return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
  Sprite* s = create();
  if (texture) s->initWithTexture(texture, rectInPixels);
  return s;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
  // With the same texture, as between frames of one sheet, the reference is kept and only the
  // rectangle changes.
  if (texture != texture_) {
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
  }
  fileName_ = texture ? texture->getKey() : std::string();
  setTextureRect(texture ? rect : Rect());
  return texture != nullptr;
}

void Sprite::setTexture(Texture2D* texture) {
  if (!texture) {
    initWithTexture(nullptr, Rect());
    return;
  }
  initWithTexture(texture, Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

void Sprite::setTexture(const std::string& fileName) {
  Texture2D* t = TextureCache::get().addImage(fileName);
  if (!t) return;   // the cache logged it; the sprite keeps its picture
  setTexture(t);
  fileName_ = fileName;
}

// Also resets the content size, so a size set by hand has to be set again after a change of
// picture.
void Sprite::setTextureRect(const Rect& rectInPixels) {
  rect_ = rectInPixels;
  setContentSize(rect_.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& m, uint8_t opacity) {
  if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
  // The quad takes the content size, not the rectangle's, so setting another content size
  // stretches the picture.
  const float w = contentSize_.width, h = contentSize_.height;
  // Pixels become texture coordinates: x 16 and width 32 in a texture 64 pixels wide give 0.25 to
  // 0.75.
  float u0 = rect_.origin.x / tw, u1 = (rect_.origin.x + rect_.size.width) / tw;
  float vTop = rect_.origin.y / th, vBottom = (rect_.origin.y + rect_.size.height) / th;
  // Swapping coordinates rather than corners mirrors the picture in place.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(vTop, vBottom);
  const Color3B c = color_;
  auto vert = [&](float x, float y, float u, float v) {
    Vec2 p = m.apply(Vec2(x, y));
    return Vertex{p.x, p.y, u, v, c.r, c.g, c.b, opacity};
  };
  // Corners: bottom left, bottom right, top left, top right.
  const Vertex quad[4] = {vert(0, 0, u0, vBottom), vert(w, 0, u1, vBottom), vert(0, h, u0, vTop),
                          vert(w, h, u1, vTop)};
  renderer.drawQuad(texture_, blend_, quad);
}

// ---- animations -------------------------------------------------------------------------------

Animation* Animation::create() {
  auto* a = new Animation();
  a->autorelease();
  return a;
}

Animation* Animation::createWithFiles(const std::vector<std::string>& files, float delayPerUnit) {
  Animation* a = create();
  for (const auto& f : files) a->addSpriteFrameWithFileName(f);
  a->setDelayPerUnit(delayPerUnit);
  return a;
}

Animation::~Animation() {
  for (auto& f : frames_) if (f.texture) f.texture->release();
}

void Animation::addSpriteFrameWithFileName(const std::string& file) {
  Texture2D* t = TextureCache::get().addImage(file);
  if (!t) return;   // logged by the cache; the frame is left out
  addFrame(t, Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())), file);
}

void Animation::addFrame(Texture2D* texture, const Rect& rect, const std::string& name) {
  if (!texture) {
    log("Animation: frame '%s' has no texture", name.c_str());
    return;
  }
  // Each frame takes a reference even when several share one texture, as the destructor releases
  // once per frame.
  texture->retain();
  frames_.push_back(Frame{texture, rect, name});
}

}  // namespace eng
