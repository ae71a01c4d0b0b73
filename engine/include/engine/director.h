// Director: the running scene, scene replacement (direct or through a transition scene), the
// frame loop with its interval, pause and stop / start, the design resolution and its exact-fit
// stretch, and view <-> GL coordinate conversion.
#pragma once

#include <functional>

#include "engine/base.h"

namespace eng {

class Scene;
class Renderer;

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll };

class Director {
 public:
  static Director& get();

  void runWithScene(Scene* scene);
  // The new scene becomes the running one at the start of the next frame; a TransitionScene
  // runs until it finishes, then its incoming scene runs.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const;
  Scene* getNextScene() const;
  bool isSendCleanupToScene() const;

  // Frame loop.
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const;
  void stopAnimation();          // the loop stops stepping (background)
  void startAnimation();
  bool isAnimating() const;
  void pause();                  // scheduler and actions stop; drawing continues
  void resume();
  bool isPaused() const;
  void setDisplayStats(bool on);
  bool isDisplayStats() const;

  // One frame of dt seconds: scene switch (at the time the frame starts), then the clock moves
  // on by dt, scheduler (and actions), autorelease drain.
  // Does nothing when the loop is stopped. It does not draw: whoever needs pixels (the window
  // loop every frame, a headless screenshot) calls drawScene() after it.
  void mainLoop(float dt);
  double getTotalTime() const;    // virtual seconds stepped so far
  unsigned long long getTotalFrames() const;

  // Sizes. The frame size is the window's size in pixels; the design size is what the game lays
  // out in (768 x 1024). ExactFit stretches x and y independently.
  void setFrameSize(float w, float h);
  Size getFrameSize() const;
  void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
  Size getWinSize() const;                   // design size once set, else the frame size
  Size getWinSizeInPixels() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Vec2 getScaleFactors() const;              // frame pixels per design unit, x and y

  // View coordinates (design units, origin top left) <-> GL (origin bottom left).
  Vec2 convertToGL(const Vec2& view) const;
  Vec2 convertToUI(const Vec2& gl) const;
  // Window pixels (origin top left) -> view coordinates in design units.
  Vec2 frameToView(const Vec2& framePixel) const;

  // Drawing: the renderer, when a GL context exists (null headless until something needs pixels).
  void setRenderer(Renderer* r);
  Renderer* getRenderer() const;
  // Visits the running scene into the renderer (then flushes); clearing and presenting are the
  // caller's. Does nothing without a renderer or a scene.
  void drawScene();
  void setGLDefaultValues();

  // Called once per frame after the scene switch (used by the driver for the scene trace).
  void setSceneChangeListener(std::function<void(Scene*)> fn);

  // Ends the scene tree: running scene exits and is cleaned up, dispatchers, scheduler, actions,
  // texture cache and pools are emptied. Tests call it between cases. Sizes, clock, pause and
  // the frame loop go back to their start values; the renderer and the listeners are left to
  // their owners (who clear them from a reset hook if they need to).
  void reset();

  // Called by reset() after the scene tree is gone, in the order added (render, app and audio
  // clear their caches and singletons here). Hooks stay registered.
  void addResetHook(std::function<void()> hook);
  // Called after every scene switch (render drops textures nothing uses any more).
  void setSceneReplacedHook(std::function<void()> hook);

 private:
  void setNextScene();
};

}  // namespace eng
