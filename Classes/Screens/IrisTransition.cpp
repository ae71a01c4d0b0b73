/*
 * Runs a scene change as one action sequence on a single mask sprite: shrink, swap the scenes,
 * grow, finish. ReplaceSceneWithIris wraps this for callers and hands the transition to the
 * director.
 */
#include "Screens/IrisTransition.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace {
constexpr float kOpenScale = 17.0f;     // the hole covers the whole window
constexpr int kMaskZ = 0x7fffffff;       // above both scenes
}  // namespace

IrisTransition* IrisTransition::create(float duration, eng::Scene* incoming) {
  return create(duration, incoming, eng::Color3B::BLACK);
}

IrisTransition* IrisTransition::create(float duration, eng::Scene* incoming, const eng::Color3B& color) {
  auto* t = new IrisTransition();
  t->color_ = color;
  // A failed init returns before autorelease, so the object is deleted by hand here.
  if (!t->initWithDuration(duration, incoming)) {
    delete t;
    return nullptr;
  }
  t->autorelease();
  return t;
}

void IrisTransition::startTransition() {
  // The incoming scene stays hidden until hideOutShowIn at the midpoint, when the mask is at scale
  // 1.
  if (in_) in_->setVisible(false);
  eng::Size win = eng::Director::get().getWinSize();
  mask_ = eng::Sprite::create("Iris_Mask.png");
  mask_->setPosition(win.width / 2, win.height / 2);
  mask_->setScale(kOpenScale);
  addChild(mask_, kMaskZ);

  float half = duration_ / 2;
  // With a duration of 1 s the mask closes for 0.5 s and opens for 0.5 s.
  mask_->runAction(eng::Sequence::create({
      eng::ScaleTo::create(half, 1.0f),
      eng::CallFunc::create([this] { hideOutShowIn(); }),
      eng::ScaleTo::create(half, kOpenScale),
      eng::CallFunc::create([this] {
        if (mask_) mask_->setVisible(false);
        finish();
      }),
  }));
}

void IrisTransition::onExit() {
  if (mask_) {
    mask_->removeFromParent();
    mask_ = nullptr;
  }
  eng::TransitionScene::onExit();
}

void ReplaceSceneWithIris(eng::Scene* scene, float duration) {
  if (!scene) {
    eng::log("ReplaceSceneWithIris: no scene to show");
    return;
  }
  IrisTransition* t = IrisTransition::create(duration, scene);
  // If no transition could be made, the scene still changes, just without the iris.
  if (t) eng::Director::get().replaceScene(t);
  else eng::Director::get().replaceScene(scene);
}
