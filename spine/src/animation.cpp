// Curves, timelines and animations: sampling keyed values and writing them into a skeleton.
#include <algorithm>
#include <cmath>

#include "spine/skeleton.h"
#include "spine/skeleton_data.h"

namespace spine {

// Turns keyed animation data into a skeleton pose. Animation::apply maps a running time into the
// animation and passes it to the timelines in list order. A keyed timeline finds the key at or
// before that time, eases towards the next one where its values can blend, and writes the result
// straight into the Skeleton's bones, slots or draw order. Before the first key the setup values
// apply; after the last key its value holds. An alpha below 1 blends numbers from what the
// skeleton holds at that moment, so call order matters. Event timelines only append to the
// caller's list.
float Curve::apply(float t) const {
  if (type == Linear) return t;
  // A fraction of 0 holds the key's own value; the jump happens when keyAt moves on to the next
  // key.
  if (type == Stepped) return 0;
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Solve x(s) = t on the cubic (x is monotonic since the control times lie in [0, 1]), then
  // return y(s). Newton steps from s = t, bisection when a step leaves the bracket.
  auto bx = [&](float s) {
    const float u = 1 - s;
    return 3 * u * u * s * cx1 + 3 * u * s * s * cx2 + s * s * s;
  };
  // The root stays between lo and hi: x(s) too large pulls hi down, too small pulls lo up.
  float lo = 0, hi = 1, s = t;
  for (int i = 0; i < 12; ++i) {
    const float x = bx(s) - t;
    if (std::fabs(x) < 1e-6f) break;
    if (x > 0) hi = s; else lo = s;
    const float u = 1 - s;
    const float dx = 3 * u * u * cx1 + 6 * u * s * (cx2 - cx1) + 3 * s * s * (1 - cx2);
    // On a nearly flat curve the division would blow up; -1 lies outside the bracket and so forces
    // the bisection below.
    float ns = dx > 1e-6f ? s - x / dx : -1;
    if (ns <= lo || ns >= hi) ns = 0.5f * (lo + hi);
    s = ns;
  }
  const float u = 1 - s;
  // The control y values are not clamped, so the result may leave 0..1 and overshoot the keys.
  // With P1 = (0.5, 0) and P2 = (0.5, 1), t = 0.297 solves to s = 0.25 and returns about 0.156, a
  // slow start.
  return 3 * u * u * s * cy1 + 3 * u * s * s * cy2 + s * s * s;
}

namespace {

// Index of the last key at or before time (times sorted, time >= times[0]).
size_t keyAt(const std::vector<float>& times, float time) {
  // upper_bound finds the first key after time, so a time equal to a key selects that key: times
  // {0, 0.5, 1} at 0.5 give index 1. With a time before the first key the subtraction would wrap
  // to a huge index, which is why callers test times[0] first.
  auto it = std::upper_bound(times.begin(), times.end(), time);
  return size_t(it - times.begin()) - 1;
}

// Eased fraction of the way from key i to key i + 1 at time (0 when both keys share a time).
float keyFraction(const std::vector<float>& times, const Curve& curve, size_t i, float time) {
  const float dt = times[i + 1] - times[i];
  return dt > 0 ? curve.apply((time - times[i]) / dt) : 0;
}

// Brings an angle difference into -180..180 so that a turn goes the shorter way: 350 becomes -10
// and -270 becomes 90.
float wrap180(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  else if (d < -180) d += 360;
  return d;
}

// Returns a reference so that callers can both read and write the local pose. Its cases must pair
// with those of setupField, or a property would be reset from the wrong setup value.
float& boneField(Bone& b, BoneProperty p) {
  switch (p) {
    case BoneProperty::Rotate: return b.rotation;
    case BoneProperty::X: return b.x;
    case BoneProperty::Y: return b.y;
    case BoneProperty::ScaleX: return b.scaleX;
    case BoneProperty::ScaleY: return b.scaleY;
    case BoneProperty::ShearX: return b.shearX;
    case BoneProperty::ShearY: return b.shearY;
  }
  return b.x;
}

float setupField(const BoneData& d, BoneProperty p) {
  switch (p) {
    case BoneProperty::Rotate: return d.rotation;
    case BoneProperty::X: return d.x;
    case BoneProperty::Y: return d.y;
    case BoneProperty::ScaleX: return d.scaleX;
    case BoneProperty::ScaleY: return d.scaleY;
    case BoneProperty::ShearX: return d.shearX;
    case BoneProperty::ShearY: return d.shearY;
  }
  return 0;
}

// Any channel number other than 0, 1 or 2 means alpha, here and in setupChannel.
float& slotChannel(Slot& s, int c) {
  switch (c) {
    case 0: return s.r;
    case 1: return s.g;
    case 2: return s.b;
    default: return s.a;
  }
}

float setupChannel(const SlotData& s, int c) {
  switch (c) {
    case 0: return s.color.r;
    case 1: return s.color.g;
    case 2: return s.color.b;
    default: return s.color.a;
  }
}

}  // namespace

// Returns the keyed value relative to the setup pose; apply() combines the two. Values and curves
// are stored key by key with n channels each, so channel c of key i is at i * n + c.
float BoneTimeline::sample(int c, float t) const {
  const size_t n = properties.size();
  if (times.empty() || t < times[0]) return NAN;
  const size_t i = keyAt(times, t);
  const float v0 = values[i * n + c];
  // The last key has no successor to ease towards, so its value holds from there on.
  if (i + 1 >= times.size()) return v0;
  const float f = keyFraction(times, curves[i * n + c], i, t);
  float dv = values[(i + 1) * n + c] - v0;
  // Keys at 350 and 10 differ by -340, which becomes +20, so the bone turns 20 degrees forward
  // instead of nearly a full circle back.
  if (properties[c] == BoneProperty::Rotate && shortestRotation) dv = wrap180(dv);
  return v0 + dv * f;
}

void BoneTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
  Bone& bone = skeleton.getBones()[size_t(boneIndex)];
  const BoneData& setup = bone.getData();
  for (size_t c = 0; c < properties.size(); ++c) {
    const BoneProperty p = properties[c];
    const float s = setupField(setup, p);
    const float v = sample(int(c), time);
    float target;
    // Scale keys are factors of the setup scale, the others are offsets: setup scale 2 with key
    // 1.5 gives 3, setup rotation 30 with key 15 gives 45.
    if (std::isnan(v)) target = s;   // before the first key: the setup pose
    else if (p == BoneProperty::ScaleX || p == BoneProperty::ScaleY) target = s * v;
    else target = s + v;
    float& field = boneField(bone, p);
    if (alpha >= 1) {
      field = target;
    } else if (p == BoneProperty::Rotate) {
      // Blending also takes the shorter way round: from 170 towards -170 at alpha 0.5 the
      // difference wraps to +20 and the field becomes 180, not 0.
      field += wrap180(target - field) * alpha;
    } else {
      field += (target - field) * alpha;
    }
  }
}

void BoneTimeline::setToSetup(Skeleton& skeleton) const {
  Bone& bone = skeleton.getBones()[size_t(boneIndex)];
  for (BoneProperty p : properties) boneField(bone, p) = setupField(bone.getData(), p);
}

void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
  Slot& slot = skeleton.getSlots()[size_t(slotIndex)];
  const size_t n = channels.size();
  for (size_t c = 0; c < n; ++c) {
    float target;
    if (times.empty() || time < times[0]) {
      target = setupChannel(slot.getData(), channels[c]);
    } else {
      const size_t i = keyAt(times, time);
      // Colour keys are absolute values that replace the setup colour, unlike bone keys. Between
      // 0.2 and 1.0 at fraction 0.25 the target is 0.4.
      target = values[i * n + c];
      if (i + 1 < times.size()) {
        const float f = keyFraction(times, curves[i * n + c], i, time);
        target += (values[(i + 1) * n + c] - target) * f;
      }
    }
    float& field = slotChannel(slot, channels[c]);
    field = alpha >= 1 ? target : field + (target - field) * alpha;
  }
}

void ColorTimeline::setToSetup(Skeleton& skeleton) const {
  Slot& slot = skeleton.getSlots()[size_t(slotIndex)];
  for (uint8_t c : channels) slotChannel(slot, c) = setupChannel(slot.getData(), c);
}

namespace {
// Resolves the key through the skeleton and touches the slot only when the attachment really
// changes, so a key held over many frames does not set it again. If the lookup yields null, the
// slot is emptied.
void showKey(Skeleton& skeleton, Slot& slot, int slotIndex, const std::string& key) {
  Attachment* current = slot.getAttachment();
  if (key.empty()) {
    if (current) slot.setAttachment(nullptr);
    return;
  }
  Attachment* a = skeleton.getAttachment(slotIndex, key);
  if (a != current) slot.setAttachment(a);
}
}  // namespace

void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
  if (alpha < 0.5f) return;   // attachments are not blended: the stronger side wins
  Slot& slot = skeleton.getSlots()[size_t(slotIndex)];
  if (times.empty() || time < times[0]) {
    showKey(skeleton, slot, slotIndex, slot.getData().attachmentName);
    return;
  }
  const size_t i = keyAt(times, time);
  // A key without a name becomes the empty string, which showKey takes as "clear the slot".
  showKey(skeleton, slot, slotIndex, hasName[i] ? names[i] : std::string());
}

void AttachmentTimeline::setToSetup(Skeleton& skeleton) const {
  Slot& slot = skeleton.getSlots()[size_t(slotIndex)];
  showKey(skeleton, slot, slotIndex, slot.getData().attachmentName);
}

void DeformTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
  Slot& slot = skeleton.getSlots()[size_t(slotIndex)];
  // The offsets fit the vertices of one attachment only, so nothing is written while the slot
  // shows another one.
  if (slot.getAttachment() != attachment || frames.empty()) return;
  if (time < times[0]) {
    slot.deform.clear();
    return;
  }
  const size_t i = keyAt(times, time);
  const std::vector<float>& a = frames[i];
  std::vector<float>& out = slot.deform;
  // A size mismatch means the slot holds no offsets that could be blended with these. The array is
  // then seeded from key i and the full weight is used below, whatever alpha is.
  const bool fresh = out.size() != a.size();
  if (fresh) out.assign(a.begin(), a.end());
  float f = 0;
  const std::vector<float>* b = nullptr;
  if (i + 1 < times.size()) {
    f = keyFraction(times, curves[i], i, time);
    b = &frames[i + 1];
  }
  const float w = (alpha >= 1 || fresh) ? 1 : alpha;
  // Both frames must have the same length, since b is indexed by the size of a.
  for (size_t k = 0; k < a.size(); ++k) {
    const float target = b ? a[k] + ((*b)[k] - a[k]) * f : a[k];
    out[k] += (target - out[k]) * w;
  }
}

void DeformTimeline::setToSetup(Skeleton& skeleton) const {
  Slot& slot = skeleton.getSlots()[size_t(slotIndex)];
  if (slot.getAttachment() == attachment) slot.deform.clear();
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
  if (alpha < 0.5f) return;
  if (times.empty() || time < times[0]) {
    setToSetup(skeleton);
    return;
  }
  const std::vector<int>& order = orders[keyAt(times, time)];
  std::vector<Slot*>& draw = skeleton.getDrawOrder();
  std::vector<Slot>& slots = skeleton.getSlots();
  // An empty order stands for the setup order; one whose length differs from the slot count is
  // treated the same way, so draw is not left partly rewritten.
  if (order.empty() || order.size() != slots.size()) {
    setToSetup(skeleton);
    return;
  }
  // Position k gets the slot with index order[k]: {2, 0, 1} draws slot 2 first. The pointers refer
  // into the slots vector, so its elements must stay where they are.
  for (size_t k = 0; k < order.size(); ++k) draw[k] = &slots[size_t(order[k])];
}

void DrawOrderTimeline::setToSetup(Skeleton& skeleton) const {
  std::vector<Slot*>& draw = skeleton.getDrawOrder();
  std::vector<Slot>& slots = skeleton.getSlots();
  for (size_t k = 0; k < slots.size(); ++k) draw[k] = &slots[k];
}

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<Event>* out, float) const {
  if (!out) return;
  for (const Event& e : events) {
    // Stopping here relies on the events being sorted by time. Since the lower bound is exclusive,
    // a key at exactly `time` fires now and not again on the next call, and a lastTime of -1 lets
    // a key at 0 fire.
    if (e.time > time) break;
    if (e.time > lastTime) out->push_back(e);
  }
}

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : name_(std::move(name)), timelines_(std::move(timelines)), duration_(duration) {}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
                      float alpha) const {
  if (loop && duration_ > 0) {
    // Compares loop numbers before the times are wrapped. With duration 2, lastTime 1.9 and time
    // 2.1 the loop goes from 0 to 1: keys in (1.9, 2] fire first, then those up to 0.1. A negative
    // lastTime means nothing was applied yet, so there is no tail to deliver.
    const bool wrapped = lastTime >= 0 && std::floor(time / duration_) > std::floor(lastTime / duration_);
    time = std::fmod(time, duration_);
    if (lastTime >= 0) lastTime = std::fmod(lastTime, duration_);
    // Only event timelines run for the tail; posing at the loop end too would blend the skeleton
    // twice when alpha is below 1.
    if (wrapped && events) {
      // The loop end passed since the last apply: the tail of the previous loop, then the
      // start of this one.
      for (auto& t : timelines_)
        if (dynamic_cast<const EventTimeline*>(t.get())) t->apply(skeleton, lastTime, duration_, events, alpha);
      // Starts below zero so that a key at time 0 fires in the new loop.
      lastTime = -1;
    }
  }
  // List order matters: a deform timeline checks the attachment its slot shows when it runs, which
  // an earlier attachment timeline may just have changed.
  for (auto& t : timelines_) t->apply(skeleton, lastTime, time, events, alpha);
}

void Animation::setToSetup(Skeleton& skeleton) const {
  for (auto& t : timelines_) t->setToSetup(skeleton);
}

}  // namespace spine
