// Level 9: every toy is big enough to take, and each right toy lands when its drawn picture, held
// as the child holds it, overlaps its silhouette as drawn on the shelf.
#include "../level9/level9_fixture.h"
#include "drop_fit.h"

namespace level9 {
namespace {

using gametest::DrawnRect;

class Level9FitTest : public Level9Test {};

TEST_F(Level9FitTest, ToysAreBigEnoughAndLandWhereTheirSilhouetteIsDrawn) {
  OpenShelf();
  std::vector<gametest::TapCase> taps;
  for (int n = 1; n <= Phase9::kToys; ++n)
    taps.push_back({"toy " + std::to_string(n), gametest::WorldRect(level, level->getToyTouchBox(n))});
  gametest::ExpectTapsBigEnough(taps);

  std::vector<gametest::DropCase> drops;
  for (int n = 1; n <= Phase9::kRightToys; ++n) {
    // Held, the toy grows to 1.2 times its resting size about its middle and is tested by its box.
    const eng::Rect rest = Toy(n)->getBoundingBox();
    const eng::Size held(rest.size.width * 1.2f, rest.size.height * 1.2f);
    const eng::Rect target = level->silhouetteBox(n);
    Phase9* l = level;
    gametest::DropCase c;
    c.what = "toy " + std::to_string(n) + " onto its silhouette";
    c.counts = [l, held, target](Vec2 world) {
      const Vec2 p = l->convertToNodeSpace(world);
      return eng::Rect(p.x - held.width / 2, p.y - held.height / 2, held.width, held.height).intersectsRect(target);
    };
    const eng::Rect drawn = gametest::HeldBox(Toy(n));
    c.held = eng::Rect(drawn.origin.x * 1.2f, drawn.origin.y * 1.2f, drawn.size.width * 1.2f, drawn.size.height * 1.2f);
    c.drawn = {DrawnRect(level->getSilhouette(n))};
    drops.push_back(std::move(c));
  }
  gametest::ExpectDropsFit(drops);
}

}  // namespace
}  // namespace level9
