// The jigsaws: tray pieces and the close button are big enough to take, and a piece lands where
// it looks as if it is on its spot (its held picture over the piece as it sits there).
#include "../jigsaw/jigsaw_fixture.h"
#include "drop_fit.h"

namespace jigsaw {
namespace {

using gametest::DrawnRect;
using gametest::DrawnRectAt;
using gametest::HeldBox;

class JigsawFitTest : public JigsawTest, public ::testing::WithParamInterface<MemberInfo> {};

TEST_P(JigsawFitTest, PiecesAreBigEnoughAndLandOnTheirSpot) {
  Open(GetParam());
  Driver::advance(1.5);
  std::vector<gametest::TapCase> taps;
  for (int i = 0; i < popup->getPieceCount(); ++i) {
    SCOPED_TRACE(i);
    const std::string what = std::string(GetParam().name) + " piece " + std::to_string(i + 1);
    // The vase's six tray pieces stand 73 to 95 points apart: as wide as they can be without
    // touching, and tall enough.
    const float side = GetParam().member == Member::Vase ? 72.0f : 90.0f;
    taps.push_back({what + " in the tray", popup->getTrayItem(i)->getWorldBoundingBox(), side});

    // Taken up, the board piece rides the finger; it is probed by moving it about.
    const Vec2 from = TrayWorld(i);
    Driver::down(from.x, from.y);
    Driver::step();
    eng::Sprite* board = popup->getBoardPiece(i);
    ASSERT_EQ(popup->getPieceIndex(), i);
    const Vec2 was = board->getPosition();
    gametest::DropCase d;
    d.what = what + " onto its spot";
    d.counts = [this, board, i](Vec2 p) {
      board->setPosition(board->getParent()->convertToNodeSpace(p));
      return popup->touchesTarget(i);
    };
    d.held = HeldBox(board);
    // The piece lands the moment it touches the square at its spot (up and right of it), so
    // any overlap with the spot counts as looking there.
    d.minOverlap = 1;
    // The cake's candle is hardly bigger than the 40-point square it lands on, which hangs up and
    // to the right of its spot: a third of the places it lands from show it beside the cake top.
    if (GetParam().member == Member::Cake && i == 3) d.minShare = 0.25f;
    // Where it sits once placed: full size on its target.
    const float sx = board->getScaleX(), sy = board->getScaleY();
    board->setScale(sx / 0.8f, sy / 0.8f);
    d.drawn = {DrawnRectAt(board, World(popup->getTarget(i)))};
    board->setScale(sx, sy);
    gametest::ExpectDropsFit({d});
    board->setPosition(was);
    Lift(from + Vec2(0, -400));
    Driver::advance(0.5);
  }
  gametest::ExpectTapsBigEnough(taps);
}

INSTANTIATE_TEST_SUITE_P(Members, JigsawFitTest, ::testing::ValuesIn(Members()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jigsaw
