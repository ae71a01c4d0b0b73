// Level 3 played by someone who only listens and follows the hint hand, from the level map's
// station to the sleeping dog: every press, way and lift is the hand's own, at a mouse's pace.
#include <gtest/gtest.h>

#include "../follow_hand.h"
#include "../game_test_util.h"
#include "Levels/Phase3.h"
#include "Popups/BookDrawingView.h"
#include "Screens/LevelScreen.h"
#include "Screens/SceneTags.h"
#include "Screens/TreatmentBoard.h"
#include "SkeletonSprite.h"
#include "engine/store.h"

namespace level3 {
namespace {

using eng::Driver;
using gametest::WaitUntil;

class FollowTheHand : public ::testing::TestWithParam<uint64_t> {
 protected:
  void TearDown() override {
    Driver::tearDown();
    ClearSceneRegistry();
  }
};

TEST_P(FollowTheHand, FromTheStationToTheSleepingDog) {
  gametest::SetUpEngine(GetParam());
  eng::UserDefault::get().clearForTests();
  auto* level = gametest::OpenLevelFromItsStation<Phase3>(3);
  ASSERT_NE(level, nullptr);
  // The story page goes by itself; a child who taps it only makes it go sooner.
  if (!WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 20)) {
    gametest::Tap(eng::Vec2(384, 512));
    ASSERT_TRUE(WaitUntil([&] { return level->getChildByTag(kTagStoryView) == nullptr; }, 5));
  }

  auto hands = [&]() -> std::vector<eng::Node*> {
    BookDrawingView* book = level->getBook();
    if (book) return {book->getHintHand()};
    return {level->getHintHandSprite()};
  };
  gametest::FollowHandDef def;
  def.reading = gametest::HandReading::Round;
  def.hands = hands;
  // Done once the last dot is joined; the hand after that is the next button's, followed below.
  def.done = [&] {
    BookDrawingView* book = level->getBook();
    return level->isFinished() || (book && book->isComplete());
  };
  def.maxGestures = 40;
  def.patience = 25;
  const std::vector<gametest::HandGesture> followed = gametest::FollowTheHand(def);
  ASSERT_TRUE(WaitUntil([&] { return level->isFinished(); }, 5)) << gametest::Describe(followed);
  const size_t rounds = followed.size();
  ASSERT_GT(rounds, 0u);
  TreatmentBoard* board = level->getBoard();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(board->isCompleted(i)) << i;
  EXPECT_FALSE(level->getStrap()->isVisible());
  for (int i = 0; i < Phase3::kPieceCount; ++i) EXPECT_FALSE(level->getPiece(i)->isVisible()) << i;
  for (int k = 0; k < Phase3::kTuftCount; ++k) EXPECT_FALSE(level->getTuft(k)->isVisible()) << k;
  // Each round of the hand did its step: one for the strap, one per piece, one per tuft, the bowl,
  // the jug, a flavour, the tick, the book's icon and its five joins.
  EXPECT_LE(rounds, 1u + 4 + 3 + 1 + 1 + 1 + 1 + 1 + 5) << "some step took more than one try:" << gametest::Describe(followed);
  // And on: the hand points at the next button, which leads to the next level.
  gametest::FollowHandDef once;
  once.reading = gametest::HandReading::LongestSlide;
  once.patience = 10;
  const auto next = gametest::WatchTheHand(once);
  ASSERT_TRUE(next) << "no hand to the next button";
  once.patience = 20;
  gametest::DoAsTheHandShowed(*next, once);
  EXPECT_TRUE(WaitUntil([] { return Driver::runningScene()->getSceneName() == "Phase4"; }, 5));
}

INSTANTIATE_TEST_SUITE_P(Seeds, FollowTheHand, ::testing::Values(1, 7));

}  // namespace
}  // namespace level3
