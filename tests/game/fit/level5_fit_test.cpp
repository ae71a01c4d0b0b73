// Level 5: the tools, the dresses and the wings designer's buttons are big enough to touch, and
// the wings tool lands where it looks to be over her wings.
#include "../level5/level5_fixture.h"
#include "drop_fit.h"
#include "Toolkit/TouchBox.h"

namespace level5 {
namespace {

using gametest::DrawnRect;
using gametest::DropCase;
using gametest::HeldBox;
using gametest::TapCase;
using gametest::ToolTapCase;

class Level5FitTest : public Level5Test {
 protected:
  // The designer's buttons and the dress panel take a touch by their box grown to a finger's size.
  static TapCase Box(std::string what, const eng::Node* n) { return {std::move(what), TouchWorldBox(n)}; }
};

TEST_F(Level5FitTest, ToolsDressesAndTheWingsDesignerAreBigEnoughToTouch) {
  DismissStory();
  WaitToolReady(Phase5::kTowel);
  std::vector<TapCase> taps;
  const char* const names[Phase5::kToolCount] = {"towel", "dryer", "comb", "wings tool", "dress tool"};
  for (int i = 0; i < Phase5::kToolCount; ++i) taps.push_back(ToolTapCase(level, i, names[i]));
  gametest::ExpectTapsBigEnough(taps);

  Towel();
  Dryer();
  Comb();
  WingsTool();
  Phase5_Popup* popup = level->getWingsPopup();
  ASSERT_NE(popup, nullptr);
  const float full = (POSX + POSY) / 2;
  ASSERT_TRUE(WaitUntil([&] { return popup->getScaleX() >= full - 1e-4f; }, 5));
  taps.clear();
  for (int c = 1; c <= Phase5_Popup::kCategories; ++c)
    if (popup->getCategoryThumb(c)->getScaleX() > 0) taps.push_back(Box("wing part " + std::to_string(c), popup->getCategoryThumb(c)));
  for (int n = Phase5_Popup::kFirstItem; n <= Phase5_Popup::kFirstItem + 2; ++n)
    taps.push_back(Box("design " + std::to_string(n), popup->getItemThumb(1, n)));
  taps.push_back(Box("designs: next", popup->getItemNext()));
  taps.push_back(Box("designs: back", popup->getItemPrev()));
  taps.push_back(Box("designer's Done", popup->getDoneButton()));
  gametest::ExpectTapsBigEnough(taps);
  TapInPopup(popup->getDoneButton());
  ASSERT_EQ(level->getWingsPopup(), nullptr);

  OpenDresses();
  taps.clear();
  for (int n = Phase5::kFirstDress; n <= Phase5::kFirstDress + 2; ++n)
    taps.push_back(Box("dress " + std::to_string(n), level->getDressThumb(n)));
  taps.push_back(Box("dresses: next", level->getDressNext()));
  taps.push_back(Box("dresses: back", level->getDressPrev()));
  taps.push_back(Box("dress panel's close", level->getDressClose()));
  gametest::ExpectTapsBigEnough(taps);
}

TEST_F(Level5FitTest, TheWingsToolLandsOverHerWings) {
  DismissStory();
  Towel();
  Dryer();
  Comb();
  WaitToolReady(Phase5::kWings);
  Press(Phase5::kWings);   // held as the finger holds it, where it was taken
  ASSERT_EQ(level->tools().heldIndex(), Phase5::kWings);
  const ToolPanel& tools = level->tools();
  eng::Sprite* tool = Tool(Phase5::kWings);
  const Vec2 offset = tools.testPoint(Phase5::kWings, Vec2());
  DropCase d;
  d.what = "wings tool onto her wings";
  d.counts = [&](Vec2 p) { return tools.hits(Phase5::kWings, level->convertToNodeSpace(p) - offset); };
  d.drawn = {DrawnRect(level->getWings()), DrawnRect(level->getWingsArrow())};
  d.held = HeldBox(tool);
  gametest::ExpectDropsFit({d});
  Release();
}

}  // namespace
}  // namespace level5
