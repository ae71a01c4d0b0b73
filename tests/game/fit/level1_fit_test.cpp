// Level 1: the shelf silhouettes and machine parts are big enough to touch, and every drop of the
// fruit, spoon and brush popups counts where the held thing looks as if it is in its place.
#include "../level1/level1_fixture.h"
#include "drop_fit.h"

namespace level1 {
namespace {

using gametest::ContentHitBox;
using gametest::DrawnRect;
using gametest::DropCase;
using gametest::HeldBox;
using gametest::TapCase;

class Level1FitTest : public Level1Test {
 protected:
  Vec2 Layer(Vec2 world) const { return level->convertToNodeSpace(world); }
  TapCase ContentTap(const char* what, const eng::Node* n) const { return {what, ContentHitBox(level, n)}; }
};

TEST_F(Level1FitTest, ShelfSilhouettesAndMachinePartsAreBigEnoughToTouch) {
  DismissStory();
  gametest::ExpectTapsBigEnough({
      ContentTap("tube silhouette", level->getShadow(1)),
      ContentTap("freshener silhouette", level->getShadow(2)),
      ContentTap("brush silhouette", level->getShadow(3)),
      ContentTap("bubble gum silhouette", level->getShadow(4)),
      ContentTap("tongue cleaner silhouette", level->getShadow(5)),
      ContentTap("tongue cleaner on the belt", level->getObject(5)),
      ContentTap("bubble gum on the belt", level->getObject(4)),
  });

  TapNode(level->getShadow(1));
  ASSERT_EQ(level->getActiveView(), 1);
  gametest::ExpectTapsBigEnough({
      ContentTap("funnel", level->getFunnel()),
      ContentTap("machine button", level->getMachineButton()),
  });
  // The finished tube lies on its side on the belt, taken by its turned box.
  eng::Sprite* tube = level->getBeltTube();
  tube->setRotation(90);
  gametest::ExpectTapsBigEnough({{"tube on the belt", tube->getWorldBoundingBox()}});
}

TEST_F(Level1FitTest, FruitsAndSpoonCountWhereTheyLookInTheGlass) {
  DismissStory();
  TapNode(level->getShadow(2));
  ASSERT_EQ(level->getActiveView(), 2);
  Driver::advance(1.0);

  std::vector<TapCase> taps;
  std::vector<DropCase> drops;
  const eng::Rect glass = DrawnRect(level->getGlassBack());
  for (int i = 0; i < 6; ++i) {
    eng::Sprite* fruit = level->getFruit(i);
    const std::string what = "fruit " + std::to_string(i + 1);
    taps.push_back(ContentTap(what.c_str(), fruit));
    DropCase d;
    d.what = what + " into the glass";
    d.counts = [this, fruit](Vec2 p) { return level->fruitReachesGlass(Layer(p), fruit->getContentSize()); };
    d.drawn = {glass};
    d.held = HeldBox(fruit);
    drops.push_back(d);
  }
  // A fruit counts when it is really in the glass, not only above it.
  for (const DropCase& d : drops) EXPECT_TRUE(d.counts(Vec2(glass.midX(), glass.midY()))) << d.what;

  // The spoon, where it rests once the three fruits are in: by its handle and by its bowl.
  for (int k = 0; k < 3; ++k) {
    DropFruitOnGlass(FruitForSlot(k));
    ASSERT_TRUE(WaitUntil([&] { return level->isTouchEnabled(); }, 5));
  }
  eng::Sprite* spoon = level->getSpoon();
  ASSERT_TRUE(WaitUntil([&] { return Idle(spoon) && WorldPos(spoon).x > 0; }, 10));
  const eng::Rect drawnSpoon = DrawnRect(spoon);
  taps.push_back({"spoon", spoon->getWorldBoundingBox()});
  EXPECT_TRUE(level->spoonTouched(Layer(Vec2(drawnSpoon.midX(), drawnSpoon.minY() + 30)))) << "the spoon's bowl";
  EXPECT_TRUE(level->spoonTouched(Layer(Vec2(drawnSpoon.midX(), drawnSpoon.maxY() - 30)))) << "the spoon's handle";
  // Sampled at the spoon's drawn centre: the top is half a spoon above it.
  const float half = spoon->getContentSize().height / 2;
  DropCase stir;
  stir.what = "spoon into the glass";
  stir.counts = [this, half](Vec2 p) { return level->spoonReachesGlass(Layer(p + Vec2(0, half))); };
  stir.drawn = {glass};
  const eng::Rect sb = HeldBox(spoon);
  stir.held = eng::Rect(sb.origin.x, sb.origin.y + half, sb.size.width, sb.size.height);
  drops.push_back(stir);

  gametest::ExpectTapsBigEnough(taps);
  gametest::ExpectDropsFit(drops);
}

TEST_F(Level1FitTest, BrushPartsJoinWhereTheyLookJoined) {
  DismissStory();
  TapNode(level->getShadow(3));
  ASSERT_EQ(level->getActiveView(), 3);
  eng::Sprite* head = level->getBrushPart(1);
  eng::Sprite* bristles = level->getBrushPart(2);
  eng::Sprite* handle = level->getBrushPart(3);
  eng::Sprite* scissors = level->getBrushPart(4);
  eng::Sprite* middle = level->getBrushMiddle();
  ASSERT_TRUE(WaitUntil([&] { return Idle(head) && Idle(level->getPopup(3)); }, 10));

  // Each part in turn, measured once it has come in and joined the way a child joins it, so the
  // next part meets the brush as it is then. The held part's centre is this far from the finger.
  auto measure = [&](const char* what, int n, eng::Sprite* part, Vec2 fromFinger, const eng::Node* target) {
    gametest::ExpectTapsBigEnough({ContentTap(what, part)});
    DropCase d;
    d.what = what;
    d.counts = [this, n, fromFinger](Vec2 at) { return level->brushPartJoins(n, Layer(at - fromFinger)); };
    d.drawn = {DrawnRect(target)};
    d.held = HeldBox(part);
    gametest::ExpectDropsFit({d});
  };
  const float mh = middle->getContentSize().height;
  measure("head onto the middle", 1, head, Vec2(0, 100), middle);
  Drag(WorldPos(head), LayerToWorld(LayerPos(middle) + Vec2(0, mh / 4)));
  ASSERT_EQ(head->getZOrder(), 0) << "head joined";

  ASSERT_TRUE(WaitUntil([&] { return Idle(handle) && WorldPos(handle).y < 1024; }, 10));
  measure("handle onto the middle", 3, handle, Vec2(0, -100), middle);
  Drag(WorldPos(handle), LayerToWorld(LayerPos(middle) - Vec2(0, mh / 4)));
  ASSERT_EQ(handle->getZOrder(), 0) << "handle joined";

  ASSERT_TRUE(WaitUntil([&] { return Idle(bristles) && Idle(head) && WorldPos(bristles).x < 768; }, 10));
  measure("bristles onto the head", 2, bristles, Vec2(0, 0), head);
  Drag(WorldPos(bristles), LayerToWorld(LayerPos(head)));
  ASSERT_EQ(bristles->getZOrder(), 0) << "bristles joined";

  ASSERT_TRUE(WaitUntil([&] { return Idle(scissors) && Idle(bristles) && WorldPos(scissors).x > 0; }, 10));
  measure("scissors over the bristles", 4, scissors, Vec2(60, 60), bristles);

  // The middle is a stick a child can see and aim at.
  EXPECT_GE(DrawnRect(middle).size.width, 30.0f);
}

}  // namespace
}  // namespace level1
