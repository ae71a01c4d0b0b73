// Two fingers on the level map: a pinch zooms the map the way the fingers go, says where it left
// the zoom, and is never a tap, wherever its fingers lift.
#include <cstdlib>
#include <string>

#include "Toolkit/EXZoomController1.h"
#include "screens_fixture.h"

namespace screenstest {
namespace {

class MapPinchTest : public ScreensTest {
 protected:
  LevelScreen* OpenMap(float scale) {
    RunScene("LevelScreen");
    LevelScreen* map = dynamic_cast<LevelScreen*>(Driver::findByClass("LevelScreen"));
    if (!map) return nullptr;
    Driver::step(3);
    map->getMapLayer()->setScale(scale);
    map->getZoomController()->centerOnPoint(LevelScreen::StationPoint(kStation));
    Driver::step();
    return map;
  }
  // The scale the last "pinch ended" line reported, or -1.
  float LoggedScale() const {
    float s = -1;
    for (const auto& l : logLines) {
      const size_t at = l.find("Zoom: pinch ended at scale ");
      if (at != std::string::npos) s = std::strtof(l.c_str() + at + 27, nullptr);
    }
    return s;
  }
  size_t TouchPointLines() const {
    size_t n = 0;
    for (const auto& l : logLines) n += l.find("*POSX,") != std::string::npos;
    return n;
  }
  static constexpr int kStation = 6;
};

// Finger offsets from the station's centre (screen points), where each goes down and where it
// lifts; the second finger lands a frame after the first, as real fingers do.
struct Gesture {
  const char* name;
  float startScale;
  Vec2 a0, a1, b0, b1;
  bool bLiftsFirst;
  int zoom;   // +1 in, -1 out
};

TEST_F(MapPinchTest, APinchZoomsTheWayTheFingersGoAndOpensNothing) {
  RegisterAllLevels();
  const Gesture gestures[] = {
      {"fingers open from the station", 1.0f, {-20, 0}, {-150, 0}, {20, 0}, {150, 0}, false, +1},
      {"fingers close onto the station", 1.6f, {-160, 0}, {-25, 0}, {160, 0}, {25, 0}, false, -1},
      {"one finger rests on the station, the other comes to it", 1.6f, {0, 0}, {0, 0}, {0, 220}, {0, 30}, true, -1},
      {"one finger rests on the station, the other leaves it", 1.0f, {0, 0}, {0, 0}, {0, 30}, {0, 200}, false, +1},
      {"fingers close, the second lifts first", 1.6f, {-120, 40}, {-10, 5}, {120, -40}, {10, -5}, true, -1},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    LevelScreen* map = OpenMap(g.startScale);
    ASSERT_NE(map, nullptr);
    const Vec2 s = WorldCentre(map->getStation(kStation));
    const float before = map->getMapLayer()->getScale();
    RunningLevel = 0;
    logLines.clear();
    eng::AudioEngine::get().clearRecords();
    const Vec2 a0 = s + g.a0, a1 = s + g.a1, b0 = s + g.b0, b1 = s + g.b1;
    Driver::down(a0.x, a0.y, 0);
    Driver::step();
    Driver::down(b0.x, b0.y, 1);
    Driver::step();
    constexpr int kMoves = 12;
    for (int i = 1; i <= kMoves; ++i) {
      const float k = float(i) / kMoves;
      const Vec2 a = a0 + (a1 - a0) * k, b = b0 + (b1 - b0) * k;
      Driver::move(a.x, a.y, 0);
      Driver::move(b.x, b.y, 1);
      Driver::step();
    }
    if (g.bLiftsFirst) Driver::up(b1.x, b1.y, 1);
    else Driver::up(a1.x, a1.y, 0);
    Driver::step();
    if (g.bLiftsFirst) Driver::up(a1.x, a1.y, 0);
    else Driver::up(b1.x, b1.y, 1);
    Driver::advance(1);

    const float after = map->getMapLayer()->getScale();
    if (g.zoom > 0) EXPECT_GT(after, before + 0.05f);
    else EXPECT_LT(after, before - 0.05f);
    EXPECT_NEAR(LoggedScale(), after, 0.001f) << "the pinch says where it left the zoom";
    EXPECT_EQ(RunningLevel, 0) << "a pinch opened a station";
    EXPECT_EQ(RunningName(), "LevelScreen");
    EXPECT_TRUE(Records("play").empty()) << "a pinch made a sound: " << Records("play").front().file;
    EXPECT_EQ(TouchPointLines(), 0u) << "a pinch's fingers were taken for taps";

    // The next single finger is a tap again.
    TapNode(map->getStation(kStation));
    EXPECT_EQ(RunningLevel, kStation);
  }
}

}  // namespace
}  // namespace screenstest
