// SkeletonSprite: a picture that rides on a bone of a skeleton animation node, following the
// bone's position (and, if asked, its rotation and scale) every frame.
#pragma once

#include <string>
#include <vector>

#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

class SkeletonSprite : public eng::Sprite {
 public:
  // Makes the sprite from the whole image, adds it as a child of the skeleton node (default
  // z-order, no tag) and starts following. Null when the image cannot be loaded; an empty file
  // name also logs "Invalid filename for sprite".
  static SkeletonSprite* create(const std::string& imageFile, spine::SkeletonAnimation* skeleton);
  // The same with the whole texture of an existing sprite (rect (0, 0, texture size)).
  static SkeletonSprite* create(eng::Sprite* sprite, spine::SkeletonAnimation* skeleton);

  // Rides on the named bone with the given offset (skeleton space). An unknown bone logs
  // "Argument must be non-NULL, Can not find Bone" and the sprite then stays where it is.
  void AttachBone(const std::string& boneName, float offsetX, float offsetY);
  void CanUpdateScaling(bool on) { followScaling_ = on; }
  void CanUpdateRotation(bool on) { followRotation_ = on; }
  void CanUpdatePosition(bool on) { followPosition_ = on; }
  // Rotation = this offset - the bone's own rotation (the node turns clockwise, bones the other way).
  void SetOffsetRotation(float degrees) { offsetRotation_ = degrees; }
  void SetOffsetScale(float sx, float sy) { offsetScaleX_ = sx; offsetScaleY_ = sy; }

  // While track 0 plays an animation named here the sprite is hidden (unless forced visible).
  void AddExcludedAnimation(const std::string& name) { excluded_.push_back(name); }
  void SetForcedVisibility(bool on) { forcedVisibility_ = on; }

  bool isAttached() const { return !boneName_.empty(); }
  const std::string& getBoneName() const { return boneName_; }
  spine::Bone* getBone() const { return bone_; }
  spine::SkeletonAnimation* getSkeletonNode() const { return skeleton_; }

  void update(float dt) override;

 private:
  bool initOn(eng::Texture2D* texture, spine::SkeletonAnimation* skeleton);

  spine::SkeletonAnimation* skeleton_ = nullptr;   // the parent, not owned
  std::string boneName_;
  float offsetX_ = 0, offsetY_ = 0;
  float offsetRotation_ = 0;
  float offsetScaleX_ = 0, offsetScaleY_ = 0;
  bool followScaling_ = true, followRotation_ = true, followPosition_ = true;
  bool forcedVisibility_ = false;
  std::vector<std::string> excluded_;
  spine::Bone* bone_ = nullptr;                     // owned by the skeleton
};
