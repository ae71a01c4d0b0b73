// The popups around the puzzle: opening, hints, praise, the close button, the back key, touches
// while finishing, a parent of the wrong kind and a missing asset pack.
#include "jigsaw_fixture.h"
#include "../follow_hand.h"

#include <filesystem>

#include "engine/particle.h"
#include "engine/trace.h"

namespace jigsaw {
namespace {

// True when a single recorded bridge event carries both this name and this argument; a matching
// name with another argument does not count. The whole trace is searched, so it tells that a call
// happened, not when or how often.
bool BridgeCalled(const std::string& name, const std::string& arg) {
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == name && e.get("arg") == arg) return true;
  return false;
}

double Distance(Vec2 a, Vec2 b) { return double(a.distance(b)); }

// Each test below runs once per entry of Members(), and reads what differs between the puzzles
// from GetParam() or from the member that Open stores.
class EachMember : public JigsawTest, public ::testing::WithParamInterface<MemberInfo> {};

TEST_P(EachMember, OpeningSpeaksHintsAndEnablesBackOnTime) {
  Open(GetParam());
  struct Expect {
    const char* sentence;    // null: none
    Vec2 firstHint;
    bool multiTouchOff;
    Vec2 closeScale;         // (0, 0): no close button
  };
  // The rows follow the order of the Member enum, because the enum value is the index: Cake is 0,
  // Vase 1, Necklace 2. A new or moved enum value needs its row in the same place.
  const Expect table[] = {
      {"PLACE ALL THE ITEMS IN THE RIGHT PLACE .mp3", {271.236816f, 250.488815f}, false, {1.26f, 1}},
      {"PUT THE PIECES IN THE RIGHT PLACE .mp3", {271.236816f, 250.488815f}, true, {1, 0.74f}},
      {nullptr, {225.310257f, 175.493454f}, false, {0, 0}},
  };
  const Expect& e = table[int(member.member)];
  EXPECT_TRUE(BridgeCalled("sendScreen", std::string("Tindlewick_") + member.name));
  EXPECT_TRUE(BridgeCalled("Promotion_ShowHomeScreenPopup", "false"));
  // Comparing with the flag checks both directions: the vase must send this call, and the cake and
  // necklace must not.
  EXPECT_EQ(BridgeCalled("setMultiTouchOn", "false"), e.multiTouchOff);
  if (e.closeScale.x > 0) {
    ASSERT_NE(popup->getCloseButton(), nullptr);
    EXPECT_FLOAT_EQ(popup->getCloseButton()->getScaleX(), e.closeScale.x);
    EXPECT_FLOAT_EQ(popup->getCloseButton()->getScaleY(), e.closeScale.y);
  } else {
    EXPECT_EQ(popup->getCloseButton(), nullptr);
  }

  eng::Node* hand = popup->getHintHand();
  ASSERT_NE(hand, nullptr);
  // The advances add up to a timeline: at about 1.1 s the hand is still parked and the sentence
  // has begun, at 1.25 s the hand is on the tray, at 2.85 s the back key is still off, and at 3.05
  // s it is on.
  Driver::advance(1.1);
  EXPECT_GT(hand->getPositionX(), 5000) << "still waiting";
  if (e.sentence) {
    // An ASSERT, since the next line reads element 0 and the list would be empty if the sentence
    // had not played.
    ASSERT_EQ(PlayTimes(e.sentence).size(), 1u);
    EXPECT_NEAR(PlayTimes(e.sentence)[0], 1.0, 0.05);
  }
  Driver::advance(0.15);
  // The vase's hand starts with its fingertip on the first piece in its tray.
  if (e.multiTouchOff)
    EXPECT_LT(Distance(gametest::Fingertip(static_cast<const eng::Sprite*>(hand)), TrayWorld(0)), 20);
  else
    EXPECT_LT(Distance(hand->getPosition(), e.firstHint), 20);
  Driver::advance(1.6);
  EXPECT_FALSE(popup->isKeypadEnabled());
  Driver::advance(0.2);
  EXPECT_TRUE(popup->isKeypadEnabled());
}

TEST_P(EachMember, BackOnlySilencesEffects) {
  Open(GetParam());
  // Runs past the moment, near 3 s, when the popup turns its back key on; an earlier press would
  // not test the popup's own handling.
  Driver::advance(3.1);
  PickAndMove(0, World(Vec2(700, 900)));
  Lift(World(Vec2(700, 900)));
  // Drops the records made so far, so that only a stopAll caused by the back key can satisfy the
  // check.
  eng::AudioEngine::get().clearRecords();
  Driver::back();
  bool stopped = false;
  for (const auto& r : eng::AudioEngine::get().records()) stopped |= r.op == "stopAll";
  EXPECT_TRUE(stopped);
  // Long enough for a close to show: the slowest press takes 0.6 s and the popup goes 0.5 s after
  // the parent's call, 1.1 s in all.
  Driver::advance(2);
  EXPECT_FALSE(PopupGone());
  EXPECT_TRUE(parent->calls.empty());
  EXPECT_FALSE(popup->isClosing());
  EXPECT_GE(DragHomeUntilPlaced(0), 0) << "still playable";
}

TEST_P(EachMember, AParentOfTheWrongKindGetsALogLineInsteadOfACall) {
  // With a plain layer as holder the fixture's parent stays null, so the outcome is read from the
  // log and never from parent->calls.
  Open(GetParam(), false);
  for (int i = 0; i < member.pieces; ++i) ASSERT_GE(DragHomeUntilPlaced(i), 0) << i;
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 5));
  EXPECT_TRUE(Logged(std::string(member.name) + ": parent is not a")) << "success";
  if (member.member == Member::Necklace) return;
  // The close path logs the same words as the success path, so the first run's line has to go
  // before the second run is checked.
  logged.clear();
  Open(GetParam(), false);
  gametest::TapNode(popup->getCloseButton());
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 3));
  EXPECT_TRUE(Logged(std::string(member.name) + ": parent is not a")) << "close";
}

TEST_P(EachMember, WithoutArtThePopupIsBuiltOfEmptyNodesAndStillWorks) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tw-jigsaw-no-assets";
  // Does not fail when the directory is already there from an earlier run.
  std::filesystem::create_directories(empty);
  Open(GetParam(), true, empty.string());
  ASSERT_EQ(popup->getPieceCount(), member.pieces);
  for (int i = 0; i < member.pieces; ++i) {
    ASSERT_NE(popup->getTrayItem(i), nullptr);
    ASSERT_NE(popup->getBoardPiece(i), nullptr);
    EXPECT_EQ(popup->getBoardPiece(i)->getContentSize(), eng::Size(0, 0));
  }
  // Empty pictures are points: a piece is taken and snaps only where the finger meets the point
  // exactly, so whether this drag solves anything is up to rounding. Nothing may crash either way.
  Driver::advance(3.5);
  Driver::back();
  gametest::Drag(Vec2(100, 100), Vec2(600, 900));
  for (int i = 0; i < member.pieces; ++i) gametest::Drag(TrayWorld(i), FingerOnTarget(i));
  // The drags may have solved the puzzle, in which case the popup removes itself during the wait
  // and the pointer would dangle. From here on only the parent is used.
  popup = nullptr;
  Driver::advance(4);
  EXPECT_LE(parent->calls.size(), 1u);
}

TEST_P(EachMember, AParentMayRemoveThePopupFromItsCallback) {
  Open(GetParam());
  // Set after Open, because each Open builds a new parent whose flag starts false; the second half
  // sets it again for the same reason.
  parent->removeOnCall = true;
  for (int i = 0; i < member.pieces; ++i) ASSERT_GE(DragHomeUntilPlaced(i), 0) << i;
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 4));
  EXPECT_TRUE(PopupGone());
  if (member.member == Member::Necklace) return;
  Open(GetParam());
  parent->removeOnCall = true;
  gametest::TapNode(popup->getCloseButton());
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 2));
  EXPECT_TRUE(PopupGone());
  // The popup was taken away in the middle of its own closing, so this leaves time for a second
  // callback to turn up if one were still pending.
  Driver::advance(1);
  EXPECT_EQ(parent->calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Members, EachMember, ::testing::ValuesIn(Members()),
                         [](const ::testing::TestParamInfo<MemberInfo>& p) { return std::string(p.param.name); });

// ---- the close button (cake and vase) -------------------------------------------------------------

class CloseButton : public JigsawTest, public ::testing::WithParamInterface<MemberInfo> {};

TEST_P(CloseButton, ClosesOnceAfterItsPressAndIgnoresLaterTouches) {
  Open(GetParam());
  // Time from the tap to the parent's call. The popup itself goes 0.5 s later, so a cake closes
  // about 0.9 s after the tap and a vase about 1.1 s.
  const double pressLength = member.member == Member::Cake ? 0.4 : 0.6;
  Driver::advance(0.5);
  const unsigned taps = CountPlays("Other button.mp3");
  const double pressed = Driver::now();
  gametest::TapNode(popup->getCloseButton());
  EXPECT_EQ(CountPlays("Other button.mp3"), taps + 1);
  EXPECT_FALSE(popup->isTouchEnabled());
  // Neither a second press nor a tray item does anything now.
  gametest::TapNode(popup->getCloseButton());
  // A finger down on a tray item would normally take the piece; with touches off it must stay out
  // of the hand even when moved to its target.
  PickAndMove(0, FingerOnTarget(0));
  EXPECT_FALSE(popup->isPieceInHand());
  Lift(FingerOnTarget(0));
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 2));
  EXPECT_EQ(parent->calls.front().name, "resetCakeCallBack");
  EXPECT_NEAR(parent->calls.front().t - pressed, pressLength, 0.06);
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 2));
  EXPECT_NEAR(Driver::now() - parent->calls.front().t, 0.5, 0.05);
  Driver::advance(1);
  EXPECT_EQ(parent->calls.size(), 1u);
}

TEST_P(CloseButton, IsDeadOnceThePuzzleIsComplete) {
  Open(GetParam());
  for (int i = 0; i < member.pieces; ++i) ASSERT_GE(DragHomeUntilPlaced(i), 0) << i;
  Driver::advance(1);
  // The button is tried at two moments: here while the praise still runs, and again below once the
  // popup is closing. Neither tap may add a call or replace the success call with
  // resetCakeCallBack.
  gametest::TapNode(popup->getCloseButton());
  Driver::advance(2.2);
  ASSERT_TRUE(popup->isClosing());
  gametest::TapNode(popup->getCloseButton());
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 2));
  ASSERT_EQ(parent->calls.size(), 1u);
  EXPECT_EQ(parent->calls.front().name, member.doneCall);
}

// Only the first two members, since the necklace has no close button to tap.
INSTANTIATE_TEST_SUITE_P(Members, CloseButton, ::testing::Values(Members()[0], Members()[1]),
                         [](const ::testing::TestParamInfo<MemberInfo>& p) { return std::string(p.param.name); });

// ---- the cake's hints ------------------------------------------------------------------------------

class CakePopup : public JigsawTest {
 protected:
  void SetUp() override { Open(Members()[0]); }
  eng::Node* hand() const { return popup->getHintHand(); }
  // A hand that is not showing waits far off the canvas, beyond x = 5000.
  bool parked() const { return hand()->getPositionX() > 5000; }
};

TEST_F(CakePopup, PointAtTheFirstPieceLeftAfterAPlacementAndAtADroppedPieceAfterItsGlide) {
  const Vec2 piece0From(271.236816f, 250.488815f), piece2From(503.787262f, 255.459686f);
  // Piece 1 first: the hand then shows piece 0, 1.2 s later.
  ASSERT_GE(DragHomeUntilPlaced(1), 0);
  // Brackets the 1.2 s delay: still parked at 1.0 s, showing at 1.25 s.
  Driver::advance(1.0);
  EXPECT_TRUE(parked());
  Driver::advance(0.25);
  EXPECT_LT(Distance(hand()->getPosition(), piece0From), 20);

  // A failed drop of piece 2: the hand goes to piece 2 after 0.3 s.
  gametest::Drag(TrayWorld(2), AwayPoint(2), 4);
  EXPECT_TRUE(parked());
  Driver::advance(0.3);
  EXPECT_LT(Distance(hand()->getPosition(), piece2From), 20);

  // The last placement starts no hint.
  for (int i : {0, 2, 3}) {
    Driver::advance(0.4);
    ASSERT_GE(DragHomeUntilPlaced(i), 0) << i;
  }
  ASSERT_TRUE(popup->isComplete());
  // Outlasts the 1.2 s a hint takes to appear after a placement, so a hint wrongly started by the
  // last piece would be on show by now.
  Driver::advance(2);
  EXPECT_TRUE(parked());
  EXPECT_TRUE(Idle(hand()));
}

TEST_F(CakePopup, SpeakAndSparkleOnEveryPlacementAndPraiseTheCakeAtTheEnd) {
  for (int i = 0; i < 4; ++i) {
    ASSERT_GE(DragHomeUntilPlaced(i), 0);
    // The count is read right after the placement, so the cake's sparkle has no delay, unlike the
    // necklace's 0.4 s.
    EXPECT_EQ(CountPlays("particle1.mp3"), unsigned(i + 1));
    EXPECT_EQ(static_cast<Phase6_Jigshow*>(popup)->getSparkle()->getPosition(), popup->getTarget(i));
  }
  EXPECT_EQ(CountPlays("HMM THE CAKE LOOKS YUMMY .mp3"), 1u);
}

// ---- the necklace's hand ----------------------------------------------------------------------------

// After each placement the hand shows the next piece, and after a drop elsewhere the same piece
// again: its fingertip starts on the piece in the tray and ends where the finger brings the piece
// onto its spot.
TEST_F(JigsawTest, NecklaceHandShowsEachPieceFromTheTrayToWhereTheFingerGoes) {
  Open(Members()[2]);
  const auto* hand = static_cast<const eng::Sprite*>(popup->getHintHand());
  auto expectShows = [&](int piece) {
    SCOPED_TRACE(piece);
    // Stops at the first frame in which the fingertip is on the canvas, so that the next check
    // sees the start of the movement. A failed ASSERT here leaves only the lambda, and the test
    // goes on to its next drag.
    ASSERT_TRUE(WaitUntil([&] { return gametest::Showing(hand) && gametest::OnCanvas(gametest::Fingertip(hand)); }, 2));
    EXPECT_LT(Distance(gametest::Fingertip(hand), TrayWorld(piece)), 6) << "starts on the piece";
    // The end point lies below the target by the drag offset, 100 points for the necklace: a
    // target at y = 600 is reached with the finger at y = 500.
    EXPECT_TRUE(WaitUntil([&] { return Distance(gametest::Fingertip(hand), FingerOnTarget(piece)) < 1.5; }, 4))
        << "ends where the finger puts the piece on its spot";
  };
  ASSERT_GE(DragHomeUntilPlaced(0), 0);
  expectShows(1);
  DragAway(1);
  expectShows(1);
  ASSERT_GE(DragHomeUntilPlaced(1), 0);
  expectShows(2);
}

// ---- the necklace's praise ---------------------------------------------------------------------------

TEST_F(JigsawTest, NecklacePraiseIsSkippedWhileThePreviousOneStillSounds) {
  Open(Members()[2]);
  // Either sentence may be chosen, so the two counts are added and the test need not know which
  // one played.
  auto praises = [] { return CountPlays("EXCELLENT .mp3") + CountPlays("VERY GOOD .mp3"); };
  ASSERT_GE(DragHomeUntilPlaced(0), 0);
  EXPECT_EQ(praises(), 1u);
  ASSERT_GE(DragHomeUntilPlaced(1, 4), 0);   // well within the first praise's second
  EXPECT_EQ(praises(), 1u);
  // Lets the first praise's second run out, so the next placement may speak again. It also
  // outlasts the 0.4 s sparkle delay, so the sounds of pieces 0 and 1 are already in the count
  // taken next.
  Driver::advance(1.2);
  const unsigned sparkles = CountPlays("particle1.mp3");
  ASSERT_GE(DragHomeUntilPlaced(2), 0);
  EXPECT_EQ(praises(), 2u);
  // The sparkle follows 0.4 s after the placement, with its sound.
  EXPECT_EQ(CountPlays("particle1.mp3"), sparkles);
  Driver::advance(0.5);
  EXPECT_EQ(CountPlays("particle1.mp3"), sparkles + 1);
}

}  // namespace
}  // namespace jigsaw
