// The smallest game: one empty scene under the real run loop (tests drive it by command line).
#include "engine/application.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace {

class EmptyLayer : public eng::Layer {};

class EmptyApp : public eng::ApplicationDelegate {
 public:
  bool applicationDidFinishLaunching() override {
    eng::Director::get().setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
    eng::Director::get().setAnimationInterval(1.0 / 60);
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new EmptyLayer();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    eng::Director::get().runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

}  // namespace

// In a window SDL opens libdbus, which keeps a cache it frees only in dbus_shutdown.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  EmptyApp app;
  return eng::runApplication(argc, argv, app);
}
