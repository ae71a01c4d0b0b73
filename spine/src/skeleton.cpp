// Skeleton instances: bone world transforms, slots, skins and setup pose.
#include "spine/skeleton.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace spine {

namespace {
// Holds the live pose of one skeleton built from shared SkeletonData. Bones keep local values,
// which the setup pose or other code writes, and updateWorldTransform() turns them into the world
// matrix a, b, c, d plus worldX, worldY. Nothing recomputes that matrix when a local value
// changes, so it has to be called before world vertices or bounds are read. Slots point at
// attachments that are looked up in the current skin first and the default skin second.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegRad = kPi / 180.0f;
constexpr float kRadDeg = 180.0f / kPi;
}  // namespace

void Bone::setToSetupPose() {
  // Only local values are reset; the world matrix stays stale until updateWorldTransform() runs.
  x = data_.x;
  y = data_.y;
  rotation = data_.rotation;
  scaleX = data_.scaleX;
  scaleY = data_.scaleY;
  shearX = data_.shearX;
  shearY = data_.shearY;
}

float Bone::getWorldRotationX() const { return std::atan2(c, a) * kRadDeg; }
float Bone::getWorldRotationY() const { return std::atan2(d, b) * kRadDeg; }
float Bone::getWorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::getWorldScaleY() const { return std::sqrt(b * b + d * d); }

void Bone::localToWorld(float lx, float ly, float& wx, float& wy) const {
  wx = a * lx + b * ly + worldX;
  wy = c * lx + d * ly + worldY;
}

void Bone::worldToLocal(float wx, float wy, float& lx, float& ly) const {
  const float det = a * d - b * c;
  // A bone scaled to nothing on an axis has no inverse, so the local origin is returned instead of
  // dividing by almost zero.
  if (std::fabs(det) < 1e-12f) {
    lx = ly = 0;
    return;
  }
  const float dx = wx - worldX, dy = wy - worldY;
  lx = (dx * d - dy * b) / det;
  ly = (dy * a - dx * c) / det;
}

void Bone::updateWorldTransform(const Skeleton& skeleton) {
  const float sx = skeleton.scaleX, sy = skeleton.scaleY;
  // The two axes get separate angles, 90 degrees apart unless sheared, so shear needs no extra
  // matrix.
  const float rx = (rotation + shearX) * kDegRad, ry = (rotation + 90 + shearY) * kDegRad;
  float la = std::cos(rx) * scaleX, lb = std::cos(ry) * scaleY;
  float lc = std::sin(rx) * scaleX, ld = std::sin(ry) * scaleY;
  if (!parent_) {   // the skeleton's own position and scale stand in for the parent
    a = la * sx;
    b = lb * sx;
    c = lc * sy;
    d = ld * sy;
    worldX = x * sx + skeleton.x;
    worldY = y * sy + skeleton.y;
    return;
  }
  // Reads the parent's world matrix, which must already be up to date for this pass.
  float pa = parent_->a, pb = parent_->b, pc = parent_->c, pd = parent_->d;
  worldX = pa * x + pb * y + parent_->worldX;
  worldY = pc * x + pd * y + parent_->worldY;
  switch (data_.inherit) {
    case Inherit::Normal:
      a = pa * la + pb * lc;
      b = pa * lb + pb * ld;
      c = pc * la + pd * lc;
      d = pc * lb + pd * ld;
      // Returns early because the parent's matrix already carries the skeleton's scale; the other
      // modes have it multiplied in at the end.
      return;
    case Inherit::OnlyTranslation:
      a = la;
      b = lb;
      c = lc;
      d = ld;
      break;
    case Inherit::NoRotationOrReflection: {
      // Keep the parent's scale along its own axes, drop its rotation (and with it reflection).
      float s = pa * pa + pc * pc, prx;
      // For a parent turned 90 degrees at scale 1 (pa 0, pb -1, pc 1, pd 0), s is 1, pb becomes 1,
      // pd 0 and prx 90. A child with rotation 0 then gets la 0 and lc -1, so a is 1 and c is 0:
      // the parent's turn is gone.
      if (s > 0.0001f) {
        s = std::fabs(pa * pd - pb * pc) / s;
        // The skeleton's scale is divided out here since it is applied again after the switch.
        pa /= sx;
        pc /= sy;
        pb = pc * s;
        pd = pa * s;
        prx = std::atan2(pc, pa) * kRadDeg;
      } else {
        pa = 0;
        pc = 0;
        prx = 90 - std::atan2(pd, pb) * kRadDeg;
      }
      const float r1 = (rotation + shearX - prx) * kDegRad, r2 = (rotation + shearY - prx + 90) * kDegRad;
      la = std::cos(r1) * scaleX;
      lb = std::cos(r2) * scaleY;
      lc = std::sin(r1) * scaleX;
      ld = std::sin(r2) * scaleY;
      // pb was rebuilt above without its sign, hence the minus in the two x terms.
      a = pa * la - pb * lc;
      b = pa * lb - pb * ld;
      c = pc * la + pd * lc;
      d = pc * lb + pd * ld;
      break;
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
      // Keep the parent's rotation, normalise its axes to unit length.
      const float cs = std::cos(rotation * kDegRad), sn = std::sin(rotation * kDegRad);
      // The child's rotation is folded into this axis, which is why the local matrix below uses
      // shear and scale alone.
      float za = (pa * cs + pb * sn) / sx, zc = (pc * cs + pd * sn) / sy;
      float s = std::sqrt(za * za + zc * zc);
      // A near-zero axis is not inverted, which avoids a huge factor.
      if (s > 0.00001f) s = 1 / s;
      za *= s;
      zc *= s;
      s = std::sqrt(za * za + zc * zc);
      // NoScale keeps a mirrored parent mirrored by flipping the second axis. Mirroring that comes
      // from the skeleton's own scale is left out of the test, because it is applied at the end.
      if (data_.inherit == Inherit::NoScale && ((pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0)))) s = -s;
      const float r = kPi / 2 + std::atan2(zc, za);
      const float zb = std::cos(r) * s, zd = std::sin(r) * s;
      la = std::cos(shearX * kDegRad) * scaleX;
      lb = std::cos((90 + shearY) * kDegRad) * scaleY;
      lc = std::sin(shearX * kDegRad) * scaleX;
      ld = std::sin((90 + shearY) * kDegRad) * scaleY;
      a = za * la + zb * lc;
      b = za * lb + zb * ld;
      c = zc * la + zd * lc;
      d = zc * lb + zd * ld;
      break;
    }
  }
  a *= sx;
  b *= sx;
  c *= sy;
  d *= sy;
}

void Slot::setAttachment(Attachment* att) {
  if (att == attachment_) return;
  attachment_ = att;
  // A deform fits the vertices of one attachment, so it can't outlive a change. Setting the same
  // attachment again returns above and keeps it.
  deform.clear();
}

Skeleton::Skeleton(const SkeletonData& data) : data_(data) {
  // The reserve is required: children store pointers into bones_, which a reallocation would leave
  // dangling. The data must also list parents before their children.
  bones_.reserve(data.getBones().size());
  for (auto& bd : data.getBones())
    bones_.emplace_back(*bd, bd->parent ? &bones_[size_t(bd->parent->index)] : nullptr);
  slots_.reserve(data.getSlots().size());
  for (auto& sd : data.getSlots()) slots_.emplace_back(*sd, bones_[size_t(sd->bone->index)]);
  // The draw order points into slots_, so that vector must not grow after this.
  drawOrder_.reserve(slots_.size());
  for (Slot& s : slots_) drawOrder_.push_back(&s);
  setToSetupPose();
  updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
  for (Bone& b : bones_)
    if (b.getName() == name) return &b;
  return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) {
  for (Slot& s : slots_)
    if (s.getName() == name) return &s;
  return nullptr;
}

int Skeleton::findSlotIndex(const std::string& name) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].getName() == name) return int(i);
  return -1;
}

bool Skeleton::setSkin(const std::string& name) {
  Skin* s = data_.findSkin(name);
  if (!s) return false;
  setSkin(s);
  return true;
}

void Skeleton::setSkin(Skin* skin) {
  if (skin == skin_) return;
  skin_ = skin;
  // Clearing the skin leaves the slots showing what they had.
  if (!skin) return;
  // Slots showing their setup attachment switch to the new skin's version of it.
  for (size_t i = 0; i < slots_.size(); ++i) {
    const std::string& key = slots_[i].getData().attachmentName;
    if (key.empty()) continue;
    // A slot for which the new skin has no entry keeps its attachment.
    if (Attachment* a = skin->getAttachment(int(i), key)) slots_[i].setAttachment(a);
  }
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& key) const {
  if (key.empty()) return nullptr;
  if (skin_)
    if (Attachment* a = skin_->getAttachment(slotIndex, key)) return a;
  if (Skin* d = data_.getDefaultSkin()) return d->getAttachment(slotIndex, key);
  return nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& key) {
  const int i = findSlotIndex(slotName);
  if (i < 0) return false;
  // An empty key hides the slot and counts as success, while an unknown key returns false and
  // changes nothing.
  if (key.empty()) {
    slots_[size_t(i)].setAttachment(nullptr);
    return true;
  }
  Attachment* a = getAttachment(i, key);
  if (!a) return false;
  slots_[size_t(i)].setAttachment(a);
  return true;
}

void Skeleton::setBonesToSetupPose() {
  for (Bone& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    drawOrder_[i] = &s;
    s.setColor(s.getData().color);
    s.setAttachment(getAttachment(int(i), s.getData().attachmentName));
    // Needed on its own, since setAttachment() leaves the deform alone when the slot already shows
    // its setup attachment.
    s.deform.clear();
  }
}

void Skeleton::updateWorldTransform() {
  for (Bone& b : bones_) b.updateWorldTransform(*this);   // parents come before children
}

bool Skeleton::getBounds(float& minX, float& minY, float& maxX, float& maxY, std::vector<float>* scratch) const {
  std::vector<float> local;
  // A caller that asks often can pass its own buffer to avoid an allocation per call.
  std::vector<float>& buf = scratch ? *scratch : local;
  float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
  bool any = false;
  for (const Slot* slot : drawOrder_) {
    const Attachment* att = slot->getAttachment();
    if (!att) continue;
    int n = 0;
    if (att->getType() == AttachmentType::Region) {
      buf.resize(8);
      static_cast<const RegionAttachment*>(att)->computeWorldVertices(slot->getBone(), buf.data());
      n = 4;
    } else if (att->getType() == AttachmentType::Mesh) {
      auto* m = static_cast<const MeshAttachment*>(att);
      n = m->vertexCount;
      buf.resize(size_t(2 * n));
      m->computeWorldVertices(*this, *slot, buf.data());
    }
    // For other attachment types n is still 0, so they add nothing to the bounds.
    for (int i = 0; i < n; ++i) {
      lo[0] = std::min(lo[0], buf[2 * i]);
      hi[0] = std::max(hi[0], buf[2 * i]);
      lo[1] = std::min(lo[1], buf[2 * i + 1]);
      hi[1] = std::max(hi[1], buf[2 * i + 1]);
      any = true;
    }
  }
  // With nothing to measure, the outputs are zeroed rather than left at the FLT_MAX start values.
  if (!any) {
    minX = minY = maxX = maxY = 0;
    return false;
  }
  minX = lo[0];
  minY = lo[1];
  maxX = hi[0];
  maxY = hi[1];
  return true;
}

}  // namespace spine
