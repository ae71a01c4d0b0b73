// The drag helpers on a squeezed layer with a scaled child layer, as the levels use them.
#include "level1_fixture.h"

#include "Levels/DragHelper.h"
#include "engine/layer.h"

namespace level1 {
namespace {

// Builds a 100 x 60 item in a half-scale, shifted popup on a level squeezed to 0.85 in height, so
// the item's, the level's and the world's coordinates all differ and a skipped conversion shows
// up.
class DragHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpEngine(1);
    scene = eng::Scene::create();
    level = eng::Layer::create();
    level->setAnchorPoint(Vec2(0.5f, 0.5f));
    level->setScaleY(0.85f);
    scene->addChild(level);
    popup = eng::Layer::create();
    popup->setPosition(40, -20);
    popup->setScale(0.5f);
    level->addChild(popup);
    item = eng::Sprite::create();
    item->setContentSize(eng::Size(100, 60));
    item->setPosition(300, 400);
    popup->addChild(item, 1);
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }
  void TearDown() override { Driver::tearDown(); }

  eng::Scene* scene = nullptr;
  eng::Layer* level = nullptr;
  eng::Layer* popup = nullptr;
  eng::Sprite* item = nullptr;
};

TEST_F(DragHelperTest, FollowPutsTheItemUnderTheFingerWhateverItsParent) {
  const Vec2 finger(250, 600);   // in the level's space
  DragFollow(item, level, finger, Vec2(0, 74));
  // The item's position is in the popup's space, so it goes through world space back to the
  // level's, where the finger was given: 600 + 74 = 674.
  const Vec2 at = level->convertToNodeSpace(popup->convertToWorldSpace(item->getPosition()));
  EXPECT_NEAR(at.x, 250, 1e-3);
  EXPECT_NEAR(at.y, 674, 1e-3);
}

TEST_F(DragHelperTest, HitTestUsesTheUnscaledContentAroundThePosition) {
  const Vec2 c = level->convertToNodeSpace(popup->convertToWorldSpace(item->getPosition()));
  struct Case {
    Vec2 offset;
    bool hit;
  };
  // The popup's 0.5 scale does not shrink the 100 x 60 rectangle; edges count.
  const Case cases[] = {{{0, 0}, true}, {{49, 29}, true}, {{50, 30}, true}, {{51, 0}, false}, {{0, -31}, false}};
  // Offsets are in level units from the item's centre: half of 100 x 60 is 50 and 30, so (50, 30)
  // still hits and (51, 0) misses.
  for (const Case& k : cases)
    EXPECT_EQ(DragHitsNode(level, c + k.offset, item), k.hit) << k.offset.x << ", " << k.offset.y;
  // A null item is a miss, even at a point that hit before.
  EXPECT_FALSE(DragHitsNode(level, c, nullptr));
}

TEST_F(DragHelperTest, HoldMarksTheItemAndReturnHomeRestoresIt) {
  DragHold hold;
  hold.pick(item, 3, 10);
  EXPECT_TRUE(hold.isHolding());
  EXPECT_EQ(hold.id(), 3);
  EXPECT_EQ(item->getOpacity(), 254);
  EXPECT_EQ(item->getZOrder(), 10);
  // Moved off its place, so the position check below can only pass if the item was brought back.
  item->setPosition(10, 10);
  hold.returnHome(1);
  EXPECT_FALSE(hold.isHolding());
  // The hold ends at once, but position, opacity and z order are checked after 1.1 seconds.
  Driver::advance(1.1);
  EXPECT_EQ(item->getPosition(), Vec2(300, 400));
  EXPECT_EQ(item->getOpacity(), 255);
  EXPECT_EQ(item->getZOrder(), 1);
}

}  // namespace
}  // namespace level1
