// The number-joining book under a recording parent: opening, joining the dots in order, the
// sparkle sound of a drag, the hint after a lift, completion and the way out, the back key, a
// parent of the wrong kind, a missing asset pack and a random hand.
#include "book_fixture.h"

#include <filesystem>

#include "engine/audio.h"
#include "engine/trace.h"

namespace book {
namespace {

const char* const kEntry = "LET'S JOIN ALL THE NUMBERS .mp3";
const char* const kMatch = "Number match sound.mp3";
const char* const kSparkle = "Drag Sparkle.mp3";

bool BridgeCalled(const std::string& name, const std::string& arg) {
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == name && e.get("arg") == arg) return true;
  return false;
}

bool SparklePlaying() {
  for (const auto& r : eng::AudioEngine::get().records())
    if (r.op == "play" && r.file == kSparkle && r.id && eng::AudioEngine::get().isEffectPlaying(r.id)) return true;
  return false;
}

TEST_F(BookTest, OpensWithItsSentenceHintAndBackKeyOnTime) {
  EXPECT_TRUE(BridgeCalled("sendScreen", "Tindlewick_BookDrawingView"));
  EXPECT_TRUE(BridgeCalled("Promotion_ShowHomeScreenPopup", "false"));
  for (int i = 0; i < BookDrawingView::kDotCount; ++i) {
    EXPECT_EQ(popup->getDot(i)->getOpacity(), BookDrawingView::kFree);
    if (i < BookDrawingView::kDotCount - 1) {
      EXPECT_FALSE(popup->getSegment(i)->isVisible());
    }
  }
  eng::Node* hand = popup->getHintHand();
  ASSERT_NE(hand, nullptr);
  EXPECT_GT(hand->getPositionX(), 5000) << "parked";
  // Standing still from the start, the book shows its hand half a second later, fingertip on dot 1.
  Driver::advance(0.45);
  EXPECT_GT(hand->getPositionX(), 5000) << "not yet";
  Driver::advance(0.1);
  EXPECT_LT(Tip().distance(Dot(1)), 15) << "from dot 1";
  Driver::advance(0.8);
  ASSERT_EQ(PlayTimes(kEntry).size(), 1u);
  EXPECT_NEAR(PlayTimes(kEntry)[0], 1.3, 0.05);
  Driver::advance(1.5);
  EXPECT_FALSE(popup->isKeypadEnabled());
  Driver::advance(0.3);
  EXPECT_TRUE(popup->isKeypadEnabled());
}

// Brought in as its level does, the book shows no hand while it slides; once it stands still
// the hand's fingertip starts on dot 1 and slides to dot 2.
TEST_F(BookTest, TheFirstHandWaitsUntilTheBookStandsStill) {
  ASSERT_NO_FATAL_FAILURE(Open(true, TW_ASSET_DIR, 3, true));
  eng::Node* hand = popup->getHintHand();
  while (popup->getPosition() != Vec2(0, 0) || popup->getNumberOfRunningActions() > 0) {
    ASSERT_LT(Driver::now(), 3.0) << "the book never stood still";
    EXPECT_GT(hand->getPositionX(), 5000) << "a hand while the book slides, at " << Driver::now();
    Driver::step();
  }
  ASSERT_TRUE(WaitUntil([&] { return hand->getPositionX() < 5000; }, 1.0)) << "no hand once the book stood still";
  EXPECT_LT(Tip().distance(Dot(1)), 15) << "from dot 1";
  Driver::advance(Dot(1).distance(Dot(2)) * 0.005 + 0.05);
  EXPECT_LT(Tip().distance(Dot(2)), 15) << "to dot 2";
}

// A child who starts joining while the book still slides gets no first hand over the drawing.
TEST_F(BookTest, NoFirstHandOverADrawingStartedEarly) {
  ASSERT_NO_FATAL_FAILURE(Open(true, TW_ASSET_DIR, 3, true));
  eng::Node* hand = popup->getHintHand();
  ASSERT_TRUE(WaitUntil([&] { return popup->getPosition().y < 200; }, 2));
  const Vec2 d1 = Dot(1);
  Driver::down(d1.x, d1.y);
  Driver::step();
  ASSERT_TRUE(popup->isDragging());
  Driver::advance(1.5);
  EXPECT_GT(hand->getPositionX(), 5000) << "the hand came while the finger was down";
  Driver::up(d1.x, d1.y);
  Driver::step();
}

TEST_F(BookTest, OneStrokeThroughAllDotsCompletesAndTellsTheParentOnce) {
  Driver::advance(0.5);
  Stroke(1, 6);
  EXPECT_EQ(Drawn(), 5);
  EXPECT_TRUE(popup->isComplete());
  EXPECT_EQ(CountPlays(kMatch), 5u);
  EXPECT_EQ(CountPlays("particle2.mp3"), 1u);
  EXPECT_FALSE(popup->isTouchEnabled());
  EXPECT_FALSE(popup->getFollower()->isVisible());
  const double done = PlayTimes("particle2.mp3")[0];

  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 3));
  EXPECT_NEAR(parent->calls[0] - done, 1.0, 0.05);
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "true"));
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 4));
  EXPECT_NEAR(Driver::now() - parent->calls[0], 2.0, 0.1) << "waits 1 s, slides 1 s";
  EXPECT_EQ(CountPlays("PopUp Window Exit.mp3"), 1u);
  Driver::advance(2);
  EXPECT_EQ(parent->calls.size(), 1u);
}

// Where a stroke may start and what it joins: each row starts from a fresh book, draws the
// strokes given (first dot, last dot) and counts the segments drawn after each.
TEST_F(BookTest, StrokesJoinOnlyTheNextDotFromTheReachedOne) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, int>> strokes;
    std::vector<int> drawnAfter;
  };
  const Row rows[] = {
      {"a stroke from dot 3 before 1-2 are joined", {{3, 4}}, {0}},
      {"the last dot starts nothing", {{6, 5}}, {0}},
      {"lifted at 3, a stroke from a used dot does nothing", {{1, 3}, {1, 4}, {2, 4}}, {2, 2, 2}},
      {"lifted at 3, the stroke goes on from 3", {{1, 3}, {3, 5}}, {2, 4}},
      {"dot by dot", {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}, {1, 2, 3, 4, 5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(Open());
    for (size_t k = 0; k < row.strokes.size(); ++k) {
      Stroke(row.strokes[k].first, row.strokes[k].second);
      EXPECT_EQ(Drawn(), row.drawnAfter[k]) << "after stroke " << k;
    }
  }
}

TEST_F(BookTest, OneMoveAcrossTwoDotsJoinsBothButALaterDotIsPassedOver) {
  // 1 -> 2 as a stroke held down; then a single move event to dot 4 passes over dot 3 on its way.
  const Vec2 d1 = Dot(1), d2 = Dot(2), d3 = Dot(3), d6 = Dot(6);
  Driver::down(d1.x, d1.y);
  Driver::step();
  Driver::move(d2.x, d2.y);
  Driver::step();
  EXPECT_EQ(popup->getCurrent(), 1);
  // Straight down from dot 2 over dot 4 to dot 6: nothing on the way is dot 3, so nothing is joined.
  Driver::move(d6.x, d6.y);
  Driver::step();
  EXPECT_EQ(Drawn(), 1) << "dots 4 and 6 are not the next dot";
  // Back to dot 2, then one move through dot 3 to dot 4.
  Driver::move(d2.x, d2.y);
  Driver::step();
  const Vec2 beyond = d3 + (d3 - d2) * 0.8f;   // past dot 3 and outside it, not at dot 4
  Driver::move(beyond.x, beyond.y);
  Driver::step();
  EXPECT_EQ(Drawn(), 2);
  const Vec2 d4 = Dot(4);
  Driver::move(d4.x, d4.y);
  Driver::step();
  EXPECT_EQ(Drawn(), 3);
  Driver::up(d4.x, d4.y);
  Driver::step();
  Stroke(4, 6);
  EXPECT_TRUE(popup->isComplete());
}

TEST_F(BookTest, TheSparkleSoundPlaysWhileDraggingUntilADotIsJoined) {
  const Vec2 d1 = Dot(1), d2 = Dot(2);
  Driver::down(d1.x, d1.y);
  Driver::step();
  EXPECT_EQ(CountPlays("Other button.mp3"), 1u);
  EXPECT_FALSE(popup->isDragSoundOn());
  Driver::move(d1.x + 5, d1.y - 5);
  Driver::step();
  EXPECT_TRUE(popup->isDragSoundOn());
  EXPECT_TRUE(SparklePlaying());
  Driver::move(d2.x, d2.y);
  Driver::step();
  EXPECT_FALSE(SparklePlaying()) << "stops at the match";
  Driver::move(d2.x + 10, d2.y - 10);
  Driver::step();
  EXPECT_FALSE(SparklePlaying()) << "and stays silent until the finger is lifted";
  EXPECT_EQ(CountPlays(kSparkle), 1u);
  Driver::up(d2.x, d2.y);
  Driver::step();
  EXPECT_FALSE(popup->isDragSoundOn());
  // The next drag sparkles again.
  Driver::down(d2.x, d2.y);
  Driver::step();
  Driver::move(d2.x - 5, d2.y - 5);
  Driver::step();
  EXPECT_EQ(CountPlays(kSparkle), 2u);
  EXPECT_TRUE(SparklePlaying());
  Driver::up(d2.x, d2.y);
  Driver::step();
  EXPECT_FALSE(SparklePlaying()) << "a lift stops it";
}

TEST_F(BookTest, AfterALiftTheHandShowsTheWayFromTheReachedDot) {
  Driver::advance(1.5);
  Stroke(1, 3);
  eng::Node* hand = popup->getHintHand();
  EXPECT_GT(hand->getPositionX(), 5000) << "hidden while drawing";
  Driver::advance(1.05);
  EXPECT_LT(Tip().distance(Dot(3)), 15) << "from dot 3";
  const double legs = Dot(3).distance(Dot(4)) * 0.005;
  Driver::advance(legs);
  EXPECT_LT(Tip().distance(Dot(4)), 15) << "to dot 4";
}

TEST_F(BookTest, BackOnlySilencesEffectsAndTheBookStaysPlayable) {
  Driver::advance(3.1);
  eng::AudioEngine::get().clearRecords();
  Driver::back();
  bool stopped = false;
  for (const auto& r : eng::AudioEngine::get().records()) stopped |= r.op == "stopAll";
  EXPECT_TRUE(stopped);
  Driver::advance(2);
  EXPECT_FALSE(PopupGone());
  EXPECT_TRUE(parent->calls.empty());
  Stroke(1, 6);
  ASSERT_TRUE(WaitUntil([&] { return parent->calls.size() == 1; }, 3));
}

TEST_F(BookTest, TouchesDuringTheCelebrationAndTheSlideChangeNothing) {
  Stroke(1, 6);
  Stroke(5, 6);
  Stroke(1, 3);
  Driver::advance(1.2);
  Stroke(1, 6);
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 4));
  EXPECT_EQ(parent->calls.size(), 1u);
  EXPECT_EQ(CountPlays("particle2.mp3"), 1u);
}

TEST_F(BookTest, AParentOfTheWrongKindGetsALogLineAndAParentMayRemoveTheBookAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  Stroke(1, 6);
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 4));
  EXPECT_TRUE(Logged("BookDrawingView: parent is not a DrawingParent"));

  ASSERT_NO_FATAL_FAILURE(Open());
  parent->removeOnCall = true;
  Stroke(1, 6);
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 3));
  EXPECT_TRUE(PopupGone());
  Driver::advance(3);
  EXPECT_EQ(parent->calls.size(), 1u);
}

TEST_F(BookTest, WithoutArtTheBookIsBuiltOfEmptyNodesAndNothingBreaks) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tw-book-no-assets";
  std::filesystem::create_directories(empty);
  ASSERT_NO_FATAL_FAILURE(Open(true, empty.string()));
  for (int i = 0; i < BookDrawingView::kDotCount; ++i) ASSERT_NE(popup->getDot(i), nullptr);
  // Empty dots are points: whether a stroke meets them exactly is up to rounding; nothing may
  // crash and the parent hears at most once.
  Driver::advance(3.5);
  Driver::back();
  Stroke(1, 6);
  gametest::Drag(Vec2(100, 100), Vec2(600, 900));
  popup = nullptr;
  Driver::advance(4);
  EXPECT_LE(parent->calls.size(), 1u);
}

// A random hand inside the book, with and without the pack: strokes at the dots and anywhere,
// taps and the back key. It never crashes, the parent hears at most once, and a finishing stroke
// afterwards always completes the book (nothing the hand did leaves it stuck).
TEST_F(BookTest, MonkeyNeverBreaksItAndTheBookCanStillBeFinished) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tw-book-no-assets";
  std::filesystem::create_directories(empty);
  for (uint64_t seed : {11u, 12u, 13u}) {
    for (bool withArt : {true, false}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (withArt ? " with art" : " without art"));
      ASSERT_NO_FATAL_FAILURE(Open(true, withArt ? TW_ASSET_DIR : empty.string(), seed));
      eng::RefPtr<BookDrawingView> keep(popup);   // readable after it removed itself
      gametest::MonkeyHand hand(seed);
      std::vector<Vec2> aims = Dots(1, 6);
      for (int k = 0; k < 120 && !popup->isComplete(); ++k) {
        const float c = hand.chance();
        const Vec2 a = hand.point(aims, {}), b = hand.point(aims, {});
        if (c < 0.6f)
          gametest::Drag(a, b, 1 + hand.below(8));
        else if (c < 0.95f)
          gametest::Tap(a);
        else
          Driver::back();
      }
      if (withArt && !popup->isComplete()) {
        // Finish from wherever the line is.
        Stroke(popup->getCurrent() + 1, 6);
        EXPECT_TRUE(popup->isComplete());
      }
      const bool complete = popup->isComplete();
      ASSERT_TRUE(WaitUntil([&] { return !complete || PopupGone(); }, 4));
      EXPECT_EQ(parent->calls.size(), complete ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace book
