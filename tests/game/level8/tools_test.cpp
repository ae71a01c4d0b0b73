// Level 8's tools: the mop counts only the moves that meet the water and keeps its progress when
// let go, its sound restarts at most every 0.6 s, tools wait for their turn, the net keeps what it
// caught across drags, the second toy waits hidden on the first one's slot, and the objects fly
// through the loop's points.
#include "level8_fixture.h"

namespace level8 {
namespace {

class Tools : public Level8Test {};

TEST_F(Tools, TheMopCountsOnlyHitsAndKeepsItsProgress) {
  PlayTo(Phase8::kMop);
  ASSERT_EQ(level->getWater()->getOpacity(), 255);
  Hold(Phase8::kMop);
  for (int i = 0; i < 10; ++i) MoveTo(FloorFinger() + Vec2(float(i % 2) * 10, 0));   // misses
  EXPECT_EQ(level->getWater()->getOpacity(), 255);
  Scrub(20);
  EXPECT_EQ(level->getWater()->getOpacity(), 255 - 100);
  EXPECT_EQ(level->getPiece(0)->getTag(), Phase8::kFree) << "the pieces wait until two thirds are gone";
  Lift(FloorFinger());
  Driver::advance(1);
  EXPECT_EQ(level->getDragState(), 0);
  EXPECT_EQ(level->getWater()->getOpacity(), 155) << "progress kept";
  WaitToolReady(Phase8::kMop);
  Hold(Phase8::kMop);
  Scrub(12);   // 155 -> 95: the heap gathers
  EXPECT_EQ(level->getWater()->getOpacity(), 95);
  Driver::advance(0.3);
  for (int i = 0; i < Phase8::kPieces; ++i) {
    EXPECT_EQ(level->getPiece(i)->getTag(), Phase8::kTaken);
    EXPECT_EQ(level->getPiece(i)->getPosition(), Vec2(230, 286));
  }
  Scrub(18);   // 95 -> 5
  EXPECT_EQ(level->getWater()->getOpacity(), 5);
  EXPECT_FALSE(level->getBoard()->isCompleted(0));
  Scrub(1);    // the 51st hit: clean
  EXPECT_TRUE(level->getBoard()->isCompleted(0));
  EXPECT_EQ(level->getDragState(), 0) << "the mop goes home by itself";
  EXPECT_EQ(Tool(Phase8::kMop)->getOpacity(), Phase8::kInactive);
  Lift(ScrubFinger());
  WaitToolReady(Phase8::kGlue, 3);
}

TEST_F(Tools, TheMopSoundRestartsAtMostEveryPointSixSeconds) {
  PlayTo(Phase8::kMop);
  Hold(Phase8::kMop);
  const double from = Driver::now();
  Scrub(45);   // 45 frames: 0.75 s of scrubbing
  const std::vector<double> t = PlayTimes("Viper.mp3");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_GE(t[1] - t[0], 0.6 - 1e-6);
  EXPECT_GE(t[0], from);
  Lift(ScrubFinger());
}

TEST_F(Tools, EachToolWaitsForItsTurn) {
  DismissStory();
  Driver::advance(3);
  EXPECT_FALSE(level->isActive(Phase8::kMop)) << "the mop lights after 6 s";
  for (int k = Phase8::kGlue; k <= Phase8::kTools; ++k) EXPECT_FALSE(level->isActive(k)) << k;
  // A tool that is not lit does not follow the finger.
  gametest::Drag(World(level->getToolSlot(Phase8::kBag)), World(BagFinger()), 8);
  EXPECT_FALSE(level->getBoard()->isCompleted(2));
  EXPECT_EQ(Tool(Phase8::kBag)->getPosition(), level->getToolSlot(Phase8::kBag));
  WaitToolReady(Phase8::kMop, 8);
  EXPECT_FALSE(level->isActive(Phase8::kGlue));
}

TEST_F(Tools, TheNetKeepsWhatItCaughtAcrossDrags) {
  PlayTo(Phase8::kNet);
  Hold(Phase8::kNet);
  // Held over the loop only until the first object is caught, then let go elsewhere.
  for (int i = 0; i < 240; ++i) {
    MoveTo(NetFinger() + Vec2(float(i % 2), 0));
    int caught = 0;
    for (int o = 0; o < Phase8::kObjects; ++o) caught += level->getObject(o)->getTag() == Phase8::kTaken;
    if (caught > 0) break;
  }
  Lift(FloorFinger());
  int caught = 0;
  for (int o = 0; o < Phase8::kObjects; ++o) {
    if (level->getObject(o)->getTag() != Phase8::kTaken) continue;
    ++caught;
    EXPECT_FALSE(level->getObject(o)->isVisible());
    EXPECT_TRUE(level->getNetCopy(o)->isVisible()) << "its copy rides in the net";
  }
  ASSERT_GT(caught, 0);
  ASSERT_LT(caught, Phase8::kObjects);
  EXPECT_FALSE(level->getBoard()->isCompleted(3));
  EXPECT_EQ(CountPlays("Net Pick.mp3"), unsigned(caught));
  // The net goes on: the rest are caught, the ones in the net stay.
  UseTool(Phase8::kNet);
  EXPECT_TRUE(level->getBoard()->isCompleted(3));
  EXPECT_EQ(CountPlays("Net Pick.mp3"), unsigned(Phase8::kObjects));
  WaitToolReady(Phase8::kFirstToy, 3);
}

TEST_F(Tools, TheSecondToyWaitsHiddenOnTheFirstOnesSlot) {
  PlayTo(Phase8::kFirstToy);
  EXPECT_EQ(Tool(Phase8::kSecondToy)->getScaleX(), 0);
  EXPECT_EQ(level->getToolSlot(Phase8::kSecondToy), level->getToolSlot(Phase8::kFirstToy));
  // A toy let go off the child goes back to the panel.
  gametest::Drag(World(level->getToolSlot(Phase8::kFirstToy)), World(FloorFinger()), 8);
  Driver::advance(1);
  EXPECT_TRUE(level->isActive(Phase8::kFirstToy));
  EXPECT_FALSE(level->isActive(Phase8::kSecondToy));
  UseTool(Phase8::kFirstToy);
  EXPECT_TRUE(level->getBoard()->isCompleted(4));
  Driver::advance(1);
  EXPECT_FALSE(level->isActive(Phase8::kSecondToy)) << "shows 1.5 s after the first toy";
  WaitToolReady(Phase8::kSecondToy, 3);
  EXPECT_FALSE(level->isActive(Phase8::kFirstToy)) << "the first toy is given";
}

// The objects fly one behind the other through the loop's points, a lap in 2 s.
TEST_F(Tools, TheObjectsFlyThroughTheLoopsPoints) {
  const std::vector<Vec2>& loop = Phase8::FlightLoop();
  ASSERT_EQ(loop.size(), 189u);
  EXPECT_EQ(loop.front(), Vec2(457, 678));
  EXPECT_EQ(loop.back(), Vec2(458, 678));
  for (const Vec2& p : loop) {
    EXPECT_GE(p.x, 365);
    EXPECT_LE(p.x, 560);
    EXPECT_GE(p.y, 571);
    EXPECT_LE(p.y, 678);
  }
  Driver::advance(0.5);
  EXPECT_TRUE(level->getObject(0)->isVisible());
  EXPECT_FALSE(level->getObject(4)->isVisible()) << "the fifth starts 2 s in";
  Driver::advance(2);
  for (int i = 0; i < Phase8::kObjects; ++i) {
    const Vec2 p = level->getObject(i)->getPosition();
    EXPECT_TRUE(p.x >= 360 && p.x <= 565 && p.y >= 566 && p.y <= 683) << i << ": " << p.x << ", " << p.y;
  }
}

}  // namespace
}  // namespace level8
