// The splash scene.
#include "Startup/SplashActivity.h"

#include "App/SceneRegistry.h"
#include "Bridge/demoClass.h"
#include "engine/director.h"
#include "engine/log.h"

eng::Scene* SplashActivity::scene() {
  eng::Scene* scene = eng::Scene::create();
  if (SplashActivity* layer = SplashActivity::create()) scene->addChild(layer);
  return scene;
}

SplashActivity* SplashActivity::create() { return createWithInit<SplashActivity>(); }

bool SplashActivity::init() {
  if (!eng::Layer::init()) return false;
  setKeypadEnabled(false);
  setTouchEnabled(true);

  winSize_ = eng::Director::get().getWinSize();
  demoClass::Promotion_HideMoreButton();

  const float w = winSize_.width, h = winSize_.height;
  // The scale stretches a 768 x 1024 picture over a portrait window, or a 1024 x 768 one over a
  // landscape window. A 768 x 1024 window gives 1 on both axes.
  if (h > w) {
    scaleX_ = w / 768;
    scaleY_ = h / 1024;
  } else if (w > h) {
    scaleX_ = w / 1024;
    scaleY_ = h / 768;
  }
  // A square window gets no picture, so splash_ stays null; the move to the main screen is
  // scheduled all the same.
  if (w != h) {
    splash_ = eng::Sprite::create("Splash.png");
    splash_->setPosition(w / 2, h / 2);
    splash_->setScaleX(scaleX_);
    splash_->setScaleY(scaleY_);
    addChild(splash_);
  }

  scheduleOnce("Navigate", [this](float dt) { Navigate(dt); }, 0.2f);
  return true;
}

void SplashActivity::Navigate(float) {
  // Runs once. If no scene comes back, the splash stays up and nothing tries again.
  if (eng::Scene* next = MakeScene("MainScreen")) {
    eng::Director::get().replaceScene(next);
  } else {
    eng::log("Splash: no main screen to show, staying here");
  }
}
