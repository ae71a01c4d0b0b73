// The road through the menus: launch, title screen, level map, a level, and back to the title.
#include <cmath>

#include "Startup/AppDelegate.h"
#include "Screens/IrisTransition.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"
#include "screens_fixture.h"

namespace screenstest {
namespace {

constexpr double kFrame = 1.0 / 60;

class NavigationTest : public ScreensTest {
 protected:
  // Launches like the device and waits for the title screen; returns the time it became the
  // running scene.
  double LaunchToTitle() {
    EXPECT_TRUE(Driver::launch(app));
    EXPECT_TRUE(WaitUntil([] { return RunningName() == "MainScreen"; }, 5));
    return Driver::now();
  }
  MainScreen* Title() { return Find<MainScreen>("MainScreen"); }
  LevelScreen* Map() { return Find<LevelScreen>("LevelScreen"); }

  // Presses play and waits for the map; returns the press time.
  double PlayToMap() {
    MainScreen* m = Title();
    EXPECT_NE(m, nullptr);
    double pressed = Driver::now();
    Press(m->getPlayButton());
    EXPECT_TRUE(WaitUntil([] { return RunningName() == "LevelScreen"; }, 5));
    return pressed;
  }

  AppDelegate app;
};

TEST_F(NavigationTest, LaunchTitleMapAndALevel) {
  RegisterLevels({3});
  const double shown = LaunchToTitle();
  MainScreen* m = Title();
  ASSERT_NE(m, nullptr);
  // Built one frame before it runs.
  const double built = shown - kFrame;

  // The title starts above the window and drops in over 1 s.
  EXPECT_GT(m->getTitle()->getPositionY(), 1000);
  AdvanceTo(built + 1.05);
  EXPECT_NEAR(m->getTitle()->getPositionY(), 735.263428, 3.0);

  // It sings once, 0.5 s after opening.
  std::vector<double> sung = PlayTimes("Tindlewick.mp3");
  ASSERT_EQ(sung.size(), 1u);
  EXPECT_NEAR(sung[0] - built, 0.5, 2.5 * kFrame);

  // First visit: the menu is usable at once.
  EXPECT_TRUE(m->getMainMenu()->isEnabled());

  // Play: the map after the 0.5 s wait and the 1 s iris.
  const double pressed = Driver::now();
  Press(m->getPlayButton());
  EXPECT_FALSE(m->getMainMenu()->isEnabled());
  EXPECT_EQ(CountPlays("particle1.mp3", pressed), 1u);
  AdvanceTo(pressed + 0.45);
  EXPECT_EQ(RunningName(), "MainScreen");
  ASSERT_TRUE(WaitUntil([] { return RunningName() == "LevelScreen"; }, 5));
  EXPECT_NEAR(Driver::now() - pressed, 1.5, 6 * kFrame);
  EXPECT_FALSE(isScroll);

  // A station with a scene leads to Navigation with its level.
  LevelScreen* map = Map();
  ASSERT_NE(map, nullptr);
  Driver::step(5);
  const double chosen = Driver::now();
  TapNode(map->getStation(3));
  EXPECT_EQ(RunningLevel, 3);
  EXPECT_FALSE(map->isTouchEnabled());
  EXPECT_FALSE(map->getCornerMenu()->isEnabled());
  ASSERT_TRUE(WaitUntil([] { return RunningName() == "FrameLevel"; }, 5));
  EXPECT_NEAR(Driver::now() - chosen, 1.4, 6 * kFrame);
  auto* level = Find<FrameLevel>("FrameLevel");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->level, 3);
}

TEST_F(NavigationTest, AStationWithoutItsLevelSaysSoAndTheMapStays) {
  RegisterScene("LevelScreen", [] { return LevelScreen::scene(); });
  RunScene("LevelScreen");
  LevelScreen* map = Map();
  ASSERT_NE(map, nullptr);
  RunningLevel = 1;
  TapNode(map->getStation(2));
  EXPECT_TRUE(Logged("level 2 is not available yet"));
  EXPECT_EQ(RunningLevel, 1);
  Driver::advance(2);
  EXPECT_EQ(RunningName(), "LevelScreen");
  EXPECT_TRUE(map->isTouchEnabled());
  EXPECT_TRUE(map->getCornerMenu()->isEnabled());
}

// Every station and the mini game: a tap opens that level, or, while its level is missing, says so
// and leaves the map as it was (the other levels all there).
TEST_F(NavigationTest, EveryStationOpensItsOwnLevel) {
  for (int n = 1; n <= 11; ++n) {
    for (bool present : {true, false}) {
      SCOPED_TRACE(std::to_string(n) + (present ? " present" : " missing"));
      Driver::tearDown();
      ClearSceneRegistry();
      Start(1);
      RegisterScene("LevelScreen", [] { return LevelScreen::scene(); });
      for (int other = 1; other <= 11; ++other)
        if (other != n || present) RegisterLevels({other});
      RunScene("LevelScreen");
      LevelScreen* map = Map();
      ASSERT_NE(map, nullptr);
      Driver::step(3);
      logLines.clear();
      RunningLevel = 1;
      TapNode(n <= 10 ? map->getStation(n) : map->getMiniGameStation());
      if (present) {
        EXPECT_EQ(RunningLevel, n);
        ASSERT_TRUE(WaitUntil([] { return RunningName() == "FrameLevel"; }, 5));
        auto* level = Find<FrameLevel>("FrameLevel");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->level, n);
      } else {
        EXPECT_TRUE(Logged("level " + std::to_string(n) + " is not available yet"));
        EXPECT_EQ(RunningLevel, 1);
        Driver::advance(2);
        EXPECT_EQ(RunningName(), "LevelScreen");
        EXPECT_TRUE(map->isTouchEnabled());
      }
    }
  }
}

TEST_F(NavigationTest, APanThatEndsOverAStationDoesNotOpenIt) {
  RegisterAllLevels();
  RunScene("LevelScreen");
  LevelScreen* map = Map();
  ASSERT_NE(map, nullptr);
  Driver::step(3);
  // A long horizontal pan; the map is as wide as the window, so it cannot follow sideways and
  // the finger lifts over the station.
  Vec2 station = WorldCentre(map->getStation(4));
  Vec2 start(station.x + 300, station.y);
  Driver::drag(start.x, start.y, station.x, station.y, 0.5);
  Driver::step();
  ASSERT_TRUE(map->getStation(4)->getWorldBoundingBox().containsPoint(station))
      << "the map moved under the finger; the case needs a point the pan ends on";
  EXPECT_EQ(RunningLevel, 1);
  Driver::advance(2);
  EXPECT_EQ(RunningName(), "LevelScreen");

  // The same station tapped opens it.
  TapNode(map->getStation(4));
  EXPECT_EQ(RunningLevel, 4);
}

TEST_F(NavigationTest, HomeAndBackReturnToTheTitle) {
  LaunchToTitle();
  PlayToMap();

  // Home (after 0.3 s and the iris).
  LevelScreen* map = Map();
  ASSERT_NE(map, nullptr);
  eng::Node* home = map->getCornerMenu()->getChildByTag(LevelScreen::kHomeTag);
  ASSERT_NE(home, nullptr);
  const double pressed = Driver::now();
  Press(home);
  EXPECT_EQ(RunningLevel, 12);
  // The title is built when the iris starts; on later visits its menu waits 1 s.
  ASSERT_TRUE(WaitUntil([] { return dynamic_cast<IrisTransition*>(Driver::runningScene()) != nullptr; }, 2));
  auto* iris = dynamic_cast<IrisTransition*>(Driver::runningScene());
  auto* m = dynamic_cast<MainScreen*>(Driver::findByClass("MainScreen", iris->getInScene()));
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->getMainMenu()->isEnabled());
  const double built = Driver::now();
  AdvanceTo(built + 0.9);
  EXPECT_FALSE(m->getMainMenu()->isEnabled());
  ASSERT_TRUE(WaitUntil([] { return RunningName() == "MainScreen"; }, 5));
  EXPECT_NEAR(Driver::now() - pressed, 1.3, 6 * kFrame);
  EXPECT_TRUE(m->getMainMenu()->isEnabled());

  // Back on the map: ignored for its first 2 s, then to the title.
  PlayToMap();
  Driver::back();
  Driver::advance(1.5);
  EXPECT_EQ(RunningName(), "LevelScreen");
  Driver::advance(0.6);
  Driver::back();
  ASSERT_TRUE(WaitUntil([] { return RunningName() == "MainScreen"; }, 5));
}

TEST_F(NavigationTest, BackAfterChoosingALevelDoesNothing) {
  RegisterAllLevels();
  RunScene("LevelScreen");
  LevelScreen* map = Map();
  Driver::advance(2.1);   // back key on
  TapNode(map->getStation(5));
  EXPECT_TRUE(map->getBackground()->getNumberOfRunningActions() > 0);
  map->keyBackClicked();  // even if it reached the screen
  ASSERT_TRUE(WaitUntil([] { return RunningName() == "FrameLevel"; }, 5));
  EXPECT_EQ(Find<FrameLevel>("FrameLevel")->level, 5);
}

TEST_F(NavigationTest, BackWithTheLanguagePopupOpenOnlyClosesIt) {
  struct Row { const char* screen; int z; };
  for (const Row& r : {Row{"MainScreen", kZPopup}, Row{"LevelScreen", kZLanguagePopupOnMap}}) {
    SCOPED_TRACE(r.screen);
    RunScene(r.screen);
    auto* screen = dynamic_cast<ScreenLayer*>(Driver::findByClass(r.screen));
    ASSERT_NE(screen, nullptr);
    Driver::advance(2.1);   // back key on, title menu usable
    eng::Node* language = std::string(r.screen) == "MainScreen"
                              ? static_cast<eng::Node*>(static_cast<MainScreen*>(screen)->getLanguageButton())
                              : static_cast<LevelScreen*>(screen)->getCornerMenu()->getChildByTag(LevelScreen::kLanguageTag);
    Press(language);
    eng::Node* popup = screen->getChildByTag(kTagMainPopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getZOrder(), r.z);
    Driver::advance(0.4);
    EXPECT_FLOAT_EQ(popup->getScaleX(), 1.0f);
    eng::Trace::get().clear();
    Driver::back();
    EXPECT_EQ(screen->getChildByTag(kTagMainPopup), nullptr);
    Driver::advance(2);
    EXPECT_EQ(RunningName(), r.screen);
    if (std::string(r.screen) == "LevelScreen") {
      // The map pinches with two fingers again, as after the popup's own close.
      bool multiTouchOn = false;
      for (const auto& e : eng::Trace::get().eventsOfType("bridge"))
        if (e.get("name") == "setMultiTouchOn" && e.get("arg") == "true") multiTouchOn = true;
      EXPECT_TRUE(multiTouchOn);
    }
  }
}

TEST_F(NavigationTest, HousesAndTheCatOnTheMap) {
  RunScene("LevelScreen");
  LevelScreen* map = Map();
  ASSERT_NE(map, nullptr);
  Driver::step(3);
  eng::Sprite* house = map->getHouse(1);
  EXPECT_FLOAT_EQ(house->getScaleY(), BTN_SCALE_Y);
  TapNode(house);
  EXPECT_EQ(CountPlays("Home_1.mp3"), 1u);
  Driver::advance(0.3);
  TapNode(house);   // still bouncing
  EXPECT_EQ(CountPlays("Home_1.mp3"), 1u);
  Driver::advance(1.0);
  EXPECT_FLOAT_EQ(house->getScaleY(), POSY * BTN_SCALE_Y);

  // Two houses under one finger both answer.
  map->getHouse(2)->setPosition(house->getPosition());
  TapNode(house);
  EXPECT_EQ(CountPlays("Home_1.mp3"), 2u);
  EXPECT_EQ(CountPlays("Home_2.mp3"), 1u);
  Driver::advance(1.1);

  spine::SkeletonAnimation* cat = map->getCat();
  ASSERT_NE(cat, nullptr);
  if (!cat->isLoaded()) GTEST_SKIP() << "cat skeleton not in the pack";
  eng::Rect box = cat->getBoundingBox();
  Vec2 p = map->getMapLayer()->convertToWorldSpace(Vec2(box.midX(), box.midY()));
  Tap(p);
  EXPECT_EQ(CountPlays("happylaugh.mp3"), 1u);
  ASSERT_NE(cat->getCurrent(1), nullptr);
  EXPECT_EQ(cat->getCurrent(1)->animation->getName(), "Tap");
  Driver::advance(2);
  Tap(p);   // busy for 4 s
  EXPECT_EQ(CountPlays("happylaugh.mp3"), 1u);
}

TEST_F(NavigationTest, TheIrisClosesSwapsAndOpens) {
  RunScene(eng::Scene::create());
  eng::Scene* next = eng::Scene::create();
  ReplaceSceneWithIris(next, 1.0f);
  Driver::step();
  auto* iris = dynamic_cast<IrisTransition*>(Driver::runningScene());
  ASSERT_NE(iris, nullptr);
  ASSERT_NE(iris->getMask(), nullptr);
  EXPECT_FALSE(next->isVisible());
  EXPECT_NEAR(iris->getMask()->getScaleX(), 17, 1.0);
  Driver::advance(0.5);
  EXPECT_NEAR(iris->getMask()->getScaleX(), 1, 1.0);
  Driver::advance(0.1);
  EXPECT_TRUE(next->isVisible());
  EXPECT_FALSE(iris->getOutScene()->isVisible());
  ASSERT_TRUE(WaitUntil([&] { return Driver::runningScene() == next; }, 2));
  EXPECT_EQ(next->getChildrenCount(), 0u);   // the mask belonged to the transition
}

}  // namespace
}  // namespace screenstest
