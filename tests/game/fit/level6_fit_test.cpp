// Level 6: the six tools are big enough to take, and each tool's drop area lies on what it is
// dropped on: the window, the kicked-off blanket, the fairy, the thought bubble.
#include "../level6/level6_fixture.h"
#include "drop_fit.h"
#include "spine/skeleton_animation.h"

namespace level6 {
namespace {

using gametest::DrawnRect;
using gametest::ToolDropCase;
using gametest::ToolTapCase;

class Level6FitTest : public Level6Test {};

TEST_F(Level6FitTest, ToolsAreBigEnoughAndDropWhereTheirTargetIsDrawn) {
  DismissStory();
  ASSERT_TRUE(WaitUntil([&] { return ToolReady(0); }, 30));
  std::vector<gametest::TapCase> taps;
  const char* const names[Phase6::kToolCount] = {"window", "blanket", "magic bag", "magic stick", "first gift", "second gift"};
  for (int i = 0; i < Phase6::kToolCount; ++i) taps.push_back(ToolTapCase(level, i, names[i]));
  gametest::ExpectTapsBigEnough(taps);

  const eng::Rect fairy = DrawnRect(level->getFairy());
  gametest::ExpectDropsFit({
      ToolDropCase(level, 0, "window tool onto the window", {DrawnRect(level->getWindow())}),
      // The blanket the child kicked off lies at the foot of the bed; it is pulled up from there.
      ToolDropCase(level, 1, "blanket onto the kicked-off blanket", {DrawnRect(level->getBlanket(0)), DrawnRect(level->getChild())}),
      ToolDropCase(level, 2, "magic bag to the fairy", {fairy}),
      ToolDropCase(level, 4, "first gift to the fairy", {fairy}),
      ToolDropCase(level, 5, "second gift to the fairy", {fairy}),
  });

  // The stick is dropped on the thought bubble, which shows once the blessings are given.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    UseTool(i);
  }
  WaitToolReady(3);
  gametest::ExpectDropsFit({ToolDropCase(level, 3, "magic stick onto the thought bubble", {DrawnRect(level->getThoughtBubble())})});
}

}  // namespace
}  // namespace level6
