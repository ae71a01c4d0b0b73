// The first scene: the splash picture, shown 0.2 s before the main screen.
#pragma once

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class SplashActivity : public eng::Layer {
 public:
  static eng::Scene* scene();
  static SplashActivity* create();
  bool init() override;
  void Navigate(float dt);

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  // The empty override means the back key does nothing while the splash is shown.
  void keyBackClicked() override {}

  // Gives out the layer's own pointer, which is null until a sprite has been assigned to splash_.
  eng::Sprite* getSplashSprite() const { return splash_; }
  // Returns a reference to the member, so it must not be used after the layer is gone.
  const eng::Vec2& getTouchLocation() const { return touchLocation_; }

 private:
  void recordTouch(const eng::TouchList& touches);

  eng::Vec2 spare_;
  eng::Size winSize_;
  eng::Sprite* splash_ = nullptr;
  eng::Vec2 touchLocation_;
  float scaleX_ = 1, scaleY_ = 1;
};
