// Scene makers by name.
#include "App/SceneRegistry.h"

#include <map>

#include "engine/log.h"
#include "engine/scene.h"

namespace {
// The map is built on the first call, so a maker may be registered even while other globals are
// still being initialized.
std::map<std::string, std::function<eng::Scene*()>>& registry() {
  static std::map<std::string, std::function<eng::Scene*()>> makers;
  return makers;
}
}  // namespace

void RegisterScene(const std::string& name, std::function<eng::Scene*()> make) {
  // An empty maker removes the name, so HasScene turns false and MakeScene never calls an empty
  // function.
  if (!make) {
    registry().erase(name);
    return;
  }
  registry()[name] = std::move(make);
}

eng::Scene* MakeScene(const std::string& name) {
  auto it = registry().find(name);
  if (it == registry().end()) {
    eng::log("Scene \"%s\" is not available", name.c_str());
    return nullptr;
  }
  // The maker runs on every call; no scene is kept here for reuse.
  eng::Scene* scene = it->second();
  if (!scene) eng::log("Scene \"%s\" could not be built", name.c_str());
  return scene;
}

bool HasScene(const std::string& name) { return registry().count(name) != 0; }

std::vector<std::string> RegisteredSceneNames() {
  std::vector<std::string> names;
  for (const auto& [name, make] : registry()) names.push_back(name);
  return names;
}

void ClearSceneRegistry() { registry().clear(); }
