// Level 1 played through with touches alone, in the order a child would go and in another.
#include "level1_fixture.h"

#include "Toolkit/ParticleSetup.h"

namespace level1 {
namespace {

const char* const kDone = "YOUR TOOTH KIT IS READY TO USE NOW YOU DID A FANTASTIC JOB EXCELLENT .mp3";

class Playthrough : public Level1Test {
 protected:
  void ExpectCompletion(int tongueChoice) {
    ASSERT_TRUE(WaitUntil([&] { return level->isCompleted(); }, 5));
    ASSERT_EQ(CountPlays(kDone), 1u);
    const double at = PlayTimes(kDone)[0];
    Driver::advance(12);
    // Exactly once, and the finale: four bursts 0.5 s apart, the next button pulsing.
    EXPECT_EQ(CountPlays(kDone), 1u);
    const auto bursts = PlayTimes("level finish particle.mp3");
    ASSERT_EQ(bursts.size(), 4u);
    EXPECT_NEAR(bursts[0] - at, 8.0, 0.05);
    EXPECT_NEAR(bursts[3] - bursts[0], 1.5, 0.05);
    eng::Node* next = level->getSettingPanel()->getButton(SettingPanel::kNext);
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->getNumberOfRunningActions(), 0u);
    for (int i = 0; i <= 5; ++i) EXPECT_TRUE(level->getDoneFlag(i)) << i;
    // The whole kit stands on the shelf, each object on its silhouette.
    for (int v = 1; v <= 5; ++v) {
      SCOPED_TRACE(v);
      EXPECT_EQ(level->getObject(v)->getPosition(), level->getShadow(v)->getPosition());
      EXPECT_TRUE(level->getObject(v)->isVisible());
      EXPECT_EQ(level->getObject(v)->getRotation(), 0.0f);
      EXPECT_EQ(level->getShadow(v)->getOpacity(), Phase1::kUsed);
    }
    EXPECT_EQ(level->getObject(5)->getFileName(), "Phase_1_tool_Thumb_" + std::to_string(tongueChoice) + ".png");
  }
};

TEST_F(Playthrough, ChildOrderTubeFreshenerBrushBubbleTongue) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(MakeTube());
  ASSERT_NO_FATAL_FAILURE(MakeFreshener());
  ASSERT_NO_FATAL_FAILURE(MakeBrush());
  ASSERT_NO_FATAL_FAILURE(MakeDesign(4, 2));
  ASSERT_FALSE(level->isCompleted());
  ASSERT_NO_FATAL_FAILURE(MakeDesign(5, 3));
  ASSERT_NO_FATAL_FAILURE(ExpectCompletion(3));
  std::printf("[ level 1 ] scripted playthrough complete at %.1f virtual seconds\n", PlayTimes(kDone)[0]);
}

TEST_F(Playthrough, BubbleFirstAndReopenedStillCompletes) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(MakeDesign(4, 1));
  const unsigned beltRuns = CountPlays("Conveyor belt.mp3");
  // Reopened after it is done: the panel comes straight in, nothing rides the belt.
  ASSERT_NO_FATAL_FAILURE(MakeDesign(4, 3, /*firstTime=*/false));
  EXPECT_EQ(CountPlays("Conveyor belt.mp3"), beltRuns);
  ASSERT_NO_FATAL_FAILURE(MakeDesign(5, 1));
  ASSERT_NO_FATAL_FAILURE(MakeBrush());
  ASSERT_NO_FATAL_FAILURE(MakeFreshener());
  ASSERT_FALSE(level->isCompleted());
  ASSERT_NO_FATAL_FAILURE(MakeTube());
  ASSERT_NO_FATAL_FAILURE(ExpectCompletion(1));
}

}  // namespace
}  // namespace level1
