// The headless driver: touches reaching a layer, the scene trace, dumps, runs that end by
// --exit-after, quit or the script, and the game binary end to end.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/texture.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/trace.h"

using eng::Driver;

namespace {

// mkdtemp overwrites the XXXXXX in place, so buf has to be a writable array and not a pointer to a
// literal. If no directory can be made, the shared /tmp stands in for it.
std::string tempDir() {
  char buf[] = "/tmp/tw-app-XXXXXX";
  return ::mkdtemp(buf) ? std::string(buf) : std::string("/tmp");
}

// A file that can't be opened reads as an empty string, so a missing output shows up in the
// caller's expectation and not here.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The test owns the log and the layer keeps only a raw pointer to it, so the log has to be alive
// during every touch and step.
struct TouchLog {
  std::vector<std::string> events;   // "began 100,200 id0"
};

class TouchLayer : public eng::Layer {
 public:
  // Touch and back-key input are switched on here, and log_ is set before either, because every
  // handler writes through it without a null check. The autorelease gives up the creator's
  // reference, so the caller has to put the layer into a tree, as runLayer does.
  static TouchLayer* create(TouchLog* log) {
    auto* l = new TouchLayer();
    l->log_ = log;
    l->init();
    l->setTouchEnabled(true);
    l->setKeypadEnabled(true);
    l->autorelease();
    return l;
  }
  void touchesBegan(const eng::TouchList& t) override { add("began", t); }
  void touchesMoved(const eng::TouchList& t) override { add("moved", t); }
  void touchesEnded(const eng::TouchList& t) override { add("ended", t); }
  void keyBackClicked() override { log_->events.push_back("back"); }

 private:
  // Writes one entry per finger in the order of the list, so an event with two touches adds two
  // strings. %g drops trailing zeros, which lets the tests compare 100.0 as "100".
  void add(const char* phase, const eng::TouchList& t) {
    for (eng::Touch* touch : t) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "%s %g,%g id%d", phase, touch->getLocation().x,
                    touch->getLocation().y, touch->getID());
      log_->events.push_back(buf);
    }
  }
  TouchLog* log_ = nullptr;
};

// Adds nothing but a class name of its own, which is what the trace and findByClass are tested on.
class TitleLayer : public eng::Layer {};

// Gives each test a headless driver with a new data directory and a 768x1024 design size, the
// space in which the tests' coordinates are written.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::RunOptions o;
    o.dataDir = tempDir();
    Driver::setUpHeadless(o);
    eng::Director::get().setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
  }
  void TearDown() override { Driver::tearDown(); }

  // Wraps the layer in a plain Scene, so dumps show it as the first child of the root. The single
  // step is a frame on the driver's clock, and tests that check absolute times have to count it.
  void runLayer(eng::Node* layer) {
    eng::Scene* s = eng::Scene::create();
    s->addChild(layer);
    eng::Director::get().runWithScene(s);
    Driver::step();
  }
};

TEST_F(DriverTest, TouchesArriveInGLPointsAtTheScriptsCoordinates) {
  TouchLog log;
  runLayer(TouchLayer::create(&log));
  Driver::tap(100, 200);
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[0], "began 100,200 id0");
  EXPECT_EQ(log.events[1], "ended 100,200 id0");

  log.events.clear();
  std::string err;
  // Finger 2 keeps its id through down, move and up. The back command carries no touch and arrives
  // through keyBackClicked, in script order with the rest.
  ASSERT_TRUE(Driver::runScript("down 10 1000 2\nmove 20 990 2\nup 20 990 2\nback\n", &err)) << err;
  EXPECT_EQ(log.events, (std::vector<std::string>{"began 10,1000 id2", "moved 20,990 id2",
                                                  "ended 20,990 id2", "back"}));
}

TEST_F(DriverTest, DragMovesEveryFrameAndPinchUsesTwoFingers) {
  TouchLog log;
  runLayer(TouchLayer::create(&log));
  double t0 = Driver::now();
  // At 60 frames a second, 0.5 s makes 30 moves; with one began and one ended that is 32 events,
  // and the clock advances by 32 frames. The last move already lands on 60,30, so the finger lifts
  // where it stopped.
  Driver::drag(0, 0, 60, 30, 0.5);   // 30 frames of moves
  EXPECT_EQ(log.events.front(), "began 0,0 id0");
  EXPECT_EQ(log.events.back(), "ended 60,30 id0");
  EXPECT_EQ(log.events.size(), 32u);
  EXPECT_EQ(log.events[log.events.size() - 2], "moved 60,30 id0");
  EXPECT_NEAR(Driver::now() - t0, 32.0 / 60, 1e-9);

  log.events.clear();
  // The fingers sit on a horizontal line around x = 384, half the distance to each side: 100 apart
  // gives 334 and 434, 200 apart gives 284 and 484. A duration of one frame leaves a single move
  // per finger.
  Driver::pinch(384, 512, 100, 200, 1.0 / 60);
  EXPECT_EQ(log.events, (std::vector<std::string>{"began 334,512 id0", "began 434,512 id1",
                                                  "moved 284,512 id0", "moved 484,512 id1",
                                                  "ended 284,512 id0", "ended 484,512 id1"}));
}

TEST_F(DriverTest, SceneChangesAreTracedByTheirGameClass) {
  auto* layer = new TitleLayer();
  layer->init();
  layer->autorelease();
  runLayer(layer);
  Driver::step(3);
  auto scenes = eng::Trace::get().eventsOfType("scene");
  // Three more steps on the same scene add no event, so a scene is traced when it changes and not
  // per frame. The name is that of the layer, although the node being run is a plain Scene.
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].get("name"), "TitleLayer");
  // Frame times, not a sum of float steps: a whole number of 1/60 s frames.
  double frames = scenes[0].t * 60;
  EXPECT_NEAR(frames, std::round(frames), 1e-9) << scenes[0].t;
  // A record is stamped with the current frame time: one step in runLayer and three here make 4/60
  // s.
  eng::Trace::get().record("log", {});
  EXPECT_DOUBLE_EQ(eng::Trace::get().events().back().t, 4.0 / 60);
  EXPECT_EQ(Driver::findByClass("TitleLayer"), layer);
}

TEST_F(DriverTest, DumpDescribesTheTree) {
  eng::Node* root = eng::Node::create();
  eng::Node* child = eng::Node::create();
  child->setPosition(10, 20);
  child->setContentSize(eng::Size(30, 40));
  child->setScale(2);
  child->setOpacity(128);
  root->addChild(child, 5, 77);
  // The extension can add keys to a node's JSON; the tag check limits this one to the child.
  Driver::addDumpExtension([](eng::Node* n, nlohmann::json& j) {
    if (n->getTag() == 77) j["extra"] = "yes";
  });
  runLayer(root);
  EXPECT_EQ(Driver::findByTag(77), child);
  EXPECT_EQ(Driver::findByTag(12345), nullptr);
  auto j = nlohmann::json::parse(Driver::dumpJSON());
  EXPECT_EQ(j["class"], "Scene");
  // The outer node is the Scene, its first child is root, and the first child of that is the node
  // set up above.
  const auto& c = j["children"][0]["children"][0];
  EXPECT_EQ(c["class"], "Node");
  EXPECT_EQ(c["tag"], 77);
  EXPECT_EQ(c["z"], 5);
  EXPECT_EQ(c["position"], nlohmann::json({10.0, 20.0}));
  EXPECT_EQ(c["scale"], nlohmann::json({2.0, 2.0}));
  EXPECT_EQ(c["opacity"], 128);
  EXPECT_EQ(c["visible"], true);
  EXPECT_EQ(c["size"], nlohmann::json({30.0, 40.0}));
  // The box applies the scale while "size" does not: 30x40 at scale 2 covers 60x80, starting at
  // the position itself.
  EXPECT_EQ(c["bbox"], nlohmann::json({10.0, 20.0, 60.0, 80.0}));
  EXPECT_EQ(c["actions"], 0);
  EXPECT_EQ(c["extra"], "yes");
  EXPECT_TRUE(c["children"].empty());
}

TEST_F(DriverTest, ScreenshotDrawsTheSceneRightWayUp) {
  // Bottom half red, top half left clear (black).
  runLayer(eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 768, 512));
  if (!eng::GLView::ensureOffscreen()) GTEST_SKIP() << "no off-screen GL on this machine";
  std::string path = tempDir() + "/shot.png";
  std::string err;
  ASSERT_TRUE(Driver::runScript("screenshot " + path + "\n", &err)) << err;
  eng::RefPtr<eng::Image> img(eng::Image::createFromFile(path));
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width(), 768);
  ASSERT_EQ(img->height(), 1024);
  // Image rows count down from the top while the layer is placed from the bottom. Row 900 is about
  // 124 points above the bottom edge, inside the 512-point red layer; row 100 is about 924 up, in
  // the cleared part. A flipped picture would swap the two.
  eng::Color4B bottom = img->pixel(384, 900), top = img->pixel(384, 100);
  EXPECT_EQ(bottom.r, 255);
  EXPECT_EQ(bottom.g, 0);
  EXPECT_EQ(top.r, 0);
  // A picture that can't be written has to fail the script and name its line, not pass silently.
  EXPECT_FALSE(Driver::runScript("screenshot /nonexistent-dir/x.png\n", &err));
  EXPECT_NE(err.find("script line 1"), std::string::npos) << err;
}

// Needs an assets folder of its own in the options, so it sets up and tears down the driver itself
// instead of using the fixture.
TEST(Dump, SpritesAndMenuItemsNameTheirImages) {
  std::string assets = tempDir();
  eng::RefPtr<eng::Image> img(eng::Image::create(4, 4));
  ASSERT_TRUE(img->savePNG(assets + "/Phase_1_bottle.png"));
  ASSERT_TRUE(img->savePNG(assets + "/Setting_Panel_1.png"));
  eng::RunOptions o;
  o.assetsDir = assets;
  Driver::setUpHeadless(o);
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(eng::Sprite::create("Phase_1_bottle.png"), 0, 1);
  auto* item = eng::MenuItemImage::create("Setting_Panel_1.png", "", [](eng::Ref*) {});
  // The item is wrapped in a Menu, which is why the dump is read one level deeper for it than for
  // the sprite.
  scene->addChild(eng::Menu::create({item}), 0, 2);
  eng::Director::get().runWithScene(scene);
  Driver::step();
  auto j = nlohmann::json::parse(Driver::dumpJSON());
  EXPECT_EQ(j["children"][0]["class"], "Sprite");
  EXPECT_EQ(j["children"][0]["file"], "Phase_1_bottle.png");
  EXPECT_EQ(j["children"][1]["children"][0]["class"], "MenuItemImage");
  EXPECT_EQ(j["children"][1]["children"][0]["file"], "Setting_Panel_1.png");
  Driver::tearDown();
}

TEST(Run, ARelativeAssetsFolderIsReadFromTheWorkingDirectory) {
  const std::string base = tempDir();
  ASSERT_EQ(::mkdir((base + "/myart").c_str(), 0755), 0);
  // Width and height differ so that the size check below can tell a swapped pair from a correct
  // one.
  eng::RefPtr<eng::Image> img(eng::Image::create(4, 3));
  ASSERT_TRUE(img->savePNG(base + "/myart/pic.png"));
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  // The working directory belongs to the whole process, so the old one is saved above and restored
  // at the end for the tests that follow.
  ASSERT_EQ(::chdir(base.c_str()), 0);
  for (const char* folder : {"myart", "./myart", "myart/"}) {
    SCOPED_TRACE(folder);
    const char* argv[] = {"tindlewick", "--headless", "--assets", folder};
    eng::RunOptions o;
    ASSERT_TRUE(eng::parseRunOptions(4, const_cast<char**>(argv), o, nullptr));
    Driver::setUpHeadless(o);
    std::vector<std::string> lines;
    // The sink captures lines by reference and is cleared right after the load, before lines goes
    // out of scope. The first logged line also serves as the failure message.
    eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    eng::Sprite* s = eng::Sprite::create("pic.png");
    eng::setLogSink({});
    ASSERT_NE(s->getTexture(), nullptr) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(s->getContentSize(), eng::Size(4, 3));
    EXPECT_TRUE(lines.empty());
    Driver::tearDown();
  }
  ASSERT_EQ(::chdir(old), 0);
}

class CountingApp : public eng::ApplicationDelegate {
 public:
  bool applicationDidFinishLaunching() override {
    eng::Director::get().runWithScene(eng::Scene::create());
    // Adds one to the stored count, so a first launch in a new data directory writes 1; that
    // relies on a missing key reading as 0.
    eng::UserDefault::get().setIntegerForKey("launches", eng::UserDefault::get().getIntegerForKey("launches") + 1);
    return true;
  }
  void applicationDidEnterBackground() override { ++background; }
  void applicationWillEnterForeground() override { ++foreground; }
  int background = 0, foreground = 0;
};

TEST(Run, ExitAfterStopsAtThatVirtualTimeAndFlushesTheStore) {
  eng::RunOptions o;
  o.headless = true;
  o.exitAfter = 1.0;
  o.dataDir = tempDir();
  CountingApp app;
  EXPECT_EQ(eng::runApplication(o, app), 0);
  EXPECT_NEAR(Driver::now(), 1.0, 1e-9);
  // The file is read only after runApplication has returned, so the count must have reached the
  // disk by then.
  EXPECT_NE(readFile(o.dataDir + "/UserDefault.json").find("\"launches\": 1"), std::string::npos);

  // A script ends the run at --exit-after too, even with lines left.
  o.exitAfter = 0.5;
  o.script = o.dataDir + "/long.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the run opens it.
  std::ofstream(o.script) << "wait 10\ntap 1 1\n";
  EXPECT_EQ(eng::runApplication(o, app), 0);
  // Reading 0.5 and not 1.5 also shows that the clock starts again from zero for the second run.
  EXPECT_NEAR(Driver::now(), 0.5, 1e-9);
}

TEST(Run, BackgroundAndForegroundReachTheDelegateOnce) {
  eng::RunOptions o;
  o.dataDir = tempDir();
  Driver::setUpHeadless(o);
  CountingApp app;
  ASSERT_TRUE(Driver::launch(app));
  eng::Application::get().enterBackground();
  // The second call in a row must not reach the delegate, which is why the count below stays at 1.
  eng::Application::get().enterBackground();
  eng::Application::get().enterForeground();
  EXPECT_EQ(app.background, 1);
  EXPECT_EQ(app.foreground, 1);
  eng::Application::get().quit();
  EXPECT_TRUE(Driver::finished());
  Driver::tearDown();
  // The finished state set by quit must not outlive tearDown, or the next run in this process
  // would begin as ended.
  EXPECT_FALSE(Driver::finished());
}

// Returns the program's exit code, or -1 when it did not exit normally. The arguments pass through
// the shell unquoted, so paths in them must not contain spaces.
int runBinary(const std::string& args) {
  std::string cmd = std::string(TW_EMPTY_APP) + " " + args + " 2>/dev/null";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Run, TheBinaryRunsAScriptAndWritesTheTrace) {
  std::string dir = tempDir();
  std::ofstream(dir + "/s.txt") << "# empty scene walk\nwait 0.5\ntap 384 512\ndump " << dir
                                << "/tree.json\nquit\nwait 100\n";
  int rc = runBinary("--headless --script " + dir + "/s.txt --trace " + dir + "/t.jsonl --data-dir " + dir);
  EXPECT_EQ(rc, 0);
  std::istringstream lines(readFile(dir + "/t.jsonl"));
  std::string line;
  int scenes = 0;
  double lastT = 0;
  while (std::getline(lines, line)) {
    // With exceptions turned off, a malformed line gives a discarded value, and the test can then
    // fail with that line's text.
    auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    ASSERT_TRUE(j.contains("type") && j.contains("t")) << line;
    if (j["type"] == "scene") {
      ++scenes;
      EXPECT_EQ(j["name"], "EmptyLayer");
    }
    lastT = j["t"].get<double>();
  }
  EXPECT_EQ(scenes, 1);
  EXPECT_LT(lastT, 1.0);   // quit came before the long wait
  auto tree = nlohmann::json::parse(readFile(dir + "/tree.json"), nullptr, false);
  EXPECT_EQ(tree["children"][0]["class"], "EmptyLayer");

  // The first line is valid and the second is not, so the exit code has to report a script that is
  // only partly good.
  std::ofstream(dir + "/bad.txt") << "wait 1\ntap here\n";
  EXPECT_NE(runBinary("--headless --script " + dir + "/bad.txt --data-dir " + dir), 0);
  EXPECT_NE(runBinary("--headless --seed x"), 0);
  // A wait longer than the frames the driver can count fails the run instead of passing as 0.
  EXPECT_NE(runBinary("--headless --script " + std::string(TW_SOURCE_DIR) +
                      "/tests/engine/faults/script-long-wait.script --data-dir " + dir), 0);
  EXPECT_EQ(runBinary("--headless --exit-after 0.25 --data-dir " + dir), 0);
}

}  // namespace
