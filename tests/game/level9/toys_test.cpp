// Level 9's toys: let go off the shelf, decoys scolded only while the level is quiet, the drop
// decided while the finger is still down, the hint on a silhouette, toy 1's squeeze, placed toys
// staying put, and completion only with all six in any order.
#include "level9_fixture.h"

#include <algorithm>

namespace level9 {
namespace {

class Toys : public Level9Test {};

TEST_F(Toys, LetGoOffTheShelfEachGoesHomeAndOnlyDecoysAreScolded) {
  struct Case {
    int toy;
    bool quiet;          // the level says nothing at the moment the toy is let go
    unsigned scolds;
  };
  const Case cases[] = {{1, true, 0}, {4, true, 0}, {2, true, 0}, {7, true, 1}, {8, true, 1}, {9, true, 1}, {7, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toy);
    Start(uint64_t(c.toy) + (c.quiet ? 0 : 100));
    OpenShelf();
    if (!c.quiet) level->runAction(eng::DelayTime::create(10));   // something else is being said
    const double from = Driver::now();
    DragToy(c.toy, FloorFinger());
    Driver::advance(0.6);
    EXPECT_EQ(Toy(c.toy)->getPosition(), level->getToyHome(c.toy)) << "home again";
    EXPECT_EQ(level->getDraggedToy(), 0);
    EXPECT_EQ(CountAny(ScoldFiles(), from), c.scolds);
    EXPECT_EQ(CountAny(PraiseFiles(), from), 0u);
    EXPECT_EQ(Gift(), nullptr);
    if (Phase9::isRight(c.toy)) {
      EXPECT_TRUE(level->getSilhouette(c.toy)->isVisible());
    }
    EXPECT_TRUE(level->getSettingPanel()->isVisible());
  }
}

TEST_F(Toys, TheDropIsDecidedWhileTheFingerIsStillDown) {
  OpenShelf();
  const Vec2 from = WorldPos(Toy(5));
  const Vec2 to = World(ShelfFinger(5));
  Driver::down(from.x, from.y);
  Driver::step();
  for (int k = 1; k <= 10; ++k) {
    Driver::move(from.x + (to.x - from.x) * float(k) / 10, from.y + (to.y - from.y) * float(k) / 10);
    Driver::step();
  }
  EXPECT_EQ(level->getDraggedToy(), 0) << "dropped without lifting the finger";
  Driver::advance(0.6);
  EXPECT_FALSE(level->getSilhouette(5)->isVisible());
  // Moving on and lifting the finger far away leaves the toy on the shelf.
  Driver::move(700, 900);
  Driver::step();
  Driver::up(700, 900);
  Driver::advance(0.6);
  const eng::Rect b = level->silhouetteBox(5);
  EXPECT_EQ(Toy(5)->getPosition(), Vec2(b.midX(), b.midY()));
  EXPECT_EQ(CountPlays("put sound.mp3"), 2u) << "the toy's and the silhouette's";
}

TEST_F(Toys, ATapOnASilhouetteSparklesOverItsToy) {
  OpenShelf();
  for (int n : {1, 3, 6}) {
    SCOPED_TRACE(n);
    const eng::Rect b = level->silhouetteBox(n);
    gametest::Tap(World(Vec2(b.midX(), b.midY())));
    Driver::advance(0.2);
    bool sparkled = false;
    for (eng::Node* p : Driver::findAllByClass("ParticleSystem", level->getParticles())) {
      auto* ps = static_cast<eng::ParticleSystem*>(p);
      sparkled |= ps->getFileName() == "hintParticles.plist" && ps->getPosition() == Toy(n)->getPosition();
    }
    EXPECT_TRUE(sparkled);
  }
  // A filled silhouette has nothing to point at.
  Place(4);
  Driver::advance(1);
  auto hints = [&] {
    size_t n = 0;
    for (eng::Node* p : Driver::findAllByClass("ParticleSystem", level->getParticles()))
      n += static_cast<eng::ParticleSystem*>(p)->getFileName() == "hintParticles.plist";
    return n;
  };
  const size_t before = hints();
  const eng::Rect b = level->silhouetteBox(4);
  gametest::Tap(World(Vec2(b.midX(), b.midY())));
  Driver::advance(0.2);
  EXPECT_EQ(hints(), before);
}

// Toy 1 stands squeezed like its silhouette: picked up, sent home and placed it keeps that shape.
TEST_F(Toys, ToyOneKeepsItsSqueeze) {
  OpenShelf();
  DragToy(1, FloorFinger());
  Driver::advance(0.6);
  EXPECT_FLOAT_EQ(Toy(1)->getScaleY(), BTN_SCALE_Y);
  EXPECT_FLOAT_EQ(Toy(1)->getScaleX(), POSX);
  Place(1);
  Driver::advance(0.6);
  EXPECT_FLOAT_EQ(Toy(1)->getScaleY(), POSY * BTN_SCALE_Y);
}

TEST_F(Toys, AThinToyIsTakenByAFingerBesideItButAPictureFirst) {
  OpenShelf();
  // The toothbrush (4) is drawn flat and the toothpaste (5) narrow; a finger just beside either
  // still takes it. Where the toothbrush's finger box reaches over the teddy (9), the teddy's
  // picture wins.
  const eng::Rect brush = Toy(4)->getBoundingBox(), paste = Toy(5)->getBoundingBox(), teddy = Toy(9)->getBoundingBox();
  const eng::Rect brushBox = level->getToyTouchBox(4);
  ASSERT_TRUE(brushBox.intersectsRect(teddy));
  struct Touch {
    const char* what;
    Vec2 at;   // level points
    int taken;
  };
  const Touch touches[] = {
      {"above the toothbrush", Vec2(brush.midX() - 30, (brush.maxY() + brushBox.maxY()) / 2), 4},
      {"beside the toothpaste", Vec2(paste.maxX() + 4, paste.midY()), 5},
      {"on the teddy under the toothbrush's box", Vec2(std::max(teddy.minX(), brushBox.minX()) + 5, teddy.maxY() - 2), 9},
  };
  for (const Touch& t : touches) {
    SCOPED_TRACE(t.what);
    ASSERT_TRUE(WaitUntil([&] { return ToyReady(t.taken); }, 5));
    const Vec2 w = World(t.at);
    Driver::down(w.x, w.y);
    Driver::step();
    EXPECT_EQ(level->getDraggedToy(), t.taken);
    Driver::up(w.x, w.y);
    Driver::step();
    WaitQuiet();
  }
}

TEST_F(Toys, APlacedToyStaysAndDecoysCanAlwaysBeTaken) {
  OpenShelf();
  Place(6);
  Driver::advance(1);
  const Vec2 placed = Toy(6)->getPosition();
  gametest::Drag(WorldPos(Toy(6)), World(FloorFinger()), 10);
  Driver::advance(1);
  EXPECT_EQ(Toy(6)->getPosition(), placed) << "a toy on the shelf is not taken again";
  for (int n : {7, 8, 9}) {
    gametest::Drag(WorldPos(Toy(n)), World(ShelfFinger(1)), 10);
    Driver::advance(0.6);
    EXPECT_EQ(Toy(n)->getPosition(), level->getToyHome(n)) << "a decoy on the shelf goes home";
    EXPECT_TRUE(level->getSilhouette(1)->isVisible());
  }
}

// Any order of the six completes the level once, and only with the last of them.
TEST_F(Toys, CompletesOnlyWithAllSixInAnyOrder) {
  const std::vector<int> orders[] = {{2, 3, 1, 4, 5, 6}, {1, 4, 5, 6, 2, 3}, {5, 2, 6, 1, 3, 4}};
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(order.back());
    Start(7);
    OpenShelf();
    for (int n : order) {
      EXPECT_FALSE(level->isFinished());
      EXPECT_EQ(CountPlays("THANKS FOR YOUR HELP HOPE YOU HAD A GOOD TIME .mp3"), 0u);
      Place(n);
    }
    ASSERT_TRUE(WaitUntil([&] { return level->isFinished(); }, 2));
    Driver::advance(4);
    EXPECT_EQ(CountPlays("THANKS FOR YOUR HELP HOPE YOU HAD A GOOD TIME .mp3"), 1u);
    EXPECT_EQ(level->getParticles()->getFinaleCounter() > 0, true);
    // Touch is off: nothing moves any more.
    const Vec2 decoy = Toy(7)->getPosition();
    gametest::Drag(WorldPos(Toy(7)), World(FloorFinger()), 6);
    EXPECT_EQ(Toy(7)->getPosition(), decoy);
  }
}

// The praise after a placement waits for quiet, and is one of the eleven.
TEST_F(Toys, PraiseOnlyWhenQuiet) {
  OpenShelf();
  double from = Driver::now();
  Place(4);
  Driver::advance(0.5);
  EXPECT_EQ(CountAny(PraiseFiles(), from), 1u);
  WaitQuiet();
  level->runAction(eng::DelayTime::create(10));
  from = Driver::now();
  Place(5);
  Driver::advance(0.5);
  EXPECT_EQ(CountAny(PraiseFiles(), from), 0u);
}

}  // namespace
}  // namespace level9

namespace level9 {
namespace {

// A decoy picked up in the moment between the last placement and the finale is not left
// hanging in the air when touch goes off.
TEST_F(Toys, ADecoyInTheHandWhenTheShelfFillsGoesHome) {
  OpenShelf();
  for (int n : {1, 2, 3, 4, 5}) Place(n);
  Driver::advance(1);
  DragToy(6, ShelfFinger(6));
  const Vec2 decoy = WorldPos(Toy(8));
  Driver::down(decoy.x, decoy.y);
  Driver::step();
  Driver::move(decoy.x + 40, decoy.y + 40);
  Driver::step();
  EXPECT_EQ(level->getDraggedToy(), 8);
  ASSERT_TRUE(WaitUntil([&] { return level->isFinished(); }, 2));
  Driver::advance(0.6);
  EXPECT_EQ(level->getDraggedToy(), 0);
  EXPECT_EQ(Toy(8)->getPosition(), level->getToyHome(8));
  Driver::up(decoy.x + 40, decoy.y + 40);
  Driver::advance(4);
  EXPECT_EQ(CountAny(ScoldFiles()), 0u);
  EXPECT_EQ(CountPlays("THANKS FOR YOUR HELP HOPE YOU HAD A GOOD TIME .mp3"), 1u);
}

}  // namespace
}  // namespace level9
