// Level 4 with the window lock: the tools are big enough to touch, and the drops count where
// their targets are drawn.
#include "../level4/level4_fixture.h"
#include "drop_fit.h"

namespace level4 {
namespace {

using gametest::DrawnRect;
using gametest::ToolTapCase;

class Level4FitTest : public Level4Test {
 protected:
  // Tool i's drop as the panel decides it (its drop area and what the level counts as well), for
  // a world point where the tool's test point would be.
  gametest::DropCase Drop(int i, std::string what, std::vector<eng::Rect> drawn) const {
    const Vec2 offset = level->tools().testPoint(i, Vec2(0, 0));
    Phase4* l = level;
    gametest::DropCase c;
    c.what = std::move(what);
    c.counts = [l, i, offset](Vec2 world) { return l->tools().hits(i, l->convertToNodeSpace(world) - offset); };
    c.drawn = std::move(drawn);
    return c;
  }
};

TEST_F(Level4FitTest, ToolsAreBigEnoughAndDropWhereTheirTargetIsDrawn) {
  DismissStory();
  WaitToolReady(Phase4::kLockTool);
  const char* const names[] = {"key", "lamp", "magic bag", "wand", "gift box", "car"};
  std::vector<gametest::TapCase> taps;
  for (int i = 0; i < level->tools().count(); ++i) taps.push_back(ToolTapCase(level, i, names[i]));
  gametest::ExpectTapsBigEnough(taps);

  const eng::Rect fairy = DrawnRect(level->getFairy());
  gametest::ExpectDropsFit({
      Drop(Phase4::kLockTool, "key onto the padlock", {DrawnRect(level->getWindowLockPicture())}),
      Drop(Phase4::kLampTool, "lamp onto the lamp", {DrawnRect(level->getLamp())}),
      Drop(Phase4::kBagTool, "magic bag to the fairy", {fairy}),
      Drop(Phase4::kWandTool, "wand onto the tooth", {DrawnRect(level->getTooth()), DrawnRect(level->getPillow())}),
      Drop(Phase4::kGiftTool, "gift box to the window", {DrawnRect(level->getWindow())}),
  });
}

TEST_F(Level4FitTest, TheLockPopupsPluckersAndMachineFitWhatIsDrawn) {
  DismissStory();
  UseTool(Phase4::kLockTool);
  WaitLockIn();
  WindowLockPopup* lock = Lock();
  std::vector<gametest::TapCase> taps = {{"tool", lock->getTool()->getWorldBoundingBox()}};
  for (int i = 0; i < WindowLockPopup::kPluckers; ++i)
    taps.push_back({"plucker " + std::to_string(i + 1), gametest::WorldRect(lock, lock->getPluckerTouchBox(i))});
  gametest::ExpectTapsBigEnough(taps);
  // The keys go into the machine's slot and the tool onto the machine, tested at the finger.
  const eng::Rect machine = DrawnRect(lock->getMachine());
  auto area = [lock](eng::Rect r) {
    return [lock, r](Vec2 world) {
      const Vec2 p = lock->convertToNodeSpace(world);
      return r.containsPoint(p) || lock->getMachine()->getBoundingBox().containsPoint(p);
    };
  };
  gametest::ExpectDropsFit({
      {"key into the slot", area(lock->getSlot()), {machine}, eng::Rect()},
      {"tool onto the machine", area(lock->getToolTarget()), {machine}, eng::Rect()},
  });
}

}  // namespace
}  // namespace level4
