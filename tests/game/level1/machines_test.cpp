// Level 1's machine popups: the boy's ingredients, the fruit combination, the spoon, the brush.
#include "level1_fixture.h"

#include <set>

#include "engine/layer.h"

namespace level1 {
namespace {

class Machines : public Level1Test {
 protected:
  void OpenView(int view) {
    DismissStory();
    TapNode(level->getShadow(view));
    ASSERT_EQ(level->getActiveView(), view);
    ASSERT_TRUE(WaitUntil([&] { return Idle(level->getPopup(view)) && Idle(level->getCloseButton(view)); }, 5));
  }
  std::string BoyAnimation() {
    spine::TrackEntry* e = level->getBoy()->getCurrent(0);
    return e && e->animation ? e->animation->getName() : "";
  }
};

TEST_F(Machines, BoyStepsAdvanceOnlyOnTheFunnelWhileHeIsIdle) {
  OpenView(1);
  spine::SkeletonAnimation* boy = level->getBoy();
  // Still walking in: the funnel does nothing.
  ASSERT_FALSE(Idle(boy));
  const unsigned taps = CountPlays("Tap button.mp3");
  TapNode(level->getFunnel());
  EXPECT_EQ(boy->getTag(), 0);
  EXPECT_EQ(CountPlays("Tap button.mp3"), taps);

  const char* const order[4] = {"Activity_Soda", "Activity_Liquid", "Activity_Salt", "Activity_WaterBottle"};
  for (int tag = 1; tag <= 4; ++tag) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(WaitUntil([&] { return boy->getTag() == tag && Idle(boy); }, 30));
    // The button is no use before the water is in.
    TapNode(level->getMachineButton());
    EXPECT_EQ(boy->getTag(), tag);
    TapNode(level->getFunnel());
    EXPECT_EQ(BoyAnimation(), order[tag - 1]);
    // A second tap while he is busy changes nothing.
    Driver::advance(0.2);
    TapNode(level->getFunnel());
    EXPECT_EQ(BoyAnimation(), order[tag - 1]);
    EXPECT_EQ(boy->getTag(), tag);
  }
  ASSERT_TRUE(WaitUntil([&] { return boy->getTag() == 5; }, 30));
  EXPECT_FALSE(boy->isVisible());
  Driver::advance(0.6);
  EXPECT_EQ(CountPlays("PRESS THE BUTTON TO MIX WELL .mp3"), 1u);
  EXPECT_EQ(level->getMachineButton()->getFileName(), "Phase_1_Tube_Machine_Button2.png");
  TapNode(level->getMachineButton());
  EXPECT_EQ(boy->getTag(), 6);
  EXPECT_EQ(level->getActiveView(), 1);
  EXPECT_EQ(CountPlays("LET'S WAIT FOR A WHILE .mp3"), 1u);
}

TEST_F(Machines, CombinationIsAlwaysOneOfEachPair) {
  OpenView(2);
  std::set<int> seen[3];
  for (int round = 0; round < 40; ++round) {
    level->CreateView2();
    for (int k = 0; k < 3; ++k) {
      const int tag = level->getComboSlot(k)->getTag();
      EXPECT_TRUE(tag == 999 + 2 * k || tag == 1000 + 2 * k) << "slot " << k << " tag " << tag;
      auto* index = dynamic_cast<eng::Integer*>(level->getComboSlot(k)->getUserObject());
      ASSERT_NE(index, nullptr);
      EXPECT_EQ(index->getValue(), tag - 999);
      seen[k].insert(tag);
    }
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(seen[k].size(), 2u) << "slot " << k << " never varies";
}

TEST_F(Machines, FruitsMatchByTagAndTheWrongOneComesBack) {
  OpenView(2);
  // The other half of slot 0's pair is refused, with the sound, and goes home.
  const int tag0 = level->getComboSlot(0)->getTag();
  eng::Sprite* wrong = level->getFruit(tag0 == 999 ? 1 : 0);
  const Vec2 home = wrong->getPosition();
  DropFruitOnGlass(wrong);
  EXPECT_EQ(CountPlays("AWW WRONG 1 .mp3"), 1u);
  EXPECT_EQ(level->getComboSlot(0)->getTag(), tag0);
  EXPECT_FALSE(level->getDoneFlag(6));
  Driver::advance(1.2);
  EXPECT_EQ(wrong->getPosition(), home);
  EXPECT_EQ(wrong->getOpacity(), 255);
  // A second wrong drop inside the 2 s gate is silent.
  DropFruitOnGlass(wrong);
  EXPECT_EQ(CountPlays("AWW WRONG 1 .mp3"), 1u);
  Driver::advance(1.2);

  // Slot 1 before slot 0 is fine: slots match by tag, not by order.
  DropFruitOnGlass(FruitForSlot(1));
  EXPECT_EQ(level->getComboSlot(1)->getTag(), -1);
  EXPECT_EQ(level->getComboSlot(0)->getTag(), tag0);
  ASSERT_TRUE(WaitUntil([&] { return level->isTouchEnabled(); }, 5));
  // The spoon waits outside until all three are in.
  EXPECT_LT(WorldPos(level->getSpoon()).x, 0.0f);
  DropFruitOnGlass(FruitForSlot(0));
  ASSERT_TRUE(WaitUntil([&] { return level->isTouchEnabled(); }, 5));
  Driver::advance(3);
  EXPECT_LT(WorldPos(level->getSpoon()).x, 0.0f);
  DropFruitOnGlass(FruitForSlot(2));
  ASSERT_TRUE(WaitUntil([&] { return Idle(level->getSpoon()); }, 10));
  EXPECT_GT(WorldPos(level->getSpoon()).x, 100.0f);
  EXPECT_EQ(CountPlays("STIR IT WELL.mp3"), 1u);
}

TEST_F(Machines, ClosingViewTwoHalfwayGivesAFreshStart) {
  OpenView(2);
  eng::Layer* first = level->getPopup(2);
  DropFruitOnGlass(FruitForSlot(0));
  ASSERT_EQ(level->getComboSlot(0)->getTag(), -1);
  ASSERT_TRUE(WaitUntil([&] { return level->isTouchEnabled() && Idle(FruitForSlot(1)); }, 5));
  Tap(WorldCentre(level->getCloseButton(2)));
  ASSERT_TRUE(WaitUntil([&] { return level->getActiveView() == 0; }, 3));
  EXPECT_NE(level->getPopup(2), first);
  for (int k = 0; k < 3; ++k) EXPECT_GE(level->getComboSlot(k)->getTag(), 999);
  const Vec2 homes[6] = {{204.35f, 726.61f}, {371.09f, 735.69f}, {555.77f, 741.52f},
                         {196.35f, 523.02f}, {376.06f, 531.88f}, {552.74f, 497.95f}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(level->getFruit(i)->getPosition(), homes[i]);
    EXPECT_EQ(level->getFruit(i)->getOpacity(), 255);
  }
  TapNode(level->getShadow(2));
  EXPECT_EQ(level->getActiveView(), 2);
}

TEST_F(Machines, HeadJoinsOnlyFromAboveAndReturnsWhenDroppedElsewhere) {
  OpenView(3);
  eng::Sprite* head = level->getBrushPart(1);
  eng::Sprite* middle = level->getBrushMiddle();
  ASSERT_TRUE(WaitUntil([&] { return Idle(head); }, 5));
  const Vec2 rest = head->getPosition();
  const float h = middle->getContentSize().height;
  ASSERT_GT(h, 8.0f);
  // Round the side of the middle and come in from below.
  const Vec2 below = LayerPos(middle) - Vec2(0, h / 4);
  DragPath({WorldPos(head), LayerToWorld(below - Vec2(300, 0)), LayerToWorld(below)});
  EXPECT_NE(head->getZOrder(), 0) << "joined from below";
  EXPECT_FALSE(level->getDoneFlag(6));
  Driver::advance(1.1);
  EXPECT_EQ(head->getPosition(), rest);
  EXPECT_EQ(head->getOpacity(), 255);
  Drag(WorldPos(head), LayerToWorld(LayerPos(middle) + Vec2(0, h / 4)));
  EXPECT_EQ(head->getZOrder(), 0);
  EXPECT_EQ(CountPlays("Brush part joint.mp3"), 1u);
}

TEST_F(Machines, CloseButtonWaitsWhileAPartIsHeld) {
  OpenView(3);
  eng::Sprite* head = level->getBrushPart(1);
  ASSERT_TRUE(WaitUntil([&] { return Idle(head); }, 5));
  Driver::down(WorldPos(head).x, WorldPos(head).y);
  Driver::step();
  ASSERT_TRUE(level->getDoneFlag(6));
  // Back with a part in hand does nothing.
  Driver::back();
  EXPECT_EQ(level->getActiveView(), 3);
  EXPECT_EQ(level->getPopup(3)->getScaleX(), 1.0f);
  Driver::up(WorldPos(head).x, WorldPos(head).y);
  Driver::step();
  EXPECT_FALSE(level->getDoneFlag(6));
  Driver::advance(1.2);
  Tap(WorldCentre(level->getCloseButton(3)));
  ASSERT_TRUE(WaitUntil([&] { return level->getActiveView() == 0; }, 3));
}

}  // namespace
}  // namespace level1

namespace level1 {
namespace {

TEST_F(Machines, ClosingWhileAFruitBobsGivesTouchesBack) {
  OpenView(2);
  Driver::advance(2);   // back key live
  DropFruitOnGlass(FruitForSlot(0));
  ASSERT_FALSE(level->isTouchEnabled());   // off while the fruit bobs in the glass
  Driver::back();
  ASSERT_TRUE(WaitUntil([&] { return level->getActiveView() == 0; }, 3));
  EXPECT_TRUE(level->isTouchEnabled());
  TapNode(level->getShadow(2));
  EXPECT_EQ(level->getActiveView(), 2);
}

// A fruit counts where it looks in the glass, also when it comes in from the side and is let go
// in the middle of the glass, far below the point over the rim.
TEST_F(Machines, AFruitBroughtIntoTheMiddleOfTheGlassCounts) {
  OpenView(2);
  eng::Sprite* fruit = FruitForSlot(0);
  const Vec2 glass = LayerPos(level->getGlassBack());
  const Vec2 lift(0, 30.0f + float(I5_Height));   // the fruit rides this far above the finger
  const Vec2 beside = glass + Vec2(-300, 0) - lift;
  DragPath({WorldPos(fruit), LayerToWorld(beside), LayerToWorld(glass - lift)});
  EXPECT_EQ(level->getComboSlot(0)->getTag(), -1);
  EXPECT_EQ(CountPlays("AWW WRONG 1 .mp3"), 0u);
}

TEST_F(Machines, TheSpoonIsTakenByItsBowlAndStirsWithTheBowlInTheGlass) {
  OpenView(2);
  for (int k = 0; k < 3; ++k) {
    DropFruitOnGlass(FruitForSlot(k));
    ASSERT_TRUE(WaitUntil([&] { return level->isTouchEnabled(); }, 5));
  }
  eng::Sprite* spoon = level->getSpoon();
  ASSERT_TRUE(WaitUntil([&] { return Idle(spoon) && WorldPos(spoon).x > 0; }, 10));
  // The spoon hangs from its top: its bowl is the lowest part of its picture.
  const eng::Rect box = spoon->getWorldBoundingBox();
  const Vec2 bowl(box.midX(), box.minY() + 40);
  const Vec2 glass = LayerToWorld(LayerPos(level->getGlassBack()));
  Driver::down(bowl.x, bowl.y);
  Driver::step();
  ASSERT_EQ(level->getSelectedPart(), 6) << "the spoon taken by its bowl";
  // Held where it was taken: the spoon does not jump to put its top under the finger.
  Driver::move(bowl.x + 1, bowl.y);
  Driver::step();
  EXPECT_NEAR(spoon->getWorldBoundingBox().minY(), box.minY(), 2.0f);
  Driver::up(bowl.x + 1, bowl.y);
  Driver::step();
  ASSERT_TRUE(WaitUntil([&] { return Idle(spoon); }, 5));
  Drag(bowl, glass);
  EXPECT_FALSE(level->getDoneFlag(6)) << "stirring";
  ASSERT_TRUE(WaitUntil([&] { return CountPlays("stir in.mp3") > 0; }, 2));
}

// A part let go away from its place goes home with a sound, never silently.
TEST_F(Machines, APartLetGoElsewhereGoesHomeWithASound) {
  struct Case {
    int view;
    std::function<eng::Sprite*(Phase1*)> part;
  };
  const Case cases[] = {
      {2, [](Phase1* l) { return l->getFruit(0); }},
      {3, [](Phase1* l) { return l->getBrushPart(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    Start(1);
    OpenView(c.view);
    eng::Sprite* part = c.part(level);
    ASSERT_TRUE(WaitUntil([&] { return Idle(part) && WorldPos(part).y < 1024; }, 5));
    const Vec2 home = part->getPosition();
    Drag(WorldPos(part), Vec2(700, 60));
    EXPECT_EQ(CountPlays("AWW WRONG 1 .mp3"), 1u);
    Driver::advance(1.2);
    EXPECT_EQ(part->getPosition(), home);
  }
}

}  // namespace
}  // namespace level1
