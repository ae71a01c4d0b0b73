// Level 2 from the level map's station to its finale with touches alone, for several seeds: the
// drink mixed and given, the hair combed, the teeth brushed, the bag packed, the stick designed;
// the sentences in order, the board ticked, the finale, and the stick in the fairy's hand.
#include "level2_fixture.h"

#include "Screens/LevelScreen.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace level2 {
namespace {

class Playthrough : public Level2Test, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(Playthrough, FromTheMapsStationToTheFinale) {
  // From the level map, as the child comes.
  ASSERT_NO_FATAL_FAILURE(StartFromItsStation(GetParam(), 2));
  const double started = Driver::now();

  PlayThrough();
  ASSERT_TRUE(level->isFinished());

  // The board's rows, the next button's pulse, the four finale bursts and the closing sentence.
  for (int i = 0; i < Phase2::kToolCount; ++i) EXPECT_TRUE(level->getBoard()->isCompleted(i)) << i;
  eng::MenuItem* next = level->getSettingPanel()->getButton(SettingPanel::kNext);
  EXPECT_GT(next->getNumberOfRunningActions(), 0u) << "Effect_next";
  ASSERT_TRUE(WaitUntil([&] { return CountPlays("level finish particle.mp3") == 4; }, 5));
  ASSERT_TRUE(WaitUntil([&] { return CountPlays("HOPE NOW THE FAIRY IS FEELING NICE AND GOOS .mp3") == 1; }, 4));
  const double finished = Driver::now();
  std::printf("level 2 playthrough, seed %llu: %.2f virtual seconds\n", (unsigned long long)GetParam(),
              finished - started);

  // The designed stick rides in her hand with the hand drawn over it; the slot's own stick is gone.
  ASSERT_NE(level->getStickInHand(), nullptr);
  EXPECT_EQ(level->getStickInHand()->getBoneName(), "bone8");
  EXPECT_EQ(level->getStickInHand()->getTexture()->getPixelsWide(), 768);
  spine::Slot* slot = level->getFairy()->findSlot("Stick");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->getAttachment(), nullptr);
  EXPECT_TRUE(level->getPackedBag()->isVisible());
  for (int i = 0; i < Phase2::kStrandCount; ++i) EXPECT_EQ(level->getStrand(i)->getOpacity(), 0) << i;

  // The fixed sentences came in the order of the steps, each once.
  const std::vector<std::string> inOrder = {
      "THE FAIRY IS NOT FEELING TOO GOOD LET'S HER HER OUT.mp3",
      "LET'S GIVE IT TO THE FAIRY .mp3",
      "PUT ALL THE ITEMS IN THE BAG PROPERLY .mp3",
      "LET'S REDESIGN THE FAIRY'S STICK .mp3",
      "HOPE NOW THE FAIRY IS FEELING NICE AND GOOS .mp3",
  };
  double last = -1;
  for (const std::string& s : inOrder) {
    SCOPED_TRACE(s);
    ASSERT_EQ(PlayTimes(s).size(), 1u);
    EXPECT_GT(PlayTimes(s)[0], last);
    last = PlayTimes(s)[0];
  }
  // One of the two answers to the packed bag, picked at random.
  EXPECT_EQ(CountPlays("LET'S REDESIGN THE FAIRY'S MAGIC STICK .mp3") +
                CountPlays("YOU CAN CHOOSE YOUR FAVORITE STICK DESIGN .mp3"),
            2u) << "the answer and the designer's own opening";

  // Completion happens once: nothing more comes while the level waits on its next button.
  Driver::advance(10);
  EXPECT_EQ(CountPlays("HOPE NOW THE FAIRY IS FEELING NICE AND GOOS .mp3"), 1u);
  EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u);
  EXPECT_TRUE(InLevel());
}

INSTANTIATE_TEST_SUITE_P(Seeds, Playthrough, ::testing::Values(1u, 4u, 9u));

}  // namespace
}  // namespace level2
