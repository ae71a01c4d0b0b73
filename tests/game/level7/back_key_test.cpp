// The back key on level 7: ignored while the level opens, the story closed, the drink popup
// closed as not made (even over an open treatment board, and while it stirs), the board closed,
// and the way out to the level map.
#include "level7_fixture.h"

namespace level7 {
namespace {

class BackKey : public Level7Test {
 protected:
  bool Left() { return WaitUntil([&] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 4); }
};

TEST_F(BackKey, IgnoredAtFirstThenClosesTheStory) {
  Driver::advance(1.0);
  Driver::back();
  EXPECT_NE(level->getChildByTag(kTagStoryView), nullptr) << "back is not taken in the first 1.5 s";
  Driver::advance(0.6);
  Driver::back();
  EXPECT_EQ(level->getChildByTag(kTagStoryView), nullptr);
  ASSERT_NE(level->getBoard(), nullptr) << "StoryCallBack ran";
  EXPECT_NE(level->getToolPanel(), nullptr);
  Driver::advance(2);
  Driver::back();
  EXPECT_TRUE(Left());
}

// With the drink popup open, back closes it as not made, whatever state it is in and even with
// the board's card open underneath; the tool is then tapped again.
TEST_F(BackKey, ClosesTheDrinkPopupFirstAsNotMade) {
  enum When { kOpen, kPouring, kStirring, kBoardOpen };
  for (When when : {kOpen, kPouring, kStirring, kBoardOpen}) {
    SCOPED_TRACE(int(when));
    Start(30 + uint64_t(when));
    DismissStory();
    if (when == kBoardOpen) {
      // The board's card open with the popup over it (the card keeps the level's touches from
      // opening it, so it is added the way the level adds it).
      WaitTool(1, Phase7::kDrinkToMake);
      level->getBoard()->TreatmentAction();
      ASSERT_TRUE(WaitUntil([&] { return level->getBoard()->isOpen() && !level->getBoard()->isCardBusy(); }, 3));
      level->addChild(DrinkPopup::create(), kZPopup, kTagMainPopup);
    } else {
      OpenDrinkPopup();
    }
    DrinkPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    const std::vector<int> shown = drinkhand::Shown(popup);
    Driver::advance(3);
    if (when == kPouring) gametest::Drag(drinkhand::BottleGrip(popup, shown[0]), drinkhand::PourPoint(popup), 10);
    if (when == kStirring) {
      for (int b : shown) {
        ASSERT_TRUE(WaitUntil([&] { return popup->isTouchEnabled(); }, 8));
        gametest::Drag(drinkhand::BottleGrip(popup, b), drinkhand::PourPoint(popup), 10);
      }
      ASSERT_TRUE(WaitUntil([&] { return popup->isTouchEnabled() && popup->getSpoon()->getPositionX() > 0 && Idle(popup->getSpoon()); }, 8));
      gametest::Drag(drinkhand::SpoonGrip(popup), drinkhand::StirPoint(popup), 10);
      Driver::advance(1);
    }
    eng::AudioEngine::get().clearRecords();
    Driver::back();
    EXPECT_EQ(Popup(), nullptr);
    bool stopped = false;
    for (const auto& r : eng::AudioEngine::get().records()) stopped |= r.op == "stopAll";
    EXPECT_TRUE(stopped);
    if (when == kBoardOpen) {
      EXPECT_TRUE(level->getBoard()->isOpen()) << "the popup goes first";
    }
    EXPECT_EQ(Tool(1)->getOpacity(), Phase7::kDrinkToMake);
    EXPECT_TRUE(level->getSettingPanel()->isMenuEnabled());
    Driver::advance(7);
    EXPECT_FALSE(level->getBoard()->isCompleted(0));
    EXPECT_TRUE(InLevel());
    if (when == kBoardOpen) {
      Driver::back();
      ASSERT_TRUE(WaitUntil([&] { return !level->getBoard()->isOpen() && !level->getBoard()->isCardBusy(); }, 3));
      Driver::advance(0.5);
    }
    // Opened again, the drink can still be made.
    OpenDrinkPopup();
    ASSERT_NE(Popup(), nullptr);
    ASSERT_TRUE(drinkhand::MakeDrink(Popup()));
    ASSERT_TRUE(WaitUntil([&] { return Popup() == nullptr; }, 10));
    EXPECT_EQ(Tool(1)->getOpacity(), Phase7::kActive);
  }
}

TEST_F(BackKey, LeavesTheLevelMidwayWithoutLeavingALoopBehind) {
  PlayToMassager();
  Driver::down(ToolGrip(2).x, ToolGrip(2).y);
  Driver::step();
  ASSERT_TRUE(Playing("Body massager.mp3"));
  Driver::back();
  EXPECT_TRUE(Left());
  EXPECT_FALSE(Playing("Body massager.mp3"));
}

}  // namespace
}  // namespace level7
