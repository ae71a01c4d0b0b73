// Level 2's rules one by one: the tool order, the drink popup closed and opened again, brushing
// across lifts, missed drops, the eyes, the back key with each popup, a popup on its way out, and
// the next button at the end.
#include "level2_fixture.h"

#include "engine/log.h"
#include "engine/texture.h"
#include "spine/skeleton_data.h"

namespace level2 {
namespace {

class Level2 : public Level2Test {};

TEST_F(Level2, ToolsWaitDimmedForTheirTurn) {
  ToTools();
  for (int i = 1; i < Phase2::kToolCount; ++i) EXPECT_EQ(level->getTool(i)->getOpacity(), Phase2::kDimmed) << i;
  // The comb before the drink: nothing is taken.
  gametest::Drag(ToolAt(1), World(Vec2(480, 800)), 10);
  EXPECT_FALSE(level->isDragging());
  EXPECT_FALSE(level->getComb()->isVisible());
  EXPECT_EQ(level->getStrand(0)->getOpacity(), 255);
  // The drink itself is only dragged once it is made: a drag opens its popup instead.
  gametest::Drag(ToolAt(0), World(MouthFinger()), 10);
  EXPECT_NE(Drink(), nullptr);
  EXPECT_FALSE(level->isToolDone(0));
}

TEST_F(Level2, TheDrinkPopupClosedByBackCanBeOpenedAgain) {
  ToTools();
  OpenDrink();
  Driver::advance(3.2);   // its back key waits
  Driver::back();
  EXPECT_EQ(Drink(), nullptr);
  EXPECT_FALSE(level->isDrinkReady());
  EXPECT_TRUE(level->getSettingPanel()->getButton(SettingPanel::kNext)->isEnabled());
  // The hand pulses with its fingertip on the drink again.
  Driver::advance(1.6);
  EXPECT_LT(gametest::Fingertip(level->getHintHandSprite()).distance(ToolAt(0)), 15);
  OpenDrink();
  MixDrink();
  EXPECT_TRUE(level->isDrinkReady());
  GiveDrink();
}

// Brushing cleans by the way the brush scrubs on her teeth: 55 steps of 6 points (330 points),
// kept across lifts.
TEST_F(Level2, BrushingKeepsItsProgressAcrossLifts) {
  ToBrushing();
  BrushOnTeeth();
  const int before = level->getBrushProgress();   // the way onto the teeth scrubs a little too
  EXPECT_EQ(Scrub(180, 6), 180);
  EXPECT_EQ(level->getBrushProgress(), before - 30);
  LiftBrush();
  EXPECT_FALSE(level->isTeethClean());
  EXPECT_FALSE(level->getBrush()->isVisible() && level->isDragging()) << "let go";
  WaitToolReady(2);
  // The count goes on: what is left cleans the teeth, not 330 points more.
  BrushOnTeeth();
  const int left = level->getBrushProgress() - (255 - Phase2::kBrushStrokes);
  EXPECT_NEAR(Scrub(1000, 6), 6.0f * float(left), 6.5f);
  EXPECT_TRUE(level->isTeethClean());
  EXPECT_TRUE(level->isToolDone(2));
}

// The comb and the brush wear what they rub by the way they travel over it, whatever the rate the
// mouse reports at: the same rubbing takes the same off a strand and off the teeth in many small
// moves as in a few long ones.
TEST_F(Level2, CombAndBrushWearByTheWayTheyRubNotByHowOftenTheMouseReports) {
  ToTools();
  OpenDrink();
  MixDrink();
  GiveDrink();
  // The comb over the first strand (its teeth over the strand's middle), to and fro, 24 points
  // a row: four steps of wear. Her idle sways her head; it is held still here so that only the
  // rub moves the comb over the strand.
  WaitToolReady(1);
  level->getFairy()->setTimeScale(0);
  SkeletonSprite* strand = level->getStrand(0);
  const Vec2 tool = ToolAt(1);
  Driver::down(tool.x, tool.y);
  Driver::step();
  const eng::Rect box = level->getStrandBox(0);
  const Vec2 mid = World(Vec2(box.midX(), box.midY() - level->getComb()->getContentSize().height / 2));
  gametest::MoveFinger(tool, mid);
  for (float stride : {2.0f, 6.0f, 24.0f}) {
    SCOPED_TRACE(stride);
    const int before = strand->getOpacity();
    ASSERT_GT(before, 0);
    float x = 0, dir = 1;
    for (float done = 0; done < 24 - 0.01f; done += stride) {
      if (std::fabs(x + dir * stride) > 24) dir = -dir;
      x += dir * stride;
      Driver::move(mid.x + x, mid.y);
      Driver::step();
    }
    EXPECT_NEAR(before - strand->getOpacity(), 4, 1) << "a step of wear every 6 points";
    // Back to the middle without rubbing the strand any more than the next row.
    gametest::MoveFinger(Vec2(mid.x + x, mid.y), mid);
  }
  Driver::up(mid.x, mid.y);
  Driver::step();
  level->getFairy()->setTimeScale(1);
  Comb();
  ASSERT_TRUE(level->isToolDone(1));

  WaitToolReady(2);
  BrushOnTeeth();
  for (float stride : {2.0f, 6.0f, 30.0f}) {
    SCOPED_TRACE(stride);
    const int before = level->getBrushProgress();
    Scrub(60, stride);
    EXPECT_NEAR(before - level->getBrushProgress(), 10, 1);
  }
  LiftBrush();
}

// What the child sees counts while the room is zoomed in for brushing: the brush's head on her
// teeth as drawn cleans them; on the spot where they were before the zoom it does nothing.
TEST_F(Level2, TheBrushCleansTheTeethWhereTheZoomedRoomShowsThem) {
  ToBrushing();
  const eng::Rect unzoomed = level->getTeeth();
  BrushOnTeeth();
  const eng::Rect zoomed = level->getTeeth();
  ASSERT_GT(Vec2(zoomed.midX(), zoomed.midY()).distance(Vec2(unzoomed.midX(), unzoomed.midY())), 60)
      << "the zoom moves her teeth on the screen";
  const Vec2 old = World(Vec2(unzoomed.midX() + 105, unzoomed.midY() + 20));
  gametest::MoveFinger(World(TeethFinger()), old);
  const int before = level->getBrushProgress();
  for (int k = 0; k < 30; ++k) {
    Driver::move(old.x + float(k % 2) * 10, old.y);
    Driver::step();
  }
  EXPECT_EQ(level->getBrushProgress(), before) << "nothing is drawn there any more";
  gametest::MoveFinger(old, World(TeethFinger()));
  Scrub(1000, 6);
  EXPECT_TRUE(level->isTeethClean());
  LiftBrush();
}

TEST_F(Level2, AMissedToolGoesHomeAndTheHandShowsItsWay) {
  ToTools();
  OpenDrink();
  MixDrink();
  // The drink let go on the floor (carried round below her, not over her mouth), once "give it
  // to the fairy" is said.
  WaitToolReady(0);
  Driver::advance(2);
  gametest::DragPath({ToolAt(0), World(Vec2(90, 150)), World(Vec2(650, 150))}, 8);
  EXPECT_FALSE(level->isDragging());
  EXPECT_EQ(CountPlays("AWW WRONG 1 .mp3"), 1u) << "a miss has its sound";
  ASSERT_TRUE(WaitUntil([&] { return ToolReady(0); }, 2));
  EXPECT_LT(level->getTool(0)->getPosition().distance(level->getToolSlot(0)), 1);
  GiveDrink();
  // The comb let go away from her hair: it flies back, the tool shows 0.5 s later.
  WaitToolReady(1);
  gametest::Drag(ToolAt(1), World(Vec2(650, 150)), 8);
  EXPECT_TRUE(level->getComb()->isVisible());
  EXPECT_FALSE(level->getTool(1)->isVisible());
  Driver::advance(0.55);
  EXPECT_FALSE(level->getComb()->isVisible());
  EXPECT_TRUE(level->getTool(1)->isVisible());
  // The hand starts with its fingertip on the comb 1 s after the miss.
  ASSERT_TRUE(WaitUntil([&] { return level->getHintHand()->getPositionX() < 5000; }, 1.1));
  EXPECT_LT(gametest::Fingertip(level->getHintHandSprite()).distance(ToolAt(1)), 10);
  Comb();
  EXPECT_TRUE(level->isToolDone(1));
}

// The glass hangs from the finger by its corner, so over the drop area it is drawn over her eyes;
// held with the glass drawn over her mouth, below that area, the drink is given as well, and that
// is where the hand takes it.
TEST_F(Level2, TheDrinkIsGivenWithTheGlassDrawnOverHerMouth) {
  ToTools();
  OpenDrink();
  MixDrink();
  WaitToolReady(0);
  const eng::Rect mouth = level->getTeeth();
  const eng::Size glass = level->getTool(0)->getContentSize();
  const Vec2 finger(mouth.midX() + glass.width / 2, mouth.midY() - glass.height / 2);
  ASSERT_FALSE(eng::Rect(429.01f, 516.94f, 250, 180).containsPoint(finger)) << "outside the drop area";
  gametest::Drag(ToolAt(0), World(finger), 30);
  ASSERT_TRUE(WaitUntil([&] { return level->isToolDone(0); }, 6));
  WaitToolReady(1);   // and the comb's turn comes
}

TEST_F(Level2, HerEyesFollowTheFingerAndComeBackWhenItLifts) {
  ToTools();
  spine::Slot* eye = level->getFairy()->findSlot("L_Eye_Ball");
  ASSERT_NE(eye, nullptr);
  eng::Texture2D* pupil = eng::TextureCache::get().addImage("eye boll L.png");
  auto offsetX = [&] {
    auto* a = dynamic_cast<spine::RegionAttachment*>(eye->getAttachment());
    return a ? a->regionOffsetX : -1000.0f;
  };
  auto texture = [&] {
    auto* a = dynamic_cast<spine::RegionAttachment*>(eye->getAttachment());
    return a ? a->texture : nullptr;
  };
  Driver::down(700, 500);
  Driver::step();
  Driver::move(760, 500);   // far right of her eyes: a few pixels to one side
  Driver::step();
  EXPECT_EQ(texture(), pupil);
  const float right = offsetX();
  Driver::move(20, 500);
  Driver::step();
  const float left = offsetX();
  EXPECT_NE(right, left);
  EXPECT_EQ(right, std::trunc(right)) << "whole pixels";
  Driver::up(20, 500);
  Driver::step();
  EXPECT_EQ(offsetX(), 0);
}

TEST_F(Level2, TheBackKeyClosesEachPopupAndLeavesTheLevelLast) {
  ToTools();
  OpenDrink();
  MixDrink();
  GiveDrink();
  Comb();
  BrushTeeth();
  // The bag puzzle: closed unpacked, the bag goes back and is the tool again.
  OpenBag();
  Driver::advance(3.2);
  Driver::back();
  EXPECT_EQ(Bag(), nullptr);
  EXPECT_FALSE(level->isToolDone(3));
  Driver::advance(0.6);
  EXPECT_LT(level->getTool(3)->getPosition().distance(level->getToolSlot(3)), 1);
  EXPECT_EQ(level->getTool(3)->getOpacity(), Phase2::kActive);
  OpenBag();
  PackBag();
  // The designer: closed without a stick, tool 5 is back on the panel.
  OpenDesigner();
  Driver::advance(4.5);
  Driver::back();
  EXPECT_EQ(Designer(), nullptr);
  EXPECT_FALSE(level->isFinished());
  EXPECT_FALSE(level->getStick()->isVisible());
  EXPECT_TRUE(level->getTool(4)->isVisible());
  EXPECT_EQ(level->getTool(4)->getOpacity(), Phase2::kActive);
  OpenDesigner();
  DesignStick();
  EXPECT_TRUE(level->isFinished());
  // With nothing open the back key leaves for the level map.
  Driver::back();
  ASSERT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 3));
}

// A popup that already reported and is sliding away is only taken away by the back key: the
// packed bag stays packed, the made drink stays made.
TEST_F(Level2, TheBackKeyDoesNotUndoAPopupThatAlreadyReported) {
  ToTools();
  OpenDrink();
  {
    ASSERT_TRUE(WaitUntil([&] { return Drink() && Drink()->isTouchEnabled() && Drink()->getPositionY() == 0; }, 5));
  }
  // Made, and still on screen while it slides away.
  DrinkPopup* d = Drink();
  const eng::Rect pour = DrinkPopup::pouringArea(), stir = DrinkPopup::stirringArea();
  for (int s = 0; s < DrinkPopup::kSlotCount; ++s) {
    ASSERT_TRUE(WaitUntil([&] { return d->isTouchEnabled(); }, 6));
    DragUntilLetGo(d, gametest::WorldCentre(d->getBottle(ShownBottle(d->getIndicator(s)) - 1)),
                   d->convertToWorldSpace(Vec2(pour.midX(), pour.midY())));
  }
  ASSERT_TRUE(WaitUntil([&] { return d->isTouchEnabled() && Idle(d->getSpoon()) && d->getSpoon()->getPositionX() > 0; }, 8));
  DragUntilLetGo(d, gametest::WorldCentre(d->getSpoon()), d->convertToWorldSpace(Vec2(stir.midX(), stir.midY())));
  ASSERT_TRUE(WaitUntil([&] { return level->isDrinkReady(); }, 10));
  ASSERT_NE(Drink(), nullptr) << "still sliding away";
  Driver::back();
  EXPECT_EQ(Drink(), nullptr);
  EXPECT_TRUE(level->isDrinkReady());
  GiveDrink();
  Comb();
  BrushTeeth();

  OpenBag();
  ASSERT_TRUE(WaitUntil([&] { return Bag() && Idle(Bag()); }, 4));
  BagPuzzle* b = Bag();
  for (int i = 0; i < BagPuzzle::kItemCount; ++i)
    gametest::Drag(WorldPos(b->getIcon(i)), b->convertToWorldSpace(b->getPlace(i) - Vec2(0, float(I5_Height))), 8);
  ASSERT_TRUE(WaitUntil([&] { return level->isToolDone(3); }, 2));
  ASSERT_NE(Bag(), nullptr) << "still sliding away";
  Driver::back();
  EXPECT_EQ(Bag(), nullptr);
  EXPECT_TRUE(level->isToolDone(3));
  EXPECT_TRUE(level->getPackedBag()->isVisible());
  EXPECT_EQ(level->getTool(3)->getOpacity(), Phase2::kDimmed);
  EXPECT_EQ(level->getTool(4)->getOpacity(), Phase2::kActive);
  OpenDesigner();
  DesignStick();
  EXPECT_TRUE(level->isFinished());
}

TEST_F(Level2, TheNextButtonLeadsOnToLevelThree) {
  PlayThrough();
  ASSERT_TRUE(level->isFinished());
  Driver::advance(3);
  gametest::TapNode(level->getSettingPanel()->getButton(SettingPanel::kNext));
  ASSERT_TRUE(WaitUntil([&] { return Driver::runningScene()->getSceneName() == "Phase3"; }, 4));
  EXPECT_EQ(RunningLevel, 3);
}

}  // namespace
}  // namespace level2
