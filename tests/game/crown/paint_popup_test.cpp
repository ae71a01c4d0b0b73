// The painting studio alone under a recording parent: opening, tabs and pages, shapes, colours
// and patterns, stickers (adding, picking, dragging, turning, pinching, deleting), the drawing
// tools and the rainbow wheel, the back key.
#include "crown_fixture.h"
#include "../follow_hand.h"
#include "Toolkit/HintAnimation.h"

#include <cmath>

#include "engine/menu.h"

namespace crown {
namespace {

using PaintTest = StudioTest;

// Goes by horizontal scale and not by the visible flag, with anything above half size counting as
// shown. A tab or page change needs a moment to run before this is asked, which is why the callers
// advance the clock first.
bool Shown(const eng::Node* n) { return n->getScaleX() > 0.5f; }

// SetUp has already opened the popup and run one frame, so the first checks see its opening state
// with no touch made.
TEST_F(PaintTest, OpensOnShapesWithMultiTouchAndTheBackKeyAfterOneAndAHalfSeconds) {
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "true"));
  EXPECT_EQ(popup->getTab(), 1);
  EXPECT_GT(popup->getTabIcon(1)->getNumberOfRunningActions(), 0u);
  for (int t = 1; t <= 5; ++t)
    for (int k = 0; k < popup->getTabItemCount(t); ++k) EXPECT_EQ(Shown(popup->getTabItem(t, k)), t == 1) << t << "," << k;
  EXPECT_FALSE(popup->getNextArrow()->isVisible());
  EXPECT_FALSE(popup->getPrevArrow()->isVisible());
  EXPECT_FALSE(popup->getDeleteButton()->isVisible()) << "no stickers yet";
  // Shapes are numbered from 1 here, while the items of a tab are numbered from 0.
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(popup->getShapeBack(k)->isVisible(), k == 1);
    EXPECT_EQ(popup->getShapeOutline(k)->isVisible(), k == 1);
  }
  EXPECT_FALSE(popup->getPattern()->isVisible());
  EXPECT_TRUE(popup->isRainbowMode());
  // The two waits bracket the moment the key comes on: still off after about 1.3 seconds, on after
  // about 1.6. Neither check depends on the exact frame.
  Driver::advance(1.3);
  EXPECT_FALSE(popup->isKeypadEnabled());
  Driver::advance(0.3);
  EXPECT_TRUE(popup->isKeypadEnabled());
  Driver::back();
  EXPECT_NE(Driver::findByClass("Phase10_PaintPopUp"), nullptr) << "back only stops effects";
  EXPECT_TRUE(parent->pictures.empty());
}

TEST_F(PaintTest, TabsPageThroughTheirItemsAndTheArrowsShowWhereTheyLead) {
  // Each inner list holds the 0-based items one page should show. Tab 1 comes last, so it is
  // reached by a change of tab and not just seen as it opened.
  struct Case { int tab; std::vector<std::vector<int>> pages; };
  const Case cases[] = {
      {2, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
      {3, {{0, 1, 2, 3}, {4}}},
      {4, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
      {5, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10}}},
      {1, {{0, 1, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    TapTab(c.tab);
    EXPECT_EQ(popup->getTab(), c.tab);
    const int last = int(c.pages.size()) - 1;
    for (int pg = 0; pg <= last; ++pg) {
      SCOPED_TRACE(pg);
      if (pg > 0) {
        popup->Next();
        Driver::advance(0.15);
      }
      // Every tab has to start at page 0 whatever the one before was left on: tab 5 is left on
      // page 1 by the step back below, and tab 1 after it must still report 0.
      EXPECT_EQ(popup->getPage(), pg);
      EXPECT_EQ(popup->getPrevArrow()->isVisible(), pg > 0);
      EXPECT_EQ(popup->getNextArrow()->isVisible(), pg < last);
      // Goes through the items of all five tabs, so one left showing from the tab or page before
      // fails as well as one missing from this page.
      for (int t = 1; t <= 5; ++t)
        for (int k = 0; k < popup->getTabItemCount(t); ++k) {
          const auto& on = c.pages[size_t(pg)];
          const bool want = t == c.tab && std::find(on.begin(), on.end(), k) != on.end();
          EXPECT_EQ(Shown(popup->getTabItem(t, k)), want) << t << "," << k;
          // A page turn keeps the shape the tab showed its first page with.
          if (want) {
            // Shown reads only the horizontal scale, so the vertical one needs its own check.
            EXPECT_FLOAT_EQ(popup->getTabItem(t, k)->getScaleY(), BTN_SCALE_Y) << t << "," << k;
          }
        }
    }
    // A tab with a single page has nowhere to go back to. For tab 5 last is 2, so Prev leads to
    // page 1, from where Next must be offered again.
    if (last > 0) {
      popup->Prev();
      Driver::advance(0.15);
      EXPECT_EQ(popup->getPage(), last - 1);
      EXPECT_TRUE(popup->getNextArrow()->isVisible());
    }
    // Only the open tab's icon pulses.
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(popup->getTabIcon(t)->getNumberOfRunningActions() > 0, t == c.tab) << t;
  }
}

TEST_F(PaintTest, ShapesColoursAndPatterns) {
  TapItem(1, 2);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(popup->getShapeBack(k)->isVisible(), k == 3);
    EXPECT_EQ(popup->getShapeOutline(k)->isVisible(), k == 3);
  }
  EXPECT_EQ(popup->getShapePicture()->getFileName(), "Used_Shape_1_3.png");

  TapTab(2);
  TapItem(2, 1);
  // The selected colour counts from 1, so item 1 gives colour 2; 0 is left for no colour chosen,
  // as the second tap on the same swatch shows further down.
  EXPECT_EQ(popup->getSelectedColour(), 2);
  // The colour goes onto all four shapes, hidden ones included, so a later change of shape finds
  // it already there.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(popup->getShapeBack(k)->getColor(), Phase10_PaintPopUp::ColourEntry(2));
  EXPECT_EQ(popup->getShapeBack(3)->getOpacity(), 255);
  EXPECT_EQ(popup->getTabItem(2, 1)->getColor(), eng::Color3B(19, 178, 158)) << "the swatch is a little less red";
  // The colour stays when the shape changes.
  TapTab(1);
  TapItem(1, 0);
  EXPECT_EQ(popup->getShapeBack(1)->getColor(), Phase10_PaintPopUp::ColourEntry(2));
  // The selected colour again gives white back.
  TapTab(2);
  TapItem(2, 1);
  EXPECT_EQ(popup->getSelectedColour(), 0);
  EXPECT_EQ(popup->getShapeBack(1)->getColor(), eng::Color3B(255, 255, 255));

  TapTab(3);
  // Item 4 is alone on the second page of the patterns, so the page has to be turned before it can
  // be tapped. File names count from 1, hence the 5 in the name below.
  popup->Next();
  Driver::advance(0.15);
  TapItem(3, 4);
  EXPECT_TRUE(popup->getPattern()->isVisible());
  EXPECT_EQ(popup->getPattern()->getFileName(), "Used_Shape_3_5.png");
}

TEST_F(PaintTest, AStickerGrowsInAndAnswersToOneFingerAndTwo) {
  eng::Sprite* s = AddSticker(5);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getFileName(), "Used_Shape_4_6.png");
  EXPECT_EQ(s->getTag(), Phase10_PaintPopUp::kFirstStickerTag);
  EXPECT_EQ(CountPlays("Sparkle 1.mp3"), 1u);
  EXPECT_EQ(popup->getStickerCount(), 1);
  EXPECT_NEAR(s->getPositionX(), 393.995789f, 0.01);
  EXPECT_FLOAT_EQ(s->getScaleY(), BTN_SCALE_Y);
  EXPECT_TRUE(popup->getDeleteButton()->isVisible());
  EXPECT_EQ(popup->getDeleteButton()->getOpacity(), 255);

  // One finger drags it inside the sticker area only.
  const Vec2 home = s->getPosition();
  // The finger lands on the sticker's own position, so from here on the sticker's position can be
  // compared directly with the finger's.
  Driver::down(home.x, home.y);
  Driver::step();
  EXPECT_EQ(popup->getSelectedSticker(), s);
  Driver::move(450, 700);
  Driver::step();
  EXPECT_EQ(s->getPosition(), Vec2(450, 700));
  Driver::move(450, 950);              // above the sticker area
  Driver::step();
  // A move that leaves the area is ignored whole: the sticker stays at the last allowed point and
  // is not pulled to the border.
  EXPECT_EQ(s->getPosition(), Vec2(450, 700));
  Driver::up(450, 950);
  Driver::step();
  EXPECT_EQ(popup->getSelectedSticker(), nullptr);
  EXPECT_EQ(s->getTag(), Phase10_PaintPopUp::kFirstStickerTag + 1) << "the last touched is tested first";
  // The close button shares its sticker's tag and has to follow when a touch gives the sticker a
  // new one.
  EXPECT_EQ(popup->getStickerCloseButton(s)->getTag(), s->getTag());

  // Two fingers turn it by the angle they turn and scale it by their spread, within the limits.
  struct Step { Vec2 a, b; float rotation, scaleX; };
  // Rotations are checked relative to this one, so the test does not assume that a sticker starts
  // upright.
  const float r0 = s->getRotation();
  // The fingers land 10 points either side of the sticker at (450, 700), which makes the starting
  // spread 20.
  Driver::down(440, 700, 0);
  Driver::step();
  Driver::down(460, 700, 1);
  Driver::step();
  // Scale changes by the ratio of each spread to the one before it, and a refused step still
  // updates the remembered spread. 20 to 26 gives 1.3; 26 to 60 would give 3.0 and is refused; 60
  // to 40 then gives 1.3 * 40 / 60, about 0.87. Measured from the first spread, the last step
  // would be 40 / 20 = 2 and be refused too.
  const Step steps[] = {
      {{440, 700}, {460, 700}, r0, 1.0f},               // the angle is remembered, no turn yet
      {{450, 690}, {450, 710}, r0 - 90, 1.0f},          // a quarter turn anticlockwise, as the fingers
      {{450, 687}, {450, 713}, r0 - 90, 1.3f},          // spread 20 -> 26
      {{450, 670}, {450, 730}, r0 - 90, 1.3f},          // 26 -> 60 would pass 1.5: ignored
      {{450, 680}, {450, 720}, r0 - 90, 1.3f * 40 / 60},   // 60 -> 40: 0.87, inside the limits again
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    Driver::move(steps[i].a.x, steps[i].a.y, 0);
    Driver::move(steps[i].b.x, steps[i].b.y, 1);
    Driver::step();
    EXPECT_NEAR(std::fmod(s->getRotation() - steps[i].rotation + 720, 360), 0, 0.5);
    EXPECT_NEAR(s->getScaleX(), steps[i].scaleX, 0.02);
  }
  Driver::up(450, 680, 0);
  Driver::up(450, 720, 1);
  Driver::step();
}

TEST_F(PaintTest, DeleteModeClosesStickersAndHidesTheButtonAfterTheLast) {
  eng::Sprite* a = AddSticker(0);
  eng::Sprite* b = AddSticker(1);
  ASSERT_TRUE(a && b);
  Driver::step();
  // Visibility is read from the close button's parent, since that is the node that is hidden and
  // shown.
  EXPECT_FALSE(popup->getStickerCloseButton(a)->getParent()->isVisible());
  gametest::TapNode(popup->getDeleteButton());
  EXPECT_TRUE(popup->areCloseButtonsShown());
  EXPECT_EQ(popup->getDeleteButton()->getOpacity(), 150);
  // Delete mode dims the button and turns it off, so a second tap on it cannot switch the mode
  // back; a touch on no sticker ends it, as at the end of this test.
  EXPECT_FALSE(popup->getDeleteButton()->isEnabled());
  EXPECT_TRUE(popup->getStickerCloseButton(a)->getParent()->isVisible());

  gametest::TapNode(popup->getStickerCloseButton(b));
  EXPECT_EQ(popup->getStickerCount(), 1);
  ASSERT_EQ(popup->getStickers().size(), 1u);
  Driver::step();
  EXPECT_TRUE(popup->getDeleteButton()->isVisible());
  gametest::TapNode(popup->getStickerCloseButton(a));
  EXPECT_EQ(popup->getStickerCount(), 0);
  Driver::step();
  EXPECT_FALSE(popup->getDeleteButton()->isVisible());
  EXPECT_FALSE(popup->getDeleteButton()->isEnabled());

  // A close button that is not shown does nothing.
  eng::Sprite* c = AddSticker(2);
  Tap(Vec2(100, 950));                 // a touch on no sticker hides the close buttons
  EXPECT_FALSE(popup->areCloseButtonsShown());
  // The action is called directly, since a tap would not get to a hidden button. It is the action
  // itself that must refuse, and the count of 1 shows that it did.
  popup->StickerCloseAction(popup->getStickerCloseButton(c));
  EXPECT_EQ(popup->getStickerCount(), 1);
}

TEST_F(PaintTest, ToolsSetTheBrushAndOpeningTheToolsStartsWithTheRainbow) {
  TapTab(5);
  struct Case { int tool; bool rainbow; bool erases; };
  // The order matters: the rainbow follows the eraser, so its check also proves that the eraser's
  // blending is undone by choosing another tool.
  const Case cases[] = {{2, false, false}, {Phase10_PaintPopUp::kEraserTool, false, true},
                        {Phase10_PaintPopUp::kRainbowTool, true, false}, {6, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Tool(c.tool);
    for (int i = 0; i < Phase10_PaintPopUp::kTrashTool; ++i)
      EXPECT_EQ(popup->getSelectionMark(i)->isVisible(), i == c.tool) << i;
    EXPECT_EQ(popup->isRainbowMode(), c.rainbow);
    // With a source factor of zero a dab adds nothing of its own colour to the canvas, which is
    // what tells the eraser from a pencil.
    EXPECT_EQ(popup->getBrush()->getBlendFunc().src, c.erases ? eng::BF_ZERO : eng::BF_ONE);
    if (!c.rainbow && !c.erases) {
      // These pencils use their 0-based tool number as the colour entry without adding one: tool 2
      // draws in entry 2, the entry that swatch item 1 sets.
      EXPECT_EQ(popup->getBrush()->getColor(), Phase10_PaintPopUp::ColourEntry(c.tool));
    }
  }
  // Leaving on the eraser and coming back: the rainbow pencil draws again, no mark shown.
  Tool(Phase10_PaintPopUp::kEraserTool);
  TapTab(1);
  TapTab(5);
  EXPECT_TRUE(popup->isRainbowMode());
  EXPECT_EQ(popup->getBrush()->getBlendFunc().src, eng::BF_ONE);
  for (int i = 0; i < Phase10_PaintPopUp::kTrashTool; ++i) EXPECT_FALSE(popup->getSelectionMark(i)->isVisible());
}

TEST_F(PaintTest, TheRainbowRunsRoundTheWheelOneStepPerDab) {
  struct Case { int steps; eng::Color3B colour; };
  // The wheel has six legs of 255 steps, each moving one channel by one per step, so a full round
  // is 1530 steps. It starts at red and blue rises first: step 1 gives (255, 0, 1), step 255
  // magenta, step 510 blue. Step 1531 repeats step 1, which shows that the round closes without a
  // jump.
  const Case cases[] = {{1, {255, 0, 1}},       {255, {255, 0, 255}},  {510, {0, 0, 255}},  {765, {0, 255, 255}},
                        {1020, {0, 255, 0}},    {1275, {255, 255, 0}}, {1530, {255, 0, 0}}, {1531, {255, 0, 1}}};
  // Step counts in the table are totals from the start, so the count carries over from case to
  // case.
  int done = 0;
  for (const Case& c : cases) {
    for (; done < c.steps; ++done) popup->Change_Color_Scheduler();
    EXPECT_EQ(popup->getRainbowColour(), c.colour) << c.steps;
    EXPECT_EQ(popup->getBrush()->getColor(), c.colour) << c.steps;
  }
  // A stroke with the rainbow pencil steps once per dab.
  Open();
  TapTab(5);
  const unsigned before = popup->getDabCount();
  gametest::Drag(Vec2(250, 600), Vec2(550, 600), 10);
  const unsigned dabs = popup->getDabCount() - before;
  // The bounds keep the stroke on the second leg, where blue is full and red falls from 255 to 0;
  // only there does 510 - dabs give the red. With 400 dabs the colour is (110, 0, 255).
  ASSERT_GT(dabs, 300u);
  ASSERT_LT(dabs, 510u);
  EXPECT_EQ(popup->getRainbowColour(), eng::Color3B(uint8_t(510 - dabs), 0, 255)) << "past blue, red fading";
}

// A child who stops painting is shown done; every touch puts the hand away for a while, and it
// is not in the picture handed over.
TEST_F(PaintTest, WaitingShowsDone) {
  const eng::Sprite* hand = popup->getHint()->getHand();
  Driver::advance(3.5);
  EXPECT_FALSE(gametest::Showing(hand));
  TapTab(2);
  // About seven seconds have now passed since opening, but only some three and a half since the
  // tap. The hand still being away shows that the wait is counted from the last touch.
  Driver::advance(3.5);
  EXPECT_FALSE(gametest::Showing(hand)) << "the tap put it off";
  ASSERT_TRUE(WaitUntil([&] { return gametest::Showing(hand); }, 1.5));
  EXPECT_LT(gametest::Fingertip(hand).distance(gametest::WorldPos(popup->getDoneButton())), 2);
  // Taps where the hand points and not at the button itself, so the picture that arrives proves
  // that following the hint works.
  gametest::Tap(gametest::Fingertip(hand));
  EXPECT_FALSE(gametest::Showing(hand));
  ASSERT_EQ(parent->pictures.size(), 1u);
  // Longer than the wait that brought the hand out before, so it would have come back by now if
  // the parked studio still showed hints.
  Driver::advance(6);
  EXPECT_FALSE(gametest::Showing(hand)) << "parked, touches off";
}

}  // namespace
}  // namespace crown
