// The iris transition between scenes: the "Iris_Mask.png" hole closes over the outgoing scene and
// opens on the incoming one; and the one call every screen uses to change scenes.
#pragma once

#include <cstddef>

#include "engine/scene.h"

namespace eng { class Sprite; }

class IrisTransition : public eng::TransitionScene {
 public:
  // duration d: the mask scales 17 -> 1 in d/2, the scenes swap, then 1 -> 17 in d/2.
  static IrisTransition* create(float duration, eng::Scene* incoming);
  // The colour is kept for callers that pass one; it changes nothing on screen.
  static IrisTransition* create(float duration, eng::Scene* incoming, const eng::Color3B& color);

  const eng::Color3B& getColor() const { return color_; }
  eng::Sprite* getMask() const { return mask_; }

  void onExit() override;

 protected:
  void startTransition() override;

 private:
  eng::Color3B color_;
  eng::Sprite* mask_ = nullptr;    // child of the transition while it runs
};

// Replaces the running scene by `scene` under an iris transition of `duration` seconds (1 s almost
// everywhere). A null scene changes nothing (and logs).
void ReplaceSceneWithIris(eng::Scene* scene, float duration = 1.0f);
