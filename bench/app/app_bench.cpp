// The whole game as a player starts it: from the process start to the title screen, and the
// peak memory of a run through title -> level map -> level 1 -> level map -> level 6. Each run
// is a fresh child process (its own window, GL context, pack and caches) with a scratch data
// folder; the figures are min / median / max over the runs. Each run starts the game twice: the
// first start makes the save ("first_start_..."), the second is a start as on any later day.
//
//   bench_app [--runs=N] [--headless]        (the window needs a display, e.g. under
//                                             xvfb-run -a -s "-screen 0 1280x1024x24")
//
// title_shown_ms: process start to the frame that first shows the title (the splash and the
// game's own 0.2 s on the splash included); title_ready_ms: to the frame on which its menu takes
// a tap (at once on a first start, 1 s after the title opens otherwise); route_peak_rss_mb: the
// child's peak resident memory over the scripted run (frames as fast as they are drawn).
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "App/SceneRegistry.h"
#include "Screens/MainScreen.h"
#include "Startup/AppDelegate.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace {

double monoMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double peakRssMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 6, "VmHWM:") == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return -1;
}

// The title is on screen (not inside a transition) / its play button takes taps.
bool titleShown() {
  eng::Scene* s = eng::Director::get().getRunningScene();
  return s && s->getSceneName() == "MainScreen" && !dynamic_cast<eng::TransitionScene*>(s);
}
bool titleReady() {
  if (!titleShown()) return false;
  auto* title = dynamic_cast<MainScreen*>(eng::Driver::findByClass("MainScreen"));
  return title && title->getMainMenu() && title->getMainMenu()->isEnabled();
}

// The game's own delegate, watching every frame until the title takes taps.
class WatchedGame : public AppDelegate {
 public:
  explicit WatchedGame(double t0) : t0_(t0) {}
  bool applicationDidFinishLaunching() override {
    if (!AppDelegate::applicationDidFinishLaunching()) return false;
    eng::Scheduler::get().scheduleGlobal("bench_app", [this](float) {
      const double now = monoMs() - t0_;
      if (shown_ < 0 && titleShown()) shown_ = now;
      if (titleReady()) {
        std::printf("bench: title_shown_ms %.1f\nbench: title_ready_ms %.1f\n", shown_, now);
        std::fflush(stdout);
        eng::Application::get().quit();
      }
    }, 0);
    return true;
  }
 private:
  double t0_, shown_ = -1;
};

const char* kRoute =
    "wait 3\n"
    "tap 385 229.5\n"      // play
    "wait 2.5\n"
    "tap 430 78.7\n"       // level 1's station
    "wait 6\n"
    "back\n"
    "wait 2\n"
    "back\n"
    "wait 3\n"
    "tap 411 595.9\n"      // level 6's station
    "wait 6\n"
    "quit\n";

int child(const std::string& mode, bool headless, const std::string& dir) {
  RegisterScreenScenes();
  RegisterLevelScenes();
  std::vector<std::string> args = {"tindlewick", "--data-dir", dir};
  if (headless) args.push_back("--headless");
  if (mode == "route") {
    std::ofstream(dir + "/route.script") << kRoute;
    args.insert(args.end(), {"--script", dir + "/route.script"});
  } else {
    args.insert(args.end(), {"--exit-after", "20"});
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  const char* t0 = std::getenv("TW_BENCH_T0");
  WatchedGame watched(t0 ? std::strtod(t0, nullptr) : monoMs());
  AppDelegate plain;
  eng::ApplicationDelegate& game = mode == "route" ? static_cast<eng::ApplicationDelegate&>(plain) : watched;
  const int rc = eng::runApplication(int(argv.size()), argv.data(), game);
  if (mode == "route") std::printf("bench: route_peak_rss_mb %.1f\n", peakRssMb());
  return rc;
}

// One child run with its data folder; its "bench: NAME VALUE" lines.
std::map<std::string, double> runChild(const char* self, const std::string& mode, bool headless,
                                       const std::string& dir) {
  std::map<std::string, double> out;
  int fds[2];
  if (::pipe(fds) != 0) return out;
  char t0[64];
  std::snprintf(t0, sizeof t0, "%.3f", monoMs());
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    ::setenv("TW_BENCH_T0", t0, 1);
    std::vector<std::string> a = {self, "--child=" + mode, "--dir=" + dir};
    if (headless) a.push_back("--headless");
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    ::execv(self, argv.data());
    _exit(127);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  size_t pos = 0;
  while ((pos = text.find("bench: ", pos)) != std::string::npos) {
    char name[64];
    double v = 0;
    if (std::sscanf(text.c_str() + pos, "bench: %63s %lf", name, &v) == 2) out[name] = v;
    pos += 7;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "bench_app: a %s run ended with status %d\n", mode.c_str(), status);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode, dir;
  bool headless = false;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.compare(0, 8, "--child=") == 0) mode = a.substr(8);
    else if (a.compare(0, 6, "--dir=") == 0) dir = a.substr(6);
    else if (a == "--headless") headless = true;
    else if (a.compare(0, 7, "--runs=") == 0) runs = std::max(1, std::atoi(a.c_str() + 7));
    else {
      std::fprintf(stderr, "usage: bench_app [--runs=N] [--headless]\n");
      return 2;
    }
  }
  if (!mode.empty()) return child(mode, headless, dir);
  if (!headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "bench_app: the window needs a display (try xvfb-run, or --headless)\n");
    return 2;
  }
  std::map<std::string, std::vector<double>> figures;
  for (int r = 0; r < runs; ++r) {
    // A first start (no save yet), then a start as on any later day, then the route.
    char tmpl[] = "/tmp/tw-bench-app-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    for (auto& [k, v] : runChild("/proc/self/exe", "launch", headless, dir)) figures["first_start_" + k].push_back(v);
    for (const char* m : {"launch", "route"})
      for (auto& [k, v] : runChild("/proc/self/exe", m, headless, dir)) figures[k].push_back(v);
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) < 0) load[0] = -1;
  std::printf("%s, %d runs, load %.1f on %ld cores\n", headless ? "headless" : "window", runs, load[0],
              sysconf(_SC_NPROCESSORS_ONLN));
  for (auto& [k, v] : figures) {
    std::sort(v.begin(), v.end());
    std::printf("%-20s min %8.1f  median %8.1f  max %8.1f\n", k.c_str(), v.front(), v[v.size() / 2], v.back());
  }
  return figures.empty() ? 1 : 0;
}
