// Progress timers (a sprite shown in part: bar or radial) and the actions that drive them.
#include "engine/progress_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer.h"
#include "engine/texture.h"

namespace eng {

// Shows part of a sprite's picture, as a bar or a radial sweep, and animates how much is shown.
// The timer holds the sprite without adding it as a child: draw reads the sprite's texture,
// rectangle, flips, tint and blend and builds its own vertices from them. ProgressTo and
// ProgressFromTo drive it through setPercentage, which limits the value to 0 to 100, and they
// leave a target that is not a ProgressTimer alone. A timer made without a sprite draws nothing.
ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* p = new ProgressTimer();
  p->init();
  p->anchor_ = Vec2(0.5f, 0.5f);
  if (sprite) {
    sprite->retain();
    p->sprite_ = sprite;
    p->setContentSize(sprite->getContentSize());
  }
  p->autorelease();
  return p;
}

ProgressTimer::~ProgressTimer() {
  if (sprite_) sprite_->release();
}

void ProgressTimer::setPercentage(float p) { percentage_ = std::clamp(p, 0.0f, 100.0f); }

void ProgressTimer::setOpacity(uint8_t o) {
  Node::setOpacity(o);
  if (sprite_) sprite_->setOpacity(o);
}

// draw takes the tint from the sprite, so the color has to be passed on to have an effect.
void ProgressTimer::setColor(const Color3B& c) {
  Node::setColor(c);
  if (sprite_) sprite_->setColor(c);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& m, uint8_t opacity) {
  if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) return;
  Texture2D* tex = sprite_->getTexture();
  const Rect r = sprite_->getTextureRect();
  const Size cs = sprite_->getContentSize();
  if (cs.width <= 0 || cs.height <= 0) return;
  setContentSize(cs);
  const float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
  const Color3B c = sprite_->getColor();
  const uint8_t a = uint8_t((unsigned(opacity) * sprite_->getOpacity() + 127) / 255);
  // (fx, fy) in [0,1] of the picture, y up -> a vertex with the matching texture coordinate.
  auto vert = [&](float fx, float fy) {
    float tx = sprite_->isFlipX() ? 1 - fx : fx;
    float ty = sprite_->isFlipY() ? 1 - fy : fy;
    float u = (r.origin.x + tx * r.size.width) / tw;
    // Texture rows count from the top while fy counts from the bottom, hence 1 - ty.
    float v = (r.origin.y + (1 - ty) * r.size.height) / th;
    Vec2 p = m.apply(Vec2(fx * cs.width, fy * cs.height));
    return Vertex{p.x, p.y, u, v, c.r, c.g, c.b, a};
  };
  const float alpha = percentage_ / 100.0f;
  const BlendFunc& blend = sprite_->getBlendFunc();
  if (type_ == ProgressType::Bar) {
    // Along each axis that changes, the shown part is `alpha` long, centred on the midpoint and
    // pushed back inside the picture.
    float lo[2], hi[2];
    const float mid[2] = {midpoint_.x, midpoint_.y}, rate[2] = {rate_.x, rate_.y};
    for (int i = 0; i < 2; ++i) {
      // A rate of 0 gives a half of 0.5, the full axis whatever the percentage; a rate of 1 gives
      // half of alpha.
      float half = 0.5f * ((1 - rate[i]) + alpha * rate[i]);
      lo[i] = mid[i] - half;
      hi[i] = mid[i] + half;
      // At alpha 0.25 and rate 1, a midpoint of 0 gives -0.125 to 0.125, which is moved to 0 to
      // 0.25, so the bar grows from that edge. A midpoint of 1 is moved to 0.75 to 1 by the next
      // line.
      if (lo[i] < 0) { hi[i] -= lo[i]; lo[i] = 0; }
      if (hi[i] > 1) { lo[i] -= hi[i] - 1; hi[i] = 1; }
      lo[i] = std::max(0.0f, lo[i]);
    }
    const Vertex quad[4] = {vert(lo[0], lo[1]), vert(hi[0], lo[1]), vert(lo[0], hi[1]), vert(hi[0], hi[1])};
    renderer.drawQuad(tex, blend, quad);
    return;
  }
  // Radial: a fan from the midpoint sweeping clockwise from twelve o'clock (counter-clockwise
  // when reversed), each ray clipped to the picture's edge.
  const int steps = std::max(2, int(std::ceil(alpha * 64)));
  std::vector<Vertex> v;
  std::vector<uint16_t> idx;
  v.push_back(vert(midpoint_.x, midpoint_.y));
  for (int i = 0; i <= steps; ++i) {
    float ang = alpha * 2 * 3.14159265f * float(i) / float(steps);
    float dx = std::sin(ang) * (reverse_ ? -1.0f : 1.0f), dy = std::cos(ang);
    // t ends as the smallest distance along the ray to an edge it heads for. An axis along which
    // the ray hardly moves is left out, to avoid dividing by almost zero.
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - midpoint_.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -midpoint_.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - midpoint_.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -midpoint_.y / dy);
    v.push_back(vert(midpoint_.x + dx * t, midpoint_.y + dy * t));
  }
  for (int i = 1; i <= steps; ++i) {
    // Vertex 0 is the midpoint and the ray ends follow it, so slice i joins 0, i and i + 1.
    idx.push_back(0);
    idx.push_back(uint16_t(i));
    idx.push_back(uint16_t(i + 1));
  }
  renderer.drawTriangles(tex, blend, v.data(), idx.data(), int(idx.size()));
}

// ---- actions --------------------------------------------------------------------------------------

ProgressTo* ProgressTo::create(float d, float percent) {
  auto* a = new ProgressTo();
  a->initWithDuration(d);
  a->to_ = percent;
  a->autorelease();
  return a;
}

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* p = dynamic_cast<ProgressTimer*>(target);
  // Read when the run starts, not in create, so the gauge goes on from the value it has by then.
  from_ = p ? p->getPercentage() : 0;
  if (from_ >= 100) from_ = 0;   // a full gauge filled again (in a repeat) starts over
}

void ProgressTo::update(float t) {
  if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::clone() const { return ProgressTo::create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float d, float from, float to) {
  auto* a = new ProgressFromTo();
  a->initWithDuration(d);
  a->from_ = from;
  a->to_ = to;
  a->autorelease();
  return a;
}

void ProgressFromTo::update(float t) {
  if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return ProgressFromTo::create(duration_, from_, to_); }
ProgressFromTo* ProgressFromTo::reverse() const { return ProgressFromTo::create(duration_, to_, from_); }

}  // namespace eng
