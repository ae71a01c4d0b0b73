// Skeleton animation node: loads a skeleton (.json + .atlas), plays its animations on tracks
// every frame and draws it through the engine's renderer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "spine/animation_state.h"
#include "spine/atlas.h"
#include "spine/skeleton.h"
#include "spine/skeleton_data.h"

namespace spine {

// Node space is skeleton space: the skeleton's origin (usually at the character's feet) sits at
// the node's position, bone world coordinates are in this space (y up, bone rotation
// counter-clockwise; the node's own rotation is clockwise). The anchor point stays (0, 0).
// getContentSize() is the size of the drawn character's bounds and getBoundingBox() returns
// those bounds (which need not start at the origin) transformed into the parent's space, so
// getBoundingBox().containsPoint() hits the drawn character. Both follow the current pose.
class SkeletonAnimation : public eng::Node {
 public:
  // Missing / malformed files: one log line, an empty node (isLoaded() false), never null.
  // scale multiplies every length of the skeleton data (node scale is separate).
  static SkeletonAnimation* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                           float scale = 1.0f);
  SkeletonAnimation();
  ~SkeletonAnimation() override;

  // Plays the animation on the track at once, clearing what the track played and queued.
  // Null and one log line if the skeleton has no animation of that name.
  TrackEntry* setAnimation(int track, const std::string& name, bool loop);
  // Queues after the track's last entry (delay as in AnimationState::addAnimation: 0 = when the
  // previous entry ends). Null and a log line for an unknown name.
  TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void clearTracks();          // the pose stays as it is
  void clearTrack(int track);
  TrackEntry* getCurrent(int track = 0);      // null when the track plays nothing

  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  // Null and a log line if there is none (Skeleton::findBone / findSlot ask quietly).
  Bone* findBone(const std::string& name) const;
  Slot* findSlot(const std::string& name) const;
  // Shows the skin attachment named attachmentName in the slot; "" clears the slot. False and a
  // log line when the slot or the attachment is unknown.
  bool setAttachment(const std::string& slotName, const std::string& attachmentName);
  bool setSkin(const std::string& skinName);

  void setTimeScale(float s);   // multiplies the time of every track
  float getTimeScale() const;

  SkeletonData* getSkeletonData() const;        // null if not loaded
  Skeleton* getSkeleton() const;                // null if not loaded
  AnimationState* getState() const;             // null if not loaded
  Atlas* getAtlas() const;                      // null if not loaded
  const std::string& getJsonFile() const { return jsonFile_; }
  const std::string& getAtlasFile() const { return atlasFile_; }
  bool isLoaded() const { return skeleton_ != nullptr; }

  // Shows imageFile in the named slot, in place of (and placed like: x, y, rotation) the
  // attachment the slot shows now, at scale 0.9, shifted by (dx, dy) truncated to whole pixels.
  // A slot showing nothing places it at its bone. False and a log line when the slot is unknown
  // or the image cannot be loaded. (Implemented with the game's additions in extensions/spine.)
  bool EyeRotation_setTexture(const std::string& imageFile, const std::string& slotName, float dx,
                              float dy);

  // Listeners: called from update() once the frame's animations are applied, and for the start
  // and end that setAnimation / clearTrack(s) cause, during those calls.
  void setStartListener(std::function<void(TrackEntry*)> l) { onStart_ = std::move(l); }
  void setEndListener(std::function<void(TrackEntry*)> l) { onEnd_ = std::move(l); }
  void setCompleteListener(std::function<void(TrackEntry*)> l) { onComplete_ = std::move(l); }
  void setEventListener(std::function<void(TrackEntry*, const Event&)> l) { onEvent_ = std::move(l); }

  // Mirroring through the skeleton (children riding on bones are mirrored with it).
  void setFlipX(bool f);
  void setFlipY(bool f);
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }

  // Bounds of the slots' current attachments in node space, for the current pose (an empty rect
  // when no slot shows anything; a region missing from the atlas still counts).
  eng::Rect getSkeletonBounds() const { return bounds_; }
  // Those bounds in the parent's space (see the class comment) and in world space.
  eng::Rect getBoundingBox() const override;
  eng::Rect getWorldBoundingBox() const override;

  // Advances the animations by dt, poses the skeleton and refreshes the bounds.
  void update(float dt) override;
  // Recomputes world transforms and bounds from the current local pose (no time passes).
  void updateWorldTransform();
  // Slots in draw order as textured triangles; blend modes follow the slots and the page
  // textures' premultiplication; colours are skeleton x slot x attachment x node tint/opacity.
  void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld, uint8_t opacity) override;

  // Shows an attachment made at run time in the slot. The node owns it, and the atlas holding its
  // image, until the same slot gets another one this way (the previous one is then released:
  // nothing else refers to it) or the node goes. Returns the attachment.
  Attachment* showOwnedAttachment(Slot& slot, std::unique_ptr<Attachment> attachment,
                                  std::unique_ptr<Atlas> atlas);
  size_t ownedAttachmentCount() const { return owned_.size(); }

 protected:
  bool initWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale);

 private:
  void refreshBounds();
  std::string jsonFile_, atlasFile_;
  std::unique_ptr<Atlas> atlas_;
  std::unique_ptr<SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  struct Owned {
    const Slot* slot;
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<Attachment> attachment;
  };
  std::vector<Owned> owned_;
  std::function<void(TrackEntry*)> onStart_, onEnd_, onComplete_;
  std::function<void(TrackEntry*, const Event&)> onEvent_;
  eng::Rect bounds_;
  std::vector<float> scratch_;
  bool flipX_ = false, flipY_ = false;
};

}  // namespace spine
