// The skeleton node's slot texture operation: show an image file in a slot at run time.
#include <cmath>

#include "engine/log.h"
#include "engine/texture.h"
#include "spine/skeleton_animation.h"

namespace spine {

bool SkeletonAnimation::EyeRotation_setTexture(const std::string& imageFile, const std::string& slotName, float dx,
                                               float dy) {
  Slot* slot = skeleton_ ? skeleton_->findSlot(slotName) : nullptr;
  if (!slot) {
    eng::log("spine: \"%s\" has no slot \"%s\" for \"%s\"", jsonFile_.c_str(), slotName.c_str(), imageFile.c_str());
    return false;
  }
  eng::Texture2D* tex = imageFile.empty() ? nullptr : eng::TextureCache::get().addImage(imageFile);
  if (!tex) {
    eng::log("spine: image \"%s\" for slot \"%s\" cannot be loaded", imageFile.c_str(), slotName.c_str());
    return false;
  }
  const float w = float(tex->getPixelsWide()), h = float(tex->getPixelsHigh());

  // A one-page, one-region atlas for the image.
  auto atlas = std::make_unique<Atlas>();
  auto page = std::make_unique<AtlasPage>();
  page->name = slotName;
  page->width = int(w);
  page->height = int(h);
  page->setTexture(tex);
  AtlasPage* p = atlas->addPage(std::move(page));
  auto region = std::make_unique<AtlasRegion>();
  region->page = p;
  region->name = slotName;
  region->width = region->originalWidth = int(w);
  region->height = region->originalHeight = int(h);
  region->u = 0;
  region->v = 0;
  region->u2 = 1;
  region->v2 = 1;
  atlas->addRegion(std::move(region));

  // Placed like what the slot shows now (a slot showing nothing: at the bone's origin).
  auto att = std::make_unique<RegionAttachment>(slotName);
  att->path = imageFile;
  if (auto* old = dynamic_cast<RegionAttachment*>(slot->getAttachment())) {
    att->x = old->x;
    att->y = old->y;
    att->rotation = old->rotation;
  }
  att->scaleX = 0.9f;
  att->scaleY = 0.9f;
  att->width = w;
  att->height = h;
  att->texture = tex;
  att->regionU = 0;
  att->regionV = 0;
  att->regionU2 = 1;
  att->regionV2 = 1;
  att->regionDegrees = 0;
  att->regionWidth = att->regionOriginalWidth = float(int(w));
  att->regionHeight = att->regionOriginalHeight = float(int(h));
  att->regionOffsetX = std::trunc(dx);   // whole pixels, as the atlas has them
  att->regionOffsetY = std::trunc(dy);
  att->updateOffset();
  showOwnedAttachment(*slot, std::move(att), std::move(atlas));
  return true;
}

}  // namespace spine
