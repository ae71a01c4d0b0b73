// The program's run loop and test driver. runApplication parses the command line, sets up the
// store, assets, audio, trace and view, calls the game's launch handler and runs frames: in a
// window at the display's rate, or headless in virtual time (1/60 s steps, as fast as possible)
// driven by a script. The Driver is the same machinery as a C++ API for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base.h"

namespace eng {

class Node;
class Scene;

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

struct RunOptions {
  bool headless = false;
  std::string script;          // --script FILE
  uint64_t seed = 1;           // --seed N
  std::string dataDir;         // --data-dir DIR (default $XDG_DATA_HOME/tindlewick)
  std::string assetsDir;       // --assets DIR (default: the build's pack)
  std::string traceFile;       // --trace FILE
  std::string deviceLang;      // --device-lang CODE (default from LANG / LC_ALL)
  double exitAfter = -1;       // --exit-after SECONDS (virtual)
  int windowW = 0, windowH = 0;  // --window WxH (frame size; headless default 768x1024)
  std::vector<std::string> extra;   // unrecognised arguments, for the game
};

// Parses argv; returns false and fills *error on a bad argument.
bool parseRunOptions(int argc, char** argv, RunOptions& out, std::string* error);

class Application {
 public:
  static Application& get();
  const RunOptions& options() const;
  // The device's two-letter language code as the platform reports it.
  std::string getCurrentLanguageCode() const;
  void setCurrentLanguageCode(const std::string& code);
  ApplicationDelegate* delegate() const;
  void quit();                         // ends the loop after this frame (store flushed)
  bool isHeadless() const;
  // Background / foreground as the platform reports them (calls the delegate).
  void enterBackground();
  void enterForeground();
};

// Sets everything up from the options and runs until quit, --exit-after or the end of the script.
// Returns the process exit status (non-zero when the script had a bad line).
int runApplication(const RunOptions& options, ApplicationDelegate& app);
int runApplication(int argc, char** argv, ApplicationDelegate& app);

// The asset pack of an installed game: <prefix>/share/tindlewick/assets beside <prefix>/bin, where
// the running binary is; empty when there is none (a game run from its build tree).
std::string installedAssetDir();
// Default data directory: $XDG_DATA_HOME/tindlewick, else ~/.local/share/tindlewick.
std::string defaultDataDir();
// Device language from LC_ALL / LC_MESSAGES / LANG: first two letters, lower case ("en" if unset).
std::string languageFromEnvironment();

// One script line. Coordinates are design-space points, origin bottom left.
struct ScriptCommand {
  enum class Op { Wait, Tap, Down, Move, Up, Drag, Pinch, Back, Screenshot, Dump, Quit };
  Op op = Op::Wait;
  std::vector<double> args;   // wait: S; tap: X Y; down/move/up: X Y ID; drag: X1 Y1 X2 Y2 S;
                              // pinch: CX CY D1 D2 S
  std::string file;           // screenshot / dump
  int line = 0;               // 1-based line in the script
};
// Parses a whole script ('#' starts a comment). On a bad line returns false and *error names it:
// "script line N: <reason>: <text>".
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string* error);

// Test and automation driver. Coordinates are design-space points, origin bottom left.
class Driver {
 public:
  // Prepares a headless engine (recording audio, memory trace, store at dataDir, assets
  // search path, seed) without a delegate; tests then run scenes directly or launch a delegate.
  // An empty dataDir means a scratch folder under $TMPDIR whose store is emptied at each call;
  // a real host passes the player's data directory (runApplication uses defaultDataDir()).
  static void setUpHeadless(const RunOptions& options);
  static void tearDown();               // Director::reset() and friends
  static bool launch(ApplicationDelegate& app);   // calls applicationDidFinishLaunching

  static void step(unsigned frames = 1);          // 1/60 s each
  static void advance(double seconds);            // whole frames, rounded up
  static double now();                            // virtual seconds

  static void down(float x, float y, int id = 0);
  static void move(float x, float y, int id = 0);
  static void up(float x, float y, int id = 0);
  static void tap(float x, float y);              // down, one frame, up, one frame
  static void drag(float x1, float y1, float x2, float y2, double seconds);
  static void pinch(float cx, float cy, float d1, float d2, double seconds);
  static void back();                             // then one frame

  static Scene* runningScene();
  static Node* findByTag(int tag, Node* root = nullptr);                 // depth first
  static Node* findByClass(const std::string& className, Node* root = nullptr);
  static std::vector<Node*> findAllByClass(const std::string& className, Node* root = nullptr);
  static std::string dumpJSON(Node* root = nullptr);
  // Extra dump fields for node classes the engine does not know (skeletons add their file and
  // the animation on each track). Called for every node with its JSON object.
  using DumpExtension = std::function<void(Node*, nlohmann::json&)>;
  static void addDumpExtension(DumpExtension ext);
  static bool screenshot(const std::string& pngPath);     // draws the frame first

  // Runs a script text (the --script format); returns false with the bad line in *error (or the
  // failing screenshot / dump). Nothing runs when a line is bad. Stops early on quit (a `quit`
  // line or Application::quit) and at --exit-after.
  static bool runScript(const std::string& text, std::string* error);
  // True once quit was asked for or --exit-after passed; step() does nothing then.
  static bool finished();
};

}  // namespace eng
