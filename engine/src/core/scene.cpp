// Scenes and the transition-scene base.
#include "engine/scene.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/touch.h"

namespace eng {

// Sets up a plain scene at window size and runs the handover between two scenes. A TransitionScene
// keeps a reference to the incoming scene and to the one running when it was made, and passes
// lifecycle and draw calls on to them while it is on stage itself. onEnter starts the handover,
// and startTransition ends it at once through finish here. onExit then reads finished_ to tell
// whether the incoming scene takes over or has to leave too.
Scene* Scene::create() { return createWithInit<Scene>(); }

Scene::Scene() {
  ignoreAnchor_ = true;
  anchor_ = Vec2(0.5f, 0.5f);
  contentSize_ = Director::get().getWinSize();
}

std::string Scene::getSceneName() const {
  // The first child added (the game layer the scene was made for).
  const Node* first = nullptr;
  for (const Node* c : children_)
    if (!first || c->getOrderOfArrival() < first->getOrderOfArrival()) first = c;
  return first ? first->getClassName() : "Scene";
}

// ---- TransitionScene ---------------------------------------------------------------------------

TransitionScene* TransitionScene::create(float duration, Scene* incoming) {
  auto* t = new TransitionScene();
  if (!t->initWithDuration(duration, incoming)) {
    delete t;
    return nullptr;
  }
  t->autorelease();
  return t;
}

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
  if (!incoming) {
    log("Assert failed: transition without an incoming scene");
    return false;
  }
  if (!init()) return false;
  duration_ = duration;
  in_ = incoming;
  // Both scenes are retained here and released in the destructor, so they last as long as the
  // transition.
  in_->retain();
  Scene* running = Director::get().getRunningScene();
  if (running == incoming) {
    log("Assert failed: incoming scene must be different from the outgoing scene");
    // A scene can't hand over to itself: out_ becomes null, and the null checks elsewhere let the
    // transition go on with the incoming scene alone.
    running = nullptr;
  }
  out_ = running;
  if (out_) out_->retain();
  return true;
}

TransitionScene::~TransitionScene() {
  if (in_) in_->release();
  if (out_) out_->release();
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  // No touches while the scenes swap.
  TouchDispatcher::get().setEnabled(false);
  if (out_) out_->onExitTransitionDidStart();
  if (in_ && !in_->isRunning()) in_->onEnter();
  startTransition();
}

void TransitionScene::startTransition() { finish(); }

void TransitionScene::onExit() {
  Scene::onExit();
  TouchDispatcher::get().setEnabled(true);
  // The outgoing scene leaves only here, so it can keep running underneath during the transition.
  if (out_ && out_->isRunning()) out_->onExit();
  if (finished_) {
    if (in_) in_->onEnterTransitionDidFinish();
  } else if (in_ && in_->isRunning()) {
    // Replaced before it finished: the incoming scene never became the running one.
    in_->onExit();
  }
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (out_) out_->cleanup();
  // After finish() the incoming scene lives on, so it is cleaned up only when the transition was
  // cut short.
  if (!finished_ && in_) in_->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
  if (!visible_) return;
  if (out_) out_->visit(renderer, parentToWorld, parentOpacity);
  if (in_) in_->visit(renderer, parentToWorld, parentOpacity);
  // The transition's own children (masks, curtains) draw over both scenes.
  Scene::visit(renderer, parentToWorld, parentOpacity);
}

void TransitionScene::finish() {
  if (finished_) return;
  finished_ = true;
  if (in_) in_->setVisible(true);
}

void TransitionScene::hideOutShowIn() {
  if (in_) in_->setVisible(true);
  if (out_) out_->setVisible(false);
}

}  // namespace eng
