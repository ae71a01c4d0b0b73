// Skeleton: one posed instance of skeleton data: bones with local and world transforms, slots
// with their current attachment and colour, the draw order. World space is the skeleton node's
// own space: y up, angles counter-clockwise in degrees.
#pragma once

#include <string>
#include <vector>

#include "spine/skeleton_data.h"

namespace spine {

class Bone {
 public:
  Bone(const BoneData& data, Bone* parent) : data_(data), parent_(parent) { setToSetupPose(); }
  const BoneData& getData() const { return data_; }
  const std::string& getName() const { return data_.name; }
  Bone* getParent() const { return parent_; }

  // Local (applied) transform, relative to the parent; animations write these.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // World transform: columns (a, c) = the bone's X axis, (b, d) = its Y axis.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  void setToSetupPose();
  float getX() const { return x; }
  float getY() const { return y; }
  float getRotation() const { return rotation; }   // own rotation, degrees, counter-clockwise
  float getScaleX() const { return scaleX; }
  float getScaleY() const { return scaleY; }
  float getWorldX() const { return worldX; }
  float getWorldY() const { return worldY; }
  float getWorldRotationX() const;   // degrees, direction of the bone's X axis in world space
  float getWorldRotationY() const;
  float getWorldScaleX() const;      // length of the X axis
  float getWorldScaleY() const;
  // Bone space <-> world (skeleton) space.
  void localToWorld(float lx, float ly, float& wx, float& wy) const;
  void worldToLocal(float wx, float wy, float& lx, float& ly) const;

  // Computes a, b, c, d, worldX, worldY from the local transform and the parent's world
  // transform (or the skeleton's position and scale for the root).
  void updateWorldTransform(const Skeleton& skeleton);

 private:
  const BoneData& data_;
  Bone* parent_;
};

class Slot {
 public:
  Slot(const SlotData& data, Bone& bone) : data_(data), bone_(bone) {}
  const SlotData& getData() const { return data_; }
  const std::string& getName() const { return data_.name; }
  Bone& getBone() const { return bone_; }
  Attachment* getAttachment() const { return attachment_; }
  void setAttachment(Attachment* a);   // null clears; resets the deform vertices
  // Current colour (0..1); colour timelines write it.
  float r = 1, g = 1, b = 1, a = 1;
  Color getColor() const { return Color(r, g, b, a); }
  void setColor(const Color& c) { r = c.r; g = c.g; b = c.b; a = c.a; }
  // Mesh vertex positions set by deform timelines (empty = setup vertices).
  std::vector<float> deform;

 private:
  const SlotData& data_;
  Bone& bone_;
  Attachment* attachment_ = nullptr;
};

class Skeleton {
 public:
  explicit Skeleton(const SkeletonData& data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& getData() const { return data_; }
  std::vector<Bone>& getBones() { return bones_; }
  const std::vector<Bone>& getBones() const { return bones_; }
  std::vector<Slot>& getSlots() { return slots_; }
  const std::vector<Slot>& getSlots() const { return slots_; }
  // Slots in the order they are drawn (first = at the back).
  std::vector<Slot*>& getDrawOrder() { return drawOrder_; }
  const std::vector<Slot*>& getDrawOrder() const { return drawOrder_; }
  Bone* getRootBone() { return bones_.empty() ? nullptr : &bones_[0]; }

  Bone* findBone(const std::string& name);   // null if none
  Slot* findSlot(const std::string& name);
  int findSlotIndex(const std::string& name) const;   // -1 if none

  // Skin used before the default skin when attachments are looked up (null = default only).
  Skin* getSkin() const { return skin_; }
  bool setSkin(const std::string& name);   // false (and no change) if there is no such skin
  void setSkin(Skin* skin);
  // The attachment a slot would show under this key ("" gives null).
  Attachment* getAttachment(int slotIndex, const std::string& key) const;
  // Shows `key` in the slot ("" clears). False (no change) for an unknown slot or attachment.
  bool setAttachment(const std::string& slotName, const std::string& key);

  void setToSetupPose() { setBonesToSetupPose(); setSlotsToSetupPose(); }
  void setBonesToSetupPose();
  void setSlotsToSetupPose();   // colours, setup attachments and the setup draw order
  void updateWorldTransform();

  // Skeleton transform: position of the root's parent and scale (-1 flips).
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  Color color;

  // Axis-aligned bounds of the drawn attachments in skeleton space; false if nothing is drawn.
  bool getBounds(float& minX, float& minY, float& maxX, float& maxY,
                 std::vector<float>* scratch = nullptr) const;

 private:
  const SkeletonData& data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<Slot*> drawOrder_;
  Skin* skin_ = nullptr;
};

}  // namespace spine
