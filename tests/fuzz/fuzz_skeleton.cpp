// Skeletons through the node: atlas text, a NUL byte, then skeleton JSON (without a NUL the
// whole input is the JSON, read against a small built-in atlas). Each animation is played.
#include <cstring>

#include "engine/base.h"
#include "engine/texture.h"
#include "fuzz_util.h"
#include "spine/skeleton_animation.h"
#include "spine/skeleton_data.h"

namespace {

// The page named here is the file writePage saves, and both regions lie inside its 16 by 16
// pixels.
const char kAtlas[] =
    "page.png\nsize: 16,16\nfilter: Linear,Linear\n"
    "head\n  bounds: 0, 0, 8, 8\n"
    "body\n  bounds: 8, 0, 8, 16\n  rotate: 90\n";

void writePage() {
  // The static initialiser runs on the first input only; later inputs find the page already in the
  // scratch folder.
  static const bool once = [] {
    eng::RefPtr<eng::Image> page(eng::Image::create(16, 16));
    return page->savePNG(fuzz::scratchDir() + "/page.png");
  }();
  (void)once;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  writePage();
  // Only the first NUL splits. For the five bytes "ab", NUL, "{}" the atlas gets 2 bytes and the
  // JSON 5 - 2 - 1 = 2; later NULs stay in the JSON.
  const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const std::string atlas = nul ? fuzz::writeScratch("s.atlas", data, size_t(nul - data))
                                : fuzz::writeScratch("s.atlas", kAtlas, sizeof kAtlas - 1);
  const std::string json = nul ? fuzz::writeScratch("s.json", nul + 1, size - size_t(nul - data) - 1)
                               : fuzz::writeScratch("s.json", data, size);
  spine::SkeletonAnimation* node = spine::SkeletonAnimation::createWithFile(json, atlas);
  if (node->isLoaded()) {
    node->onEnter();
    for (const spine::Animation* a : node->getSkeletonData()->getAnimations()) {
      node->setAnimation(0, a->getName(), true);
      node->addAnimation(1, a->getName(), false, 0.1f);
      // The steps run from no time at all to a jump of 3 seconds, about 4.27 seconds for each
      // animation.
      for (float dt : {0.0f, 1.0f / 60, 0.25f, 1.0f, 3.0f}) node->update(dt);
      (void)node->getBoundingBox();
    }
    node->clearTracks();
    node->setToSetupPose();
    node->update(0.1f);
    node->onExit();
  }
  // The pool is drained first, so that objects waiting in it let go of their textures before the
  // cache drops the unused ones.
  eng::AutoreleasePool::drain();
  eng::TextureCache::get().removeUnusedTextures();
  return 0;
}
