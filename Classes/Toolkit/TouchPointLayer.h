// A layer that keeps where its last touch began, moved or ended, in its own node space.
#pragma once

#include "engine/layer.h"

class TouchPointLayer : public eng::Layer {
 public:
  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  const eng::Vec2& getTouchLocation() const { return touchLocation_; }

 private:
  void recordTouch(const eng::TouchList& touches);
  eng::Vec2 touchLocation_;
};
