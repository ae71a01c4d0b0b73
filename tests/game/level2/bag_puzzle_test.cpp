// The bag packing puzzle under a recording parent: opening, packing, the drop test around an
// outline, wrong places, praise, the close button, the back key and the ways out.
#include "popup_fixture.h"

#include "../follow_hand.h"

#include "Toolkit/ParticleSetup.h"

namespace level2 {
namespace {

class BagTest : public PopupTest<BagPuzzle> {
 protected:
  Vec2 Icon(int i) const { return At(popup->getIcon(i)); }
  // The finger point that carries item i's picture exactly onto its place (it rides 44 above).
  Vec2 FingerOnPlace(int i) const { return World(popup->getPlace(i) - Vec2(0, 44)); }
  // Down on the icon, one move to the point; the finger stays down.
  void PickAndMove(int i, Vec2 finger) {
    const Vec2 from = Icon(i);
    Driver::down(from.x, from.y);
    Driver::step();
    Driver::move(finger.x, finger.y);
    Driver::step();
  }
  void Lift(Vec2 at) {
    Driver::up(at.x, at.y);
    Driver::step();
  }
  // A whole drag of item i into the bag; returns the time it snapped in (-1: never).
  double Pack(int i, int steps = 10) {
    const Vec2 from = Icon(i), to = FingerOnPlace(i);
    Driver::down(from.x, from.y);
    Driver::step();
    double at = -1;
    Vec2 p = from;
    for (int k = 1; k <= steps && at < 0; ++k) {
      p = from + (to - from) * (float(k) / float(steps));
      Driver::move(p.x, p.y);
      Driver::step();
      if (popup->isPlaced(i)) at = Driver::now();
    }
    Lift(p);
    return at;
  }
};

TEST_F(BagTest, OpeningSpeaksShowsTheWayAndEnablesBackAfterThreeSeconds) {
  Open();
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "false"));
  EXPECT_TRUE(BridgeCalled("Promotion_ShowHomeScreenPopup", "false"));
  EXPECT_TRUE(BridgeCalled("sendScreen", "Tindlewick_BagPuzzle"));
  for (int i = 0; i < BagPuzzle::kItemCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(popup->getIcon(i)->getScaleX(), 0.8f);
    EXPECT_EQ(popup->getOutline(i)->getPosition(), popup->getPlace(i));
    EXPECT_FLOAT_EQ(popup->getPicture(i)->getScaleX(), 0);
    EXPECT_GT(popup->getPicture(i)->getPositionX(), 5000) << "parked";
  }
  EXPECT_FLOAT_EQ(popup->getCloseButton()->getScaleX(), 1.26f);

  eng::Node* hand = popup->getHintHand();
  ASSERT_NE(hand, nullptr);
  Driver::advance(1.1);
  EXPECT_GT(hand->getPositionX(), 5000) << "the hand waits 1.2 s";
  ASSERT_EQ(PlayTimes("PUT ALL THE ITEMS IN THE BAG PROPERLY .mp3").size(), 1u);
  EXPECT_NEAR(PlayTimes("PUT ALL THE ITEMS IN THE BAG PROPERLY .mp3")[0], 1.0, 0.05);
  // The hand takes the first item from the panel to where the finger holds it over its outline.
  Driver::advance(0.15);
  auto* handSprite = static_cast<eng::Sprite*>(hand);
  EXPECT_LT(gametest::Fingertip(handSprite).distance(Icon(0)), 20) << "from the first item";
  // Straight at it: a second later it has come 200 points nearer and is still on that line.
  const Vec2 start = gametest::Fingertip(handSprite);
  Driver::advance(1.0);
  const Vec2 now = gametest::Fingertip(handSprite), place = FingerOnPlace(0);
  EXPECT_NEAR(start.distance(place) - now.distance(place), 200, 5) << "its fingertip heads for where the picture meets its outline";
  Driver::advance(0.6);
  EXPECT_FALSE(popup->isKeypadEnabled());
  Driver::advance(0.2);
  EXPECT_TRUE(popup->isKeypadEnabled());
}

TEST_F(BagTest, FiveItemsSnapInWhileMovingAndTheLevelHearsOnceThatTheBagIsPacked) {
  Open();
  Driver::advance(3.2);   // past the opening sentence
  for (int i = 0; i < BagPuzzle::kItemCount; ++i) {
    SCOPED_TRACE(i);
    const unsigned taps = CountPlays("Other button.mp3");
    const Vec2 from = Icon(i);
    Driver::down(from.x, from.y);
    Driver::step();
    EXPECT_EQ(CountPlays("Other button.mp3"), taps + 1);
    EXPECT_FALSE(popup->getIcon(i)->isVisible());
    EXPECT_EQ(popup->getPicture(i)->getZOrder(), 10);
    EXPECT_EQ(popup->getHintHand()->getPositionX(), 10000) << "the hand goes away";
    // Snapped during the move, before the finger lifts.
    Driver::move(FingerOnPlace(i).x, FingerOnPlace(i).y);
    Driver::step();
    EXPECT_TRUE(popup->isPlaced(i));
    EXPECT_FALSE(popup->isDragging());
    EXPECT_EQ(popup->getPicture(i)->getZOrder(), 0);
    Driver::advance(0.2);
    EXPECT_EQ(popup->getPicture(i)->getPosition(), popup->getPlace(i));
    // Lifting afterwards changes nothing; the icon of a packed item stays hidden.
    Lift(FingerOnPlace(i));
    Driver::advance(0.1);
    EXPECT_EQ(popup->getPicture(i)->getPosition(), popup->getPlace(i));
    EXPECT_TRUE(popup->getPicture(i)->isVisible());
    EXPECT_FALSE(popup->getIcon(i)->isVisible());
    if (i < BagPuzzle::kItemCount - 1) Driver::advance(1.4);   // let the praise finish
  }
  // The report comes with the next once-a-second check (it may already have come).
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1.1));
  EXPECT_EQ(parent->calls[0].name, "CheckIsBagPuzzleDone(true)");
  EXPECT_TRUE(popup->isFinished());
  EXPECT_FALSE(popup->isTouchEnabled());
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "true"));
  const double told = parent->calls[0].t;
  // Then 1 s of delay and a 1 s slide down.
  Driver::advance(0.9);
  EXPECT_EQ(CountPlays("PopUp Window Exit.mp3", told), 0u);
  EXPECT_FALSE(PopupGone());
  Driver::advance(0.2);
  EXPECT_EQ(CountPlays("PopUp Window Exit.mp3", told), 1u);
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 1.1));
  EXPECT_EQ(parent->calls.size(), 1u);
}

TEST_F(BagTest, TheReportComesWithinASecondOfTheFifthItem) {
  Open();
  for (int i = 0; i < BagPuzzle::kItemCount; ++i) ASSERT_GE(Pack(i), 0) << i;
  const double fifth = Driver::now();
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1.5));
  EXPECT_LE(parent->calls[0].t - fifth, 1.0 + 1.0 / 60);
}

// The picture rides 44 points above the finger, and that point must fall in the 100 x 100 square
// around the item's own outline.
TEST_F(BagTest, TheDropTestUsesTheRaisedPointAndASquareAroundTheOutline) {
  struct Row {
    float dx, dy;            // finger, from the outline's centre
    bool placed;
  };
  const Row rows[] = {
      {0, 0, true},   {0, -93.5f, true}, {0, -95, false}, {0, 6, true},     {0, 10, false},
      {49, -44, true}, {-49, -44, true}, {52, -44, false}, {-52, -44, false},
  };
  Open();
  Driver::advance(1.3);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.dx << ", " << r.dy);
    const Vec2 finger = World(popup->getPlace(2) + Vec2(r.dx, r.dy));
    PickAndMove(2, finger);
    EXPECT_EQ(popup->isPlaced(2), r.placed);
    Lift(finger);
    if (r.placed) {
      Open();
      Driver::advance(1.3);
    } else {
      Driver::advance(0.5);   // the item flew back and shows again
    }
  }
}

TEST_F(BagTest, AnItemOverAnotherOutlineFliesBackAndItsIconShowsAgain) {
  Open();
  Driver::advance(1.3);
  // Item 2 carried exactly onto the outline of item 1.
  const Vec2 onFirst = World(popup->getPlace(0) - Vec2(0, 44));
  PickAndMove(1, onFirst);
  EXPECT_FALSE(popup->isPlaced(1));
  EXPECT_FALSE(popup->isPlaced(0));
  EXPECT_TRUE(popup->isDragging());
  Lift(onFirst);
  EXPECT_FALSE(popup->isDragging());
  Driver::advance(0.2);
  EXPECT_FALSE(popup->getIcon(1)->isVisible()) << "shows again only after 0.3 s";
  Driver::advance(0.15);
  EXPECT_TRUE(popup->getIcon(1)->isVisible());
  EXPECT_FALSE(popup->getPicture(1)->isVisible());
  EXPECT_LT(popup->getPicture(1)->getPosition().distance(popup->getIcon(1)->getPosition()), 1);
  // A miss has its sound, once the opening sentence is over.
  EXPECT_EQ(CountPlays("AWW WRONG 1 .mp3"), 0u) << "the opening sentence was still being said";
  Driver::advance(2);
  PickAndMove(1, onFirst);
  Lift(onFirst);
  EXPECT_EQ(CountPlays("AWW WRONG 1 .mp3"), 1u);
  Driver::advance(0.4);
  // It can be taken again and packed where it belongs.
  EXPECT_GE(Pack(1), 0);
  Driver::advance(3);
  EXPECT_TRUE(parent->calls.empty());
}

TEST_F(BagTest, PraiseWaitsForTheOpeningSentenceAndForTheLastPraise) {
  const std::vector<std::string> praise = {"GOOD JOB .mp3", "YOU ARE GREAT .mp3", "CLEVER .mp3"};
  auto praised = [&](double from) {
    unsigned n = 0;
    for (const std::string& p : praise) n += CountPlays(p, from);
    return n;
  };
  for (uint64_t seed : {3u, 11u, 29u}) {
    SCOPED_TRACE(seed);
    Open(seed);
    Driver::advance(1.5);   // the opening sentence speaks until 3.06 s
    double t = Driver::now();
    ASSERT_GE(Pack(0), 0);
    EXPECT_EQ(praised(t), 0u) << "over the opening sentence";
    Driver::advance(2);
    t = Driver::now();
    ASSERT_GE(Pack(1), 0);
    EXPECT_EQ(praised(t), 1u);
    t = Driver::now();
    ASSERT_GE(Pack(2, 2), 0);   // quick, while the first praise still speaks
    EXPECT_EQ(praised(t), 0u) << "over the last praise";
  }
}

TEST_F(BagTest, TheCloseButtonTellsTheLevelTheBagIsNotPackedOnce) {
  Open();
  Driver::advance(0.5);
  ASSERT_GE(Pack(0), 0);
  const double pressed = Driver::now();
  const unsigned taps = CountPlays("Other button.mp3");
  gametest::TapNode(popup->getCloseButton());
  EXPECT_EQ(CountPlays("Other button.mp3"), taps + 1);
  EXPECT_FALSE(popup->isTouchEnabled());
  EXPECT_GT(popup->getCloseButton()->getNumberOfRunningActions(), 0u) << "press effect";
  gametest::TapNode(popup->getCloseButton());
  PickAndMove(1, FingerOnPlace(1));
  EXPECT_FALSE(popup->isDragging()) << "touches are off";
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1));
  EXPECT_NEAR(parent->calls[0].t - pressed, 0.3, 0.05);
  EXPECT_EQ(parent->calls[0].name, "CheckIsBagPuzzleDone(false)");
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 2.2));
  EXPECT_EQ(parent->calls.size(), 1u) << "the completion check does not run on the way out";
}

TEST_F(BagTest, TheCloseButtonDoesNothingWhileAnItemIsCarried) {
  Open();
  Driver::advance(3.2);
  PickAndMove(0, World(Vec2(400, 400)));
  ASSERT_TRUE(popup->isDragging());
  const Vec2 close = At(popup->getCloseButton());
  Driver::down(close.x, close.y, 1);
  Driver::step();
  Driver::up(close.x, close.y, 1);
  Driver::advance(0.5);
  EXPECT_TRUE(parent->calls.empty());
  EXPECT_TRUE(popup->isTouchEnabled());
}

TEST_F(BagTest, TheBackKeyOnlySilencesEffects) {
  Open();
  Driver::advance(3.1);
  const double t = Driver::now();
  Driver::back();
  EXPECT_EQ(CountOps("stopAll", t), 1u);
  Driver::advance(2);
  EXPECT_FALSE(PopupGone());
  EXPECT_TRUE(parent->calls.empty());
  EXPECT_GE(Pack(3), 0) << "still playable";
}

// The exit silences every effect; the level's answer to a packed bag comes after it, so it is heard.
TEST_F(BagTest, TheLevelsAnswerToAPackedBagIsNotCutOff) {
  Open();
  const Sentence answer{"LET'S REDESIGN THE FAIRY'S MAGIC STICK .mp3", 2.84f};
  parent->answer = &answer;
  for (int i = 0; i < BagPuzzle::kItemCount; ++i) ASSERT_GE(Pack(i), 0) << i;
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1.5));
  Driver::advance(2.5);
  // In the sound record the answer comes after the exit's silencing, and nothing stops it early.
  const auto& records = eng::AudioEngine::get().records();
  size_t said = records.size();
  for (size_t k = 0; k < records.size(); ++k)
    if (records[k].op == "play" && records[k].file == answer.file) said = k;
  ASSERT_LT(said, records.size());
  for (size_t k = said; k < records.size(); ++k) {
    EXPECT_NE(records[k].op, "stopAll") << k;
    EXPECT_FALSE(records[k].op == "stop" && records[k].file == answer.file) << k;
  }
}

TEST_F(BagTest, AParentMayTakeThePopupAwayFromItsCallback) {
  Open();
  parent->removeOnCall = true;
  for (int i = 0; i < BagPuzzle::kItemCount; ++i) ASSERT_GE(Pack(i), 0) << i;
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1.5));
  EXPECT_TRUE(PopupGone());
  popup = nullptr;
  Driver::advance(3);
  EXPECT_EQ(parent->calls.size(), 1u);
}

TEST_F(BagTest, AParentOfTheWrongKindGetsALogLine) {
  Open(7, false);
  gametest::TapNode(popup->getCloseButton());
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 3));
  EXPECT_TRUE(Logged("BagPuzzle: parent is not a BagPuzzleParent"));
}

TEST_F(BagTest, WithoutArtThePopupIsBuiltOfEmptyNodesAndStillCloses) {
  Open(7, true, NoAssets());
  for (int i = 0; i < BagPuzzle::kItemCount; ++i) {
    ASSERT_NE(popup->getIcon(i), nullptr);
    EXPECT_EQ(popup->getIcon(i)->getContentSize(), eng::Size(0, 0));
  }
  // Empty pictures are points: what this hits is up to rounding; nothing may crash.
  Driver::advance(3.5);
  Driver::back();
  for (int i = 0; i < BagPuzzle::kItemCount; ++i) Pack(i);
  gametest::Drag(Vec2(100, 100), Vec2(600, 900));
  gametest::TapNode(popup->getCloseButton());
  Driver::advance(4);
  EXPECT_LE(parent->calls.size(), 1u);
}

}  // namespace
}  // namespace level2
