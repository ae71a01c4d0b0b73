// Skeleton JSON reader (editor 3.x exports, and the 4.x shapes that cost little).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "spine/atlas.h"
#include "spine/skeleton_data.h"

namespace spine {

// Insertion order matters: animations are listed in file order.
using json = nlohmann::ordered_json;

namespace {

// Values of the wrong type that were replaced by their defaults during one read.
thread_local int gWrongTypes = 0;

// A missing key gives the default silently, while a value of another type also raises gWrongTypes.
// JSON null counts as a wrong type here, unlike in str().
float num(const json& o, const char* key, float def) {
  if (!o.is_object()) return def;
  auto it = o.find(key);
  if (it == o.end()) return def;
  if (!it->is_number()) {
    ++gWrongTypes;
    return def;
  }
  const double v = it->get<double>();
  return std::isfinite(v) ? float(v) : def;
}

// A whole number from a float without overflowing the int.
int clampInt(float v) {
  // Written as a negated comparison so that NaN lands here too: NaN > 0 is false, so it becomes
  // -2000000000. Values in range are cut toward zero, so 3.7 gives 3 and -3.7 gives -3.
  if (!(v > -2.0e9f)) return v > 0 ? 2000000000 : -2000000000;
  if (v > 2.0e9f) return 2000000000;
  return int(v);
}

// A JSON null is treated like a missing key and is not counted as a wrong type.
std::string str(const json& o, const char* key, const std::string& def = "") {
  if (!o.is_object()) return def;
  auto it = o.find(key);
  if (it == o.end()) return def;
  if (!it->is_string()) {
    if (!it->is_null()) ++gWrongTypes;
    return def;
  }
  return it->get<std::string>();
}

// Accepts real JSON booleans; 0, 1 or "true" count as wrong types and give the default.
bool boolean(const json& o, const char* key, bool def) {
  if (!o.is_object()) return def;
  auto it = o.find(key);
  if (it == o.end()) return def;
  if (!it->is_boolean()) {
    ++gWrongTypes;
    return def;
  }
  return it->get<bool>();
}

// The pointer leads into the parsed tree and is valid while that tree lives. A key holding JSON
// null still gives a non-null pointer, so callers check the type themselves.
const json* member(const json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

// The -1 for any other character is what lets parseColor reject bad text.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "RRGGBBAA" or "RRGGBB" (alpha FF). False on anything else.
bool parseColor(const std::string& s, Color& out) {
  if (s.size() != 8 && s.size() != 6) return false;
  // Alpha starts at 1 so that six digits give an opaque colour: "FF8000" becomes 1, 128/255 (about
  // 0.502), 0 and 1.
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    const int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    ch[i] = float(hi * 16 + lo) / 255.0f;
  }
  // Written after every digit has passed, so a failed parse leaves the caller's colour as it was.
  out = Color(ch[0], ch[1], ch[2], ch[3]);
  return true;
}

}  // namespace

// Builds one SkeletonData from JSON text. read() parses and guards against exceptions, readAll()
// runs the sections in dependency order, and each section looks up what earlier ones stored in
// data_. Structural errors in bones, slots or the skins container end the read with null; most
// other problems are logged and the item is skipped or given defaults. Linked meshes wait in
// linked_ until all skins are in.
class JsonReader {
 public:
  JsonReader(Atlas* atlas, float scale, std::string source)
      : atlas_(atlas), scale_(scale), source_(std::move(source)) {}

  std::unique_ptr<SkeletonData> read(const std::string& text) {
    // The last argument turns off parse exceptions; bad text comes back as a discarded value,
    // tested next.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return fail("not valid JSON");
    if (!root.is_object()) return fail("the top level is not an object");
    data_ = std::unique_ptr<SkeletonData>(new SkeletonData());
    // The counter is shared by all reads on this thread, so it must start from zero for the final
    // warning to describe this file.
    gWrongTypes = 0;
    try {
      // readAll() has already logged the reason and released data_ through fail().
      if (!readAll(root)) return nullptr;
    } catch (const std::exception& e) {   // a value of an unexpected type deep inside
      return fail(std::string("unexpected data: ") + e.what());
    }
    // One summary line stands for all replaced values, so a damaged file does not flood the log.
    if (gWrongTypes > 0) warn(std::to_string(gWrongTypes) + " value(s) of the wrong type were replaced by defaults");
    return std::move(data_);
  }

 private:
  // Drops the half-built data and returns null, so read() can log, clean up and leave in one
  // statement.
  std::unique_ptr<SkeletonData> fail(const std::string& why) {
    eng::log("spine: cannot read skeleton \"%s\": %s", source_.c_str(), why.c_str());
    data_.reset();
    return nullptr;
  }
  void warn(const std::string& what) {
    eng::log("spine: skeleton \"%s\": %s", source_.c_str(), what.c_str());
  }

  // The order of the steps matters: slots look up bones, skins look up slots and need the bone
  // count for mesh weights, and animations look up bones, slots, events and skins.
  bool readAll(const json& root) {
    if (const json* sk = member(root, "skeleton")) {
      data_->hash_ = str(*sk, "hash");
      data_->version_ = str(*sk, "spine");
      // Lengths and positions are multiplied by scale_ while reading, here and in the sections
      // below; angles and scale factors are not.
      data_->x_ = num(*sk, "x", 0) * scale_;
      data_->y_ = num(*sk, "y", 0) * scale_;
      data_->width_ = num(*sk, "width", 0) * scale_;
      data_->height_ = num(*sk, "height", 0) * scale_;
    }
    // Values for a file that names no version.
    major_ = 3;
    minor_ = 8;
    if (!data_->version_.empty()) {
      char* end = nullptr;
      major_ = int(std::strtol(data_->version_.c_str(), &end, 10));
      // strtol leaves end on the first character after the major number. "4.1.17" gives 4, then 1
      // from "1.17"; a plain "4" ends on the terminator and gives minor 0.
      minor_ = (*end == '.') ? int(std::strtol(end + 1, nullptr, 10)) : 0;
      if (major_ < 3 || major_ > 4) warn("editor version " + data_->version_ + " is not one we know; reading it as 3.8");
      // major_ decides how curve arrays are read and how shortestRotation is set, so an unknown
      // version must be mapped to a known one before the sections are read.
      if (major_ < 3 || major_ > 4) { major_ = 3; minor_ = 8; }
    }
    if (!readBones(root) || !readSlots(root)) {
      fail(error_);
      return false;
    }
    // Constraints are not fatal: a non-empty array is reported and the rest of the skeleton is
    // still read.
    for (const char* k : {"ik", "transform", "path", "physics", "constraints"}) {
      const json* c = member(root, k);
      if (c && c->is_array() && !c->empty()) warn(std::string("\"") + k + "\" constraints are not supported and are ignored");
    }
    readEvents(root);
    if (!readSkins(root)) {
      fail(error_);
      return false;
    }
    // Must wait until all skins are read, because a parent mesh may sit in a later skin, and must
    // come before the animations, because readDeform sizes its frames from the mesh vertices.
    resolveLinkedMeshes();
    readAnimations(root);
    return true;
  }

  bool readBones(const json& root) {
    const json* bones = member(root, "bones");
    // A file without bones is accepted, but any slot in it will then fail on its unknown bone.
    if (!bones) return true;
    if (!bones->is_array()) return error("\"bones\" is not an array");
    for (const json& b : *bones) {
      if (!b.is_object()) return error("a bone is not an object");
      auto bd = std::make_unique<BoneData>();
      bd->name = str(b, "name");
      if (bd->name.empty()) return error("a bone has no name");
      // The new bone is not in the list yet, so a hit here is an earlier bone of the same name.
      if (data_->findBone(bd->name)) return error("bone \"" + bd->name + "\" appears twice");
      // Taken before the push, so it equals the bone's position in bones_. Mesh weights and bone
      // timelines refer to bones by this number.
      bd->index = int(data_->bones_.size());
      const std::string parent = str(b, "parent");
      if (!parent.empty()) {
        // The search sees earlier bones only, so a parent must come before its children in the
        // file. This keeps bones_ in parent-first order and rules out cycles. The pointer stays
        // good while the vector grows, since the bones themselves live on the heap.
        bd->parent = data_->findBone(parent);
        if (!bd->parent) return error("bone \"" + bd->name + "\" has an unknown parent \"" + parent + "\"");
      } else if (!data_->bones_.empty()) {
        // Ensures a single root, which is the bone at index 0.
        return error("bone \"" + bd->name + "\" has no parent (only the first bone may be the root)");
      }
      bd->length = num(b, "length", 0) * scale_;
      bd->x = num(b, "x", 0) * scale_;
      bd->y = num(b, "y", 0) * scale_;
      bd->rotation = num(b, "rotation", 0);
      bd->scaleX = num(b, "scaleX", 1);
      bd->scaleY = num(b, "scaleY", 1);
      bd->shearX = num(b, "shearX", 0);
      bd->shearY = num(b, "shearY", 0);
      // "transform" wins when both keys are present. A name matching none of the modes below falls
      // back to Normal without a warning.
      std::string mode = str(b, "transform", str(b, "inherit", "normal"));
      if (mode == "onlyTranslation") bd->inherit = Inherit::OnlyTranslation;
      else if (mode == "noRotationOrReflection") bd->inherit = Inherit::NoRotationOrReflection;
      else if (mode == "noScale") bd->inherit = Inherit::NoScale;
      else if (mode == "noScaleOrReflection") bd->inherit = Inherit::NoScaleOrReflection;
      else bd->inherit = Inherit::Normal;
      // Old files: inheritRotation / inheritScale flags.
      const bool inhRot = boolean(b, "inheritRotation", true), inhScale = boolean(b, "inheritScale", true);
      // A flag set to false overrides the mode chosen above; when both are true or missing, that
      // mode stands.
      if (!inhRot && !inhScale) bd->inherit = Inherit::OnlyTranslation;
      else if (!inhRot) bd->inherit = Inherit::NoRotationOrReflection;
      else if (!inhScale) bd->inherit = Inherit::NoScale;
      data_->bones_.push_back(std::move(bd));
    }
    return true;
  }

  bool readSlots(const json& root) {
    const json* slots = member(root, "slots");
    if (!slots) return true;
    if (!slots->is_array()) return error("\"slots\" is not an array");
    for (const json& s : *slots) {
      if (!s.is_object()) return error("a slot is not an object");
      auto sd = std::make_unique<SlotData>();
      sd->name = str(s, "name");
      if (sd->name.empty()) return error("a slot has no name");
      // Names must be unique because skins and animations address slots by name.
      if (data_->findSlot(sd->name)) return error("slot \"" + sd->name + "\" appears twice");
      const std::string bone = str(s, "bone");
      sd->bone = data_->findBone(bone);
      // Fatal, so every stored slot has a bone.
      if (!sd->bone) return error("slot \"" + sd->name + "\" is on an unknown bone \"" + bone + "\"");
      // Also the slot's place in the setup draw order, from which the draw order offsets in
      // readAnimation are counted.
      sd->index = int(data_->slots_.size());
      const std::string color = str(s, "color");
      // An empty string counts as no colour. Bad text is reported and the slot keeps its default
      // colour.
      if (!color.empty() && !parseColor(color, sd->color)) warn("slot \"" + sd->name + "\" has a bad colour");
      const json* att = member(s, "attachment");
      // A null or missing attachment leaves the name empty, and no wrong type is counted.
      if (att && att->is_string()) sd->attachmentName = att->get<std::string>();
      const std::string blend = str(s, "blend", "normal");
      if (blend == "additive") sd->blend = BlendMode::Additive;
      else if (blend == "multiply") sd->blend = BlendMode::Multiply;
      else if (blend == "screen") sd->blend = BlendMode::Screen;
      data_->slots_.push_back(std::move(sd));
    }
    return true;
  }

  void readEvents(const json& root) {
    const json* events = member(root, "events");
    // Events are optional, and a section of another type is ignored without failing the read.
    if (!events || !events->is_object()) return;
    for (auto it = events->begin(); it != events->end(); ++it) {
      auto ed = std::make_unique<EventData>();
      ed->name = it.key();
      // The values read here are the defaults for animation keys that fire this event without
      // giving their own.
      ed->intValue = clampInt(num(*it, "int", 0));
      ed->floatValue = num(*it, "float", 0);
      ed->stringValue = str(*it, "string");
      ed->audioPath = str(*it, "audio");
      ed->volume = num(*it, "volume", 1);
      ed->balance = num(*it, "balance", 0);
      data_->events_.push_back(std::move(ed));
    }
  }

  bool readSkins(const json& root) {
    const json* skins = member(root, "skins");
    if (!skins) return true;
    if (skins->is_object()) {   // before 3.8: {name: {slot: {key: attachment}}}
      for (auto it = skins->begin(); it != skins->end(); ++it) readSkin(it.key(), *it);
    } else if (skins->is_array()) {   // 3.8 and later: [{name, attachments}]
      // An element that is not an object yields an empty name and is skipped like an unnamed skin.
      for (const json& s : *skins) {
        const std::string name = str(s, "name");
        if (name.empty()) {
          warn("a skin without a name is skipped");
          continue;
        }
        const json* atts = member(s, "attachments");
        // A skin without attachments is still created, so it can be found by name.
        readSkin(name, atts ? *atts : json::object());
      }
    } else {
      return error("\"skins\" is neither an object nor an array");
    }
    // Looked up after the loop, because the default skin may stand anywhere in the file; null if
    // there is none.
    data_->defaultSkin_ = data_->findSkin("default");
    return true;
  }

  void readSkin(const std::string& name, const json& slots) {
    auto skin = std::make_unique<Skin>(name);
    // Ownership moves to skins_ on the next line; sk still points to the same heap object and is
    // used to fill it.
    Skin* sk = skin.get();
    data_->skins_.push_back(std::move(skin));
    if (!slots.is_object()) return;
    for (auto s = slots.begin(); s != slots.end(); ++s) {
      SlotData* slot = data_->findSlot(s.key());
      if (!slot) {
        // An unknown slot costs its own entries only; the other slots of the skin are still read.
        warn("skin \"" + name + "\" names an unknown slot \"" + s.key() + "\"");
        continue;
      }
      if (!s->is_object()) continue;
      for (auto a = s->begin(); a != s->end(); ++a) {
        // a.key() is the name used for lookup within the slot; the attachment's own name may
        // differ, and the key is its fallback.
        auto att = readAttachment(*a, a.key(), *sk, slot->index);
        if (att) sk->setAttachment(slot->index, a.key(), std::move(att));
      }
    }
  }

  AtlasRegion* findRegion(const std::string& path) {
    // Without an atlas the result is null with no warning, so a skeleton can be loaded for its
    // data alone.
    if (!atlas_) return nullptr;
    AtlasRegion* r = atlas_->findRegion(path);
    if (!r) warn("region \"" + path + "\" is not in the atlas; it will not be drawn");
    return r;
  }

  std::unique_ptr<Attachment> readAttachment(const json& a, const std::string& key, Skin& skin, int slotIndex) {
    if (!a.is_object()) return nullptr;
    // Each name falls back to the one before: with key "head" and nothing else, name and path are
    // both "head"; with name "head-a" added, the region looked up is "head-a" while the key stays
    // "head".
    const std::string name = str(a, "name", key);
    const std::string path = str(a, "path", name);
    const std::string type = str(a, "type", "region");
    if (type == "region") {
      auto r = std::make_unique<RegionAttachment>(name);
      r->path = path;
      r->x = num(a, "x", 0) * scale_;
      r->y = num(a, "y", 0) * scale_;
      r->rotation = num(a, "rotation", 0);
      r->scaleX = num(a, "scaleX", 1);
      r->scaleY = num(a, "scaleY", 1);
      // The default of 32 is in file units and is scaled like a given size: at scale 0.5 it
      // becomes 16.
      r->width = num(a, "width", 32) * scale_;
      r->height = num(a, "height", 32) * scale_;
      const std::string color = str(a, "color");
      // A bad colour is ignored here without a warning, and the attachment keeps its default.
      if (!color.empty()) parseColor(color, r->color);
      if (AtlasRegion* region = findRegion(path)) {
        r->setRegion(*region);
      } else {
        // With no region, the packed and original sizes are both set to the attachment's size, as
        // for an image with nothing trimmed, before updateOffset() uses them.
        r->regionWidth = r->regionOriginalWidth = r->width;
        r->regionHeight = r->regionOriginalHeight = r->height;
        r->updateOffset();
      }
      return r;
    }
    // The four names share one path. Apart from "linkedmesh", the vertex data and not the type
    // name decides whether a mesh is weighted.
    if (type == "mesh" || type == "linkedmesh" || type == "skinnedmesh" || type == "weightedmesh") {
      auto m = std::make_unique<MeshAttachment>(name);
      m->path = path;
      const std::string color = str(a, "color");
      if (!color.empty()) parseColor(color, m->color);
      AtlasRegion* region = findRegion(path);
      if (type == "linkedmesh") {
        // The geometry comes from a parent that may not be read yet, so the link is queued. The
        // raw pointer outlives this function because the mesh stays in place on the heap while its
        // ownership passes to the skin.
        linked_.push_back({m.get(), str(a, "skin", "default"), slotIndex, str(a, "parent"), region});
        return m;
      }
      // m may be half filled when this fails; it is dropped with the return, so a broken mesh does
      // not reach the skin.
      if (!readMeshGeometry(a, *m)) {
        warn("mesh \"" + name + "\" in skin \"" + skin.getName() + "\" has bad geometry and is skipped");
        return nullptr;
      }
      // Comes after the geometry, since regionUVs must be filled first; resolveLinkedMeshes keeps
      // the same order.
      if (region) m->setRegion(*region);
      else m->updateUVs();
      return m;
    }
    AttachmentType t;
    if (type == "boundingbox") t = AttachmentType::BoundingBox;
    else if (type == "path") t = AttachmentType::Path;
    else if (type == "point") t = AttachmentType::Point;
    else if (type == "clipping") t = AttachmentType::Clipping;
    else {
      warn("attachment \"" + name + "\" has an unknown type \"" + type + "\"");
      return nullptr;
    }
    // For these types just the position and rotation are kept; their vertices are not read.
    auto o = std::make_unique<OtherAttachment>(name, t);
    o->x = num(a, "x", 0) * scale_;
    o->y = num(a, "y", 0) * scale_;
    o->rotation = num(a, "rotation", 0);
    return o;
  }

  // Replaces the content of out. On failure it may still hold the numbers that came before the bad
  // element, so check the result where a complete array is needed.
  static bool floats(const json* arr, std::vector<float>& out) {
    out.clear();
    if (!arr || !arr->is_array()) return false;
    out.reserve(arr->size());
    for (const json& v : *arr) {
      if (!v.is_number()) return false;
      out.push_back(v.get<float>());
    }
    return true;
  }

  // Fills the mesh and checks every count and index, so stored bone and vertex numbers stay in
  // range. False means the mesh must be discarded.
  bool readMeshGeometry(const json& a, MeshAttachment& m) {
    std::vector<float> uvs, verts, tris;
    if (!floats(member(a, "uvs"), uvs) || !floats(member(a, "vertices"), verts) ||
        !floats(member(a, "triangles"), tris))
      return false;
    if (uvs.size() % 2 != 0 || uvs.empty() || uvs.size() / 2 > 65535) return false;   // 16-bit indices
    const int n = int(uvs.size() / 2);
    m.vertexCount = n;
    m.regionUVs = uvs;
    m.hullLength = clampInt(num(a, "hull", 0));
    // The length alone tells the two layouts apart. Four vertices have 8 UV numbers and,
    // unweighted, 8 coordinates; weighted, each vertex takes at least 1 + 4 numbers, so at least
    // 20, and the two cannot be confused.
    if (verts.size() == uvs.size()) {   // unweighted
      m.vertices.resize(verts.size());
      for (size_t i = 0; i < verts.size(); ++i) m.vertices[i] = verts[i] * scale_;
    } else {   // weighted: per vertex, bone count then (bone, x, y, weight) per bone
      // Splits the stream in two: m.bones gets the count and bone indices, m.vertices gets x, y,
      // weight triples. At scale 0.5 the vertex 2, 3, 10, 0, 0.75, 4, -5, 0, 0.25 adds 2, 3, 4 to
      // bones and 5, 0, 0.75, -2.5, 0, 0.25 to vertices.
      size_t i = 0;
      const size_t boneCount = data_->bones_.size();
      for (int v = 0; v < n; ++v) {
        if (i >= verts.size()) return false;
        const float countF = verts[i++];
        // Checked as a float before the cast, so fractions and huge values are refused. At least
        // one bone is required per vertex.
        if (countF < 1 || countF > 64 || countF != std::floor(countF)) return false;
        const int count = int(countF);
        m.bones.push_back(count);
        for (int k = 0; k < count; ++k) {
          // Covers all four numbers of the group, so the reads below need no checks of their own.
          if (i + 4 > verts.size()) return false;
          const float bi = verts[i];
          if (bi < 0 || bi >= float(boneCount) || bi != std::floor(bi)) return false;
          m.bones.push_back(int(bi));
          m.vertices.push_back(verts[i + 1] * scale_);
          m.vertices.push_back(verts[i + 2] * scale_);
          // The weight is a share, not a length, and is therefore not scaled.
          m.vertices.push_back(verts[i + 3]);
          i += 4;
        }
      }
      // Leftover numbers mean the stream did not match the vertex count.
      if (i != verts.size()) return false;
    }
    if (tris.size() % 3 != 0) return false;
    for (float t : tris) {
      // Each index must name an existing vertex. As n is at most 65535, the cast to 16 bits loses
      // nothing.
      if (t < 0 || t >= float(n) || t != std::floor(t)) return false;
      m.triangles.push_back(uint16_t(t));
    }
    return true;
  }

  void resolveLinkedMeshes() {
    for (auto& l : linked_) {
      Skin* skin = data_->findSkin(l.skin);
      // The parent is searched under the linked mesh's own slot, in the skin the link names.
      Attachment* parent = skin ? skin->getAttachment(l.slotIndex, l.parent) : nullptr;
      if (!parent || parent->getType() != AttachmentType::Mesh) {
        warn("linked mesh \"" + l.mesh->getName() + "\" has no parent mesh \"" + l.parent + "\"");
        continue;   // stays an empty mesh: draws nothing
      }
      auto* p = static_cast<MeshAttachment*>(parent);
      // The geometry is copied, so the linked mesh does not depend on its parent afterwards.
      l.mesh->vertices = p->vertices;
      l.mesh->bones = p->bones;
      l.mesh->vertexCount = p->vertexCount;
      l.mesh->regionUVs = p->regionUVs;
      l.mesh->triangles = p->triangles;
      l.mesh->hullLength = p->hullLength;
      // The parent's regionUVs are combined with the linked mesh's own region, which is how it
      // shows another image on the same shape.
      if (l.region) l.mesh->setRegion(*l.region);
      else l.mesh->updateUVs();
    }
    linked_.clear();
  }

  // --- animations ----------------------------------------------------------------------------

  // Curve of key i (to key i+1) for `channels` values, written in the key object.
  void readCurves(const json& key, int channels, std::vector<Curve>& out) {
    // Each key adds exactly `channels` entries, even without a curve, so the curve of key i and
    // channel k is at i * channels + k. finishCurves depends on this layout.
    const size_t base = out.size();
    out.resize(base + channels);
    const json* c = member(key, "curve");
    if (!c) return;
    if (c->is_string()) {
      // Any string other than "stepped" leaves the default curves.
      if (c->get<std::string>() == "stepped")
        for (int k = 0; k < channels; ++k) out[base + k].type = Curve::Stepped;
      return;
    }
    if (c->is_number()) {   // 3.8: curve = cx1, c2 = cy1, c3 = cx2, c4 = cy2
      Curve cv;
      cv.type = Curve::Bezier;
      cv.cx1 = c->get<float>();
      cv.cy1 = num(key, "c2", 0);
      cv.cx2 = num(key, "c3", 1);
      cv.cy2 = num(key, "c4", 1);
      // These control points are fractions of the key interval, so the same curve serves every
      // channel.
      for (int k = 0; k < channels; ++k) out[base + k] = cv;
      return;
    }
    if (c->is_array()) {
      std::vector<float> v;
      if (!floats(c, v)) return;
      if (major_ < 4) {   // normalised [cx1, cy1, cx2, cy2]
        // An array that is too short is ignored and the default curves stay.
        if (v.size() < 4) return;
        Curve cv;
        cv.type = Curve::Bezier;
        cv.cx1 = v[0]; cv.cy1 = v[1]; cv.cx2 = v[2]; cv.cy2 = v[3];
        for (int k = 0; k < channels; ++k) out[base + k] = cv;
      } else {   // 4.x: absolute time and value, 4 numbers per channel; normalised later
        // A translate key has two channels and needs 8 numbers: the first four for x, the next
        // four for y. Extra numbers are ignored.
        if (v.size() < size_t(4 * channels)) return;
        for (int k = 0; k < channels; ++k) {
          Curve& cv = out[base + k];
          cv.type = Curve::Bezier;
          cv.cx1 = v[4 * k]; cv.cy1 = v[4 * k + 1]; cv.cx2 = v[4 * k + 2]; cv.cy2 = v[4 * k + 3];
        }
        // Tells finishCurves to convert. It applies to the whole timeline, so the timeline readers
        // clear it before their first key.
        absoluteCurves_ = true;
      }
    }
  }

  // Turns 4.x absolute curve points into the normalised form and clamps control times.
  void finishCurves(const std::vector<float>& times, const std::vector<float>& values, int channels,
                    std::vector<Curve>& curves) {
    // A curve spans key i to key i + 1, so the last key has none to finish. Writing i + 1 on the
    // left also keeps an empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < times.size(); ++i) {
      for (int k = 0; k < channels; ++k) {
        Curve& cv = curves[i * channels + k];
        if (cv.type != Curve::Bezier) continue;
        if (absoluteCurves_) {
          const float dt = times[i + 1] - times[i];
          // Deform timelines pass no values. Their curve already runs from 0 to 1, so v0 = 0 and
          // dv = 1 leave the y points unchanged.
          const float v0 = values.empty() ? 0 : values[i * channels + k];
          const float dv = values.empty() ? 1 : values[(i + 1) * channels + k] - v0;
          // Keys at the same or a falling time give no interval to divide by.
          if (dt <= 0) { cv.type = Curve::Linear; continue; }
          // With times 1 and 3, values 10 and 30 and the curve 1.5, 10, 2.5, 30, the result is cx1
          // = 0.25, cy1 = 0, cx2 = 0.75, cy2 = 1.
          cv.cx1 = (cv.cx1 - times[i]) / dt;
          cv.cx2 = (cv.cx2 - times[i]) / dt;
          // Between equal values there is nothing to shape, and dividing by dv would blow up.
          if (std::fabs(dv) < 1e-9f) { cv.type = Curve::Linear; continue; }
          cv.cy1 = (cv.cy1 - v0) / dv;
          cv.cy2 = (cv.cy2 - v0) / dv;
        }
        // Control times within 0 to 1 keep the curve's time from running backwards, so each moment
        // has one value. The y points are left free, since a curve may overshoot its end values.
        cv.cx1 = std::clamp(cv.cx1, 0.0f, 1.0f);
        cv.cx2 = std::clamp(cv.cx2, 0.0f, 1.0f);
      }
    }
  }

  // props and fields run in parallel: fields[c] is the key's member that feeds props[c]. Values
  // are stored key by key, with all channels of one key together. Null means there is nothing to
  // add.
  std::unique_ptr<BoneTimeline> readBoneTimeline(const json& keys, int boneIndex,
                                                 std::vector<BoneProperty> props,
                                                 std::vector<const char*> fields, float def, float valueScale) {
    // A non-array counts as a wrong type, while an empty array is dropped quietly.
    if (!keys.is_array()) ++gWrongTypes;
    if (!keys.is_array() || keys.empty()) return nullptr;
    auto tl = std::make_unique<BoneTimeline>();
    tl->boneIndex = boneIndex;
    tl->properties = std::move(props);
    tl->shortestRotation = major_ < 4;
    const int ch = int(tl->properties.size());
    absoluteCurves_ = false;
    for (const json& k : keys) {
      tl->times.push_back(num(k, "time", 0));
      for (int c = 0; c < ch; ++c) {
        float v = num(k, fields[c], def);
        // Rotation keys may hold their number under "angle" or "value"; "angle" wins. The
        // std::string makes this a comparison of text, not of pointers.
        if (fields[c] == std::string("angle") && !member(k, "angle")) v = num(k, "value", def);
        tl->values.push_back(v);
      }
      readCurves(k, ch, tl->curves);
    }
    // Must run before the scaling below, because absolute curve points are in file units like the
    // values. For values 10 to 30 and a point at 20, cy is 0.5; after scaling the values by 0.5 it
    // would come out as (20 - 5) / 10 = 1.5.
    finishCurves(tl->times, tl->values, ch, tl->curves);
    if (valueScale != 1)
      for (float& v : tl->values) v *= valueScale;
    return tl;
  }

  // `channels` holds indices into r, g, b, a and so picks what the timeline drives: {0, 1, 2}
  // leaves alpha alone. With alphaValue set, each key is a plain number instead of a colour
  // string, so one channel is expected.
  std::unique_ptr<ColorTimeline> readColorTimeline(const json& keys, int slotIndex, const char* field,
                                                   std::vector<uint8_t> channels, bool alphaValue) {
    if (!keys.is_array()) ++gWrongTypes;
    if (!keys.is_array() || keys.empty()) return nullptr;
    auto tl = std::make_unique<ColorTimeline>();
    tl->slotIndex = slotIndex;
    tl->channels = std::move(channels);
    const int ch = int(tl->channels.size());
    absoluteCurves_ = false;
    for (const json& k : keys) {
      tl->times.push_back(num(k, "time", 0));
      if (alphaValue) {
        tl->values.push_back(num(k, "value", 1));
      } else {
        Color c;
        // A key without the field means opaque white.
        const std::string s = str(k, field, "FFFFFFFF");
        // A bad string still adds a key with the default colour, which keeps times, values and
        // curves in step.
        if (!parseColor(s, c)) warn("bad colour key \"" + s + "\"");
        const float all[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < ch; ++i) tl->values.push_back(all[tl->channels[i]]);
      }
      readCurves(k, ch, tl->curves);
    }
    finishCurves(tl->times, tl->values, ch, tl->curves);
    return tl;
  }

  void readAnimations(const json& root) {
    const json* anims = member(root, "animations");
    if (!anims || !anims->is_object()) return;
    for (auto it = anims->begin(); it != anims->end(); ++it) {
      // The first animation of a name wins.
      if (data_->findAnimation(it.key())) continue;
      std::vector<std::unique_ptr<Timeline>> tls;
      readAnimation(it.key(), *it, tls);
      float duration = 0;
      // An animation lasts as long as its longest timeline; with no timelines it lasts 0.
      for (auto& t : tls) duration = std::max(duration, t->getDuration());
      data_->animations_.push_back(std::make_unique<Animation>(it.key(), std::move(tls), duration));
      // findAnimation searches this list, so both lists must be extended together. The pointer is
      // taken from the owner after the push.
      data_->animationList_.push_back(data_->animations_.back().get());
    }
  }

  // Appends to tls in a fixed order: bones, slots, deform, draw order, events. Unknown targets and
  // unsupported timelines are reported and skipped, so the rest of the animation still loads.
  void readAnimation(const std::string& animName, const json& anim, std::vector<std::unique_ptr<Timeline>>& tls) {
    if (!anim.is_object()) return;
    // The timeline readers return null for unusable keys; this keeps nulls out of the list, which
    // readAnimations dereferences without a check.
    auto add = [&](std::unique_ptr<Timeline> t) {
      if (t) tls.push_back(std::move(t));
    };
    if (const json* bones = member(anim, "bones"); bones && bones->is_object()) {
      for (auto b = bones->begin(); b != bones->end(); ++b) {
        BoneData* bone = data_->findBone(b.key());
        if (!bone) {
          warn("animation \"" + animName + "\" keys an unknown bone \"" + b.key() + "\"");
          continue;
        }
        if (!b->is_object()) continue;
        using P = BoneProperty;
        for (auto t = b->begin(); t != b->end(); ++t) {
          const std::string& n = t.key();
          // The last two arguments are the default for a missing field and the factor for the
          // values. A missing number means 0, or 1 for scale; translations are lengths and take
          // scale_, the others are left as they are.
          if (n == "rotate") add(readBoneTimeline(*t, bone->index, {P::Rotate}, {"angle"}, 0, 1));
          else if (n == "translate") add(readBoneTimeline(*t, bone->index, {P::X, P::Y}, {"x", "y"}, 0, scale_));
          else if (n == "scale") add(readBoneTimeline(*t, bone->index, {P::ScaleX, P::ScaleY}, {"x", "y"}, 1, 1));
          else if (n == "shear") add(readBoneTimeline(*t, bone->index, {P::ShearX, P::ShearY}, {"x", "y"}, 0, 1));
          else if (n == "translatex") add(readBoneTimeline(*t, bone->index, {P::X}, {"value"}, 0, scale_));
          else if (n == "translatey") add(readBoneTimeline(*t, bone->index, {P::Y}, {"value"}, 0, scale_));
          else if (n == "scalex") add(readBoneTimeline(*t, bone->index, {P::ScaleX}, {"value"}, 1, 1));
          else if (n == "scaley") add(readBoneTimeline(*t, bone->index, {P::ScaleY}, {"value"}, 1, 1));
          else if (n == "shearx") add(readBoneTimeline(*t, bone->index, {P::ShearX}, {"value"}, 0, 1));
          else if (n == "sheary") add(readBoneTimeline(*t, bone->index, {P::ShearY}, {"value"}, 0, 1));
          else warn("animation \"" + animName + "\": bone timeline \"" + n + "\" is not supported");
        }
      }
    }
    if (const json* slots = member(anim, "slots"); slots && slots->is_object()) {
      for (auto s = slots->begin(); s != slots->end(); ++s) {
        SlotData* slot = data_->findSlot(s.key());
        if (!slot) {
          warn("animation \"" + animName + "\" keys an unknown slot \"" + s.key() + "\"");
          continue;
        }
        if (!s->is_object()) continue;
        for (auto t = s->begin(); t != s->end(); ++t) {
          const std::string& n = t.key();
          if (n == "attachment") {
            if (!t->is_array() || t->empty()) continue;
            auto tl = std::make_unique<AttachmentTimeline>();
            tl->slotIndex = slot->index;
            for (const json& k : *t) {
              tl->times.push_back(num(k, "time", 0));
              const json* nm = member(k, "name");
              // hasName separates a key with a null or missing name from one that names an empty
              // string, since both store "" in names.
              const bool has = nm && nm->is_string();
              tl->names.push_back(has ? nm->get<std::string>() : std::string());
              tl->hasName.push_back(has);
            }
            add(std::move(tl));
          } else if (n == "color" || n == "rgba") {
            add(readColorTimeline(*t, slot->index, "color", {0, 1, 2, 3}, false));
          } else if (n == "twoColor" || n == "rgba2") {
            // Of the two colours just "light" is read. The curve data for further channels is
            // ignored by readCurves.
            add(readColorTimeline(*t, slot->index, "light", {0, 1, 2, 3}, false));
          } else if (n == "rgb" || n == "rgb2") {
            add(readColorTimeline(*t, slot->index, n == "rgb" ? "color" : "light", {0, 1, 2}, false));
          } else if (n == "alpha") {
            add(readColorTimeline(*t, slot->index, "value", {3}, true));
          } else {
            warn("animation \"" + animName + "\": slot timeline \"" + n + "\" is not supported");
          }
        }
      }
    }
    if (const json* deform = member(anim, "deform"); deform && deform->is_object()) readDeform(animName, *deform, tls);
    const json* dro = member(anim, "drawOrder");
    // Both spellings are accepted; "drawOrder" wins if both exist.
    if (!dro) dro = member(anim, "draworder");
    if (dro && dro->is_array() && !dro->empty()) {
      auto tl = std::make_unique<DrawOrderTimeline>();
      const int n = int(data_->slots_.size());
      for (const json& k : *dro) {
        tl->times.push_back(num(k, "time", 0));
        std::vector<int> order;
        const json* offs = member(k, "offsets");
        if (offs && offs->is_array() && !offs->empty()) {
          // order maps a draw position to a slot index, and -1 marks a position still free.
          order.assign(n, -1);
          std::vector<bool> listed(n, false);
          bool ok = true;
          for (const json& o : *offs) {
            SlotData* sd = data_->findSlot(str(o, "slot"));
            const float off = num(o, "offset", 0);
            // The size of the offset is checked before the cast, so a huge number cannot overflow
            // the int. -1 marks an unknown slot or an offset out of range.
            const int pos = sd && std::fabs(off) <= float(n) ? sd->index + int(off) : -1;
            // Refusing taken positions and slots listed twice keeps the free positions equal in
            // number to the unlisted slots. The fill loop below needs this: otherwise its search
            // for the next slot could run past the end of listed.
            if (!sd || pos < 0 || pos >= n || order[pos] != -1 || listed[sd->index]) {
              ok = false;
              break;
            }
            order[pos] = sd->index;
            listed[sd->index] = true;
          }
          if (!ok) {
            warn("animation \"" + animName + "\" has a bad draw order key; it keeps the setup order");
            // An empty order stands for the setup order, the same as a key without offsets.
            order.clear();
          } else {
            // Unlisted slots fill the gaps in setup order. With four slots and slot 0 moved by +2,
            // order is -1, -1, 0, -1 and becomes 1, 2, 0, 3.
            int next = 0;
            for (int& o : order) {
              if (o != -1) continue;
              while (listed[next]) ++next;
              o = next++;
            }
          }
        }
        tl->orders.push_back(std::move(order));
      }
      add(std::move(tl));
    }
    if (const json* evs = member(anim, "events"); evs && evs->is_array() && !evs->empty()) {
      auto tl = std::make_unique<EventTimeline>();
      for (const json& k : *evs) {
        EventData* ed = data_->findEvent(str(k, "name"));
        if (!ed) {
          warn("animation \"" + animName + "\" fires an unknown event \"" + str(k, "name") + "\"");
          continue;
        }
        Event e;
        e.data = ed;
        e.time = num(k, "time", 0);
        // Fields missing from the key take the event's own values, so a key needs to state just
        // what differs.
        e.intValue = clampInt(num(k, "int", float(ed->intValue)));
        e.floatValue = num(k, "float", ed->floatValue);
        e.stringValue = str(k, "string", ed->stringValue);
        e.volume = num(k, "volume", ed->volume);
        e.balance = num(k, "balance", ed->balance);
        tl->events.push_back(std::move(e));
      }
      // Sorts by time; being stable, it keeps events at the same time in file order.
      std::stable_sort(tl->events.begin(), tl->events.end(),
                       [](const Event& a, const Event& b) { return a.time < b.time; });
      // If every key named an unknown event, no timeline is added.
      if (!tl->events.empty()) add(std::move(tl));
    }
  }

  // Walks skin, slot and attachment key down to the mesh. Needs the skins complete and the linked
  // meshes resolved. An unknown skin or slot is passed over silently, an unknown mesh with a
  // warning.
  void readDeform(const std::string& animName, const json& deform, std::vector<std::unique_ptr<Timeline>>& tls) {
    for (auto sk = deform.begin(); sk != deform.end(); ++sk) {
      Skin* skin = data_->findSkin(sk.key());
      if (!skin || !sk->is_object()) continue;
      for (auto s = sk->begin(); s != sk->end(); ++s) {
        SlotData* slot = data_->findSlot(s.key());
        if (!slot || !s->is_object()) continue;
        for (auto a = s->begin(); a != s->end(); ++a) {
          Attachment* att = skin->getAttachment(slot->index, a.key());
          if (!att || att->getType() != AttachmentType::Mesh || !a->is_array() || a->empty()) {
            warn("animation \"" + animName + "\" deforms an unknown mesh \"" + a.key() + "\"");
            continue;
          }
          auto* mesh = static_cast<MeshAttachment*>(att);
          const bool weighted = !mesh->bones.empty();
          // A deform moves x and y but not weights, so a weighted mesh drops every third number:
          // 12 stored floats give a frame of 8.
          const size_t len = weighted ? mesh->vertices.size() / 3 * 2 : mesh->vertices.size();
          auto tl = std::make_unique<DeformTimeline>();
          tl->slotIndex = slot->index;
          tl->attachment = mesh;
          absoluteCurves_ = false;
          for (const json& k : *a) {
            tl->times.push_back(num(k, "time", 0));
            // Starts at zero offset, so numbers the key leaves out, or a key with no vertices at
            // all, mean no movement.
            std::vector<float> frame(len, 0.0f);
            std::vector<float> v;
            floats(member(k, "vertices"), v);
            const int offset = clampInt(num(k, "offset", 0));
            for (size_t i = 0; i < v.size(); ++i) {
              // offset counts single floats, not vertices: offset 2 with two numbers moves x and y
              // of the second vertex. Numbers falling outside the frame are dropped.
              const long p = long(offset) + long(i);
              if (p >= 0 && size_t(p) < len) frame[size_t(p)] = v[i] * scale_;
            }
            // Frames of an unweighted mesh hold final positions, with the setup vertices added in.
            // Frames of a weighted mesh stay as offsets, because its vertices are given per bone.
            if (!weighted)
              for (size_t i = 0; i < len; ++i) frame[i] += mesh->vertices[i];
            tl->frames.push_back(std::move(frame));
            readCurves(k, 1, tl->curves);
          }
          finishCurves(tl->times, {}, 1, tl->curves);
          tls.push_back(std::move(tl));
        }
      }
    }
  }

  // Stores the reason and returns false, so a section can stop in one statement; readAll then
  // hands the text to fail().
  bool error(const std::string& why) {
    error_ = why;
    return false;
  }

  // A linked mesh waiting for its parent. mesh and region are borrowed; the names are copies, so
  // they do not depend on the JSON tree.
  struct Linked {
    MeshAttachment* mesh;
    std::string skin;
    int slotIndex;
    std::string parent;
    AtlasRegion* region;
  };

  // Borrowed, and may be null.
  Atlas* atlas_;
  float scale_;
  std::string source_;
  std::unique_ptr<SkeletonData> data_;
  std::string error_;
  std::vector<Linked> linked_;
  int major_ = 3, minor_ = 8;
  // Set by readCurves and used by finishCurves for the timeline being read; it must be cleared
  // before each new one.
  bool absoluteCurves_ = false;
};

// Uses a fresh reader for each call, so no state carries over between files. The source is used
// just to name the skeleton in log lines.
std::unique_ptr<SkeletonData> SkeletonData::readJson(const std::string& text, Atlas* atlas, float scale,
                                                     const std::string& source) {
  JsonReader reader(atlas, scale, source.empty() ? std::string("(memory)") : source);
  return reader.read(text);
}

}  // namespace spine
