// Test fixture of the game shell: a headless engine over a small asset folder of its own, a
// fresh store, globals as at load, and a stand-in main screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Localization/MultiLanguage.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace shelltest {

// Stand-in for the real main screen, so the splash and the language popup have somewhere to go.
class MainScreen : public eng::Layer {
 public:
  static eng::Scene* scene() {
    eng::Scene* s = eng::Scene::create();
    auto* l = new MainScreen();
    l->init();
    l->autorelease();
    s->addChild(l);
    return s;
  }
};

inline std::string MakeTempDir(const char* what) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("tw-shell-") + what + "-XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  return ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string("/tmp");
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A localization table with one full key and one whose array stops at index 13.
inline std::string LocalizationPlist() {
  std::string full, shortArr;
  for (int i = 0; i < 55; ++i) full += "<string>quit-" + std::to_string(i) + "</string>";
  for (int i = 0; i <= 13; ++i) shortArr += "<string>congrats-" + std::to_string(i) + "</string>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>Are you sure you want to quit</key><array>" + full + "</array>"
         "<key>Congratulation</key><array>" + shortArr + "</array>"
         "</dict></plist>\n";
}

class ShellTest : public ::testing::Test {
 protected:
  // The asset folder of this process, removed again when the process ends.
  struct TempFolder {
    std::string path;
    ~TempFolder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static std::string assets() {
    static TempFolder folder{MakeTempDir("assets")};
    static std::string dir = [] {
      const std::string& d = folder.path;
      for (const char* s : {"A.mp3", "B.mp3", "C.mp3", "Tap button.mp3", "Other button.mp3",
                            "MAIN SCREEN.mp3", "particle1.mp3", "level finish particle.mp3"})
        WriteFile(d + "/" + s, "not really audio");
      WriteFile(d + "/MultiLanguage.plist", LocalizationPlist());
      // Sentences in other languages: A in Korean and French, B in none of them.
      for (const char* lang : {"lang", "lang/ko", "lang/fr"}) std::filesystem::create_directories(d + "/" + lang);
      WriteFile(d + "/lang/voices.txt", "A.mp3\nB.mp3\n");
      WriteFile(d + "/lang/ko/A.mp3", "not really Korean audio");
      WriteFile(d + "/lang/fr/A.mp3", "not really French audio");
      auto png = [&](const std::string& name, int w, int h) {
        eng::Image* im = eng::Image::create(w, h);   // the pool owns it
        im->savePNG(d + "/" + name);
      };
      for (const char* img : {"old.png", "new.png", "Splash.png", "Indication_Hand.png", "Indication.png",
                              "PopUp_Box.png"})
        png(img, 4, 4);
      for (int i = 0; i <= 10; ++i) png("Language_" + std::to_string(i) + ".png", 100, 60);
      png("PopUp_Close1.png", 60, 60);
      png("Complete_PopupBg.png", 1024, 768);   // shown turned a quarter: covers the canvas
      // A small emitter: up to 30 particles of one second, about 30 a second; no texture.
      WriteFile(d + "/drops.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>maxParticles</key><real>30</real><key>particleLifespan</key><real>1</real>"
                "<key>duration</key><real>-1</real><key>emitterType</key><real>0</real>"
                "<key>speed</key><real>50</real><key>startParticleSize</key><real>8</real>"
                "<key>startColorAlpha</key><real>1</real></dict></plist>\n");
      // A small skeleton: two animations, no attachments.
      WriteFile(d + "/kitten.atlas", "old.png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
      WriteFile(d + "/kitten.json",
                R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],"slots":[],"animations":{)"
                R"("Walk":{"bones":{"root":{"rotate":[{"time":0,"angle":0},{"time":1.5,"angle":30}]}}},)"
                R"("Idle":{"bones":{"root":{"translate":[{"time":0,"x":0,"y":0},{"time":0.75,"x":5,"y":0}]}}}}})");
      return d;
    }();
    return dir;
  }

  void SetUp() override {
    dataDir_ = MakeTempDir("data");
    Start("en");
  }

  void TearDown() override {
    eng::Driver::tearDown();
    UnloadLocalizationTable();
    eng::setLogSink({});
    std::filesystem::remove_all(dataDir_);
  }

  // A fresh headless engine on the same data folder (a "relaunch" keeps the store).
  void Start(const std::string& deviceLang, int w = 0, int h = 0) {
    eng::RunOptions o;
    o.headless = true;
    o.assetsDir = assets();
    o.dataDir = dataDir_;
    o.deviceLang = deviceLang;
    o.windowW = w;
    o.windowH = h;
    eng::setLogQuiet(true);
    eng::Driver::setUpHeadless(o);
    ResetGlobalsForTests();
    ClearSceneRegistry();
    RegisterScene("MainScreen", [] { return MainScreen::scene(); });
  }

  void Restart(const std::string& deviceLang, int w = 0, int h = 0) {
    eng::Driver::tearDown();
    UnloadLocalizationTable();
    Start(deviceLang, w, h);
  }

  static std::vector<eng::TraceEvent> Events(const std::string& type) {
    return eng::Trace::get().eventsOfType(type);
  }
  static std::vector<std::string> BridgeNames() {
    std::vector<std::string> out;
    for (auto& e : Events("bridge")) out.push_back(e.get("name"));
    return out;
  }
  static std::vector<std::string> StoreKeys() {
    std::vector<std::string> out;
    for (auto& e : Events("store")) out.push_back(e.get("key"));
    return out;
  }
  static std::vector<eng::AudioRecord> Sounds(const std::string& op) {
    std::vector<eng::AudioRecord> out;
    for (auto& r : eng::AudioEngine::get().records())
      if (r.op == op) out.push_back(r);
    return out;
  }

  std::string dataDir_;
};

}  // namespace shelltest
