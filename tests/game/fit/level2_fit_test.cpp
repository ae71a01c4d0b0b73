// Level 2: the five tools are big enough to take and each drops where its target is drawn: the
// drink at her mouth, the bag at her side, the stick in her hand; in the bag puzzle each item is
// big enough to take and snaps where its outline is drawn; in the stick designer the tabs, the
// designs and Done are big enough to tap.
#include "../level2/level2_fixture.h"
#include "drop_fit.h"

namespace level2 {
namespace {

using gametest::DrawnRect;
using gametest::SlotDrawn;
using gametest::ToolDropCase;
using gametest::ToolTapCase;

class Level2FitTest : public Level2Test {};

TEST_F(Level2FitTest, ToolsPopupItemsAndButtonsAreBigEnoughAndDropWhereTheirTargetIsDrawn) {
  ToTools();
  WaitToolReady(0);
  std::vector<gametest::TapCase> taps;
  const char* const names[Phase2::kToolCount] = {"drink", "comb", "toothbrush", "bag", "magic stick"};
  for (int i = 0; i < Phase2::kToolCount; ++i) taps.push_back(ToolTapCase(level, i, names[i]));
  gametest::ExpectTapsBigEnough(taps);

  // The glass hangs from the finger by its lower right corner: it looks given when it is drawn
  // at her mouth, over her face.
  OpenDrink();
  MixDrink();
  WaitToolReady(0);
  spine::SkeletonAnimation* fairy = level->getFairy();
  const eng::Rect head = SlotDrawn(fairy, "Head");
  ASSERT_GT(head.size.width, 0);
  gametest::DropCase drink = ToolDropCase(level, 0, "drink to her mouth", {head});
  const eng::Size glass = level->getTool(0)->getContentSize();
  drink.held = eng::Rect(-glass.width, 0, glass.width, glass.height);
  drink.minOverlap = 40;
  const eng::Rect body = SlotDrawn(fairy, "Body");
  gametest::ExpectDropsFit({
      drink,
      ToolDropCase(level, 3, "bag to her side", {body, head}),
      ToolDropCase(level, 4, "magic stick into her hand", {SlotDrawn(fairy, "R_Arm"), body}),
  });

  GiveDrink();
  Comb();
  BrushTeeth();
  OpenBag();
  ASSERT_TRUE(WaitUntil([&] { return Bag() && Idle(Bag()); }, 4));
  BagPuzzle* bag = Bag();
  std::vector<gametest::TapCase> items;
  std::vector<gametest::DropCase> drops;
  for (int i = 0; i < BagPuzzle::kItemCount; ++i) {
    const std::string what = "bag item " + std::to_string(i + 1);
    items.push_back({what, gametest::WorldRect(bag, bag->getIconHit(i))});
    // The carried point is the picture's middle, raised above the finger.
    const Vec2 place = bag->convertToWorldSpace(bag->getPlace(i));
    gametest::DropCase d;
    d.what = what + " onto its outline";
    d.counts = [place](Vec2 p) { return std::fabs(p.x - place.x) <= 50 && std::fabs(p.y - place.y) <= 50; };
    d.drawn = {DrawnRect(bag->getOutline(i))};
    const eng::Rect outline = DrawnRect(bag->getOutline(i));
    d.held = eng::Rect(-outline.size.width / 2, -outline.size.height / 2, outline.size.width, outline.size.height);
    d.minOverlap = 20;
    drops.push_back(d);
  }
  items.push_back({"bag's close button", bag->getCloseButton()->getWorldBoundingBox()});
  gametest::ExpectTapsBigEnough(items);
  gametest::ExpectDropsFit(drops);
  PackBag();

  OpenDesigner();
  ASSERT_TRUE(WaitUntil([&] { return Designer() && Idle(Designer()); }, 6));
  StickDecoration* designer = Designer();
  std::vector<gametest::TapCase> buttons;
  for (int c = 0; c < StickDecoration::kCategories; ++c) {
    buttons.push_back({"tab " + std::to_string(c + 1), designer->getTab(c)->getWorldBoundingBox()});
    // The designs of the other tabs wait at scale 0: measured at their full size.
    for (int s = 0; s < StickDecoration::kSlots; ++s)
      if (eng::Sprite* o = designer->getOption(c, s))
        buttons.push_back({"design " + std::to_string(c + 1) + "." + std::to_string(s), gametest::ContentHitBox(designer, o)});
  }
  buttons.push_back({"done", designer->getDoneButton()->getWorldBoundingBox()});
  gametest::ExpectTapsBigEnough(buttons);
}

}  // namespace
}  // namespace level2
