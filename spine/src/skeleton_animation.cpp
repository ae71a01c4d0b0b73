// The skeleton animation node.
#include "spine/skeleton_animation.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace spine {

// Puts a skeleton into the scene as a node that loads, animates and draws it. initWithFile() reads
// the atlas, then the skeleton data that uses it, then builds the skeleton and the animation
// state. On each update() the state advances and writes local bone and slot values, after which
// world transforms and bounds are refreshed; draw() relies on those transforms and sends one
// triangle batch per visible slot. If loading fails the node stays empty, and its methods do
// nothing or return null, false or a default. The bounds code and draw() share one scratch buffer,
// so its contents last only until the next use.
void registerSkeletonDump();   // skeleton_dump.cpp

namespace {

std::string dirOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// With premultiplied alpha the texture's colour already contains its alpha, so the source factor
// is one; otherwise the blend multiplies it in. Multiply and Screen use the same factors either
// way.
eng::BlendFunc blendFor(BlendMode mode, bool pma) {
  eng::BlendFunc f;
  switch (mode) {
    case BlendMode::Additive:
      f.src = pma ? eng::BF_ONE : eng::BF_SRC_ALPHA;
      f.dst = eng::BF_ONE;
      break;
    case BlendMode::Multiply:
      f.src = eng::BF_DST_COLOR;
      f.dst = eng::BF_ONE_MINUS_SRC_ALPHA;
      break;
    case BlendMode::Screen:
      f.src = eng::BF_ONE;
      f.dst = eng::BF_ONE_MINUS_SRC_COLOR;
      break;
    case BlendMode::Normal:
    default:
      f.src = pma ? eng::BF_ONE : eng::BF_SRC_ALPHA;
      f.dst = eng::BF_ONE_MINUS_SRC_ALPHA;
      break;
  }
  return f;
}

uint8_t toByte(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  // Adding a half rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. The clamp comes first
  // because converting an out-of-range float to uint8_t is undefined.
  return uint8_t(v * 255.0f + 0.5f);
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                                     float scale) {
  auto* node = new SkeletonAnimation();
  node->initWithFile(jsonFile, atlasFile, scale);   // an empty node when the files are bad
  // The caller gets a node it doesn't own and must retain it or add it to a parent to keep it.
  node->autorelease();
  return node;
}

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() {
  // The state may still hold entries whose listener points at us.
  if (state_) state_->setListener(nullptr);
}

bool SkeletonAnimation::initWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
  jsonFile_ = jsonFile;
  atlasFile_ = atlasFile;
  registerSkeletonDump();
  eng::FileUtils& files = eng::FileUtils::get();
  if (files.fullPathForFilename(atlasFile).empty()) {
    eng::log("spine: atlas \"%s\" not found; \"%s\" stays empty", atlasFile.c_str(), jsonFile.c_str());
    return false;
  }
  if (files.fullPathForFilename(jsonFile).empty()) {
    eng::log("spine: skeleton \"%s\" not found; the node stays empty", jsonFile.c_str());
    return false;
  }
  // The reader joins this directory and the page's name into the path the loader below receives.
  const std::string dir = dirOf(atlasFile);
  auto atlas = Atlas::parse(files.getString(atlasFile), dir, [](AtlasPage& page, const std::string& path) -> eng::Ref* {
    eng::Texture2D* tex = eng::TextureCache::get().addImage(path);
    if (!tex) {
      eng::log("spine: atlas page \"%s\" has no image; its regions will not be drawn", path.c_str());
      return nullptr;
    }
    // An atlas without page sizes takes them from the image. It has to happen inside the loader,
    // because parse() computes the regions' coordinates right after it.
    if (page.width <= 0 || page.height <= 0) {
      page.width = tex->getPixelsWide();
      page.height = tex->getPixelsHigh();
    }
    // Page images belong to their atlas, so the page's sampling can be applied to them.
    if (page.magFilter == AtlasFilter::Nearest) tex->setAliasTexParameters();
    else tex->setAntiAliasTexParameters();
    // No reference is handed over; setTexture() takes the page's own.
    return tex;
  }, atlasFile);
  if (!atlas) return false;   // the reader logged why
  auto data = SkeletonData::readJson(files.getString(jsonFile), atlas.get(), scale, jsonFile);
  if (!data) return false;   // the reader logged why
  // The members are replaced only after both files have been read, so a failed load doesn't leave
  // the node with an atlas but no skeleton. The skeleton keeps a reference to *data_, so data_
  // must outlive it.
  atlas_ = std::move(atlas);
  data_ = std::move(data);
  skeleton_ = std::make_unique<Skeleton>(*data_);
  state_ = std::make_unique<AnimationState>();
  // The callbacks are looked up when an event arrives, so they can be set or changed after
  // loading.
  state_->setListener([this](TrackEntry* e, EventType type, const Event* ev) {
    switch (type) {
      case EventType::Start: if (onStart_) onStart_(e); break;
      case EventType::End: if (onEnd_) onEnd_(e); break;
      case EventType::Complete: if (onComplete_) onComplete_(e); break;
      case EventType::Event: if (onEvent_ && ev) onEvent_(e, *ev); break;
      default: break;
    }
  });
  // The skeleton's constructor has already computed world transforms, so the bounds are right
  // before the first update().
  refreshBounds();
  scheduleUpdate();
  return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  if (!isLoaded()) return nullptr;
  Animation* a = data_->findAnimation(name);
  if (!a) {
    eng::log("spine: \"%s\" has no animation \"%s\"", jsonFile_.c_str(), name.c_str());
    return nullptr;
  }
  // The skeleton isn't posed here; the animation shows once update() applies the state.
  return state_->setAnimation(track, a, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
  if (!isLoaded()) return nullptr;
  Animation* a = data_->findAnimation(name);
  if (!a) {
    eng::log("spine: \"%s\" has no animation \"%s\"", jsonFile_.c_str(), name.c_str());
    return nullptr;
  }
  return state_->addAnimation(track, a, loop, delay);
}

void SkeletonAnimation::clearTracks() {
  if (state_) state_->clearTracks();
}

void SkeletonAnimation::clearTrack(int track) {
  if (state_) state_->clearTrack(track);
}

TrackEntry* SkeletonAnimation::getCurrent(int track) { return state_ ? state_->getCurrent(track) : nullptr; }

void SkeletonAnimation::setToSetupPose() {
  if (!skeleton_) return;
  skeleton_->setToSetupPose();
  updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
  if (!skeleton_) return;
  skeleton_->setBonesToSetupPose();
  // Local bone values changed, so world transforms have to follow before the next draw.
  updateWorldTransform();
}

void SkeletonAnimation::setSlotsToSetupPose() {
  if (!skeleton_) return;
  skeleton_->setSlotsToSetupPose();
  // Slots don't move bones, so the bounds are refreshed without recomputing transforms.
  refreshBounds();
}

Bone* SkeletonAnimation::findBone(const std::string& name) const {
  if (!skeleton_) return nullptr;
  Bone* b = skeleton_->findBone(name);
  if (!b) eng::log("spine: \"%s\" has no bone \"%s\"", jsonFile_.c_str(), name.c_str());
  return b;
}

Slot* SkeletonAnimation::findSlot(const std::string& name) const {
  if (!skeleton_) return nullptr;
  Slot* s = skeleton_->findSlot(name);
  if (!s) eng::log("spine: \"%s\" has no slot \"%s\"", jsonFile_.c_str(), name.c_str());
  return s;
}

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
  if (!skeleton_) return false;
  if (!skeleton_->setAttachment(slotName, attachmentName)) {
    eng::log("spine: \"%s\" has no attachment \"%s\" for slot \"%s\"", jsonFile_.c_str(), attachmentName.c_str(),
             slotName.c_str());
    return false;
  }
  // Another attachment can have another shape, which changes the bounds even though no bone moved.
  refreshBounds();
  return true;
}

bool SkeletonAnimation::setSkin(const std::string& skinName) {
  if (!skeleton_) return false;
  if (!skeleton_->setSkin(skinName)) {
    eng::log("spine: \"%s\" has no skin \"%s\"", jsonFile_.c_str(), skinName.c_str());
    return false;
  }
  refreshBounds();
  return true;
}

void SkeletonAnimation::setTimeScale(float s) {
  if (state_) state_->setTimeScale(s);
}

float SkeletonAnimation::getTimeScale() const { return state_ ? state_->getTimeScale() : 1.0f; }

SkeletonData* SkeletonAnimation::getSkeletonData() const { return data_.get(); }
Skeleton* SkeletonAnimation::getSkeleton() const { return skeleton_.get(); }
AnimationState* SkeletonAnimation::getState() const { return state_.get(); }
Atlas* SkeletonAnimation::getAtlas() const { return atlas_.get(); }

void SkeletonAnimation::setFlipX(bool f) {
  flipX_ = f;
  // Flipping is a skeleton scale of -1, so it mirrors around the skeleton's own origin. It
  // overwrites whatever scaleX held before.
  if (skeleton_) skeleton_->scaleX = f ? -1.0f : 1.0f;
  updateWorldTransform();
}

void SkeletonAnimation::setFlipY(bool f) {
  flipY_ = f;
  if (skeleton_) skeleton_->scaleY = f ? -1.0f : 1.0f;
  updateWorldTransform();
}

// bounds_ is kept in the node's own space and transformed on request, so moving the node needs no
// refresh.
eng::Rect SkeletonAnimation::getBoundingBox() const { return getNodeToParentTransform().apply(bounds_); }

eng::Rect SkeletonAnimation::getWorldBoundingBox() const { return getNodeToWorldTransform().apply(bounds_); }

void SkeletonAnimation::update(float dt) {
  if (!skeleton_) return;
  eng::RefPtr<SkeletonAnimation> keep(this);   // a listener may remove this node from its parent
  state_->update(dt);
  // Order matters: time advances, the state writes local values, and the world matrices are built
  // from them last.
  state_->apply(*skeleton_);
  updateWorldTransform();
}

void SkeletonAnimation::updateWorldTransform() {
  if (!skeleton_) return;
  skeleton_->updateWorldTransform();
  refreshBounds();
}

void SkeletonAnimation::refreshBounds() {
  float x0, y0, x1, y1;
  if (skeleton_ && skeleton_->getBounds(x0, y0, x1, y1, &scratch_)) bounds_ = eng::Rect(x0, y0, x1 - x0, y1 - y0);
  else bounds_ = eng::Rect();
  // The content size carries no origin; bounds_ keeps it, and it is often negative because the
  // corners lie around the bones.
  setContentSize(bounds_.size);
}

void SkeletonAnimation::draw(eng::Renderer& renderer, const eng::AffineTransform& toWorld, uint8_t opacity) {
  if (!skeleton_) return;
  // Two triangles over corners 0 to 3 as RegionAttachment orders them: bottom-left, top-left,
  // top-right, then top-right, bottom-right, bottom-left.
  static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
  const Color& sc = skeleton_->color;
  const float nodeR = color_.r / 255.0f, nodeG = color_.g / 255.0f, nodeB = color_.b / 255.0f;
  const float nodeA = opacity / 255.0f;
  std::vector<eng::Vertex> verts;
  for (Slot* slot : skeleton_->getDrawOrder()) {
    Attachment* att = slot->getAttachment();
    if (!att) continue;
    const Color* ac = nullptr;
    eng::Ref* texRef = nullptr;
    const float* uvs = nullptr;
    const uint16_t* indices = nullptr;
    int indexCount = 0, vertexCount = 0;
    if (att->getType() == AttachmentType::Region) {
      auto* r = static_cast<RegionAttachment*>(att);
      texRef = r->texture;
      if (!texRef) continue;
      scratch_.resize(8);
      r->computeWorldVertices(slot->getBone(), scratch_.data());
      ac = &r->color;
      uvs = r->uvs;
      indices = kQuad;
      indexCount = 6;
      vertexCount = 4;
    } else if (att->getType() == AttachmentType::Mesh) {
      auto* m = static_cast<MeshAttachment*>(att);
      texRef = m->texture;
      // Drawing reads two coordinates per vertex, so a mesh whose uvs are too short, such as one
      // that never got a region, is skipped.
      if (!texRef || m->triangles.empty() || m->uvs.size() < size_t(2 * m->vertexCount)) continue;
      scratch_.resize(size_t(2 * m->vertexCount));
      m->computeWorldVertices(*skeleton_, *slot, scratch_.data());
      ac = &m->color;
      uvs = m->uvs.data();
      indices = m->triangles.data();
      indexCount = int(m->triangles.size());
      vertexCount = m->vertexCount;
    } else {
      continue;
    }
    // Four alphas multiply. With a slot at 0.5, an opacity of 128 and the others at 1, a is about
    // 0.251 and A becomes 64. Fully transparent slots are not sent to the renderer.
    const float a = sc.a * slot->a * ac->a * nodeA;
    if (a <= 0) continue;
    const uint8_t R = toByte(sc.r * slot->r * ac->r * nodeR), G = toByte(sc.g * slot->g * ac->g * nodeG),
                  B = toByte(sc.b * slot->b * ac->b * nodeB), A = toByte(a);
    // One vertex buffer serves all slots and is refilled for each, so its memory is reused within
    // the call.
    verts.resize(size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
      const eng::Vec2 p = toWorld.apply(eng::Vec2(scratch_[2 * i], scratch_[2 * i + 1]));
      verts[size_t(i)] = eng::Vertex{p.x, p.y, uvs[2 * i], uvs[2 * i + 1], R, G, B, A};
    }
    // The cast is unchecked: attachments shown on this skeleton, owned ones included, must carry a
    // Texture2D.
    auto* tex = static_cast<eng::Texture2D*>(texRef);
    renderer.drawTriangles(tex, blendFor(slot->getData().blend, tex->hasPremultipliedAlpha()), verts.data(), indices,
                           indexCount);
  }
}

// Gives the node ownership of an attachment and its atlas and shows it in the slot. The returned
// pointer is valid until the next call for the same slot, or until the node goes.
Attachment* SkeletonAnimation::showOwnedAttachment(Slot& slot, std::unique_ptr<Attachment> attachment,
                                                   std::unique_ptr<Atlas> atlas) {
  Attachment* a = attachment.get();
  // The slot is switched first, so it no longer points at the old attachment when that is
  // destroyed below.
  slot.setAttachment(a);
  // Only this slot ever showed the previous one (skins do not hold it), so it can go now.
  for (Owned& o : owned_) {
    // There is one entry per slot, found by address. This works because the skeleton's slots don't
    // move after construction.
    if (o.slot != &slot) continue;
    o.atlas = std::move(atlas);
    o.attachment = std::move(attachment);
    refreshBounds();
    return a;
  }
  owned_.push_back({&slot, std::move(atlas), std::move(attachment)});
  refreshBounds();
  return a;
}

}  // namespace spine
