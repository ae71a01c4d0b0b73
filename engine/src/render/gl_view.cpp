// GL surfaces: the desktop SDL2 window (resizable, vsync, design canvas stretched to it, or kept
// at its shape in full screen) and the off-screen context for headless runs; window events
// become engine input.
#include "engine/gl_view.h"

#include <SDL2/SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/touch.h"
#include "gl_renderer.h"

namespace eng {

namespace {

GLView* g_current = nullptr;
GLRenderer* g_renderer = nullptr;

constexpr int kPinchA = 1000, kPinchB = 1001;   // touch ids of the wheel's pretend fingers
constexpr int kPinchFrames = 6;
constexpr float kPinchStart = 120;              // design units between the two fingers
constexpr float kPinchPerNotch = 0.15f;

void pinDriverModules();

class SDLView : public GLView {
 public:
  // threaded: the context is driven from a GL thread of the view's own.
  SDLView(SDL_Window* w, SDL_GLContext c, bool window, bool threaded) : win_(w), ctx_(c), window_(window) {
    if (threaded) thread_ = std::make_unique<gl::Thread>();
  }
  ~SDLView() override {
    if (renderer_) renderer_->submit(nullptr, true);   // what was recorded still runs
    onGL([this] {
      gl::releaseAllTextures();
      if (renderer_) renderer_->releaseGLObjects();
      gl::setHasContext(false);
      SDL_GL_MakeCurrent(win_, nullptr);
    });
    if (g_renderer == renderer_.get()) g_renderer = nullptr;
    renderer_.reset();
    gl::setThread(nullptr);
    thread_.reset();
    SDL_GL_DeleteContext(ctx_);
    SDL_DestroyWindow(win_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool init() {
    renderer_ = std::make_unique<GLRenderer>(thread_.get());
    if (thread_) SDL_GL_MakeCurrent(win_, nullptr);   // the GL thread takes the context
    auto start = [this] {
      if (thread_) SDL_GL_MakeCurrent(win_, ctx_);
      // A window shows at most one frame per refresh: the swap waits for it, on the thread
      // that swaps.
      if (window_ && SDL_GL_SetSwapInterval(1) != 0) vsyncError_ = SDL_GetError();   // per thread
      gl::setHasContext(true);
      pinDriverModules();
      glReady_ = renderer_->initGL();
    };
    if (thread_ && window_) {
      // A window's driver starts (shaders compiled, modules loaded) while the game launches;
      // everything drawn later queues behind it. A failure shows in the log.
      async_ = true;
      thread_->post(start);
      gl::setThread(thread_.get());
      updateSize();
      return true;
    }
    onGL(start);
    if (thread_) gl::setThread(thread_.get());
    renderer_->submit(nullptr, true);                  // passes on what the start-up logged
    reportStart();
    if (!glReady_) return false;
    updateSize();
    return true;
  }

  // What the GL start said, once it is known (after the first frame handed over at the latest).
  void reportStart() {
    if (startReported_) return;
    startReported_ = true;
    if (!vsyncError_.empty()) log("GLView: no vsync: %s", vsyncError_.c_str());
    if (!glReady_ && async_) log("GLView: the renderer could not start; nothing will be drawn");
  }

  bool isWindow() const override { return window_; }
  bool isFullscreen() const override {
    return window_ && (SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN) != 0;
  }
  Size windowedSize() const override { return window_ ? Size(float(windowedW_), float(windowedH_)) : Size(); }

  void setFullscreen(bool on) override {
    if (!window_ || on == isFullscreen()) return;
    if (SDL_SetWindowFullscreen(win_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      log("GLView: can't %s full screen: %s", on ? "go to" : "leave", SDL_GetError());
      return;
    }
    // Back at the size it had (a window manager does it too; without one nobody would).
    if (!on && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(win_, windowedW_, windowedH_);
    updateSize();
  }

  bool setIcon(const Image& icon) override {
    if (!window_ || icon.width() <= 0 || icon.height() <= 0 ||
        icon.pixels().size() < size_t(icon.width()) * size_t(icon.height()) * 4)
      return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon.pixels().data()), icon.width(), icon.height(), 32, icon.width() * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
      log("GLView: the window icon is not usable: %s", SDL_GetError());
      return false;
    }
    SDL_SetWindowIcon(win_, surface);   // SDL keeps its own copy
    SDL_FreeSurface(surface);
    return true;
  }
  Size frameSize() const override { return Size(float(fw_), float(fh_)); }
  void makeCurrent() override {
    if (!thread_) SDL_GL_MakeCurrent(win_, ctx_);
  }
  void swapBuffers() override {
    if (!renderer_) return;
    SDL_Window* w = win_;
    // Off-screen there is no display to pace the frames: a software driver queues whatever it is
    // handed and its memory grows with every frame nobody waits for. Each frame is finished on
    // the GL thread before the next one is handed over (the game records the next frame
    // meanwhile), so at most one frame is in flight and the frame times are those of drawn frames.
    const bool finish = !window_;
    renderer_->submit([w, finish] {
      SDL_GL_SwapWindow(w);
      if (finish) glFinish();
    }, false);
    if (!startReported_) {
      renderer_->submit(nullptr, true);   // the first frame: the start is over, its results are in
      reportStart();
    }
  }
  Renderer* renderer() override { return renderer_.get(); }

  Image* readPixels() override {
    if (!renderer_ || fw_ <= 0 || fh_ <= 0) return nullptr;
    makeCurrent();
    return renderer_->readScreen(fw_, fh_);
  }

  void pollEvents(const WindowEvents& ev) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (window_) handle(e, ev);
    }
    stepPinch();
  }

 private:
  void updateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(win_, &w, &h);
    sw_ = w;
    sh_ = h;
    // In a window the canvas is stretched to it (the player chose its shape); full screen keeps
    // the canvas's own shape, centred between black bars, so nothing looks squashed.
    int fw = w, fh = h;
    Size design = Director::get().getWinSize();
    if (keepsShape() && design.width > 0 && design.height > 0 && w > 0 && h > 0) {
      float s = std::min(float(w) / design.width, float(h) / design.height);
      fw = std::clamp(int(std::lround(design.width * s)), 1, w);
      fh = std::clamp(int(std::lround(design.height * s)), 1, h);
    }
    fw_ = fw;
    fh_ = fh;
    ox_ = (w - fw) / 2;
    oy_ = (h - fh) / 2;
    if (renderer_) {
      renderer_->setFrameSize(fw, fh);
      renderer_->setScreenArea(ox_, h - oy_ - fh, w, h);   // GL counts rows from the bottom
    }
    Director::get().setFrameSize(float(fw), float(fh));
    if (window_ && !isFullscreen() && !(SDL_GetWindowFlags(win_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) {
      int pw = 0, ph = 0;
      SDL_GetWindowSize(win_, &pw, &ph);
      if (pw > 0 && ph > 0) {
        windowedW_ = pw;
        windowedH_ = ph;
      }
    }
  }

  // In the browser the page is the screen (the canvas fills the window, in pixels of the display):
  // the picture keeps its shape there as in full screen.
  bool keepsShape() const {
#ifdef __EMSCRIPTEN__
    return window_;
#else
    return isFullscreen();
#endif
  }

  // Surface pixels (origin top left) to design view coordinates.
  Vec2 surfaceToView(float px, float py) const {
    return Director::get().frameToView(Vec2(px - float(ox_), py - float(oy_)));
  }

  // Window coordinates (points) to design view coordinates.
  Vec2 toView(float wx, float wy) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(win_, &ww, &wh);
    float sx = ww > 0 ? float(sw_) / float(ww) : 1, sy = wh > 0 ? float(sh_) / float(wh) : 1;
    return surfaceToView(wx * sx, wy * sy);
  }

  int fingerId(SDL_FingerID f, bool create) {
    auto it = fingers_.find(f);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    for (;; ++id) {
      bool used = (id == 0 && mouseDown_);
      for (auto& [k, v] : fingers_) used = used || v == id;
      if (!used) break;
    }
    fingers_[f] = id;
    return id;
  }

  void goBackground(const WindowEvents& ev) {
    if (background_) return;
    background_ = true;
    TouchDispatcher::get().cancelAll();
    mouseDown_ = false;
    fingers_.clear();
    endPinch();
    if (ev.onBackground) ev.onBackground();
  }

  void goForeground(const WindowEvents& ev) {
    if (!background_) return;
    if (SDL_GetWindowFlags(win_) & SDL_WINDOW_MINIMIZED) return;
    background_ = false;
    if (ev.onForeground) ev.onForeground();
  }

  void handle(const SDL_Event& e, const WindowEvents& ev) {
    auto& td = TouchDispatcher::get();
    switch (e.type) {
      case SDL_QUIT:
        if (ev.onQuit) ev.onQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: if (ev.onQuit) ev.onQuit(); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: {
            const int oldW = windowedW_, oldH = windowedH_;
            updateSize();
            if ((windowedW_ != oldW || windowedH_ != oldH) && ev.onResized) ev.onResized(windowedW_, windowedH_);
            break;
          }
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_FOCUS_LOST: goBackground(ev); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_FOCUS_GAINED: goForeground(ev); break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
        mouseDown_ = true;
        td.touchDown(0, toView(float(e.button.x), float(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        td.touchMove(0, toView(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        td.touchUp(0, toView(float(e.button.x), float(e.button.y)));
        break;
      case SDL_FINGERDOWN: {
        int id = fingerId(e.tfinger.fingerId, true);
        td.touchDown(id, fingerView(e.tfinger.x, e.tfinger.y));
        break;
      }
      case SDL_FINGERMOTION: {
        int id = fingerId(e.tfinger.fingerId, false);
        if (id >= 0) td.touchMove(id, fingerView(e.tfinger.x, e.tfinger.y));
        break;
      }
      case SDL_FINGERUP: {
        int id = fingerId(e.tfinger.fingerId, false);
        if (id >= 0) {
          fingers_.erase(e.tfinger.fingerId);
          td.touchUp(id, fingerView(e.tfinger.x, e.tfinger.y));
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        float y = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        if (y != 0) wheel(y);
        break;
      }
      case SDL_KEYDOWN:
        switch (windowKeyFor(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0)) {
          case WindowKey::Back: BackKeyDispatcher::get().dispatchBack(); break;
          case WindowKey::ToggleFullscreen: setFullscreen(!isFullscreen()); break;
          case WindowKey::None: break;
        }
        break;
      default: break;
    }
  }

  Vec2 fingerView(float nx, float ny) const { return surfaceToView(nx * float(sw_), ny * float(sh_)); }

  // The wheel pinches around the pointer: two pretend fingers move apart (wheel up, zoom in) or
  // together over a few frames.
  void wheel(float notches) {
    if (mouseDown_ || !fingers_.empty()) return;   // a real gesture is going on
    if (!pinchActive_) {
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      pinchCentre_ = toView(float(mx), float(my));
      pinchDist_ = pinchTarget_ = kPinchStart;
      pinchActive_ = true;
      auto& td = TouchDispatcher::get();
      td.touchDown(kPinchA, pinchCentre_ - Vec2(pinchDist_ / 2, 0));
      td.touchDown(kPinchB, pinchCentre_ + Vec2(pinchDist_ / 2, 0));
    }
    pinchTarget_ = std::max(20.0f, pinchTarget_ * (1 + kPinchPerNotch * notches));
    pinchLeft_ = kPinchFrames;
  }

  void stepPinch() {
    if (!pinchActive_) return;
    auto& td = TouchDispatcher::get();
    if (pinchLeft_ > 0) {
      pinchDist_ += (pinchTarget_ - pinchDist_) / float(pinchLeft_);
      --pinchLeft_;
      td.touchMove(kPinchA, pinchCentre_ - Vec2(pinchDist_ / 2, 0));
      td.touchMove(kPinchB, pinchCentre_ + Vec2(pinchDist_ / 2, 0));
      return;
    }
    endPinch();
  }

  void endPinch() {
    if (!pinchActive_) return;
    pinchActive_ = false;
    auto& td = TouchDispatcher::get();
    td.touchUp(kPinchA, pinchCentre_ - Vec2(pinchDist_ / 2, 0));
    td.touchUp(kPinchB, pinchCentre_ + Vec2(pinchDist_ / 2, 0));
  }

  // Runs GL work with the context current: on the view's GL thread, or right here.
  void onGL(const std::function<void()>& fn) {
    if (thread_) thread_->sync(fn);
    else fn();
  }

  SDL_Window* win_;
  SDL_GLContext ctx_;
  bool window_;
  std::unique_ptr<gl::Thread> thread_;
  std::unique_ptr<GLRenderer> renderer_;
  int fw_ = 0, fh_ = 0;             // the frame the canvas is drawn into, pixels
  int sw_ = 0, sh_ = 0;             // the whole surface, pixels
  int ox_ = 0, oy_ = 0;             // the frame's top left corner in the surface
  int windowedW_ = 0, windowedH_ = 0;   // last size outside full screen, points
  // Written by the GL start, read after it (the GL thread's queue orders them).
  bool glReady_ = false;
  std::string vsyncError_;
  bool startReported_ = false, async_ = false;
  bool mouseDown_ = false, background_ = false;
  std::map<SDL_FingerID, int> fingers_;
  bool pinchActive_ = false;
  int pinchLeft_ = 0;
  Vec2 pinchCentre_;
  float pinchDist_ = 0, pinchTarget_ = 0;
};

// Each view holds one reference on SDL's video subsystem while it lives.
bool initVideo(bool offscreen) {
  if (SDL_WasInit(SDL_INIT_VIDEO) && offscreen) {
    const char* drv = SDL_GetCurrentVideoDriver();
    if (!drv || std::strcmp(drv, "offscreen") != 0) {
      log("GLView: video runs on '%s'; the off-screen view needs the offscreen driver", drv ? drv : "?");
      return false;
    }
  }
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log("GLView: can't start SDL video (%s): %s", offscreen ? "offscreen" : "window", SDL_GetError());
    return false;
  }
  return true;
}

// Asking the screen's size before the window is made keeps SDL's video (and its connection to
// the display) up until the window takes its own reference: one connection at start, not three.
bool g_videoHeld = false;
bool holdVideo() {
  if (g_videoHeld) return true;
  if (!initVideo(false)) return false;
  g_videoHeld = true;
  return true;
}
void releaseHeldVideo() {
  if (!g_videoHeld) return;
  g_videoHeld = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Mesa's driver modules stay loaded once a context was made: unloading them at exit only loses
// their bookkeeping (and makes leak reports unreadable), and a later context loads them again.
#ifdef __EMSCRIPTEN__
void pinDriverModules() {}   // WebGL lives in the browser: no driver modules
#else
void pinDriverModules() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        const char* n = info->dlpi_name;
        if (n && *n && (std::strstr(n, "dri") || std::strstr(n, "mesa") || std::strstr(n, "gallium") ||
                        std::strstr(n, "EGL") || std::strstr(n, "LLVM") || std::strstr(n, "glapi")))
          dlopen(n, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
#endif

GLView* makeView(const std::string& title, int w, int h, bool window) {
  if (g_current) destroyCurrentView();
  if (!window) releaseHeldVideo();   // the off-screen driver needs video started afresh
  const bool ok = initVideo(!window);
  releaseHeldVideo();                // the view holds its own reference now
  if (!ok) return nullptr;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= window ? (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI) : SDL_WINDOW_HIDDEN;
  SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!win) {
    log("GLView: can't create a %s of %d x %d: %s", window ? "window" : "off-screen surface", w, h, SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    log("GLView: can't create an OpenGL ES 2.0 context: %s", SDL_GetError());
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(win, ctx);
  // Views render on their own GL thread: the game's thread records a frame and hands it over,
  // and the driver's work (and, in a window, the wait for the display) runs beside the game
  // instead of in its frame. Window events stay on this thread. TW_GL_THREAD=0 keeps GL inline.
  // The browser has no threads to spare: WebGL runs inline there.
#ifdef __EMSCRIPTEN__
  const bool threaded = false;
#else
  const char* env = std::getenv("TW_GL_THREAD");
  const bool threaded = !(env && std::strcmp(env, "0") == 0);
#endif
  auto* view = new SDLView(win, ctx, window, threaded);
  if (!view->init()) {
    log("GLView: the renderer could not start");
    delete view;
    return nullptr;
  }
  g_current = view;
  g_renderer = static_cast<GLRenderer*>(view->renderer());
  Director::get().setRenderer(view->renderer());
  return view;
}

}  // namespace

void destroyCurrentView() {
  if (!g_current) return;
  GLView* v = g_current;
  g_current = nullptr;
  if (Director::get().getRenderer() == v->renderer()) Director::get().setRenderer(nullptr);
  delete v;
  g_renderer = nullptr;
}

GLRenderer* currentGLRenderer() { return g_renderer; }

GLView* GLView::createWindow(const std::string& title, int w, int h) {
  if (w <= 0 || h <= 0) {
    // The 768 x 1024 portrait canvas, as large as the usable screen allows.
    if (!holdVideo()) return nullptr;
    SDL_Rect usable{0, 0, 768, 1024};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 768, 1024};
    float s = std::min(float(usable.w) / 768.0f, float(usable.h) / 1024.0f) * 0.95f;
    if (s <= 0) s = 1;
    w = std::max(1, int(768 * s));
    h = std::max(1, int(1024 * s));
  }
  return makeView(title, w, h, true);
}

GLView* GLView::createOffscreen(int w, int h) {
  if (w <= 0 || h <= 0) { w = 768; h = 1024; }
  return makeView("offscreen", w, h, false);
}

GLView* GLView::current() { return g_current; }

bool GLView::usableScreenSize(int& w, int& h) {
  if (!holdVideo()) return false;
  SDL_Rect usable{0, 0, 0, 0};
  const bool ok = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  if (!ok) return false;
  w = usable.w;
  h = usable.h;
  return true;
}

WindowKey windowKeyFor(int keycode, unsigned modifiers, bool repeat) {
  if (repeat) return WindowKey::None;
  switch (keycode) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return WindowKey::Back;
    case SDLK_F11: return WindowKey::ToggleFullscreen;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return (modifiers & KMOD_ALT) ? WindowKey::ToggleFullscreen : WindowKey::None;
    default: return WindowKey::None;
  }
}

GLView* GLView::ensureOffscreen() {
  if (g_current) return g_current;
  static bool failedBefore = false;
  if (failedBefore) return nullptr;
  Size f = Director::get().getFrameSize();
  GLView* v = createOffscreen(int(f.width), int(f.height));
  if (!v) failedBefore = true;
  return v;
}

void GLView::destroyCurrent() { destroyCurrentView(); }

}  // namespace eng
