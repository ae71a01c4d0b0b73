// Level 2 played by someone who only listens and follows the hint hand, from the level map's
// station to the fairy holding her new stick: every press, way, rub and lift is the hand's own,
// at a mouse's pace, in the level, the bag puzzle and the stick designer. (The drink is mixed in
// its popup by the fixture: that popup is level 7's too and followed by hand there.)
#include "level2_fixture.h"


namespace level2 {
namespace {

class FollowTheHand : public Level2Test, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(FollowTheHand, FromTheStationToTheFairyWithHerNewStick) {
  ASSERT_NO_FATAL_FAILURE(StartFromItsStation(GetParam(), 2));
  // The story page goes by itself; a child who taps it only makes it go sooner.
  if (!WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 20)) {
    gametest::Tap(Vec2(384, 512));
    ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 5));
  }
  const double started = Driver::now();

  auto hands = [&]() -> std::vector<eng::Node*> {
    if (DrinkPopup* d = Drink()) return {d->getHintHand()};
    if (BagPuzzle* b = Bag()) return {b->getHintHand()};
    if (StickDecoration* s = Designer()) return {s->getHintHand()};
    return {level->getHintHandSprite()};
  };
  gametest::FollowHandDef def;
  def.reading = gametest::HandReading::Round;
  def.hands = hands;
  def.patience = 25;
  // The hand pulses on the drink: the tap opens the drink popup.
  def.done = [&] { return Drink() != nullptr; };
  def.maxGestures = 3;
  const auto opened = gametest::FollowTheHand(def);
  ASSERT_TRUE(def.done());
  ASSERT_EQ(opened.size(), 1u) << gametest::Describe(opened);
  const int first = int(opened.size());
  MixDrink();
  def.done = [&] { return level->isFinished(); };
  def.maxGestures = 30;
  const auto followed = gametest::FollowTheHand(def);
  ASSERT_TRUE(def.done()) << gametest::Describe(followed);
  const int rounds = int(followed.size());
  ASSERT_GT(rounds, 0);
  std::printf("level 2 followed by hand, seed %llu: %.1f virtual seconds, %d rounds of the hand\n",
              (unsigned long long)GetParam(), Driver::now() - started, first + rounds);

  for (int i = 0; i < Phase2::kToolCount; ++i) EXPECT_TRUE(level->getBoard()->isCompleted(i)) << i;
  for (int i = 0; i < Phase2::kStrandCount; ++i) EXPECT_EQ(level->getStrand(i)->getOpacity(), 0) << i;
  EXPECT_TRUE(level->isTeethClean());
  EXPECT_NE(level->getStickInHand(), nullptr);
  // One round a step: give the drink, comb each strand, brush, carry the bag, five items, the
  // stick, a design and Done.
  EXPECT_LE(rounds, 1 + 3 + 1 + 1 + 5 + 1 + 1 + 1) << "some step took more than one try:" << gametest::Describe(followed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FollowTheHand, ::testing::Values(1, 4, 9));

}  // namespace
}  // namespace level2
