// Scene picture lists read from the pack's ".index.json" (made with the pack: one entry per
// asset with the scene that uses it and its files).
#include "App/ScenePictures.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/texture.h"

namespace {

constexpr const char* kIndexFile = ".index.json";
bool g_preload = true;

bool endsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

using PictureIndex = std::map<std::string, std::vector<std::string>>;   // scene -> pictures

// Read once per pack (tests switch packs).
const PictureIndex& indexOfPack() {
  static std::string readFrom;
  static PictureIndex index;
  static std::string complainedAbout;
  const std::string path = eng::FileUtils::get().fullPathForFilename(kIndexFile);
  if (path == readFrom) return index;
  readFrom = path;
  index.clear();
  if (path.empty()) return index;   // a pack without an index: pictures decode as scenes are built
  nlohmann::json doc = nlohmann::json::parse(eng::FileUtils::get().getString(path), nullptr, false);
  if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array()) {
    if (complainedAbout != path) eng::log("ScenePictures: %s is not an asset index", path.c_str());
    complainedAbout = path;
    return index;
  }
  for (const auto& a : doc["assets"]) {
    if (!a.is_object()) continue;
    const auto scene = a.find("scene"), kind = a.find("kind"), files = a.find("files");
    if (scene == a.end() || !scene->is_string() || kind == a.end() || !kind->is_string()) continue;
    if (*kind != "image" && *kind != "skeleton") continue;
    if (files == a.end() || !files->is_array()) continue;
    auto& list = index[scene->get<std::string>()];
    for (const auto& f : *files) {
      if (f.is_string() && endsWith(f.get<std::string>(), ".png")) list.push_back(f.get<std::string>());
    }
  }
  return index;
}

}  // namespace

std::vector<std::string> ScenePictures(const std::string& sceneName) {
  const PictureIndex& index = indexOfPack();
  std::vector<std::string> out;
  auto add = [&](const std::string& scene) {
    auto it = index.find(scene);
    if (it != index.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  };
  add(sceneName);
  if (sceneName.compare(0, 5, "Phase") == 0) {
    add("LevelFrame");
    add("Common");   // the hint hand and the level's end popup, among others
  }
  return out;
}

void PreloadScenePictures(const std::string& sceneName) {
  if (g_preload) eng::TextureCache::get().preload(ScenePictures(sceneName));
}

void SetScenePreloadEnabled(bool on) { g_preload = on; }
