// The actions that need sprites: flips and frame animation.
#include <map>

#include "engine/actions.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace eng {

// Flips sprites and plays an Animation on them. The actions check that their target is a Sprite
// and otherwise leave it alone. For an animation that asks for it, startWithTarget saves the
// sprite's picture in a map keyed by the Animate; update picks frames from the elapsed fraction,
// and stop puts the saved picture back.
FlipX* FlipX::create(bool flip) {
  auto* a = new FlipX();
  a->flip_ = flip;
  a->autorelease();
  return a;
}
void FlipX::execute() {
  if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlipX(flip_);
}
FlipX* FlipX::clone() const { return FlipX::create(flip_); }

FlipY* FlipY::create(bool flip) {
  auto* a = new FlipY();
  a->flip_ = flip;
  a->autorelease();
  return a;
}
void FlipY::execute() {
  if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlipY(flip_);
}
FlipY* FlipY::clone() const { return FlipY::create(flip_); }

// The sprite's picture before an animation that restores it when it stops.
namespace {
struct SavedFrame {
  RefPtr<Texture2D> texture;
  Rect rect;
};
std::map<const Animate*, SavedFrame>& savedFrames() {
  static std::map<const Animate*, SavedFrame> m;
  return m;
}
}  // namespace

Animate* Animate::create(Animation* animation) {
  auto* a = new Animate();
  if (animation) animation->retain();
  a->animation_ = animation;
  a->initWithDuration(animation ? animation->getDuration() : 0);
  a->autorelease();
  return a;
}

Animate::~Animate() {
  // Without this, a later Animate at the same address could find the old entry.
  savedFrames().erase(this);
  if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No frame has index -1, so the first update of a run sets a picture.
  lastFrame_ = -1;
  savedFrames().erase(this);
  if (auto* s = dynamic_cast<Sprite*>(target); s && animation_ && animation_->getRestoreOriginalFrame())
    savedFrames()[this] = SavedFrame{RefPtr<Texture2D>(s->getTexture()), s->getTextureRect()};
}

void Animate::stop() {
  auto it = savedFrames().find(this);
  if (it != savedFrames().end()) {
    // The copy keeps the texture alive until initWithTexture has taken its own reference.
    SavedFrame saved = it->second;
    savedFrames().erase(it);
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->initWithTexture(saved.texture.get(), saved.rect);
  }
  ActionInterval::stop();
}

void Animate::update(float t) {
  auto* s = dynamic_cast<Sprite*>(target_);
  if (!s || !animation_ || animation_->frameCount() == 0) return;
  const auto& frames = animation_->frames();
  const int n = int(frames.size());
  const unsigned loops = animation_->getLoops() ? animation_->getLoops() : 1;
  int idx;
  if (t >= 1.0f) {
    // The modulo below would wrap to frame 0 here, but the animation has to finish on its last
    // frame.
    idx = n - 1;
  } else {
    // A frame starts exactly on its delay multiple, whatever float rounding did to t.
    double units = double(t < 0 ? 0 : t) * double(n) * double(loops) + 1e-4;
    // With 4 frames and 2 loops, t = 0.625 gives 5 units, and 5 % 4 is frame 1 of the second loop.
    idx = int(static_cast<unsigned long long>(units) % unsigned(n));
  }
  if (idx == lastFrame_) return;
  lastFrame_ = idx;
  s->initWithTexture(frames[size_t(idx)].texture, frames[size_t(idx)].rect);
}

Animate* Animate::clone() const { return Animate::create(animation_); }

}  // namespace eng
