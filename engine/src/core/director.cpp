// Director: the running scene and its replacement, the frame step, the design resolution and the
// view / GL coordinate conversions.
#include "engine/director.h"

#include <algorithm>
#include <vector>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/touch.h"
#include "engine/trace.h"

namespace eng {

namespace {

// Keeps one shared state record with the running and pending scenes, the frame timing and the
// screen sizes, and steps the program from it. A replacement scene is only queued; mainLoop swaps
// it in at the start of its next step, reports the running scene, advances the clock and then
// updates the scheduler. Drawing is a separate call that visits the running scene with the current
// renderer. The size methods derive scale, visible area and coordinate conversions from the window
// and design sizes. reset takes the scene down and restores the starting values.
struct DirectorState {
  Scene* running = nullptr;   // retained
  Scene* next = nullptr;      // retained
  Renderer* renderer = nullptr;
  double interval = 1.0 / 60;
  bool animating = true;
  bool paused = false;
  bool stats = false;
  // Decides whether an ordinary outgoing scene gets cleanup() when it is swapped out in
  // setNextScene.
  bool sendCleanup = true;
  bool clockInstalled = false;
  double totalTime = 0;
  unsigned long long frames = 0;
  Size frame{768, 1024};
  Size design{0, 0};
  ResolutionPolicy policy = ResolutionPolicy::ExactFit;
  std::function<void(Scene*)> sceneListener;
  std::vector<std::function<void()>> resetHooks;
  std::function<void()> replacedHook;
};

// Allocated on first use and never deleted, so code that runs during static destruction can still
// reach it.
DirectorState& D() {
  static auto* s = new DirectorState();
  return *s;
}

double directorClock() { return D().totalTime; }

// Called from both runWithScene and mainLoop, as either may come first. The flag limits it to one
// registration until reset clears it.
void installClock() {
  DirectorState& d = D();
  if (d.clockInstalled) return;
  d.clockInstalled = true;
  setVirtualClock(&directorClock);
}

// A design size counts only when both sides are positive; the 0x0 default means the window size is
// used instead.
bool hasDesign(const DirectorState& d) { return d.design.width > 0 && d.design.height > 0; }

}  // namespace

Director& Director::get() {
  static Director* dir = new Director();
  return *dir;
}

// The first scene starts at once, without waiting for a frame. With a scene running or pending the
// call becomes a replaceScene, which calls back here only when there is neither, so the two can't
// recurse endlessly.
void Director::runWithScene(Scene* scene) {
  DirectorState& d = D();
  if (!scene) {
    log("Assert failed: runWithScene with a null scene");
    return;
  }
  if (d.running || d.next) {
    replaceScene(scene);
    return;
  }
  installClock();
  scene->retain();
  // Set before onEnter, so the scene's own enter code already finds it through getRunningScene.
  d.running = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

// The last request before the next step wins: after A and then B, A is released without ever being
// entered from here.
void Director::replaceScene(Scene* scene) {
  DirectorState& d = D();
  if (!scene) {
    log("Assert failed: replaceScene with a null scene");
    return;
  }
  if (!d.running && !d.next) {
    runWithScene(scene);
    return;
  }
  // Retain before release, or queueing the same scene twice could free it in between.
  scene->retain();
  if (d.next) d.next->release();
  d.next = scene;
  d.sendCleanup = true;
}

Scene* Director::getRunningScene() const { return D().running; }
Scene* Director::getNextScene() const { return D().next; }
bool Director::isSendCleanupToScene() const { return D().sendCleanup; }

// Makes the pending scene (or a finished transition's incoming scene) the running one.
void Director::setNextScene() {
  DirectorState& d = D();
  // The pending reference moves into this local and later into d.running, so it isn't retained
  // again. Clearing d.next first lets a replaceScene made inside the callbacks below queue a fresh
  // request for the next step.
  Scene* next = d.next;
  d.next = nullptr;
  if (!next) {
    auto* t = dynamic_cast<TransitionScene*>(d.running);
    if (!t || !t->isFinished()) return;
    next = t->getInScene();
    if (!next) return;
    // d.running must own a reference. A queued scene brings the one from replaceScene; this one
    // has to be given its own.
    next->retain();
  }
  Scene* old = d.running;
  bool oldIsTransition = dynamic_cast<TransitionScene*>(old) != nullptr;
  auto* newTransition = dynamic_cast<TransitionScene*>(next);

  if (newTransition) {
    // The outgoing scene stays entered (and drawn) until the transition ends.
    if (newTransition->out_ != old) {
      // The transition was set up with a different outgoing scene than the one running now, so
      // that reference is swapped for the current scene.
      if (newTransition->out_) newTransition->out_->release();
      // Null when a transition replaces itself, since holding itself as outgoing scene would keep
      // it alive for good.
      newTransition->out_ = old == next ? nullptr : old;
      if (newTransition->out_) newTransition->out_->retain();
    }
    if (old && oldIsTransition) {
      // A transition interrupted by another: end the old one properly.
      old->onExitTransitionDidStart();
      old->onExit();
      // Runs whatever sendCleanup says, unlike the ordinary replacement below.
      old->cleanup();
    }
    d.running = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
    // The transition holds the outgoing scene now.
    if (old) old->release();
  } else {
    // Replacing a transition by its own incoming scene is the normal end of it.
    if (oldIsTransition && static_cast<TransitionScene*>(old)->getInScene() == next)
      static_cast<TransitionScene*>(old)->finished_ = true;
    // Here the old scene leaves completely before the new one enters; in the transition branch
    // they overlap.
    if (old) {
      old->onExitTransitionDidStart();
      old->onExit();
      if (d.sendCleanup) old->cleanup();
    }
    d.running = next;
    // The incoming scene of a transition may already be running and must not be entered a second
    // time.
    if (!next->isRunning()) {
      next->onEnter();
      next->onEnterTransitionDidFinish();
    }
    if (old) old->release();
  }
  // Touches are off while a transition runs. This is worked out again at each swap, so the plain
  // scene that follows turns them back on.
  TouchDispatcher::get().setEnabled(dynamic_cast<TransitionScene*>(d.running) == nullptr);
  if (d.replacedHook) d.replacedHook();
}

void Director::setAnimationInterval(double seconds) { D().interval = seconds > 0 ? seconds : 1.0 / 60; }
double Director::getAnimationInterval() const { return D().interval; }
void Director::stopAnimation() { D().animating = false; }
void Director::startAnimation() { D().animating = true; }
bool Director::isAnimating() const { return D().animating; }
void Director::pause() { D().paused = true; }
void Director::resume() { D().paused = false; }
bool Director::isPaused() const { return D().paused; }
void Director::setDisplayStats(bool on) { D().stats = on; }
bool Director::isDisplayStats() const { return D().stats; }

// stopAnimation halts the whole step, scene swaps and clock included. pause only skips the
// scheduler, so time and frame count go on and pending scenes are still swapped in.
void Director::mainLoop(float dt) {
  DirectorState& d = D();
  if (!d.animating) return;
  installClock();
  if (dt < 0) dt = 0;
  // A scene asked for at time t starts (and is reported) at t, before this frame's time passes.
  setNextScene();
  // Called in every step that gets this far, not just after a change, and with null while no scene
  // runs.
  if (d.sceneListener) d.sceneListener(d.running);
  d.totalTime += dt;
  d.frames++;
  if (!d.paused) Scheduler::get().update(dt);
  // A transition that finished during this frame hands over at the start of the next one.
  AutoreleasePool::drain();
}

double Director::getTotalTime() const { return D().totalTime; }
unsigned long long Director::getTotalFrames() const { return D().frames; }

// ---- sizes ------------------------------------------------------------------------------------

void Director::setFrameSize(float w, float h) {
  if (w <= 0 || h <= 0) {
    log("Director::setFrameSize: bad size %gx%g ignored", w, h);
    return;
  }
  D().frame = Size(w, h);
}

Size Director::getFrameSize() const { return D().frame; }

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
  if (w <= 0 || h <= 0) {
    log("Director::setDesignResolutionSize: bad size %gx%g ignored", w, h);
    return;
  }
  D().design = Size(w, h);
  D().policy = policy;
}

Size Director::getWinSize() const {
  const DirectorState& d = D();
  return hasDesign(d) ? d.design : d.frame;
}

Size Director::getWinSizeInPixels() const { return getWinSize(); }

// Window pixels per design unit. For a 768x1024 window and a 320x480 design, sx is 2.4 and sy
// about 2.133: NoBorder takes 2.4 for both axes, ShowAll 2.133.
Vec2 Director::getScaleFactors() const {
  const DirectorState& d = D();
  if (!hasDesign(d)) return Vec2(1, 1);
  float sx = d.frame.width / d.design.width, sy = d.frame.height / d.design.height;
  switch (d.policy) {
    case ResolutionPolicy::ExactFit: return Vec2(sx, sy);
    case ResolutionPolicy::NoBorder: {
      // The larger factor fills the window and pushes part of the design off its edges.
      float s = std::max(sx, sy);
      return Vec2(s, s);
    }
    case ResolutionPolicy::ShowAll: {
      // The smaller factor keeps the whole design inside and leaves bars on the other axis.
      float s = std::min(sx, sy);
      return Vec2(s, s);
    }
  }
  return Vec2(sx, sy);
}

Size Director::getVisibleSize() const {
  const DirectorState& d = D();
  if (!hasDesign(d)) return d.frame;
  // Only NoBorder crops. In the 320x480 example 768 / 2.4 by 1024 / 2.4 leaves about 320x426.7
  // design units in view.
  if (d.policy == ResolutionPolicy::NoBorder) {
    Vec2 s = getScaleFactors();
    return Size(d.frame.width / s.x, d.frame.height / s.y);
  }
  return d.design;
}

Vec2 Director::getVisibleOrigin() const {
  const DirectorState& d = D();
  if (!hasDesign(d) || d.policy != ResolutionPolicy::NoBorder) return Vec2(0, 0);
  Size v = getVisibleSize();
  // The crop is split evenly: (480 - 426.7) / 2 puts the lower edge of the visible part at about y
  // = 26.7.
  return Vec2((d.design.width - v.width) / 2, (d.design.height - v.height) / 2);
}

// Flips y about the height from getWinSize. The same formula undoes itself: with height 480, 100
// becomes 380 and 380 becomes 100.
Vec2 Director::convertToGL(const Vec2& view) const { return Vec2(view.x, getWinSize().height - view.y); }
Vec2 Director::convertToUI(const Vec2& gl) const { return Vec2(gl.x, getWinSize().height - gl.y); }

Vec2 Director::frameToView(const Vec2& px) const {
  const DirectorState& d = D();
  if (!hasDesign(d)) return px;
  Vec2 s = getScaleFactors();
  // Letterbox / crop offset of the design canvas inside the window (0 for exact fit).
  float ox = (d.frame.width - d.design.width * s.x) / 2;
  // Negative when the design is cropped: (1024 - 480 * 2.4) / 2 = -64, so pixel y 0 maps to 64 /
  // 2.4, about 26.7. With bars it is positive, and pixels in a bar land outside the design.
  float oy = (d.frame.height - d.design.height * s.y) / 2;
  return Vec2((px.x - ox) / s.x, (px.y - oy) / s.y);
}

// ---- drawing ----------------------------------------------------------------------------------

void Director::setRenderer(Renderer* r) { D().renderer = r; }
Renderer* Director::getRenderer() const { return D().renderer; }

void Director::drawScene() {
  DirectorState& d = D();
  if (!d.renderer || !d.running) return;
  d.running->visit(*d.renderer, AffineTransform::identity(), 255);
  d.renderer->flush();
}

void Director::setGLDefaultValues() {}

void Director::setSceneChangeListener(std::function<void(Scene*)> fn) { D().sceneListener = std::move(fn); }

void Director::addResetHook(std::function<void()> hook) {
  // Empty hooks are dropped here because reset calls each stored one without checking it.
  if (hook) D().resetHooks.push_back(std::move(hook));
}

void Director::setSceneReplacedHook(std::function<void()> hook) { D().replacedHook = std::move(hook); }

void Director::reset() {
  DirectorState& d = D();
  // Touches are cancelled first, while the scene that receives them still exists.
  TouchDispatcher::get().cancelAll();
  if (d.next) {
    Scene* n = d.next;
    d.next = nullptr;
    n->release();
  }
  if (d.running) {
    Scene* r = d.running;
    // Cleared before the exit calls and the release, so code they run no longer finds this scene
    // through the director.
    d.running = nullptr;
    if (r->isRunning()) {
      r->onExitTransitionDidStart();
      r->onExit();
    }
    r->cleanup();
    r->release();
  }
  TouchDispatcher::get().removeAll();
  BackKeyDispatcher::get().removeAll();
  ActionManager::get().removeAll();
  Scheduler::get().removeAll();
  Scheduler::get().setTimeScale(1);
  AutoreleasePool::drain();
  for (auto& hook : d.resetHooks) hook();
  // A second drain, for objects the hooks autoreleased. The hooks themselves stay registered for
  // later resets.
  AutoreleasePool::drain();
  d.renderer = nullptr;
  d.interval = 1.0 / 60;
  d.animating = true;
  d.paused = false;
  d.sendCleanup = true;
  d.totalTime = 0;
  d.frames = 0;
  d.frame = Size(768, 1024);
  d.design = Size(0, 0);
  d.policy = ResolutionPolicy::ExactFit;
  d.sceneListener = nullptr;
  // Makes the next runWithScene or mainLoop register the clock again.
  d.clockInstalled = false;
}

}  // namespace eng
