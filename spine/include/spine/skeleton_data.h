// Skeleton data: the setup pose (bones, slots, skins, attachments), events and animations read
// from a skeleton .json file. Shared, immutable after loading; skeletons are instances of it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng { class Ref; }

namespace spine {

class Atlas;
struct AtlasRegion;
class Bone;
class Skeleton;
class Slot;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// How a bone takes its parent's transform.
enum class Inherit { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };
enum class BlendMode { Normal, Additive, Multiply, Screen };

struct BoneData {
  int index = 0;
  std::string name;
  BoneData* parent = nullptr;
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  Inherit inherit = Inherit::Normal;
};

struct SlotData {
  int index = 0;
  std::string name;
  BoneData* bone = nullptr;
  Color color;
  std::string attachmentName;   // setup attachment key, "" = none
  BlendMode blend = BlendMode::Normal;
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue, audioPath;
  float volume = 1, balance = 0;
};

// A fired event (a key of an event timeline, with the values of that key).
struct Event {
  const EventData* data = nullptr;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  float volume = 1, balance = 0;
};

enum class AttachmentType { Region, Mesh, BoundingBox, Path, Point, Clipping };

class Attachment {
 public:
  Attachment(std::string name, AttachmentType type) : name_(std::move(name)), type_(type) {}
  virtual ~Attachment() = default;
  const std::string& getName() const { return name_; }
  AttachmentType getType() const { return type_; }
 private:
  std::string name_;
  AttachmentType type_;
};

// The atlas region a textured attachment shows: texture (the page's eng::Texture2D, not owned;
// null draws nothing), page-space uvs and the trimming figures of the region.
struct TextureRegion {
  eng::Ref* texture = nullptr;
  float regionU = 0, regionV = 0, regionU2 = 1, regionV2 = 1;
  int regionDegrees = 0;
  float regionWidth = 0, regionHeight = 0, regionOriginalWidth = 0, regionOriginalHeight = 0;
  float regionOffsetX = 0, regionOffsetY = 0;
  void copyRegion(const AtlasRegion& region);   // the figures only; the owner recomputes
};

// A textured rectangle placed in its bone's space.
class RegionAttachment : public Attachment, public TextureRegion {
 public:
  explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}
  std::string path;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color color;
  // Corners in bone space, in the order bottom-left, top-left, top-right, bottom-right (x, y
  // pairs), and the matching texture coordinates. Filled by updateOffset() / setRegion().
  float offset[8] = {};
  float uvs[8] = {};

  void setRegion(const AtlasRegion& region);  // copies the region's figures, then updateOffset()
  void updateOffset();                         // recomputes offset[] and uvs[]
  // Four corners in skeleton space (x, y pairs, same order as offset[]).
  void computeWorldVertices(const Bone& bone, float out[8]) const;
};

// A textured polygon: vertices either in one bone's space or weighted over several bones.
class MeshAttachment : public Attachment, public TextureRegion {
 public:
  explicit MeshAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Mesh) {}
  std::string path;
  Color color;
  // Unweighted: x, y pairs. Weighted: for each vertex, bone count then (bone index, x, y,
  // weight) per bone; `bones` is empty when unweighted.
  std::vector<float> vertices;
  std::vector<int> bones;
  int vertexCount = 0;            // number of (x, y) vertices
  std::vector<float> regionUVs;   // 0..1 over the upright original image
  std::vector<float> uvs;         // page space, from regionUVs and the region
  std::vector<uint16_t> triangles;
  int hullLength = 0;

  void setRegion(const AtlasRegion& region);  // copies the region, then updateUVs()
  void updateUVs();
  // vertexCount (x, y) pairs in skeleton space. deform (optional) replaces the setup vertices.
  void computeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const;
};

// Attachments that are read so that files using them load, but are not drawn.
class OtherAttachment : public Attachment {
 public:
  OtherAttachment(std::string name, AttachmentType type) : Attachment(std::move(name), type) {}
  float x = 0, y = 0, rotation = 0;   // point attachments
  std::vector<float> vertices;
};

// Attachments keyed by (slot index, key).
class Skin {
 public:
  explicit Skin(std::string name) : name_(std::move(name)) {}
  const std::string& getName() const { return name_; }
  void setAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> a);
  Attachment* getAttachment(int slotIndex, const std::string& key) const;  // null if none
  const std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>>& attachments() const {
    return attachments_;
  }
 private:
  std::string name_;
  std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments_;
};

// Interpolation between one key and the next. Bezier curves are kept normalised per channel:
// P0 = (0,0), P1 = (cx1,cy1), P2 = (cx2,cy2), P3 = (1,1), x = fraction of time, y = fraction of
// the value change.
struct Curve {
  enum Type : uint8_t { Linear, Stepped, Bezier } type = Linear;
  float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
  float apply(float t) const;   // t in [0,1] -> eased fraction
};

class Timeline {
 public:
  virtual ~Timeline() = default;
  // Applies the timeline at `time` (animation time) with weight alpha. lastTime is the time of
  // the previous apply (-1 at the start), used by event timelines; events may be null.
  virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
                     float alpha) const = 0;
  // Puts back the setup values of what this timeline keys (when its animation stops).
  virtual void setToSetup(Skeleton& skeleton) const = 0;
  virtual float getDuration() const = 0;   // time of the last key
};

// A timeline keyed at `times` (sorted): it lasts until its last key.
class KeyedTimeline : public Timeline {
 public:
  std::vector<float> times;
  float getDuration() const override { return times.empty() ? 0 : times.back(); }
};

// Bone properties a bone timeline can key.
enum class BoneProperty : uint8_t { Rotate, X, Y, ScaleX, ScaleY, ShearX, ShearY };

// One to two channels of one bone (rotate; translate x/y; scale x/y; shear x/y; or a single one).
class BoneTimeline : public KeyedTimeline {
 public:
  int boneIndex = 0;
  std::vector<BoneProperty> properties;   // the channels, in order
  bool shortestRotation = true;           // files before 4.0 turn the shorter way between keys
  std::vector<float> values;              // properties.size() per key
  std::vector<Curve> curves;              // properties.size() per key (curve to the next key)
  void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
             float alpha) const override;
  void setToSetup(Skeleton& skeleton) const override;
  // The value of channel c at time t (before the first key: NaN, meaning "setup").
  float sample(int c, float t) const;
};

// Slot colour: channels among r, g, b, a (4 for rgba, 3 for rgb, 1 for alpha).
class ColorTimeline : public KeyedTimeline {
 public:
  int slotIndex = 0;
  std::vector<uint8_t> channels;   // 0 r, 1 g, 2 b, 3 a
  std::vector<float> values;
  std::vector<Curve> curves;
  void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
             float alpha) const override;
  void setToSetup(Skeleton& skeleton) const override;
};

class AttachmentTimeline : public KeyedTimeline {
 public:
  int slotIndex = 0;
  std::vector<std::string> names;   // "" clears the slot
  std::vector<bool> hasName;
  void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
             float alpha) const override;
  void setToSetup(Skeleton& skeleton) const override;
};

// Mesh vertex offsets added to one attachment's setup vertices.
class DeformTimeline : public KeyedTimeline {
 public:
  int slotIndex = 0;
  const Attachment* attachment = nullptr;
  std::vector<std::vector<float>> frames;   // full-length vertex offset arrays
  std::vector<Curve> curves;
  void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
             float alpha) const override;
  void setToSetup(Skeleton& skeleton) const override;
};

class DrawOrderTimeline : public KeyedTimeline {
 public:
  std::vector<std::vector<int>> orders;   // slot indices in draw order; empty = setup order
  void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
             float alpha) const override;
  void setToSetup(Skeleton& skeleton) const override;
};

class EventTimeline : public Timeline {
 public:
  std::vector<Event> events;   // sorted by time
  // Fires the keys with lastTime < key time <= time.
  void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
             float alpha) const override;
  void setToSetup(Skeleton&) const override {}
  float getDuration() const override { return events.empty() ? 0 : events.back().time; }
};

class Animation {
 public:
  Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);
  const std::string& getName() const { return name_; }
  float getDuration() const { return duration_; }   // seconds, the time of the last key
  const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return timelines_; }
  // Poses the skeleton at `time`. With loop the times wrap by the duration. Fired events are
  // appended to events (may be null).
  void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
             float alpha = 1) const;
  void setToSetup(Skeleton& skeleton) const;   // setup values for every keyed property
 private:
  std::string name_;
  std::vector<std::unique_ptr<Timeline>> timelines_;
  float duration_ = 0;
};

class SkeletonData {
 public:
  // Reads skeleton JSON (editor versions 3.x, much of 4.x). Attachments find their regions in
  // the atlas (may be null: then nothing is textured). scale multiplies every length.
  // Malformed input: one log line naming `source`, and null.
  static std::unique_ptr<SkeletonData> readJson(const std::string& text, Atlas* atlas,
                                                float scale = 1, const std::string& source = "");
  ~SkeletonData();

  const std::string& getVersion() const { return version_; }
  const std::string& getHash() const { return hash_; }
  float getX() const { return x_; }
  float getY() const { return y_; }
  float getWidth() const { return width_; }
  float getHeight() const { return height_; }

  const std::vector<std::unique_ptr<BoneData>>& getBones() const { return bones_; }
  const std::vector<std::unique_ptr<SlotData>>& getSlots() const { return slots_; }
  const std::vector<std::unique_ptr<Skin>>& getSkins() const { return skins_; }
  const std::vector<std::unique_ptr<EventData>>& getEvents() const { return events_; }
  // Animations in file order.
  const std::vector<Animation*>& getAnimations() const { return animationList_; }

  BoneData* findBone(const std::string& name) const;
  SlotData* findSlot(const std::string& name) const;
  Skin* findSkin(const std::string& name) const;
  Skin* getDefaultSkin() const { return defaultSkin_; }
  EventData* findEvent(const std::string& name) const;
  Animation* findAnimation(const std::string& name) const;   // exact name, null if none

 private:
  friend class JsonReader;
  std::string version_, hash_;
  float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::vector<std::unique_ptr<BoneData>> bones_;
  std::vector<std::unique_ptr<SlotData>> slots_;
  std::vector<std::unique_ptr<Skin>> skins_;
  Skin* defaultSkin_ = nullptr;
  std::vector<std::unique_ptr<EventData>> events_;
  std::vector<std::unique_ptr<Animation>> animations_;
  std::vector<Animation*> animationList_;
};

}  // namespace spine
