// Level 11: the leaves are big enough to tap, a tap anywhere on the waiting leaf as drawn jumps
// (the jump is decided by the leaf's lane), and the far bank and the boards' buttons are big
// enough to touch.
#include "../level11/level11_fixture.h"
#include "drop_fit.h"

namespace level11 {
namespace {

using gametest::DrawnRect;
using gametest::WorldPos;

class Level11FitTest : public Level11Test {
 protected:
  // The leaf waiting in the next row.
  eng::Sprite* NextLeaf() const {
    for (int i = 0; i < Phase11::kLeafCount; ++i) {
      eng::Sprite* leaf = level->getLeaf(i);
      if (leaf && std::abs(leaf->getPositionY() - Phase11::kNextRowY * POSY) < 1) return leaf;
    }
    return nullptr;
  }
  // The share of the drawn leaf (sampled across its width) where a tap lands in its own lane.
  float ShareOfLeafInItsLane(const eng::Sprite* leaf) const {
    const eng::Rect r = DrawnRect(leaf);
    const int lane = LeafLaneAt(level->convertToNodeSpace(WorldPos(leaf)).x / POSX);
    int in = 0, all = 0;
    for (float x = r.minX(); x <= r.maxX(); x += 2, ++all)
      if (LeafLaneAt(level->convertToNodeSpace(Vec2(x, r.midY())).x / POSX) == lane) ++in;
    return all ? float(in) / float(all) : 0;
  }
};

TEST_F(Level11FitTest, LeavesBankAndButtonsAreBigEnoughAndTheDrawnLeafJumps) {
  std::vector<gametest::TapCase> taps;
  DismissIntro();   // the intro has no buttons: any tap sends it away
  for (int jump = 0; jump < 3; ++jump) {
    SCOPED_TRACE(jump);
    eng::Sprite* leaf = NextLeaf();
    ASSERT_NE(leaf, nullptr);
    taps.push_back({"leaf " + std::to_string(jump + 1), DrawnRect(leaf)});
    EXPECT_GE(ShareOfLeafInItsLane(leaf), 0.9f) << "a tap on the drawn leaf falls into another lane";
    GoodJump();
    ASSERT_FALSE(HasFatalFailure());
  }
  JumpTo(Phase11::kBankJumps);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitUntil([&] { return Idle(level->getFarBank()) && level->getFarBank()->isVisible(); }, 5));
  taps.push_back({"far bank", level->getFarBank()->getWorldBoundingBox()});

  ASSERT_TRUE(WaitUntil([&] { return level->getFailurePopup() != nullptr; }, 40));
  LeafJumpPopup* popup = level->getFailurePopup();
  Driver::advance(1.1);
  taps.push_back({"replay button", popup->getButton(LeafJumpButton::Replay)->getWorldBoundingBox()});
  taps.push_back({"failure's close button", popup->getButton(LeafJumpButton::Close)->getWorldBoundingBox()});
  Driver::back();
  Driver::advance(1.1);
  taps.push_back({"yes button", popup->getButton(LeafJumpButton::Yes)->getWorldBoundingBox()});
  taps.push_back({"no button", popup->getButton(LeafJumpButton::No)->getWorldBoundingBox()});
  gametest::ExpectTapsBigEnough(taps);
}

}  // namespace
}  // namespace level11
