// Skeleton data lookups and skins.
#include "spine/skeleton_data.h"

namespace spine {

// Files the attachment under the pair of slot index and key. An attachment already held for that
// pair is replaced, so pointers to it must not be kept across the call.
void Skin::setAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> a) {
  attachments_[{slotIndex, key}] = std::move(a);
}

// The skin keeps ownership; the caller borrows the pointer.
Attachment* Skin::getAttachment(int slotIndex, const std::string& key) const {
  auto it = attachments_.find({slotIndex, key});
  return it == attachments_.end() ? nullptr : it->second.get();
}

SkeletonData::~SkeletonData() = default;

// Linear search by exact name. readBones relies on the null result to spot duplicates and unknown
// parents.
BoneData* SkeletonData::findBone(const std::string& name) const {
  for (auto& b : bones_)
    if (b->name == name) return b.get();
  return nullptr;
}

SlotData* SkeletonData::findSlot(const std::string& name) const {
  for (auto& s : slots_)
    if (s->name == name) return s.get();
  return nullptr;
}

Skin* SkeletonData::findSkin(const std::string& name) const {
  for (auto& s : skins_)
    if (s->getName() == name) return s.get();
  return nullptr;
}

EventData* SkeletonData::findEvent(const std::string& name) const {
  for (auto& e : events_)
    if (e->name == name) return e.get();
  return nullptr;
}

Animation* SkeletonData::findAnimation(const std::string& name) const {
  // Searches the list of borrowed pointers, so an animation must be entered there as well as in
  // animations_.
  for (Animation* a : animationList_)
    if (a->getName() == name) return a;
  return nullptr;
}

}  // namespace spine
