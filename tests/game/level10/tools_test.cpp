// Level 10's tools and what is particular to them: the wand's drop tested at the finger, the
// pinch zoom until the wand lands, missed drops and the hand, the order, the crown opened by a
// touch and never dragged, touches under the open necklace jigsaw, and the share picture with
// the crown on.
#include "level10_fixture.h"

#include <filesystem>

#include "Toolkit/HintAnimation.h"
#include "engine/render_texture.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace level10 {
namespace {

class Tools : public Level10Test {};

bool BridgeCalled(const std::string& name, const std::string& arg) {
  for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == name && e.get("arg") == arg) return true;
  return false;
}

TEST_F(Tools, TheWandDropsWhereTheFingerIsNotWhereTheWandIsDrawn) {
  struct Case { const char* name; Vec2 finger; bool drops; };
  const Case cases[] = {
      {"finger inside, near the right edge", {445, 470}, true},
      {"finger just right of the area, the wand drawn over it", {470, 520}, false},
      {"finger below the area, beside her", {600, 440}, false},
      {"finger below the area, on her picture", {345, 380}, true},
      {"finger in the middle", {375, 530}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(4);
    DismissStory();
    WaitToolReady(Phase10::kWand);
    eng::Sprite* wand = level->getTool(Phase10::kWand);
    const Vec2 slot = wand->getPosition();
    Driver::down(slot.x, slot.y);
    Driver::step();
    EXPECT_EQ(wand->getAnchorPoint(), Vec2(1, 0)) << "held by its bottom-right corner";
    EXPECT_TRUE(level->getToolPanelWand()->isVisible());
    Driver::move(c.finger.x, c.finger.y);
    Driver::step();
    Driver::up(c.finger.x, c.finger.y);
    Driver::step();
    EXPECT_EQ(level->getBoard()->isCompleted(0), c.drops);
    if (!c.drops) {
      // Home again, with the hand from the slot to the little fairy shortly after.
      Driver::advance(0.6);
      EXPECT_EQ(wand->getPosition(), level->getToolSlot(Phase10::kWand));
      EXPECT_EQ(wand->getAnchorPoint(), Vec2(0.5f, 0.5f));
      EXPECT_FALSE(level->getToolPanelWand()->isVisible());
      EXPECT_GT(level->getRoundHint()->getHand()->getNumberOfRunningActions(), 0u);
      EXPECT_TRUE(level->getSettingPanel()->isVisible());
    }
  }
}

TEST_F(Tools, ThePinchZoomWorksUntilTheWandLands) {
  DismissStory();
  WaitToolReady(Phase10::kWand);
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "true"));
  EXPECT_TRUE(level->getZoom()->isTouchEnabled());
  Driver::pinch(500, 700, 100, 220, 0.5);
  Driver::advance(0.5);
  EXPECT_GT(level->getContent()->getScaleX(), 1.05f) << "pinched in";
  // Taking the wand zooms back out at once.
  eng::Sprite* wand = level->getTool(Phase10::kWand);
  Driver::down(wand->getPositionX(), wand->getPositionY());
  Driver::advance(0.2);
  EXPECT_NEAR(level->getContent()->getScaleX(), 1.0f, 0.01);
  Driver::move(375, 530);
  Driver::step();
  Driver::up(375, 530);
  Driver::step();
  EXPECT_FALSE(level->getZoom()->isTouchEnabled());
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "false"));
  Driver::pinch(500, 700, 100, 220, 0.5);
  Driver::advance(0.5);
  EXPECT_NEAR(level->getContent()->getScaleX(), 1.0f, 0.01) << "no zoom after the wand";
}

TEST_F(Tools, ToolsWaitForTheirTurnAndAMissedNecklaceGoesHome) {
  DismissStory();
  WaitToolReady(Phase10::kWand);
  Driver::advance(1.5);
  // The necklace and the crown are not yet usable.
  DragTool(Phase10::kNecklace, NecklaceDrop());
  TapNode(level->getTool(Phase10::kCrown));
  EXPECT_EQ(level->getJigsaw(), nullptr);
  EXPECT_EQ(level->getCrayonPopup(), nullptr);
  EXPECT_EQ(level->getTool(Phase10::kNecklace)->getPosition(), level->getToolSlot(Phase10::kNecklace));

  DragTool(Phase10::kWand, WandDrop());
  WaitToolReady(Phase10::kNecklace);
  Driver::advance(3.0);   // her sentence ends; a miss then says try again
  DragTool(Phase10::kNecklace, MissFinger());
  EXPECT_EQ(CountPlays("TRY 1 MORE TIME .mp3"), 1u) << "a miss is heard";
  Driver::advance(0.6);
  EXPECT_EQ(level->getTool(Phase10::kNecklace)->getPosition(), level->getToolSlot(Phase10::kNecklace));
  EXPECT_EQ(level->getTool(Phase10::kNecklace)->getZOrder(), 12);
  EXPECT_EQ(level->getJigsaw(), nullptr);
  Driver::advance(0.6);
  EXPECT_GT(level->getRoundHint()->getHand()->getNumberOfRunningActions(), 0u) << "the hand shows the way";
  // Laid on her chest, below its drop area, the necklace counts: she is drawn there.
  const eng::Rect her = level->getLittleFairy()->getWorldBoundingBox();
  const Vec2 chest(her.midX(), her.minY() + 0.5f * her.size.height);
  ASSERT_LT(chest.y, 512.96f) << "below the necklace's drop area";
  DragTool(Phase10::kNecklace, chest);
  WaitJigsawIn();
}

TEST_F(Tools, UnderTheOpenJigsawTheLevelIgnoresTouches) {
  PlayToJigsaw();
  eng::Sprite* necklace = level->getTool(Phase10::kNecklace);
  const Vec2 at = necklace->getPosition();
  level->getSettingPanel()->setVisible(false);
  // A touch where the necklace tool lies under the jigsaw picks nothing and shows nothing.
  Driver::down(at.x, at.y);
  Driver::step();
  EXPECT_FALSE(level->isDragging());
  Driver::move(at.x + 80, at.y - 80);
  Driver::step();
  Driver::up(at.x + 80, at.y - 80);
  Driver::step();
  EXPECT_EQ(necklace->getPosition(), at);
  EXPECT_FALSE(level->getSettingPanel()->isVisible());
}

TEST_F(Tools, TheCrownOpensOnATouchAndIsNeverDragged) {
  PlayToJigsaw();
  SolveJigsaw();
  WaitToolReady(Phase10::kCrown);
  EXPECT_EQ(level->getTool(Phase10::kNecklace)->getOpacity(), Phase10::kNecklaceUsed);
  EXPECT_EQ(level->getTool(Phase10::kNecklace)->getPosition(), level->getToolSlot(Phase10::kNecklace));
  eng::Sprite* crown = level->getTool(Phase10::kCrown);
  const Vec2 slot = crown->getPosition();
  Driver::down(slot.x, slot.y);
  Driver::step();
  ASSERT_NE(Designer(), nullptr) << "open as the finger lands";
  EXPECT_EQ(Designer()->getZOrder(), kZCrayonPopup);
  EXPECT_EQ(Designer()->getScaleX(), 0);
  Driver::move(slot.x + 200, slot.y + 100);
  Driver::step();
  Driver::up(slot.x + 200, slot.y + 100);
  Driver::step();
  EXPECT_EQ(crown->getPosition(), slot);
  EXPECT_FALSE(level->isDragging());
  Driver::advance(0.35);
  EXPECT_EQ(Designer()->getScaleX(), 1);
  EXPECT_FALSE(level->getSettingPanel()->getButton(SettingPanel::kToggle)->isEnabled());
}

// The share button photographs the level with the crown on into the writable folder.
TEST_F(Tools, SharingAfterTheEndPhotographsTheCrownIntoTheWritableFolder) {
  PlayToDesigner();
  DesignCrown();
  ASSERT_TRUE(level->isFinished());
  Driver::advance(1);
  SettingPanel* panel = level->getSettingPanel();
  const std::string file = eng::FileUtils::get().getWritablePath() + "Image_Save.png";
  std::filesystem::remove(file);
  auto share = [&] {
    panel->ButtonAction(panel->getButton(SettingPanel::kShare));
    eng::RefPtr<eng::Image> img(eng::Image::createFromFile(file));
    std::filesystem::remove(file);
    Driver::advance(2.1);
    return img;
  };
  eng::RefPtr<eng::Image> withCrown = share();
  ASSERT_TRUE(withCrown) << "no picture in " << file;
  EXPECT_FALSE(std::filesystem::exists(std::string(TW_ASSET_DIR) + "/Image_Save.png"));
  level->getCrown()->setVisible(false);
  eng::RefPtr<eng::Image> without = share();
  ASSERT_TRUE(without);
  const eng::Rect box = level->getCrown()->getWorldBoundingBox();
  int differ = 0;
  for (int y = int(box.minY()); y < int(box.maxY()); ++y)
    for (int x = int(box.minX()); x < int(box.maxX()); ++x) {
      if (x < 0 || y < 0 || x >= 768 || y >= 1024) continue;
      const eng::Color4B a = withCrown->pixel(x, 1023 - y), b = without->pixel(x, 1023 - y);
      differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
    }
  EXPECT_GT(differ, 500) << "the crown is in the shared picture";
}

}  // namespace
}  // namespace level10
