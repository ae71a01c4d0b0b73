// Particle files (plist with an embedded gzip + base64 texture or a texture file), loaded and
// emitted for a few frames.
#include "engine/base.h"
#include "engine/particle.h"
#include "engine/texture.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  const std::string path = fuzz::writeScratch("particle.plist", data, size);
  eng::ParticleSystem* p = eng::ParticleSystem::create(path);
  if (p->isLoaded()) {
    p->onEnter();
    for (int i = 0; i < 8; ++i) p->update(i < 4 ? 1.0f / 60 : 0.5f);
    p->stopSystem();
    p->update(0.5f);
    p->onExit();
  }
  eng::AutoreleasePool::drain();
  eng::TextureCache::get().removeUnusedTextures();
  return 0;
}
