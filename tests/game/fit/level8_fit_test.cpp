// Level 8: the six tools are big enough to take, and each drop counts where its target is drawn:
// the mop's head on the spilt water, the glue's nozzle on the broken pieces, the bag on the fairy,
// the toys on the child and the fairy who puts them by her. The vase jigsaw has its rows in
// jigsaw_fit_test.cpp; the net works on the flying objects themselves.
#include "../level8/level8_fixture.h"
#include "drop_fit.h"
#include "spine/skeleton_animation.h"

namespace level8 {
namespace {

using gametest::DrawnRect;

class Level8FitTest : public Level8Test {
 protected:
  // Tool k's drop as the level tests it: a world point is where the middle of the box it tests
  // (the probe's, or the carried picture's) would be; the box must overlap the drawing.
  gametest::DropCase Drop(int k, std::string what, std::vector<eng::Rect> drawn) const {
    const eng::Rect at0 = level->testBoxAt(k, Vec2(0, 0));
    const Vec2 middle(at0.midX(), at0.midY());
    gametest::DropCase c;
    c.what = std::move(what);
    Phase8* l = level;
    c.counts = [l, k, middle](Vec2 world) { return l->reaches(k, l->convertToNodeSpace(world) - middle); };
    c.drawn = std::move(drawn);
    c.held = eng::Rect(at0.origin.x - middle.x, at0.origin.y - middle.y, at0.size.width, at0.size.height);
    return c;
  }
  std::vector<eng::Rect> Pieces() const {
    std::vector<eng::Rect> r;
    for (int i = 0; i < Phase8::kPieces; ++i) r.push_back(DrawnRect(level->getPiece(i)));
    return r;
  }
};

TEST_F(Level8FitTest, ToolsAreBigEnoughAndDropWhereTheirTargetIsDrawn) {
  PlayTo(Phase8::kMop);
  const char* const names[Phase8::kTools] = {"mop", "glue", "magic bag", "net", "first toy", "second toy"};
  std::vector<gametest::TapCase> taps;
  for (int k = 1; k <= Phase8::kTools; ++k) {
    eng::Rect box = Tool(k)->getWorldBoundingBox();
    if (k == Phase8::kSecondToy) {   // waits at scale 0 on the first toy's slot until that is given
      const eng::Size s = Tool(k)->getContentSize();
      box.size = eng::Size(s.width * BTN_SCALE_X, s.height * POSY);
    }
    taps.push_back({names[k - 1], box});
  }
  gametest::ExpectTapsBigEnough(taps);

  gametest::ExpectDropsFit({Drop(Phase8::kMop, "mop onto the water", {DrawnRect(level->getWater())})});
  WaitQuiet();
  UseTool(Phase8::kMop);
  WaitToolReady(Phase8::kGlue);
  gametest::ExpectDropsFit({Drop(Phase8::kGlue, "glue onto the broken pieces", Pieces())});
  WaitQuiet();
  UseTool(Phase8::kGlue);
  SolveJigsaw();
  WaitToolReady(Phase8::kBag);
  const eng::Rect fairy = DrawnRect(level->getFairy()), child = DrawnRect(level->getChild());
  gametest::ExpectDropsFit({
      Drop(Phase8::kBag, "magic bag to the fairy", {fairy}),
      Drop(Phase8::kFirstToy, "first toy to the child or the fairy", {child, fairy}),
      Drop(Phase8::kSecondToy, "second toy to the child or the fairy", {child, fairy}),
  });
}

}  // namespace
}  // namespace level8
