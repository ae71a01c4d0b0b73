// The desktop window under a real X display (a private Xvfb screen, see under-xvfb): size fitted
// to the screen, resizing, minimising, closing, full screen, its icon, the size kept between
// runs, and window input turned into touches and back keys.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/touch.h"

// Last: Xlib's macros (None, Success, Bool) would clash with names above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace eng;

namespace {

struct Recorder : TouchDelegate, BackKeyDelegate {
  struct Event { char phase; int id; Vec2 view; };
  std::vector<Event> events;
  int backs = 0;
  void touchesBegan(const TouchList& t) override { add('b', t); }
  void touchesMoved(const TouchList& t) override { add('m', t); }
  void touchesEnded(const TouchList& t) override { add('e', t); }
  void keyBackClicked() override { ++backs; }
  void add(char p, const TouchList& t) {
    for (Touch* x : t) events.push_back({p, x->getID(), x->getLocationInView()});
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run this under under-xvfb";
    Director::get().setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
    // A freshly started X server on a loaded machine may take a while to accept a client: try
    // for up to twenty seconds of wall time.
    for (const Uint32 start = SDL_GetTicks(); !view && SDL_GetTicks() - start < 20000;) {
      view = GLView::createWindow("Tindlewick", 0, 0);
      if (!view) SDL_Delay(100);
    }
    ASSERT_NE(view, nullptr);
    // The one window there is (its GL context may be current on the view's GL thread only).
    for (Uint32 id = 1; id < 4096 && !win; ++id) win = SDL_GetWindowFromID(id);
    ASSERT_NE(win, nullptr);
    ev.onBackground = [this] { ++background; };
    ev.onForeground = [this] { ++foreground; };
    ev.onQuit = [this] { ++quit; };
    TouchDispatcher::get().addStandardDelegate(&rec, 0);
    BackKeyDispatcher::get().add(&rec);
  }
  void TearDown() override {
    TouchDispatcher::get().removeDelegate(&rec);
    BackKeyDispatcher::get().remove(&rec);
    GLView::destroyCurrent();
    Director::get().reset();
  }
  void pump(int frames = 5) {
    for (int i = 0; i < frames; ++i) {
      view->pollEvents(ev);
      Renderer* r = view->renderer();
      r->beginFrame(Color4F(0.2f, 0.4f, 0.6f, 1));
      r->endFrame();
      view->swapBuffers();
      SDL_Delay(5);
    }
  }
  // The X server applies a resize in its own time (slow on a loaded machine): pump frames until
  // the view reports the size, for up to about four seconds.
  void pumpUntilSize(Size want) {
    for (int i = 0; i < 800 && view->frameSize() != want; ++i) pump(1);
    pump(2);
  }
  void push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
  void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(win);
    e.window.event = what;
    push(e);
  }
  // F11, and the window grown to the whole 1280 x 1024 screen: the canvas between bars left and
  // right.
  void goFullScreen();
  GLView* view = nullptr;
  SDL_Window* win = nullptr;
  WindowEvents ev;
  int background = 0, foreground = 0, quit = 0;
  Recorder rec;
};

struct SDLQuit : ::testing::Environment {
  void TearDown() override { SDL_Quit(); }
};
const auto* kQuit = ::testing::AddGlobalTestEnvironment(new SDLQuit);

}  // namespace

// libdbus (opened by SDL's X11 video for the screen saver and input methods) keeps a cache
// it frees only in dbus_shutdown, which SDL leaves alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

TEST_F(WindowTest, OpensPortraitFittedToTheScreenWithItsTitle) {
  EXPECT_TRUE(view->isWindow());
  EXPECT_STREQ(SDL_GetWindowTitle(win), "Tindlewick");
  Size f = view->frameSize();
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  EXPECT_LE(f.width, float(usable.w));
  EXPECT_LE(f.height, float(usable.h));
  EXPECT_NEAR(f.width / f.height, 768.0 / 1024.0, 0.01);
  EXPECT_EQ(Director::get().getFrameSize(), f);
  EXPECT_TRUE(SDL_GetWindowFlags(win) & SDL_WINDOW_RESIZABLE);
  pump();
  RefPtr<Image> shot(view->readPixels());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), int(f.width));
  EXPECT_NEAR(shot->pixel(5, 5).b, 153, 2);
}

TEST_F(WindowTest, ResizeMinimiseRestoreAndClose) {
  SDL_SetWindowSize(win, 400, 500);
  pumpUntilSize(Size(400, 500));
  EXPECT_EQ(view->frameSize(), Size(400, 500));
  EXPECT_EQ(Director::get().getFrameSize(), Size(400, 500));
  Vec2 centre = Director::get().frameToView(Vec2(200, 250));
  EXPECT_NEAR(centre.x, 384, 0.5);
  EXPECT_NEAR(centre.y, 512, 0.5);
  RefPtr<Image> shot(view->readPixels());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 400);

  SDL_MinimizeWindow(win);   // without a window manager nothing may happen: no error either way
  pump(5);
  SDL_RestoreWindow(win);
  pump(5);
  background = foreground = 0;
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);    // already in the background: not twice
  pump(2);
  EXPECT_EQ(background, 1);
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  pump(2);
  EXPECT_EQ(foreground, 1);
  windowEvent(SDL_WINDOWEVENT_CLOSE);
  pump(1);
  EXPECT_EQ(quit, 1);
}

TEST_F(WindowTest, MouseFingersWheelAndBackKeysBecomeEngineInput) {
  SDL_SetWindowSize(win, 384, 512);   // half the design size: window pixels x 2 = design units
  pumpUntilSize(Size(384, 512));
  ASSERT_EQ(view->frameSize(), Size(384, 512));
  auto mouse = [&](Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(win); e.motion.which = which; e.motion.x = x; e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.windowID = SDL_GetWindowID(win); e.button.which = which; e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x; e.button.y = y; e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    push(e);
  };
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  mouse(SDL_MOUSEMOTION, 30, 40);
  mouse(SDL_MOUSEBUTTONUP, 30, 40);
  mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID);   // made up by SDL from a touch: ignored
  pump(1);
  ASSERT_EQ(rec.events.size(), 3u);
  EXPECT_EQ(rec.events[0].phase, 'b');
  EXPECT_EQ(rec.events[0].id, 0);
  EXPECT_NEAR(rec.events[0].view.x, 20, 0.5);
  EXPECT_NEAR(rec.events[0].view.y, 40, 0.5);
  EXPECT_EQ(rec.events[2].phase, 'e');
  EXPECT_NEAR(rec.events[2].view.x, 60, 0.5);

  rec.events.clear();
  auto finger = [&](Uint32 type, SDL_FingerID f, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1; e.tfinger.fingerId = f; e.tfinger.x = x; e.tfinger.y = y;
    push(e);
  };
  finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
  finger(SDL_FINGERDOWN, 99, 0.25f, 0.75f);
  finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
  finger(SDL_FINGERUP, 99, 0.25f, 0.75f);
  pump(1);
  ASSERT_EQ(rec.events.size(), 4u);
  EXPECT_NE(rec.events[0].id, rec.events[1].id);
  EXPECT_NEAR(rec.events[1].view.x, 192, 0.5);
  EXPECT_NEAR(rec.events[1].view.y, 768, 0.5);

  // One wheel notch up: two fingers appear around the pointer and move apart, then lift.
  rec.events.clear();
  SDL_WarpMouseInWindow(win, 192, 256);
  pump(2);
  rec.events.clear();
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.windowID = SDL_GetWindowID(win);
  w.wheel.y = 1;
  w.wheel.preciseY = 1;
  push(w);
  pump(10);
  int began = 0, ended = 0;
  float firstGap = -1, lastGap = -1;
  std::map<int, Vec2> at;
  for (auto& e : rec.events) {
    began += e.phase == 'b';
    ended += e.phase == 'e';
    at[e.id] = e.view;
    if (at.size() == 2) {
      float gap = at.begin()->second.distance(at.rbegin()->second);
      if (firstGap < 0) firstGap = gap;
      lastGap = gap;
    }
  }
  EXPECT_EQ(began, 2);
  EXPECT_EQ(ended, 2);
  EXPECT_GT(lastGap, firstGap);
  Vec2 mid = (at.begin()->second + at.rbegin()->second) * 0.5f;
  EXPECT_NEAR(mid.x, 384, 3);
  EXPECT_NEAR(mid.y, 512, 3);

  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(win);
    e.key.keysym.sym = k;
    push(e);
  }
  pump(1);
  EXPECT_EQ(rec.backs, 3);
}

namespace {

void key(SDL_Window* win, SDL_Keycode k, Uint16 mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.common.timestamp = SDL_GetTicks();
  e.key.windowID = SDL_GetWindowID(win);
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

}  // namespace

void WindowTest::goFullScreen() {
  key(win, SDLK_F11, KMOD_NONE);
  for (int i = 0; i < 100 && !view->isFullscreen(); ++i) pump(1);
  ASSERT_TRUE(view->isFullscreen());
  // Xvfb has no window manager to grow the window to the screen: the test does what one would.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(win, &info));
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, 0, 0, 1280, 1024);
  XFlush(info.info.x11.display);
  for (int i = 0; i < 800 && view->frameSize() != Size(768, 1024); ++i) pump(1);
  pump(2);
}

TEST_F(WindowTest, FullScreenKeepsTheCanvasShapeBetweenBarsAndTouchesFindIt) {
  SDL_SetWindowSize(win, 600, 700);
  pumpUntilSize(Size(600, 700));
  ASSERT_EQ(view->windowedSize(), Size(600, 700));

  ASSERT_NO_FATAL_FAILURE(goFullScreen());
  int sw = 0, sh = 0;
  SDL_GL_GetDrawableSize(win, &sw, &sh);
  ASSERT_EQ(sw, 1280) << "the X screen is 1280 x 1024";
  ASSERT_EQ(sh, 1024);
  // 1280 x 1024 is wider than the 3:4 canvas: bars left and right, the canvas full height.
  EXPECT_EQ(view->frameSize(), Size(768, 1024));
  EXPECT_EQ(Director::get().getFrameSize(), Size(768, 1024));
  EXPECT_EQ(view->windowedSize(), Size(600, 700)) << "full screen is not the size to keep";

  // As a screenshot does: the frame drawn, read before it is shown.
  view->renderer()->beginFrame(Color4F(0.2f, 0.4f, 0.6f, 1));
  view->renderer()->endFrame();
  RefPtr<Image> shot(view->readPixels());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 768);
  EXPECT_EQ(shot->height(), 1024);
  EXPECT_NEAR(shot->pixel(2, 2).b, 153, 2) << "the read starts at the canvas, not in the bar";
  EXPECT_NEAR(shot->pixel(765, 1021).b, 153, 2);

  // A click in the middle of the screen is the canvas's middle; one in the left bar is off it.
  auto click = [&](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(win); e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x; e.button.y = y; e.button.state = SDL_PRESSED;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    push(e);
    pump(1);
  };
  rec.events.clear();
  click(640, 512);
  click(256 + 10, 20);
  click(100, 500);
  ASSERT_EQ(rec.events.size(), 6u);
  EXPECT_NEAR(rec.events[0].view.x, 384, 0.5);
  EXPECT_NEAR(rec.events[0].view.y, 512, 0.5);
  EXPECT_NEAR(rec.events[2].view.x, 10, 0.5);
  EXPECT_NEAR(rec.events[2].view.y, 20, 0.5);
  EXPECT_LT(rec.events[4].view.x, 0);

  key(win, SDLK_RETURN, KMOD_LALT);
  for (int i = 0; i < 800 && (view->isFullscreen() || view->frameSize() != Size(600, 700)); ++i) pump(1);
  EXPECT_FALSE(view->isFullscreen());
  EXPECT_EQ(view->frameSize(), Size(600, 700)) << "back in the window, stretched to it as before";
  rec.events.clear();
  click(300, 350);
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_NEAR(rec.events[0].view.x, 384, 0.5);
  EXPECT_NEAR(rec.events[0].view.y, 512, 0.5);
}

// Fingers come as SDL reports them on a touch screen (and the browser's page does): positions
// normalised over the whole surface, the bars included. Two streams at once, beside a held mouse
// button, reach the canvas as three touches with ids of their own, each where it is on the canvas.
TEST_F(WindowTest, TwoFingerStreamsBesideTheMouseFindTheCanvasThroughTheBars) {
  ASSERT_NO_FATAL_FAILURE(goFullScreen());
  ASSERT_EQ(view->frameSize(), Size(768, 1024));
  auto finger = [&](Uint32 type, SDL_FingerID f, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1; e.tfinger.fingerId = f; e.tfinger.x = x; e.tfinger.y = y;
    e.tfinger.windowID = SDL_GetWindowID(win);
    push(e);
  };
  auto mouse = [&](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(win); e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x; e.button.y = y; e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  };
  rec.events.clear();
  mouse(SDL_MOUSEBUTTONDOWN, 640, 100);            // the canvas's (384, 100)
  finger(SDL_FINGERDOWN, 501, 0.3f, 0.5f);          // (128, 512)
  finger(SDL_FINGERDOWN, 502, 0.7f, 0.5f);          // (640, 512)
  pump(1);
  for (int i = 1; i <= 3; ++i) {                    // together, as a pinch closes
    finger(SDL_FINGERMOTION, 501, 0.3f + 0.05f * i / 3, 0.5f);
    finger(SDL_FINGERMOTION, 502, 0.7f - 0.05f * i / 3, 0.5f);
    pump(1);
  }
  finger(SDL_FINGERUP, 502, 0.65f, 0.5f);
  finger(SDL_FINGERUP, 501, 0.35f, 0.5f);
  mouse(SDL_MOUSEBUTTONUP, 640, 100);
  pump(1);

  struct Want { char phase; int id; float x, y; };
  const Want want[] = {
      {'b', 0, 384, 100}, {'b', 1, 128, 512}, {'b', 2, 640, 512},
      {'m', 1, 149.33f, 512}, {'m', 2, 618.67f, 512}, {'m', 1, 170.67f, 512}, {'m', 2, 597.33f, 512},
      {'m', 1, 192, 512}, {'m', 2, 576, 512},
      {'e', 2, 576, 512}, {'e', 1, 192, 512}, {'e', 0, 384, 100},
  };
  ASSERT_EQ(rec.events.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rec.events[i].phase, want[i].phase);
    EXPECT_EQ(rec.events[i].id, want[i].id);
    EXPECT_NEAR(rec.events[i].view.x, want[i].x, 0.5);
    EXPECT_NEAR(rec.events[i].view.y, want[i].y, 0.5);
  }

  // With the mouse up the first finger is touch 0, as the mouse would be.
  rec.events.clear();
  finger(SDL_FINGERDOWN, 503, 0.5f, 0.25f);
  finger(SDL_FINGERUP, 503, 0.5f, 0.25f);
  pump(1);
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[0].id, 0);
  EXPECT_NEAR(rec.events[0].view.x, 384, 0.5);
  EXPECT_NEAR(rec.events[0].view.y, 256, 0.5);
}

TEST_F(WindowTest, TheInstalledIconGoesOnTheWindow) {
  RefPtr<Image> icon(Image::createFromFile(TW_WINDOW_ICON));
  ASSERT_TRUE(icon) << TW_WINDOW_ICON;
  ASSERT_TRUE(view->setIcon(*icon));
  pump(2);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(win, &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* dpy = info.info.x11.display;
  Atom netIcon = XInternAtom(dpy, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(dpy, info.info.x11.window, netIcon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data), Success);
  ASSERT_NE(data, nullptr);
  const unsigned long* v = reinterpret_cast<const unsigned long*>(data);
  ASSERT_GE(items, 2u);
  EXPECT_EQ(v[0], unsigned(icon->width()));
  EXPECT_EQ(v[1], unsigned(icon->height()));
  EXPECT_EQ(items, 2 + size_t(icon->width()) * size_t(icon->height()));
  // The middle pixel as ARGB, as the desktop will show it.
  Color4B c = icon->pixel(icon->width() / 2, icon->height() / 2);
  const unsigned long mid = v[2 + size_t(icon->height() / 2) * size_t(icon->width()) + size_t(icon->width() / 2)];
  EXPECT_EQ(mid & 0xffffffffUL, (unsigned long)c.a << 24 | (unsigned long)c.r << 16 | (unsigned long)c.g << 8 | c.b);
  XFree(data);
}

// The game keeps the window's size in its data folder when it closes and opens at it next time,
// unless the size is broken or too large for the screen, or --window asks for another.
TEST(WindowRuns, TheLastWindowSizeIsKeptBetweenRuns) {
  struct Case {
    const char* name;
    const char* before;       // the file before the run, or null
    const char* args;         // more command line
    const char* after;        // the file after the run (null: the size fitted to the screen)
    const char* said;         // a log line part, or null
  };
  const Case cases[] = {
      {"first run: fitted to the screen", nullptr, "", nullptr, nullptr},
      {"opens at the kept size", "500x600\n", "", "500x600\n", nullptr},
      {"--window wins", "500x600\n", "--window 300x400", "300x400\n", nullptr},
      {"broken file", "half a size", "", nullptr, "is not usable"},
      {"larger than the screen", "5000x600\n", "", nullptr, "larger than the screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buf[] = "/tmp/tw-winrun-XXXXXX";
    ASSERT_NE(::mkdtemp(buf), nullptr);
    const std::string dir = buf, file = dir + "/window-size";
    if (c.before) std::ofstream(file) << c.before;
    const std::string cmd = std::string(TW_EMPTY_APP) + " --data-dir " + dir + " --exit-after 0.3 " + c.args +
                            " 2>" + dir + "/stderr";
    int status = 1;
    // A run that could not reach the display under load is tried again after a pause.
    for (int attempt = 0; attempt < 5 && status != 0; ++attempt) {
      if (attempt) SDL_Delay(1000);
      status = std::system(cmd.c_str());
    }
    std::ifstream in(file), err(dir + "/stderr");
    std::stringstream got, said;
    got << in.rdbuf();
    said << err.rdbuf();
    ASSERT_EQ(status, 0) << cmd << "\n" << said.str();
    if (c.after) {
      EXPECT_EQ(got.str(), c.after);
    } else {
      int w = 0, h = 0;
      ASSERT_EQ(std::sscanf(got.str().c_str(), "%dx%d", &w, &h), 2) << got.str();
      EXPECT_LE(w, 1280);
      EXPECT_LE(h, 1024);
      EXPECT_NEAR(double(w) / h, 768.0 / 1024.0, 0.01);
    }
    if (c.said) {
      EXPECT_NE(said.str().find(c.said), std::string::npos) << said.str();
    }
    std::filesystem::remove_all(dir);
  }
}

// A screenshot of the window is the right way up: what is drawn at the top of the canvas is in
// the picture's first rows, in the window as off-screen, with GL on its thread or inline.
TEST_F(WindowTest, ScreenshotsAreTheRightWayUp) {
  SDL_SetWindowSize(win, 384, 512);
  pumpUntilSize(Size(384, 512));
  Renderer* r = view->renderer();
  r->beginFrame(Color4F(0, 0, 1, 1));
  auto v = [](float x, float y) { return Vertex{x, y, 0, 0, 255, 0, 0, 255}; };
  const Vertex top[4] = {v(0, 900), v(768, 900), v(0, 1024), v(768, 1024)};   // design units, y up
  r->drawQuad(nullptr, BlendFunc(), top);
  r->endFrame();
  RefPtr<Image> shot(view->readPixels());
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->height(), 512);
  EXPECT_EQ(shot->pixel(100, 5).r, 255);
  EXPECT_EQ(shot->pixel(100, 5).b, 0);
  EXPECT_EQ(shot->pixel(100, 505).r, 0);
  EXPECT_EQ(shot->pixel(100, 505).b, 255);
}
