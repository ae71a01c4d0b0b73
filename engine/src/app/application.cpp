// The run loop: set-up from the options, the headless driver in virtual time and the window loop.
#include "engine/application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/notification.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/save_move.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "engine/touch.h"
#include "engine/trace.h"
#include "engine/value.h"
#include "engine/window_size.h"

#ifndef TW_DEFAULT_ASSET_DIR
#define TW_DEFAULT_ASSET_DIR "assets"
#endif
#ifndef TW_ASSET_OVERRIDE_DIR
#define TW_ASSET_OVERRIDE_DIR ""
#endif
#ifndef TW_ICON_FILE
#define TW_ICON_FILE ""
#endif

namespace eng {
namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr const char* kStoreFile = "UserDefault.json";

struct AppState {
  RunOptions options;
  ApplicationDelegate* delegate = nullptr;
  std::string language = "en";
  bool headless = true;
  bool quit = false;
  bool inBackground = false;
  unsigned long long frames = 0;    // frames stepped since set-up
  Scene* lastScene = nullptr;       // last scene reported to the trace (identity only)
  GLView* window = nullptr;         // windowed runs
  bool sizeToKeep = false;          // the player resized the window since it was last written
  std::chrono::steady_clock::time_point resizedAt;
};

AppState& A() {
  static AppState s;
  return s;
}

double driverClock() { return double(A().frames) * kStep; }

// Headless trace times: the director's frames times the fixed step, exact in a double (the
// director sums float steps). The director installs its own clock when it starts a scene, so
// the headless loop puts this one back after each of its calls.
double headlessClock() { return double(Director::get().getTotalFrames()) * kStep; }
void useHeadlessClock() {
  if (A().headless) setVirtualClock(headlessClock);
}

void makeDirs(const std::string& dir) {
  for (size_t pos = 1; pos != std::string::npos;) {
    pos = dir.find('/', pos + 1);
    ::mkdir(dir.substr(0, pos).c_str(), 0755);
  }
}

std::string tempDataDir() {
  static std::string dir;
  if (dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/tindlewick-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    dir = ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string(".");
  }
  return dir;
}

void onSceneChange(Scene* s) {
  if (!s || s == A().lastScene) return;
  if (dynamic_cast<TransitionScene*>(s)) return;   // only the scene that ends up running
  A().lastScene = s;
  Trace::get().record("scene", {Trace::str("name", s->getSceneName())});
}

// A relative folder from the command line, made absolute once: resolved paths of assets are
// looked up again later and must not be read as relative to the search paths.
std::string fromWorkingDir(const std::string& dir) {
  if (dir.empty() || dir[0] == '/') return dir;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) {
    log("Assets: can't read the working directory; \"%s\" stays relative", dir.c_str());
    return dir;
  }
  std::string rel = dir;
  while (rel.size() >= 2 && rel.compare(0, 2, "./") == 0) rel.erase(0, 2);
  std::string base = cwd;
  if (base != "/") base += "/";
  return base + (rel == "." ? "" : rel);
}

// What a headless run and a windowed run share: trace, seed, assets, data, store, language.
void setUpCommon(const RunOptions& options, bool headless) {
  AppState& a = A();
  a.options = options;
  a.headless = headless;
  a.quit = false;
  a.inBackground = false;
  a.frames = 0;
  a.lastScene = nullptr;
  a.delegate = nullptr;
  a.language = options.deviceLang.empty() ? languageFromEnvironment() : options.deviceLang;

  Trace::get().clear();
  Trace::get().setEnabled(true);
  Trace::get().openFile(options.traceFile);
  useHeadlessClock();
  Random::seed(options.seed);

  std::vector<std::string> paths;
  const std::string installed = options.assetsDir.empty() ? installedAssetDir() : std::string();
  if (!installed.empty()) {
    paths.push_back(installed);   // an installed game: its pack already holds the hand-made art
    log("Assets: the installed pack in %s", installed.c_str());
  } else {
    if (std::string(TW_ASSET_OVERRIDE_DIR).size()) paths.push_back(TW_ASSET_OVERRIDE_DIR);
    paths.push_back(options.assetsDir.empty() ? std::string(TW_DEFAULT_ASSET_DIR) : fromWorkingDir(options.assetsDir));
  }
  FileUtils::get().setSearchPaths(paths);
  setAssetResolver([](const std::string& name) { return FileUtils::get().fullPathForFilename(name); });

  // runApplication fills in the player's data directory; a test without one gets a scratch
  // folder whose store starts empty at every set-up (no state leaks from one test to the next).
  bool scratch = options.dataDir.empty();
  std::string data = scratch ? tempDataDir() : options.dataDir;
  a.options.dataDir = data;
  makeDirs(data);
  FileUtils::get().setWritablePath(data);
  UserDefault::get().open(data + "/" + kStoreFile);
  if (scratch) UserDefault::get().clearForTests();

  AudioEngine::get().setBackend(nullptr);
  AudioEngine::get().reset();

  Director& d = Director::get();
  int w = options.windowW > 0 ? options.windowW : 768;
  int h = options.windowH > 0 ? options.windowH : 1024;
  d.setFrameSize(float(w), float(h));
  d.setSceneChangeListener(onSceneChange);
}

// Script points (origin bottom left) to view points (origin top left), both in design units.
Vec2 toView(float x, float y) {
  Size win = Director::get().getWinSize();
  return Vec2(x, win.height - y);
}

void checkExitAfter() {
  AppState& a = A();
  // Headless: the fixed frames; in a window: the time the director has run.
  double t = a.headless ? driverClock() : Director::get().getTotalTime();
  if (a.options.exitAfter >= 0 && t + 1e-9 >= a.options.exitAfter) a.quit = true;
}

void drawWindowFrame() {
  GLView* v = A().window;
  if (!v || !Director::get().isAnimating()) return;   // nothing changes in the background
  Renderer* r = v->renderer();
  if (!r) return;
  v->makeCurrent();
  Director::get().setRenderer(r);
  r->beginFrame(Color4F(0, 0, 0, 1));
  Director::get().drawScene();
  r->endFrame();
  v->swapBuffers();
}

void pollWindow() {
  GLView* v = A().window;
  if (!v) return;
  WindowEvents ev;
  ev.onBackground = [] { Application::get().enterBackground(); };
  ev.onForeground = [] { Application::get().enterForeground(); };
  ev.onQuit = [] { Application::get().quit(); };
  ev.onResized = [](int, int) {
    A().sizeToKeep = true;
    A().resizedAt = std::chrono::steady_clock::now();
  };
  v->pollEvents(ev);
}

std::string windowSizeFile() { return A().options.dataDir + "/" + kWindowSizeFile; }

// The window's size outside full screen, written when the player has let go of the window's
// edge for a moment (a drag sends many sizes) and when the window closes.
void keepWindowSize(bool closing) {
  AppState& a = A();
  if (!a.window || !(a.sizeToKeep || closing)) return;
  if (!closing && std::chrono::steady_clock::now() - a.resizedAt < std::chrono::milliseconds(500)) return;
  a.sizeToKeep = false;
  Size s = a.window->windowedSize();
  if (s.width >= kMinWindowSide && s.height >= kMinWindowSide) writeWindowSize(windowSizeFile(), int(s.width), int(s.height));
}

// The icon the install ships in the hicolor theme, beside the installed binary, else the build's.
std::string windowIconFile() {
  const std::string assets = installedAssetDir();   // <prefix>/share/tindlewick/assets
  if (!assets.empty()) {
    const std::string share = assets.substr(0, assets.rfind("/tindlewick/assets"));
    const std::string icon = share + "/icons/hicolor/128x128/apps/tindlewick.png";
    if (::access(icon.c_str(), R_OK) == 0) return icon;
  }
  return TW_ICON_FILE;
}

void setWindowIcon(GLView& view) {
  const std::string file = windowIconFile();
  RefPtr<Image> icon(file.empty() ? nullptr : Image::createFromFile(file));
  if (!icon || !view.setIcon(*icon)) log("Window: no icon for the window (\"%s\")", file.c_str());
}

// One frame: window events, the director, then (in a window) drawing.
void frame(float dt) {
  AppState& a = A();
  pollWindow();
  if (a.quit) return;
  useHeadlessClock();
  Director::get().mainLoop(dt);
  useHeadlessClock();
  ++a.frames;
  drawWindowFrame();
  checkExitAfter();
}

}  // namespace

// ---- Application --------------------------------------------------------------------------

Application& Application::get() {
  static Application app;
  return app;
}
const RunOptions& Application::options() const { return A().options; }
std::string Application::getCurrentLanguageCode() const { return A().language; }
void Application::setCurrentLanguageCode(const std::string& code) { A().language = code; }
ApplicationDelegate* Application::delegate() const { return A().delegate; }
void Application::quit() { A().quit = true; }
bool Application::isHeadless() const { return A().headless; }

void Application::enterBackground() {
  AppState& a = A();
  if (a.inBackground) return;
  a.inBackground = true;
  if (a.delegate) a.delegate->applicationDidEnterBackground();
}

void Application::enterForeground() {
  AppState& a = A();
  if (!a.inBackground) return;
  a.inBackground = false;
  if (a.delegate) a.delegate->applicationWillEnterForeground();
}

// ---- Driver ---------------------------------------------------------------------------------

void Driver::setUpHeadless(const RunOptions& options) {
  RunOptions o = options;
  o.headless = true;
  setUpCommon(o, true);
}

void Driver::tearDown() {
  TouchDispatcher::get().cancelAll();
  Director::get().reset();
  // The off-screen view a headless run made on demand goes with the run, its GL thread and the
  // driver's threads joined (a process that ends is then left with no threads to stop).
  if (!A().window) GLView::destroyCurrent();
  NotificationCenter::get().removeAll();
  AudioEngine::get().reset();
  UserDefault::get().flush();
  Trace::get().close();
  AppState& a = A();
  a.delegate = nullptr;
  a.lastScene = nullptr;
  a.quit = false;
  a.inBackground = false;
}

bool Driver::launch(ApplicationDelegate& app) {
  A().delegate = &app;
  bool ok = app.applicationDidFinishLaunching();
  useHeadlessClock();
  if (!ok) log("Application: launch failed");
  return ok;
}

bool Driver::finished() { return A().quit; }

void Driver::step(unsigned frames) {
  for (unsigned i = 0; i < frames && !A().quit; ++i) frame(float(kStep));
}

// Frames in a duration, within what step() can count (scripts refuse longer ones up front).
static unsigned framesIn(double frames) {
  if (!(frames > 0)) return 0;
  if (frames >= double(UINT_MAX)) {
    log("Driver: %.0f frames is more than can be counted; stepping %u", frames, UINT_MAX);
    return UINT_MAX;
  }
  return unsigned(frames);
}

void Driver::advance(double seconds) {
  if (!(seconds > 0)) return;
  // Whole frames, rounded up; a hair of slack so 0.5 s is 30 frames, not 31.
  step(framesIn(std::ceil(seconds / kStep - 1e-6)));
}

double Driver::now() { return driverClock(); }

void Driver::down(float x, float y, int id) { TouchDispatcher::get().touchDown(id, toView(x, y)); }
void Driver::move(float x, float y, int id) { TouchDispatcher::get().touchMove(id, toView(x, y)); }
void Driver::up(float x, float y, int id) { TouchDispatcher::get().touchUp(id, toView(x, y)); }

void Driver::tap(float x, float y) {
  down(x, y);
  step();
  up(x, y);
  step();
}

void Driver::drag(float x1, float y1, float x2, float y2, double seconds) {
  unsigned n = std::max(1u, framesIn(std::round(seconds / kStep)));
  down(x1, y1);
  step();
  for (unsigned i = 1; i <= n; ++i) {
    float f = float(i) / float(n);
    move(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
    step();
  }
  up(x2, y2);
  step();
}

void Driver::pinch(float cx, float cy, float d1, float d2, double seconds) {
  unsigned n = std::max(1u, framesIn(std::round(seconds / kStep)));
  down(cx - d1 / 2, cy, 0);
  down(cx + d1 / 2, cy, 1);
  step();
  for (unsigned i = 1; i <= n; ++i) {
    float d = d1 + (d2 - d1) * float(i) / float(n);
    move(cx - d / 2, cy, 0);
    move(cx + d / 2, cy, 1);
    step();
  }
  up(cx - d2 / 2, cy, 0);
  up(cx + d2 / 2, cy, 1);
  step();
}

void Driver::back() {
  BackKeyDispatcher::get().dispatchBack();
  step();
}

Scene* Driver::runningScene() { return Director::get().getRunningScene(); }

namespace {
void collect(Node* n, const std::function<bool(Node*)>& match, std::vector<Node*>& out, bool first) {
  if (!n) return;
  if (match(n)) {
    out.push_back(n);
    if (first) return;
  }
  for (Node* c : n->getChildren()) {
    collect(c, match, out, first);
    if (first && !out.empty()) return;
  }
}
}  // namespace

Node* Driver::findByTag(int tag, Node* root) {
  std::vector<Node*> out;
  collect(root ? root : runningScene(), [tag](Node* n) { return n->getTag() == tag; }, out, true);
  return out.empty() ? nullptr : out[0];
}

Node* Driver::findByClass(const std::string& className, Node* root) {
  std::vector<Node*> out;
  collect(root ? root : runningScene(), [&](Node* n) { return n->getClassName() == className; }, out, true);
  return out.empty() ? nullptr : out[0];
}

std::vector<Node*> Driver::findAllByClass(const std::string& className, Node* root) {
  std::vector<Node*> out;
  collect(root ? root : runningScene(), [&](Node* n) { return n->getClassName() == className; }, out, false);
  return out;
}

bool Driver::screenshot(const std::string& pngPath) {
  GLView* v = A().window ? A().window : GLView::ensureOffscreen();
  if (!v) {
    log("Screenshot: no GL available for \"%s\"", pngPath.c_str());
    return false;
  }
  Renderer* r = v->renderer();
  if (!r) {
    log("Screenshot: no renderer for \"%s\"", pngPath.c_str());
    return false;
  }
  v->makeCurrent();
  Director::get().setRenderer(r);
  r->beginFrame(Color4F(0, 0, 0, 1));
  Director::get().drawScene();
  r->endFrame();
  RefPtr<Image> img(v->readPixels());
  if (!img || !img->savePNG(pngPath)) {
    log("Screenshot: cannot write \"%s\"", pngPath.c_str());
    return false;
  }
  return true;
}

bool Driver::runScript(const std::string& text, std::string* error) {
  std::vector<ScriptCommand> cmds;
  if (!parseScript(text, cmds, error)) {
    log("%s", error ? error->c_str() : "script: bad line");
    return false;
  }
  using Op = ScriptCommand::Op;
  for (const ScriptCommand& c : cmds) {
    if (A().quit) break;
    const std::vector<double>& a = c.args;
    auto f = [&](size_t i) { return float(a[i]); };
    switch (c.op) {
      case Op::Wait: advance(a[0]); break;
      case Op::Tap: tap(f(0), f(1)); break;
      case Op::Down: down(f(0), f(1), int(a[2])); break;
      case Op::Move: move(f(0), f(1), int(a[2])); break;
      case Op::Up: up(f(0), f(1), int(a[2])); break;
      case Op::Drag: drag(f(0), f(1), f(2), f(3), a[4]); break;
      case Op::Pinch: pinch(f(0), f(1), f(2), f(3), a[4]); break;
      case Op::Back: back(); break;
      case Op::Quit: A().quit = true; break;
      case Op::Screenshot:
        if (!screenshot(c.file)) {
          if (error) *error = "script line " + std::to_string(c.line) + ": screenshot \"" + c.file + "\" failed";
          return false;
        }
        break;
      case Op::Dump: {
        FILE* out = std::fopen(c.file.c_str(), "w");
        bool ok = out != nullptr;
        if (out) {
          std::string json = dumpJSON() + "\n";
          ok = std::fwrite(json.data(), 1, json.size(), out) == json.size();
          ok = (std::fclose(out) == 0) && ok;
        }
        if (!ok) {
          if (error) *error = "script line " + std::to_string(c.line) + ": cannot write dump \"" + c.file + "\"";
          log("%s", error ? error->c_str() : "dump failed");
          return false;
        }
        break;
      }
    }
  }
  if (error) error->clear();
  return true;
}

// ---- runApplication -------------------------------------------------------------------------

namespace {

int finish(int status) {
  UserDefault::get().flush();
  Trace::get().close();
  A().delegate = nullptr;
  Director::get().reset();
  AudioEngine::get().setBackend(nullptr);
  if (A().window) {
    keepWindowSize(true);
    GLView::destroyCurrent();
    A().window = nullptr;
  }
  return status;
}

int runHeadless(const RunOptions& options, ApplicationDelegate& app) {
  std::string scriptText;
  if (!options.script.empty() && !readFileBytes(options.script, scriptText)) {
    std::fprintf(stderr, "tindlewick: cannot read script \"%s\"\n", options.script.c_str());
    return 2;
  }
  // Check the script before anything starts, so a typo costs no run.
  std::vector<ScriptCommand> cmds;
  std::string error;
  if (!options.script.empty() && !parseScript(scriptText, cmds, &error)) {
    std::fprintf(stderr, "tindlewick: %s\n", error.c_str());
    return 2;
  }
  Driver::setUpHeadless(options);
  if (!Driver::launch(app)) return finish(1);
  if (!options.script.empty()) {
    if (!Driver::runScript(scriptText, &error)) {
      std::fprintf(stderr, "tindlewick: %s\n", error.c_str());
      return finish(2);
    }
    return finish(0);
  }
  while (!A().quit) Driver::step();
  return finish(0);
}

int runWindowed(const RunOptions& options, ApplicationDelegate& app) {
  setUpCommon(options, false);
  Trace::get().setEnabled(false);   // a long play session keeps no event list in memory
  // --window wins; otherwise the size the player left the window at, if it still fits the screen.
  int w = options.windowW, h = options.windowH;
  if (w <= 0 || h <= 0) {
    int sw = 0, sh = 0;
    if (!GLView::usableScreenSize(sw, sh)) sw = sh = 0;
    if (!readWindowSize(windowSizeFile(), sw, sh, w, h)) w = h = 0;
  }
  GLView* view = GLView::createWindow("Tindlewick", w, h);
  if (!view) {
    std::fprintf(stderr, "tindlewick: cannot open a window (try --headless)\n");
    return finish(1);
  }
  A().window = view;
  A().sizeToKeep = false;
  setWindowIcon(*view);
  Size fs = view->frameSize();
  Director::get().setFrameSize(fs.width, fs.height);
  Director::get().setRenderer(view->renderer());
  if (auto backend = AudioEngine::createSDLBackend()) AudioEngine::get().setBackend(std::move(backend));
  A().delegate = &app;
  if (!app.applicationDidFinishLaunching()) {
    log("Application: launch failed");
    return finish(1);
  }
  std::string scriptText, error;
  std::vector<ScriptCommand> cmds;
  if (!options.script.empty()) {
    if (!readFileBytes(options.script, scriptText) || !parseScript(scriptText, cmds, &error)) {
      std::fprintf(stderr, "tindlewick: %s\n", error.empty() ? "cannot read the script" : error.c_str());
      return finish(2);
    }
    // A scripted window run steps the script's 1/60 s frames, each drawn and presented.
    bool ok = Driver::runScript(scriptText, &error);
    if (!ok) std::fprintf(stderr, "tindlewick: %s\n", error.c_str());
    return finish(ok ? 0 : 2);
  }
#ifdef __EMSCRIPTEN__
  // The browser calls a frame at each display refresh and gets the page back in between.
  static std::chrono::steady_clock::time_point last;
  last = std::chrono::steady_clock::now();
  emscripten_set_main_loop(
      [] {
        if (A().quit) {
          emscripten_cancel_main_loop();
          finish(0);
          return;
        }
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        frame(float(std::min(dt, 0.25)));
      },
      0, 1);
  return 0;   // not reached: the browser owns the loop from here
#else
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (!A().quit) {
    double interval = Director::get().getAnimationInterval();
    if (!(interval > 0)) interval = kStep;
    auto now = clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    if (dt < interval) {
      pollWindow();
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(interval - dt, 0.002)));
      continue;
    }
    last = now;
    frame(float(std::min(dt, 0.25)));   // a stall (debugger, drag of the window) is not a jump
    keepWindowSize(false);
  }
  return finish(0);
#endif
}

}  // namespace

int runApplication(const RunOptions& options, ApplicationDelegate& app) {
  RunOptions o = options;
  if (o.dataDir.empty()) {
    o.dataDir = defaultDataDir();
    // A save from the time the game kept it in the working folder comes along, once.
    if (o.dataDir[0] == '/') moveSaveOnce(legacyDataDir() + "/" + kStoreFile, o.dataDir + "/" + kStoreFile);
  }
  return o.headless ? runHeadless(o, app) : runWindowed(o, app);
}

int runApplication(int argc, char** argv, ApplicationDelegate& app) {
  RunOptions options;
  std::string error;
  if (!parseRunOptions(argc, argv, options, &error)) {
    std::fprintf(stderr, "tindlewick: %s\n", error.c_str());
    return 2;
  }
  return runApplication(options, app);
}

}  // namespace eng
