// Engine core costs: stepping many running actions of mixed kinds, and updating the world
// transforms of a large scene.
#include <benchmark/benchmark.h>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/scene.h"

using namespace eng;

namespace {

// A node that only exists to be transformed (its draw does nothing, like an empty sprite).
class Leaf : public Node {
 public:
  void draw(Renderer&, const AffineTransform& t, uint8_t) override { benchmark::DoNotOptimize(t.tx); }
};

Scene* freshScene() {
  setLogQuiet(true);
  Director::get().reset();
  Director::get().setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
  Scene* s = Scene::create();
  Director::get().runWithScene(s);
  return s;
}

FiniteTimeAction* mixed(int i) {
  switch (i % 6) {
    case 0: return MoveBy::create(1.3f, Vec2(10, 5));
    case 1: return ScaleTo::create(0.7f, 1.2f);
    case 2: return Sequence::create({FadeTo::create(0.4f, 100), FadeTo::create(0.4f, 255)});
    case 3: return RotateBy::create(2.1f, 90);
    case 4: return Sequence::create({ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f), DelayTime::create(0.2f)});
    default: return EaseSineInOut::create(MoveBy::create(0.9f, Vec2(0, 20)));
  }
}

void BM_StepRunningActions(benchmark::State& state) {
  const int actions = static_cast<int>(state.range(0));
  Scene* scene = freshScene();
  // Four actions per node, as a busy scene has (a move, a pulse, a fade, a turn).
  for (int i = 0; i < actions; i += 4) {
    Node* n = Node::create();
    scene->addChild(n);
    for (int k = 0; k < 4 && i + k < actions; ++k) {
      int kind = i + k;
      if (kind % 5 == 4) n->runAction(Repeat::create(mixed(kind), 4294967295u));
      else n->runAction(RepeatForever::create(mixed(kind)));
    }
  }
  AutoreleasePool::drain();
  for (auto _ : state) ActionManager::get().update(1.0f / 60);
  // Seconds per action per frame (shown with an SI prefix: "25n" is 25 ns).
  state.counters["per_action"] = benchmark::Counter(
      actions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Director::get().reset();
}
BENCHMARK(BM_StepRunningActions)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WorldTransforms(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  Scene* scene = freshScene();
  // Twenty layers of a hundred nodes each, every third node with a child: rotated, scaled,
  // anchored things as in a level.
  int made = 0;
  while (made < total) {
    Layer* layer = Layer::create();
    scene->addChild(layer, made % 7);
    ++made;
    for (int i = 0; i < 100 && made < total; ++i) {
      Node* n = new Leaf();
      n->autorelease();
      n->setContentSize(Size(64, 64));
      n->setAnchorPoint(Vec2(0.5f, 0.5f));
      n->setPosition(static_cast<float>(i * 7 % 768), static_cast<float>(i * 13 % 1024));
      n->setRotation(static_cast<float>(i % 360));
      n->setScale(0.5f + (i % 10) * 0.1f);
      layer->addChild(n, i % 3);
      ++made;
      if (i % 3 == 0 && made < total) {
        Node* c = new Leaf();
        c->autorelease();
        c->setPosition(10, 10);
        c->setRotation(15);
        n->addChild(c);
        ++made;
      }
    }
  }
  AutoreleasePool::drain();
  NoDrawRenderer r;
  for (auto _ : state) scene->visit(r, AffineTransform::identity(), 255);
  state.counters["nodes"] = made;
  state.counters["per_node"] = benchmark::Counter(
      made, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Director::get().reset();
}
BENCHMARK(BM_WorldTransforms)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
