// The first scene: the splash picture, shown 0.2 s before the main screen.
#pragma once

#include "Toolkit/TouchPointLayer.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class SplashActivity : public TouchPointLayer {
 public:
  static eng::Scene* scene();
  static SplashActivity* create();
  bool init() override;
  void Navigate(float dt);

  void keyBackClicked() override {}

  eng::Sprite* getSplashSprite() const { return splash_; }

 private:

  eng::Vec2 spare_;
  eng::Size winSize_;
  eng::Sprite* splash_ = nullptr;
  float scaleX_ = 1, scaleY_ = 1;
};
