// Level 7: the tools, the foods and the drink popup's bottles, spoon and close button are big
// enough to touch, in the drink popup a bottle pours where it looks to be over the bowl, and the
// glass, the massager, the plate food and the perfume count where they are drawn on the fairy.
#include "../level7/level7_fixture.h"
#include "drop_fit.h"
#include "Toolkit/TouchBox.h"

namespace level7 {
namespace {

using gametest::DrawnRect;
using gametest::DropCase;
using gametest::HeldBox;
using gametest::TapCase;

class Level7FitTest : public Level7Test {
 protected:
  static TapCase Box(std::string what, const eng::Node* n) { return {std::move(what), n->getWorldBoundingBox()}; }
  // The food panel's close button and the spoon take a touch by their box grown to a finger's size.
  static TapCase Grown(std::string what, const eng::Node* n) { return {std::move(what), TouchWorldBox(n)}; }
};

TEST_F(Level7FitTest, ToolsFoodsAndTheDrinkPopupAreBigEnoughToTouch) {
  DismissStory();
  WaitTool(1, Phase7::kDrinkToMake);
  std::vector<TapCase> taps;
  const char* const names[Phase7::kToolCount] = {"drink", "massager", "food", "towel", "perfume"};
  for (int n = 1; n <= Phase7::kToolCount; ++n) taps.push_back(Box(names[n - 1], Tool(n)));
  gametest::ExpectTapsBigEnough(taps);

  OpenDrinkPopup();
  DrinkPopup* popup = Popup();
  taps.clear();
  for (int i = 0; i < DrinkPopup::kBottleCount; ++i) taps.push_back(Box("bottle " + std::to_string(i + 1), popup->getBottle(i)));
  taps.push_back(Box("drink popup's close", popup->getCloseItem()));
  gametest::ExpectTapsBigEnough(taps);
  ASSERT_TRUE(drinkhand::MakeDrink(popup));
  ASSERT_TRUE(WaitUntil([&] { return Popup() == nullptr; }, 10));

  GiveDrink();
  WaitTool(2);
  DragTool(2, kMassagerFinger);
  OpenFoodPanel();
  taps.clear();
  for (int n = 1; n <= Phase7::kFoodCount; ++n) taps.push_back(Box("food " + std::to_string(n), level->getFood(n)));
  taps.push_back(Grown("food panel's close", level->getFoodClose()));
  ChooseFood(1);
  taps.push_back(Box("food on the plate", level->getPlateFood(1)));
  gametest::ExpectTapsBigEnough(taps);
}

TEST_F(Level7FitTest, ABottlePoursWhereItLooksOverTheBowlAndTheSpoonIsBigEnough) {
  DismissStory();
  OpenDrinkPopup();
  DrinkPopup* popup = Popup();
  const eng::Rect pour = DrinkPopup::pouringArea();
  std::vector<DropCase> drops;
  for (int n : drinkhand::Shown(popup)) {
    // The bottle stands on the finger while it is held and pours once the finger is there: over
    // the drink in the bowl, its foot no higher above it than a bottle is tall.
    const eng::Rect drink = DrawnRect(popup->getStirredDrink());
    const float tall = HeldBox(popup->getBottle(n - 1)).size.height;
    DropCase d;
    d.what = "bottle " + std::to_string(n) + " over the bowl";
    d.counts = [popup, pour](Vec2 p) { return pour.containsPoint(popup->convertToNodeSpace(p)); };
    d.drawn = {eng::Rect(drink.origin.x, drink.origin.y, drink.size.width, drink.size.height + tall)};
    drops.push_back(d);
  }
  gametest::ExpectDropsFit(drops);

  for (int n : drinkhand::Shown(popup)) {
    ASSERT_TRUE(WaitUntil([&] { return popup->isTouchEnabled(); }, 8));
    gametest::Drag(drinkhand::BottleGrip(popup, n), drinkhand::PourPoint(popup), 10);
  }
  ASSERT_TRUE(WaitUntil([&] { return popup->isTouchEnabled() && Idle(popup->getSpoon()) && popup->getSpoon()->getPositionX() > 0; }, 8));
  gametest::ExpectTapsBigEnough({Grown("spoon", popup->getSpoon())});
}

// A carried tool (or plate food) drops where it looks as if it is at the fairy: its picture, as it
// hangs from the finger, over her head or her body.
TEST_F(Level7FitTest, TheCarriedThingsCountWhereTheyAreDrawnOnTheFairy) {
  DismissStory();
  spine::SkeletonAnimation* fairy = level->getFairyBack();
  auto layer = [this](Vec2 world) { return level->convertToNodeSpace(world); };
  // Picks tool n up, notes where its picture hangs from the finger, and makes the row; the tool
  // is let go far from everything afterwards.
  auto held = [&](int n, std::string what, std::vector<eng::Rect> drawn) {
    const Vec2 grip = ToolGrip(n), aside = World(kMissFinger);
    Driver::down(grip.x, grip.y);
    Driver::step();
    Driver::move(aside.x, aside.y);
    Driver::step();
    eng::Sprite* img = level->getDragImage(n);
    const Vec2 delta = img->getPosition() - layer(aside);
    DropCase c;
    c.what = std::move(what);
    c.held = HeldBox(img);
    c.held.origin = c.held.origin + delta;
    c.counts = [this, img, delta, n, layer](Vec2 p) {
      img->setPosition(layer(p) + delta);
      return level->tools().hits(n - 1, layer(p));
    };
    c.drawn = std::move(drawn);
    gametest::ExpectDropsFit({c});
    img->setPosition(layer(aside) + delta);
    Driver::up(aside.x, aside.y);
    Driver::step();
    WaitTool(n);
  };
  const eng::Rect head = gametest::SlotDrawn(fairy, "Head"), body = gametest::SlotDrawn(fairy, "Body");
  ASSERT_GT(head.size.width, 0);

  MakeDrink();
  WaitTool(1);
  held(1, "glass to her mouth", {head});
  GiveDrink();
  WaitTool(2);
  held(2, "massager on her neck", {head, body});
  DragTool(2, kMassagerFinger);
  WaitTool(3);

  OpenFoodPanel();
  ChooseFood(2);
  eng::Sprite* food = level->getPlateFood(2);
  DropCase eat;
  eat.what = "food to her mouth";
  eat.held = HeldBox(food);
  eat.counts = [this, layer](Vec2 p) { return level->foodReachesMouth(layer(p)); };
  eat.drawn = {head};
  gametest::ExpectDropsFit({eat});
  FeedFood(2);
  CloseFoodPanel();
  WaitTool(4);
  Rub({0, 1, 2, 3, 4});
  WaitTool(5);
  held(5, "perfume at her", {head, body});
}

}  // namespace
}  // namespace level7
