// Where every station of the level map and every level's next button lead, with the real scenes
// registered: a built level opens, an unbuilt one says "level N is not available yet" and the
// player stays where they were. One table, so it holds as levels land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Screens/LevelScreen.h"
#include "Screens/SceneTags.h"
#include "Screens/SettingPanel.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

using eng::Driver;
using gametest::WaitUntil;

struct Station {
  int level;             // 1 ... 10, 11 the mini game
  const char* scene;     // what it opens
};
const Station kStations[] = {{1, "Phase1"}, {2, "Phase2"}, {3, "Phase3"}, {4, "Phase4"},   {5, "Phase5"},   {6, "Phase6"},
                             {7, "Phase7"}, {8, "Phase8"}, {9, "Phase9"}, {10, "Phase10"}, {11, "Phase11"}};

class Stations : public ::testing::Test, protected gametest::LogCatch {
 protected:
  void SetUp() override {
    gametest::SetUpEngine(1);
    CatchLog();
  }
  void TearDown() override {
    eng::setLogSink({});
    Driver::tearDown();
    ClearSceneRegistry();
  }
  static std::string Running() { return Driver::runningScene() ? Driver::runningScene()->getSceneName() : ""; }

};

TEST_F(Stations, EveryStationOpensItsLevelOrSaysItIsNotBuilt) {
  for (const Station& s : kStations) {
    SCOPED_TRACE(s.scene);
    Driver::tearDown();
    gametest::SetUpEngine(1);
    CatchLog();
    logged.clear();
    eng::Director::get().runWithScene(LevelScreen::scene());
    Driver::step();
    auto* map = dynamic_cast<LevelScreen*>(Driver::findByClass("LevelScreen"));
    ASSERT_NE(map, nullptr);
    Driver::advance(0.5);
    gametest::TapNode(s.level == 11 ? map->getMiniGameStation() : map->getStation(s.level));
    EXPECT_TRUE(HasScene(s.scene)) << "every station has its level now";
    if (HasScene(s.scene)) {
      EXPECT_TRUE(WaitUntil([&] { return Running() == s.scene; }, 5)) << "opened " << Running();
    } else {
      EXPECT_TRUE(Logged("level " + std::to_string(s.level) + " is not available yet"));
      Driver::advance(2);
      EXPECT_EQ(Running(), "LevelScreen");
    }
  }
}

// Each built level's next button: the following level where it is built, else the log line and
// the level stays. Level 10 has no next button.
TEST_F(Stations, EveryNextButtonOpensTheFollowingLevelOrSaysItIsNotBuilt) {
  for (int level = 1; level <= 9; ++level) {
    const std::string scene = "Phase" + std::to_string(level);
    const std::string following = "Phase" + std::to_string(level + 1);
    SCOPED_TRACE(scene);
    Driver::tearDown();
    gametest::SetUpEngine(1);
    ASSERT_TRUE(HasScene(scene)) << "every level is built now";
    CatchLog();
    logged.clear();
    RunningLevel = level;
    eng::Director::get().runWithScene(MakeScene(scene));
    Driver::step();
    eng::Node* root = Driver::runningScene();
    ASSERT_TRUE(WaitUntil([&] { return root->getChildrenCount() > 0 && Driver::findByTag(kTagStoryView); }, 3));
    Driver::advance(1.2);
    gametest::Tap(eng::Vec2(384, 512));
    ASSERT_TRUE(WaitUntil([&] { return Driver::findByTag(kTagStoryView) == nullptr; }, 5));
    auto* panel = dynamic_cast<SettingPanel*>(Driver::findByClass("SettingPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return panel->isMenuEnabled(); }, 8));
    panel->ButtonAction(dynamic_cast<eng::MenuItem*>(panel->getButton(SettingPanel::kNext)));
    EXPECT_TRUE(HasScene(following)) << "every next button has its level now";
    if (HasScene(following)) {
      EXPECT_TRUE(WaitUntil([&] { return Running() == following; }, 5)) << "opened " << Running();
      EXPECT_EQ(RunningLevel, level + 1);
    } else {
      Driver::advance(2);
      EXPECT_TRUE(Logged("level " + std::to_string(level + 1) + " is not available yet"));
      EXPECT_EQ(Running(), scene);
    }
  }
}

}  // namespace
