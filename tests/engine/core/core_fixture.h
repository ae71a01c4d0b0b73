// Shared fixture for the engine core tests: a clean director per test, frame stepping, and a
// recorder of callback order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/touch.h"

namespace coretest {

// Records what happened, in order ("a", "b", ...).
struct Recorder {
  std::vector<std::string> events;
  void operator()(const std::string& e) { events.push_back(e); }
  std::string joined() const {
    std::string s;
    for (auto& e : events) s += (s.empty() ? "" : ",") + e;
    return s;
  }
  void clear() { events.clear(); }
};

// A renderer that draws nothing (visit() needs one).
class NullRenderer : public eng::NoDrawRenderer {
 public:
  void drawQuad(eng::Texture2D*, const eng::BlendFunc&, const eng::Vertex*) override { ++quads; }
  int quads = 0;
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogQuiet(true);
    eng::Director::get().reset();
    eng::Director::get().setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
  }
  void TearDown() override { eng::Director::get().reset(); }

  // A running scene with the given scene as root (a fresh one if null).
  eng::Scene* runScene(eng::Scene* s = nullptr) {
    if (!s) s = eng::Scene::create();
    eng::Director::get().runWithScene(s);
    return s;
  }
  void step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) eng::Director::get().mainLoop(dt);
  }
};

// A running scene with one plain node in it, and a recorder.
class NodeInSceneTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    scene = runScene();
    node = eng::Node::create();
    scene->addChild(node);
  }
  eng::Scene* scene = nullptr;
  eng::Node* node = nullptr;
  Recorder rec;
};

}  // namespace coretest
