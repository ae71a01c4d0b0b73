// Level 5's tools one by one: the drops, the dryer's and the comb's stages, icons that are still
// sliding, the eyes, the dresses, and the wings designer left by its Done button or by back.
#include "../follow_hand.h"
#include "level5_fixture.h"

#include <cmath>

#include "Toolkit/HintAnimation.h"

namespace level5 {
namespace {

class Tools : public Level5Test {
 protected:
  void SetUp() override {
    Level5Test::SetUp();
    DismissStory();
  }
};

TEST_F(Tools, AnIconStillSlidingInCannotBePickedUp) {
  ASSERT_GT(Tool(Phase5::kTowel)->getNumberOfRunningActions(), 0u);
  Press(Phase5::kTowel);
  EXPECT_EQ(level->tools().heldIndex(), -1);
  Release();
  WaitToolReady(Phase5::kTowel);
  EXPECT_EQ(Tool(Phase5::kTowel)->getOpacity(), 255);
  for (int i = 1; i < Phase5::kToolCount; ++i) EXPECT_EQ(Tool(i)->getOpacity(), 150) << i;
  Press(Phase5::kDryer);
  EXPECT_EQ(level->tools().heldIndex(), -1) << "locked until the towel is done";
  Release();
}

TEST_F(Tools, TwentyFourDropsAreNotEnoughTheTwentyFifthDries) {
  WaitToolReady(Phase5::kTowel);
  Press(Phase5::kTowel);
  EXPECT_EQ(Tool(Phase5::kTowel)->getFileName(), "p5_towel.png") << "the icon turns into the towel";
  const int last = 9;   // the one drop on her dress, away from the others
  // The towel wipes what it covers: drops next to the last one are taken from their far side.
  const Vec2 keep = OnScreen(level->getDrop(last));
  for (int i = 0; i < Phase5::kDrops; ++i) {
    if (i == last) continue;
    Vec2 p = OnScreen(level->getDrop(i));
    if (std::fabs(p.x - keep.x) < 120 && std::fabs(p.y - keep.y) < 90) p.x += p.x > keep.x ? 60 : -60;
    MoveTo(TowelFinger(p), 6);
  }
  int left = 0;
  for (int i = 0; i < Phase5::kDrops; ++i) left += level->getDrop(i)->getScaleX() > 0;
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(level->isDone(Phase5::kTowel));
  EXPECT_EQ(Done, 0);
  EXPECT_EQ(level->getFace()->getFileName(), "p5_ch_Full_Happy.png");
  EXPECT_GE(CountPlays("towel RUB.mp3"), 1u);
  Release();
  EXPECT_EQ(Tool(Phase5::kTowel)->getFileName(), "p5_Tool1.png");
  EXPECT_EQ(Tool(Phase5::kTowel)->getPosition(), level->tools().slot(Phase5::kTowel));
  Press(Phase5::kTowel);
  MoveTo(TowelFinger(OnScreen(level->getDrop(last))), 6);
  EXPECT_TRUE(level->isDone(Phase5::kTowel));
  EXPECT_EQ(Done, 1);
  EXPECT_EQ(level->tools().heldIndex(), -1) << "the finished towel goes home";
  Release();
  EXPECT_EQ(CountPlays("USE THE HAIR DRYER .mp3"), 1u);
  EXPECT_EQ(Tool(Phase5::kDryer)->getOpacity(), 255);
}

TEST_F(Tools, TheDryerKeepsItsStageBetweenDrags) {
  Towel();
  WaitToolReady(Phase5::kDryer);
  Press(Phase5::kDryer);
  MoveTo(DryerFinger());
  EXPECT_EQ(level->getFace()->getFileName(), "p5_ch_Weird.png");
  EXPECT_GE(CountPlays("hair dryer.mp3"), 1u);
  Hold(1);
  Release();
  EXPECT_EQ(level->getStage(), 0);
  Driver::advance(3);
  EXPECT_EQ(level->getStage(), 1) << "the drying carries on from where it was";
  EXPECT_TRUE(level->getHairOverlay("p5_hair-back.png")->isVisible());
  EXPECT_FALSE(level->isDone(Phase5::kDryer));
  Press(Phase5::kDryer);
  MoveTo(DryerFinger());
  Hold(3.2);
  EXPECT_TRUE(level->isDone(Phase5::kDryer));
  Release();
  EXPECT_EQ(Done, 2);
  EXPECT_EQ(level->getStage(), 0) << "the comb starts afresh";
  EXPECT_TRUE(level->getHairOverlay("Phase2_Used_Tool_EX_1.png")->isVisible());
}

// A child who holds the dryer or the comb still over the hair (no moves at all) sees it finish,
// and the hand then slides from the next tool's slot to where that tool works.
TEST_F(Tools, HeldStillTheDryerAndTheCombFinishAndTheHandShowsTheNextTool) {
  Towel();
  eng::Sprite* hand = level->getRoundHint()->getHand();
  ASSERT_TRUE(WaitUntil([&] { return hand->getOpacity() == 255 && hand->getPositionX() < 768; }, 4));
  EXPECT_TRUE(Tool(Phase5::kDryer)->getWorldBoundingBox().containsPoint(gametest::Fingertip(hand))) << "the hand starts on the dryer";
  for (int tool : {Phase5::kDryer, Phase5::kComb}) {
    SCOPED_TRACE(tool);
    WaitToolReady(tool);
    Press(tool);
    MoveTo(tool == Phase5::kDryer ? DryerFinger() : CombFinger());
    Driver::advance(7.5);   // not a single move
    EXPECT_TRUE(level->isDone(tool));
    Release();
  }
  EXPECT_EQ(Done, 3);
  ASSERT_TRUE(WaitUntil([&] { return hand->getOpacity() == 255 && hand->getPositionX() < 768; }, 4));
  EXPECT_TRUE(Tool(Phase5::kWings)->getWorldBoundingBox().containsPoint(gametest::Fingertip(hand))) << "then on the wings tool";
}

TEST_F(Tools, TheEyesFollowTheFingerAndComeBack) {
  const Vec2 rest = level->getPupil(0)->getPosition();
  Driver::down(700, 900);
  Driver::step();
  Driver::move(700, 950);
  Driver::step();
  EXPECT_GT(level->getPupil(0)->getPositionX(), rest.x);
  EXPECT_GT(level->getPupil(0)->getPositionY(), rest.y);
  EXPECT_LT(level->getPupil(0)->getPositionX(), rest.x + 10) << "only a glance";
  Driver::up(700, 950);
  Driver::step();
  EXPECT_EQ(level->getPupil(0)->getPosition(), rest);
}

class Dressing : public Tools {
 protected:
  void ToTheWings() {
    Towel();
    Dryer();
    Comb();
    WingsTool();
  }
};

TEST_F(Dressing, ChoosingTheSameDressTwiceTakesItOff) {
  ToTheWings();
  TapInPopup(level->getWingsPopup()->getItemThumb(1, 2));
  TapInPopup(level->getWingsPopup()->getDoneButton());
  OpenDresses();
  TapDress(3);
  EXPECT_EQ(SetDress, 3);
  ASSERT_TRUE(WaitUntil([&] { return gametest::Idle(level->getDressThumb(3)); }, 2));
  TapDress(3);
  EXPECT_EQ(SetDress, 0);
  EXPECT_EQ(level->getFairyDress()->getFileName(), "p5_Dress1.png");
  ASSERT_TRUE(WaitUntil([&] { return gametest::Idle(level->getDressThumb(3)); }, 2));
  TapDress(3);
  EXPECT_EQ(SetDress, 3) << "a third time it is new again";
  EXPECT_EQ(Done, 5) << "only the first dress counts";

  // The close button brings the tools back; the dress tool can be used again.
  gametest::Tap(gametest::WorldCentre(level->getDressClose()));
  Driver::step();
  WaitToolReady(Phase5::kDress);
  EXPECT_LT(level->getDressPanel()->getPositionX(), 0);
}

TEST_F(Dressing, LeavingTheDesignerByBackBeforeChoosingStillFinishes) {
  ToTheWings();
  Driver::advance(2.5);
  Driver::back();
  EXPECT_EQ(level->getWingsPopup(), nullptr);
  EXPECT_FALSE(isWingPopup);
  EXPECT_FALSE(isGotoWingPopup);
  EXPECT_EQ(Done, 4);
  EXPECT_TRUE(InLevel()) << "back closed only the designer";
  OpenDresses();
  TapDress(2);
  EXPECT_TRUE(WaitUntil([&] { return level->isFinalePlayed(); }, 2));
}

// The designer's Done pressed before any choice: the visit counts as the back key's does, else
// the level could never be finished.
TEST_F(Dressing, LeavingTheDesignerByDoneBeforeChoosingStillFinishes) {
  ToTheWings();
  TapInPopup(level->getWingsPopup()->getDoneButton());
  Driver::step();
  EXPECT_EQ(Done, 4);
  EXPECT_TRUE(isGotoWingPopup);
  EXPECT_EQ(level->getWingPart(3)->getFileName(), "p5_WingUse1.png") << "the plain parts";
  EXPECT_TRUE(level->getWingPart(3)->isVisible());
  OpenDresses();
  TapDress(4);
  EXPECT_TRUE(WaitUntil([&] { return level->isFinalePlayed(); }, 2));
}

}  // namespace
}  // namespace level5
