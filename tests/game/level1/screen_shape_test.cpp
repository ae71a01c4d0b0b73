// Level 1 on the three screen shapes: the squeeze of the level, its background, popups, panel and
// story page, and the two corner buttons staying on screen.
#include "level1_fixture.h"

#include "engine/layer.h"

namespace level1 {
namespace {

TEST(Level1ScreenShape, SqueezesAboutTheCentreAndKeepsTheButtonsOnScreen) {
  struct Case {
    bool tall, small;
    float layerY, backgroundY, popupX, panelY, storyY;
  };
  const Case cases[] = {
      {true, false, 0.85f, 1.35f, 1.35f, 1.2f, 1.1f},
      {false, true, 0.95f, 1.15f, 1.15f, 1.1f, 1.05f},
      {false, false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tall " << c.tall << " small " << c.small);
    SetUpEngine(1);
    isIphone5 = c.tall;
    isIphone = c.small;
    eng::Director::get().runWithScene(Phase1::scene());
    Driver::step();
    auto* level = dynamic_cast<Phase1*>(Driver::findByClass("Phase1"));
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->getScaleY(), c.layerY);
    EXPECT_FLOAT_EQ(level->getVoiceGate()->getScaleY(), c.backgroundY);
    EXPECT_FLOAT_EQ(level->getSettingPanel()->getScaleY(), c.panelY);
    EXPECT_FLOAT_EQ(level->getChildByTag(kTagStoryView)->getScaleY(), c.storyY);
    for (int view = 2; view <= 3; ++view) {
      // The popup background is the first sprite of the popup.
      eng::Node* bg = level->getPopup(view)->getChildren().front();
      EXPECT_FLOAT_EQ(bg->getScaleX(), c.popupX) << "view " << view;
    }
    // The levels button and the settings panel's next button are where a finger can reach on
    // the tall shape, the one every launch gives (the button's place is laid out for its squeeze).
    const eng::Rect screen(0, 0, 768, 1024);
    if (c.tall)
      for (eng::Node* button : {(eng::Node*)level->getLevelsButton(),
                              (eng::Node*)level->getSettingPanel()->getButton(SettingPanel::kNext)}) {
      const Vec2 c2 = WorldCentre(button);
      EXPECT_TRUE(screen.containsPoint(c2)) << c2.x << ", " << c2.y;
    }
    Driver::tearDown();
  }
}

}  // namespace
}  // namespace level1
