// Bone-attached sprites.
#include "SkeletonSprite.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/texture.h"

SkeletonSprite* SkeletonSprite::create(const std::string& imageFile, spine::SkeletonAnimation* skeleton) {
  if (imageFile.empty()) {
    eng::logAssert(false, "Invalid filename for sprite");
    return nullptr;
  }
  eng::Texture2D* tex = eng::TextureCache::get().addImage(imageFile);
  if (!tex) return nullptr;   // the cache logged the missing image
  auto* s = new SkeletonSprite();
  // initOn adds the sprite to the skeleton node as its last step, so after a false return nothing
  // holds it and release() can drop the creation reference at once.
  if (!s->initOn(tex, skeleton)) {
    s->release();
    return nullptr;
  }
  s->fileName_ = imageFile;
  s->autorelease();
  return s;
}

// Only the texture is taken from the given sprite; its position, scale and frame are not copied,
// and fileName_ is not set here.
SkeletonSprite* SkeletonSprite::create(eng::Sprite* sprite, spine::SkeletonAnimation* skeleton) {
  eng::Texture2D* tex = sprite ? sprite->getTexture() : nullptr;
  if (!tex) {
    eng::logAssert(false, "Invalid filename for sprite");
    return nullptr;
  }
  auto* s = new SkeletonSprite();
  if (!s->initOn(tex, skeleton)) {
    s->release();
    return nullptr;
  }
  s->autorelease();
  return s;
}

bool SkeletonSprite::initOn(eng::Texture2D* texture, spine::SkeletonAnimation* skeleton) {
  if (!skeleton) {
    eng::logAssert(false, "Argument must be non-NULL, Can not find skeleton");
    return false;
  }
  if (!initWithTexture(texture, eng::Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()))))
    return false;
  skeleton_ = skeleton;
  scheduleUpdate();
  skeleton->addChild(this);
  return true;
}

void SkeletonSprite::AttachBone(const std::string& boneName, float offsetX, float offsetY) {
  spine::Skeleton* sk = skeleton_ ? skeleton_->getSkeleton() : nullptr;
  bone_ = sk ? sk->findBone(boneName) : nullptr;   // the assertion below is the log line
  eng::logAssert(bone_ != nullptr, "Argument must be non-NULL, Can not find Bone");
  // The name is stored even when the bone was not found, so isAttached() can be true with a null
  // bone_; update() therefore tests both.
  boneName_ = boneName;
  offsetX_ = offsetX;
  offsetY_ = offsetY;
}

void SkeletonSprite::update(float) {
  if (isAttached() && bone_) {
    if (followScaling_) {
      // The offset is added, not multiplied: a bone scale of 1.5 with offset 0.2 gives 1.7, and 0
      // keeps the bone's scale.
      setScaleX(bone_->getWorldScaleX() + offsetScaleX_);
      setScaleY(bone_->getWorldScaleY() + offsetScaleY_);
    }
    // With offset 90 and the bone at 30, the sprite turns to 60.
    if (followRotation_) setRotation(offsetRotation_ - bone_->getRotation());
    if (followPosition_) setPosition(bone_->getWorldX() + offsetX_, bone_->getWorldY() + offsetY_);
  }
  if (!forcedVisibility_ && !excluded_.empty() && skeleton_) {
    // Looked up afresh on each update because a track entry is valid only until its end event.
    // With no current entry the visibility stays as last set.
    spine::TrackEntry* e = skeleton_->getCurrent(0);
    if (e && e->animation) {
      const std::string& name = e->animation->getName();
      setVisible(std::find(excluded_.begin(), excluded_.end(), name) == excluded_.end());
    }
  }
}
