// Level 10: the three tools are big enough to take, the wand and the necklace count where the
// little fairy is drawn (the wand's area sits over her head, the necklace's at her neck once she
// has grown), and what the crown designer and its painting studio offer is big enough to tap.
#include "../level10/level10_fixture.h"
#include "drop_fit.h"

namespace level10 {
namespace {

using gametest::DrawnRect;
using gametest::ToolTapCase;

// On the screen: shown with all its parents and inside the canvas.
bool OnScreen(const eng::Node* n) {
  for (const eng::Node* p = n; p; p = p->getParent())
    if (!p->isVisible() || p->getScaleX() == 0) return false;
  const Vec2 at = WorldPos(n);
  return at.x >= 0 && at.x <= 768 && at.y >= 0 && at.y <= 1024;
}

class Level10FitTest : public Level10Test {
 protected:
  // The tool's drop as the panel tests it, the finger itself being its test point.
  gametest::DropCase OnHer(int i, const char* what) {
    gametest::DropCase c;
    c.what = what;
    Phase10* l = level;
    c.counts = [l, i](Vec2 p) { return l->tools().hits(i, l->convertToNodeSpace(p)); };
    c.drawn = {DrawnRect(level->getLittleFairy())};
    return c;
  }
  static void AddShown(std::vector<gametest::TapCase>& taps, const eng::Node* n, const std::string& what) {
    if (n && OnScreen(n)) taps.push_back({what, n->getWorldBoundingBox()});
  }
};

TEST_F(Level10FitTest, ToolsAreBigEnoughAndCountOnTheLittleFairy) {
  DismissStory();
  WaitToolReady(Phase10::kWand);
  gametest::ExpectTapsBigEnough({ToolTapCase(level, Phase10::kWand, "wand"), ToolTapCase(level, Phase10::kNecklace, "necklace"),
                                 ToolTapCase(level, Phase10::kCrown, "crown")});
  gametest::ExpectDropsFit({OnHer(Phase10::kWand, "wand over the little fairy")});
  DragTool(Phase10::kWand, WandDrop());
  WaitToolReady(Phase10::kNecklace);
  // The necklace's own square (kept as it is) lies above the grown fairy's head, so only a part of
  // where it counts is on her; what matters is that a drop anywhere on her counts.
  gametest::DropCase necklace = OnHer(Phase10::kNecklace, "necklace onto the grown fairy");
  necklace.minShare = 0.4f;
  gametest::ExpectDropsFit({necklace});
  const eng::Rect her = DrawnRect(level->getLittleFairy());
  int counts = 0, all = 0;
  for (float y = her.minY(); y <= her.maxY(); y += 4)
    for (float x = her.minX(); x <= her.maxX(); x += 4, ++all) counts += necklace.counts(Vec2(x, y)) ? 1 : 0;
  EXPECT_EQ(counts, all) << "a necklace dropped on the drawn fairy goes home";
}

TEST_F(Level10FitTest, WhatTheDesignerAndTheStudioOfferIsBigEnoughToTap) {
  PlayToDesigner();
  ASSERT_FALSE(HasFatalFailure());
  CrayonPopup* d = Designer();
  std::vector<gametest::TapCase> taps;
  // The chosen tab pulses a little smaller than it rests: each tab is measured while another one
  // is chosen.
  for (int i = 1; i < 5; ++i) AddShown(taps, d->getIcon(i), "designer tab " + std::to_string(i + 1));
  for (int c = 0; c < CrayonPopup::kCategoryCount; ++c) {
    if (c > 0) TapIcon(c);
    if (c == 1) AddShown(taps, d->getIcon(0), "designer tab 1");
    for (int k = 0; k < CrayonPopup::kSlotsPerCategory; ++k)
      AddShown(taps, d->getItem(c, k), "designer offer " + std::to_string(c + 1) + "." + std::to_string(k + 1));
  }
  AddShown(taps, d->getNextArrow(), "designer next arrow");
  AddShown(taps, d->getPrevArrow(), "designer previous arrow");
  AddShown(taps, d->getResetButton(), "designer reset");
  AddShown(taps, d->getDoneButton(), "designer done");

  TapIcon(4);
  Phase10_PaintPopUp* studio = d->getPaintPopup();
  ASSERT_NE(studio, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return studio->getScaleX() == 1 && studio->getPosition() == Vec2(0, 0); }, 2));
  for (int t = 1; t <= 5; ++t) {
    if (t > 1) AddShown(taps, studio->getTabIcon(t), "studio tab " + std::to_string(t));
    TapNode(studio->getTabIcon(t));
    Driver::advance(0.3);
    for (int k = 0; k < studio->getTabItemCount(t); ++k)
      AddShown(taps, studio->getTabItem(t, k), "studio tab " + std::to_string(t) + " item " + std::to_string(k + 1));
  }
  AddShown(taps, studio->getTabIcon(1), "studio tab 1");
  AddShown(taps, studio->getDoneButton(), "studio done");
  EXPECT_GT(taps.size(), 20u) << "the designer and the studio show their offers";
  gametest::ExpectTapsBigEnough(taps);
}

}  // namespace
}  // namespace level10
