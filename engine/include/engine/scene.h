// Scenes (roots of the running tree) and the transition-scene base that holds an outgoing and an
// incoming scene while a transition animates between them.
#pragma once

#include "engine/node.h"

namespace eng {

class Scene : public Node {
 public:
  static Scene* create();
  Scene();
  // The class name of the first child (the game layer that scene() put in it), used by the
  // scene trace and dumps; "Scene" if it has no child.
  std::string getSceneName() const;
};

// Base of scene transitions. The Director runs it like a scene: on enter, the incoming scene
// enters (its actions and schedules start) and the outgoing one keeps drawing; subclasses
// animate, may call hideOutShowIn(), and call finish() at the end, after which the Director makes
// the incoming scene the running scene (the outgoing one exits and is cleaned up). Touches are
// not dispatched while a transition runs.
class TransitionScene : public Scene {
 public:
  static TransitionScene* create(float duration, Scene* incoming);
  bool initWithDuration(float duration, Scene* incoming);
  ~TransitionScene() override;

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) override;

  void finish();            // ends the transition at the next director step
  void hideOutShowIn();     // hides the outgoing scene, shows the incoming one
  Scene* getInScene() const { return in_; }
  Scene* getOutScene() const { return out_; }
  float getDuration() const { return duration_; }
  bool isFinished() const { return finished_; }

 protected:
  // Called from onEnter() once both scenes are set; the default just calls finish().
  virtual void startTransition();
  Scene* in_ = nullptr;     // retained
  Scene* out_ = nullptr;    // retained (the scene that was running)
  float duration_ = 0;
  bool finished_ = false;
  friend class Director;
};

}  // namespace eng
