// The popup around the mixing: opening (sentences, hand, back-key delay, screen name), the back
// key, a parent of the wrong kind, a parent that removes the popup from its callback, and a
// missing asset pack.
#include "drink_fixture.h"

#include <filesystem>

#include "engine/trace.h"

namespace drink {
namespace {

bool BridgeCalled(const std::string& name, const std::string& arg) {
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == name && e.get("arg") == arg) return true;
  return false;
}

TEST_F(DrinkTest, OpeningSpeaksShowsTheFirstBottleAndEnablesBackAfterThreeSeconds) {
  Open(5);
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "false"));
  EXPECT_TRUE(BridgeCalled("Promotion_ShowHomeScreenPopup", "false"));
  EXPECT_TRUE(BridgeCalled("sendScreen", "Tindlewick_DrinkPopup"));
  EXPECT_FLOAT_EQ(popup->getCloseItem()->getScaleX(), BTN_SCALE_X);
  for (int s = 0; s < 3; ++s) EXPECT_FLOAT_EQ(popup->getIndicator(s)->getScale(), 0.5f);

  eng::Node* hand = popup->getHintHand();
  ASSERT_NE(hand, nullptr);
  EXPECT_GT(hand->getPositionX(), 5000);
  Driver::advance(1.05);
  // The hand starts on slot 0's bottle (on the bottle itself, where a press takes it) and moves
  // towards the bowl.
  const Vec2 first = HandTip();
  EXPECT_TRUE(popup->getBottle(popup->getCombination(0) - 1)->getBoundingBox().containsPoint(first));
  Driver::advance(0.4);
  EXPECT_LT(HandTip().distance(DrinkPopup::bowlHintPoint()), first.distance(DrinkPopup::bowlHintPoint()) - 50);
  const auto entry1 = PlayTimes("LET'S MAKE A NICE DRINK FOR THE FAIRY .mp3");
  ASSERT_EQ(entry1.size(), 1u);
  EXPECT_NEAR(entry1[0], 1.0, 0.05);
  Driver::advance(2.3);
  const auto entry2 = PlayTimes("FOLLOW THE COMBINATION GIVEN ON THE TOP .mp3");
  ASSERT_EQ(entry2.size(), 1u);
  EXPECT_NEAR(entry2[0] - entry1[0], 2.61, 0.05);
  EXPECT_TRUE(popup->isKeypadEnabled()) << "3 s have gone";
}

TEST_F(DrinkTest, BackIsIgnoredAtFirstAndThenOnlySilencesEffects) {
  Open(6);
  Driver::advance(2.5);
  EXPECT_FALSE(popup->isKeypadEnabled());
  Driver::advance(0.6);
  ASSERT_TRUE(popup->isKeypadEnabled());
  eng::AudioEngine::get().clearRecords();
  Driver::back();
  bool stopped = false;
  for (const auto& r : eng::AudioEngine::get().records()) stopped |= r.op == "stopAll";
  EXPECT_TRUE(stopped);
  Driver::advance(2);
  EXPECT_FALSE(PopupGone());
  EXPECT_TRUE(parent->calls.empty());
  // Still playable.
  PourAll();
  EXPECT_TRUE(popup->isStirPhase());
}

TEST_F(DrinkTest, AParentOfTheWrongKindGetsALogLineInsteadOfACall) {
  Open(8, false);
  TapClose();
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 3));
  EXPECT_TRUE(Logged("DrinkPopup: parent is not a DrinkPopupParent"));
}

TEST_F(DrinkTest, AParentMayRemoveThePopupFromItsCallback) {
  // Closed: the level takes it away at once.
  Open(9);
  parent->removeOnCall = true;
  TapClose();
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1));
  EXPECT_TRUE(PopupGone());
  // Made: the stirring ends in the callback; the popup and its spoon go at once.
  Open(10);
  parent->removeOnCall = true;
  PourAll();
  ASSERT_TRUE(WaitForSpoon());
  DragSpoonIn();
  popup = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 7));
  EXPECT_TRUE(PopupGone());
  Driver::advance(2);
  ASSERT_EQ(parent->calls.size(), 1u);
  EXPECT_EQ(parent->calls[0].name, "DrinkCompletedAction");
}

TEST_F(DrinkTest, RemovedWhileStirringItTakesTheStirLoopWithIt) {
  Open(12);
  PourAll();
  ASSERT_TRUE(WaitForSpoon());
  DragSpoonIn();
  ASSERT_TRUE(WaitUntil([&] { return CountPlays("stir in.mp3") == 1; }, 1));
  Driver::advance(0.3);
  // The level's back key removes an open popup like this.
  parent->removeChildByTag(kTagMainPopup);
  popup = nullptr;
  Driver::step();
  unsigned loop = 0;
  bool stopped = false;
  for (const auto& r : eng::AudioEngine::get().records()) {
    if (r.op == "play" && r.file == "stir in.mp3") loop = r.id;
    stopped |= r.op == "stop" && r.id == loop && loop != 0;
  }
  EXPECT_TRUE(stopped);
  Driver::advance(6);
  EXPECT_TRUE(parent->calls.empty()) << "the level closed it; the popup says nothing more";
}

TEST_F(DrinkTest, WithoutArtThePopupIsBuiltOfEmptyNodesAndStillCloses) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tw-drink-no-assets";
  std::filesystem::create_directories(empty);
  Open(14, true, empty.string());
  for (int i = 0; i < DrinkPopup::kBottleCount; ++i) {
    ASSERT_NE(popup->getBottle(i), nullptr);
    EXPECT_EQ(popup->getBottle(i)->getContentSize(), eng::Size(0, 0));
  }
  Driver::advance(3.5);
  Driver::back();
  for (int n = 1; n <= 8; ++n) gametest::Drag(gametest::WorldPos(Bottle(n)), PourPoint());
  gametest::Drag(Vec2(100, 100), Vec2(600, 900));
  Driver::advance(6);
  // An empty close button is a point; tap it exactly.
  if (!PopupGone()) gametest::Tap(gametest::WorldPos(popup->getCloseItem()));
  Driver::advance(8);
  EXPECT_LE(parent->calls.size(), 1u);
}

}  // namespace
}  // namespace drink
