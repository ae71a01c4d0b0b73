// Headless scene dumps: what a skeleton node plays (file, tracks) and where it is drawn.
#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "spine/skeleton_animation.h"

namespace spine {

// The static flag makes repeated calls harmless: the extension is added once.
void registerSkeletonDump() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::Driver::addDumpExtension([](eng::Node* n, nlohmann::json& j) {
    auto* s = dynamic_cast<SkeletonAnimation*>(n);
    // Nodes of other types get no extra keys.
    if (!s) return;
    j["skeleton"] = s->getJsonFile();
    j["atlas"] = s->getAtlasFile();
    j["loaded"] = s->isLoaded();
    const eng::Rect box = s->getWorldBoundingBox();
    j["bbox"] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
    nlohmann::json tracks = nlohmann::json::array();
    AnimationState* state = s->getState();
    // A null state ends the loop at once, so "tracks" is then an empty array.
    for (size_t i = 0; state && i < state->trackCount(); ++i) {
      TrackEntry* e = state->getCurrent(int(i));
      // Idle tracks are left out, which is why each entry carries its own track index.
      if (!e || !e->animation) continue;
      nlohmann::json t;
      t["track"] = i;
      t["animation"] = e->animation->getName();
      t["loop"] = e->loop;
      t["time"] = e->trackTime;
      nlohmann::json queued = nlohmann::json::array();
      // Walks the chain of entries waiting behind the current one; an entry without an animation
      // is written as "" and keeps its place.
      for (TrackEntry* q = e->next; q; q = q->next) queued.push_back(q->animation ? q->animation->getName() : "");
      t["queued"] = std::move(queued);
      tracks.push_back(std::move(t));
    }
    j["tracks"] = std::move(tracks);
  });
}

}  // namespace spine
