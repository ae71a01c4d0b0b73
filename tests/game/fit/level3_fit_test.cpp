// Level 3 and its number-joining book: the tools, flavours and dots are big enough to touch, and
// every tool counts where it looks as if it is on what it works on: the scissors on the strap,
// the plucker's tip on a wood piece, the piece over the dish, the comb's teeth on a tuft, the bowl
// on its ring, the jug over the bowl, and the finger on the next dot of the book.
#include "../level3/level3_fixture.h"
#include "Toolkit/HintAnimation.h"
#include "drop_fit.h"

namespace level3 {
namespace {

using gametest::DrawnRect;
using gametest::DropCase;
using gametest::HeldBox;
using gametest::TapCase;

class Level3FitTest : public Level3Test {
 protected:
  Vec2 Layer(Vec2 world) const { return level->convertToNodeSpace(world); }
  TapCase BoxTap(std::string what, const eng::Node* n) const { return {std::move(what), n->getWorldBoundingBox()}; }
  // A drop the level tests at the finger against a rectangle of its own.
  static DropCase AreaCase(std::string what, const eng::Rect& layerArea, std::vector<eng::Rect> drawn) {
    DropCase c;
    c.what = std::move(what);
    c.counts = [layerArea](Vec2 p) { return layerArea.containsPoint(p); };
    c.drawn = std::move(drawn);
    return c;
  }
};

TEST_F(Level3FitTest, ToolsAreBigEnoughAndTheScissorsAndCombWorkOnWhatIsDrawn) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kScissors));
  ASSERT_TRUE(WaitUntil([&] { return Idle(level->getIcon(Phase3::kBook)); }, 5));
  const char* const names[Phase3::kToolCount] = {"scissors", "plucker", "comb", "bowl", "milk jug", "book"};
  std::vector<TapCase> taps;
  for (int t = 0; t < Phase3::kToolCount; ++t) taps.push_back(BoxTap(names[t], level->getIcon(t)));
  gametest::ExpectTapsBigEnough(taps);

  // The scissors' points (where the finger is) cut in the strap's place and on the strap.
  DropCase strap;
  strap.what = "scissors on the strap";
  strap.counts = [this](Vec2 p) { return level->onStrap(Layer(p)); };
  strap.drawn = {DrawnRect(level->getStrap())};
  std::vector<DropCase> drops = {strap};
  // The comb's teeth (a small square at the finger) thin a tuft where its box is met.
  for (int k = 0; k < Phase3::kTuftCount; ++k) {
    DropCase c;
    c.what = "comb on tuft " + std::to_string(k);
    c.counts = [this, k](Vec2 p) {
      const Vec2 l = Layer(p);
      return level->getTuftBox(k).intersectsRect(eng::Rect(l.x, l.y, 5, 5));
    };
    c.drawn = {DrawnRect(level->getTuft(k))};
    drops.push_back(c);
  }
  gametest::ExpectDropsFit(drops);
}

TEST_F(Level3FitTest, ThePluckersTipTakesAPieceWhereItIsDrawnAndDropsItOverTheDish) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(CutStrap());
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kPlucker));
  // Take the plucker up to read where its tip holds a piece, then stand still.
  const Vec2 finger = Icon(Phase3::kPlucker);
  Down(finger);
  Move(finger + Vec2(1, 1));
  ASSERT_TRUE(level->isDragging());
  const Vec2 tip = TipOffset();
  eng::Sprite* held = level->getHeldPiece();
  const eng::Size piece = held->getContentSize();
  std::vector<DropCase> drops;
  for (int i = 0; i < Phase3::kPieceCount; ++i) {
    SkeletonSprite* p = level->getPiece(i);
    DropCase c;
    c.what = "plucker's tip on piece " + std::to_string(i);
    // The held piece's box at the tip contains the piece's place on the dog.
    c.counts = [this, p, tip, piece](Vec2 w) {
      const Vec2 at = Layer(w) + tip;
      const eng::Rect box(at.x - piece.width / 2, at.y - piece.height / 2, piece.width, piece.height);
      return box.containsPoint(level->convertToNodeSpace(WorldPos(p)));
    };
    // The piece the tip holds is drawn where the tip is; it must look taken from the piece.
    c.drawn = {DrawnRect(p)};
    c.held = gametest::HeldBox(held);
    c.held.origin = c.held.origin + tip;
    drops.push_back(c);
  }
  // Over the dish (once it has slid in) the held piece is put in it.
  eng::Sprite* dish = level->getDish();
  const Vec2 dishIn = dish->getPosition();
  dish->setPosition(level->convertToNodeSpace(World(Vec2(679.50f, 274.48f))));
  {
    DropCase c;
    c.what = "held piece over the dish";
    const eng::Rect dishBox = dish->getBoundingBox();
    c.counts = [this, tip, piece, dishBox](Vec2 w) {
      const Vec2 at = Layer(w) + tip;
      return dishBox.intersectsRect(eng::Rect(at.x - piece.width / 2, at.y - piece.height / 2, piece.width, piece.height));
    };
    c.drawn = {DrawnRect(dish)};
    c.held = gametest::HeldBox(held);
    c.held.origin = c.held.origin + tip;
    drops.push_back(c);
  }
  gametest::ExpectDropsFit(drops);
  dish->setPosition(dishIn);
  Up(finger + Vec2(1, 1));
}

TEST_F(Level3FitTest, TheBowlGoesOnItsRingAndTheJugPoursOverTheBowl) {
  ASSERT_NO_FATAL_FAILURE(PlayToMilk());
  ASSERT_NO_FATAL_FAILURE(PlaceBowl());
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kJug));
  ASSERT_TRUE(WaitUntil([&] { return Idle(level->getHeldTool(Phase3::kBowl)); }, 2));
  // The finger lets the bowl go where it then stands, in front of the dog.
  gametest::ExpectDropsFit({AreaCase("bowl in front of the dog", gametest::WorldRect(level, Phase3::BowlArea()),
                                     {DrawnRect(level->getHeldTool(Phase3::kBowl))})});
  gametest::ExpectTapsBigEnough({BoxTap("milk jug", level->getIcon(Phase3::kJug))});
  // The jug hangs from the finger by its foot; it pours once its box meets the bowl's.
  eng::Sprite* jug = level->getIcon(Phase3::kJug);
  eng::Sprite* bowl = level->getHeldTool(Phase3::kBowl);
  const Vec2 anchor = jug->getAnchorPoint();
  jug->setAnchorPoint(Vec2(0.5f, 0));
  const eng::Rect held = HeldBox(jug);
  const eng::Size size(jug->getBoundingBox().size);
  jug->setAnchorPoint(anchor);
  DropCase c;
  c.what = "jug over the bowl";
  const eng::Rect bowlBox = bowl->getWorldBoundingBox();
  c.counts = [size, bowlBox](Vec2 p) { return bowlBox.intersectsRect(eng::Rect(p.x - size.width / 2, p.y, size.width, size.height)); };
  c.drawn = {DrawnRect(bowl)};
  c.held = held;
  gametest::ExpectDropsFit({c});
}

TEST_F(Level3FitTest, FlavoursPageArrowsAndDoneAreBigEnoughToTouch) {
  ASSERT_NO_FATAL_FAILURE(PlayToMilk());
  ASSERT_NO_FATAL_FAILURE(PlaceBowl());
  ASSERT_NO_FATAL_FAILURE(PourMilk());
  ASSERT_NO_FATAL_FAILURE(WaitFruitPanel());
  std::vector<TapCase> taps;
  for (int k = 1; k <= 4; ++k) taps.push_back(BoxTap("flavour " + std::to_string(k), level->getFlavour(k)));
  taps.push_back(BoxTap("done", level->getDoneButton()));
  auto arrowBox = [this](const eng::Sprite* arrow) { return gametest::WorldRect(level->getFruitPanel(), level->getArrowTouchBox(arrow)); };
  taps.push_back({"page arrow down", arrowBox(level->getArrowDown())});
  taps.push_back({"page arrow up", arrowBox(level->getArrowUp())});
  gametest::ExpectTapsBigEnough(taps);

  // The arrows are small pictures: a touch beside one, inside its box, turns the page, and the
  // box takes nothing from the flavours and the done button around it.
  std::vector<eng::Rect> others = {level->getDoneButton()->getWorldBoundingBox()};
  for (int k = 1; k <= 4; ++k) others.push_back(level->getFlavour(k)->getWorldBoundingBox());
  for (eng::Sprite* arrow : {level->getArrowDown(), level->getArrowUp()}) {
    const bool down = arrow == level->getArrowDown();
    SCOPED_TRACE(down ? "down" : "up");
    const eng::Rect picture = arrow->getWorldBoundingBox(), box = arrowBox(arrow);
    for (const eng::Rect& o : others) EXPECT_FALSE(box.intersectsRect(o)) << "the arrow's box covers a flavour or done";
    ASSERT_TRUE(WaitUntil([&] { return Idle(arrow) && arrow->getOpacity() == Phase3::kActive; }, 2));
    const Vec2 beside(picture.midX(), down ? (box.minY() + picture.minY()) / 2 : (box.maxY() + picture.maxY()) / 2);
    ASSERT_FALSE(picture.containsPoint(beside));
    gametest::Tap(beside);
    eng::Sprite* shown = level->getFlavour(down ? 5 : 1);
    ASSERT_TRUE(WaitUntil([&] { return Idle(shown) && shown->getScaleX() > 0; }, 2)) << "the page did not turn";
  }
}

TEST_F(Level3FitTest, TheBooksDotsAreBigEnoughAndJoinWhereTheyAreDrawn) {
  ASSERT_NO_FATAL_FAILURE(PlayToBook());
  ASSERT_NO_FATAL_FAILURE(OpenBook());
  BookDrawingView* b = Book();
  std::vector<TapCase> taps;
  std::vector<DropCase> drops;
  for (int i = 0; i < BookDrawingView::kDotCount; ++i) {
    eng::Sprite* dot = b->getDot(i);
    taps.push_back(BoxTap("dot " + std::to_string(i + 1), dot));
    const eng::Rect box = dot->getWorldBoundingBox();
    DropCase c;
    c.what = "the line onto dot " + std::to_string(i + 1);
    c.counts = [box](Vec2 p) { return box.containsPoint(p); };
    c.drawn = {DrawnRect(dot)};
    drops.push_back(c);
  }
  gametest::ExpectTapsBigEnough(taps);
  gametest::ExpectDropsFit(drops);
}

}  // namespace
}  // namespace level3
