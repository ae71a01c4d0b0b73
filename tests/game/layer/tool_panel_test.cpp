// The tool panel on a small test level: the order of the tools, used tools, a missed drop with
// its hand, where a drop is tested, a second finger while one tool is held, tools built into a
// column of their own, a tool carried by a picture of its own, and a tool taken by a tap.
#include <gtest/gtest.h>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/HintAnimation.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/particle.h"
#include "tool_level.h"

namespace {

using eng::Driver;
using eng::Vec2;
using gametest::WaitUntil;
using gametest::WorldPos;

class ToolPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gametest::SetUpEngine(1);
    eng::Director::get().runWithScene(ToolTestLevel::scene());
    Driver::step();
    level = dynamic_cast<ToolTestLevel*>(Driver::findByClass("ToolTestLevel"));
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return AllIdle(); }, 5));
  }
  void TearDown() override {
    level = nullptr;
    Driver::tearDown();
    ClearSceneRegistry();
  }
  bool AllIdle() const {
    for (int i = 0; i < panel().count(); ++i)
      if (!gametest::Idle(panel().tool(i))) return false;
    return true;
  }
  ToolPanel& panel() const { return level->tools(); }
  Vec2 Slot(int i) const { return WorldPos(panel().tool(i)); }
  // The level built again with other settings, which then go back to the defaults.
  template <class Change>
  void RebuildWith(Change change) {
    TearDown();
    change();
    SetUp();
    ToolTestLevel::def = ToolTestLevel::PanelDef();
    ToolTestLevel::rows = ToolTestLevel::Tools();
    ToolTestLevel::columnAt.reset();
    ToolTestLevel::carried = false;
  }
  void Down(Vec2 p) { Driver::down(p.x, p.y); Driver::step(); }
  void Move(Vec2 p) { Driver::move(p.x, p.y); Driver::step(); }
  void Up(Vec2 p) { Driver::up(p.x, p.y); Driver::step(); }
  // A drag from tool i's slot to the finger point, lifted there.
  void DragTo(int i, Vec2 finger) { gametest::Drag(Slot(i), finger); }

  ToolTestLevel* level = nullptr;
};

TEST_F(ToolPanelTest, ToolsSlideInAndOnlyTheFirstStartsActive) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(panel().tool(i)->getPosition(), panel().slot(i));
    EXPECT_EQ(panel().tool(i)->getOpacity(), i == 0 ? 255 : 100);
  }
  EXPECT_EQ(gametest::CountPlays("Tool entry.mp3"), 3u);
  EXPECT_EQ(gametest::CountPlays("Panel Entry.mp3"), 1u);
}

TEST_F(ToolPanelTest, StrictOrderAndUsedTools) {
  for (int i = 0; i < 3; ++i) panel().activate(i);
  // Only the first can be taken while the earlier ones are not used.
  EXPECT_TRUE(panel().canPick(0));
  EXPECT_FALSE(panel().canPick(1));
  EXPECT_FALSE(panel().canPick(2));
  gametest::Tap(Slot(1));
  EXPECT_FALSE(panel().isHolding());

  DragTo(0, Vec2(450, 350));   // drawn 100 above the finger: inside the rectangle
  EXPECT_EQ(level->calls, (std::vector<std::string>{"picked 0", "dropped 0"}));
  panel().markUsed(0);
  EXPECT_FALSE(panel().canPick(0)) << "a used tool stays where it is";
  EXPECT_TRUE(panel().canPick(1));
  // A used tool does not come up again under the finger.
  level->calls.clear();
  Driver::down(WorldPos(panel().tool(0)).x, WorldPos(panel().tool(0)).y);
  Driver::step();
  EXPECT_FALSE(panel().isHolding());
  Driver::up(0, 0);
  Driver::step();
  EXPECT_TRUE(level->calls.empty());

  // Without the order any active, unused tool can be taken.
  ToolTestLevel::def.strictOrder = false;
  TearDown();
  SetUp();
  ToolTestLevel::def.strictOrder = true;
  panel().activate(2);
  EXPECT_TRUE(panel().canPick(2));
  EXPECT_FALSE(panel().canPick(1)) << "still waiting";
}

TEST_F(ToolPanelTest, AMissSendsTheToolHomeAndShowsTheHand) {
  const Vec2 home = panel().tool(0)->getPosition();
  gametest::Drag(Slot(0), Vec2(650, 800));
  EXPECT_EQ(level->calls, (std::vector<std::string>{"picked 0", "missed 0"}));
  EXPECT_FALSE(panel().isHolding());
  eng::Sprite* hand = level->getHintHandSprite();
  ASSERT_NE(hand, nullptr);
  // Home in the panel's return time; the hand starts after its delay from the hint's start.
  Driver::advance(0.55);
  EXPECT_EQ(panel().tool(0)->getPosition(), home);
  EXPECT_EQ(panel().tool(0)->getZOrder(), ToolTestLevel::def.restZ);
  EXPECT_EQ(hand->getPosition(), Vec2(10000, 10000)) << "not before the delay";
  Driver::advance(0.5);
  EXPECT_NEAR(hand->getPositionY(), 740, 60);
  EXPECT_LT(hand->getPositionX(), 460);
  // The tool can be taken again and the frame is back.
  EXPECT_TRUE(panel().canPick(0));
  EXPECT_TRUE(level->getSettingPanel()->isVisible());
}

TEST_F(ToolPanelTest, WhichPointTheDropTests) {
  panel().markUsed(0);
  panel().activate(1);
  struct Case {
    int tool;
    Vec2 finger;
    bool hit;
  } cases[] = {
      {0, Vec2(450, 350), true},    // drawn inside, finger below
      {0, Vec2(450, 450), false},   // finger inside, drawn above
      {1, Vec2(450, 450), true},    // tests the finger
      {1, Vec2(450, 350), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " finger " << c.finger.x << "," << c.finger.y);
    EXPECT_EQ(panel().hits(c.tool, c.finger), c.hit);
  }
  // The node drop: tool 2 on the target node, and the ring shows while a tool is held.
  panel().markUsed(1);
  panel().activate(2);
  ASSERT_TRUE(WaitUntil([&] { return AllIdle(); }, 5));
  Driver::down(Slot(2).x, Slot(2).y);
  Driver::step();
  EXPECT_TRUE(panel().isHolding());
  EXPECT_EQ(eng::AudioEngine::get().records().back().file, "Magic bag.mp3") << "its loop runs while held";
  EXPECT_FALSE(level->getSettingPanel()->isVisible()) << "the frame steps aside";
  Driver::move(600, 200);
  Driver::step();
  EXPECT_EQ(level->calls.back(), "dropped 2");
  EXPECT_EQ(eng::AudioEngine::get().records().back().op, "stop");
  Driver::up(600, 200);
  Driver::step();
}

TEST_F(ToolPanelTest, ASecondFingerNeitherPicksNorMovesNorDrops) {
  ToolTestLevel::def.strictOrder = false;
  TearDown();
  SetUp();
  ToolTestLevel::def.strictOrder = true;
  panel().activate(1);
  ASSERT_TRUE(panel().canPick(1));

  const Vec2 a = Slot(0), b = Slot(1);
  Driver::down(a.x, a.y, 0);
  Driver::step();
  ASSERT_EQ(panel().heldIndex(), 0);
  Driver::down(b.x, b.y, 1);
  Driver::step();
  EXPECT_EQ(panel().heldIndex(), 0) << "one tool at a time";
  Driver::move(300, 300, 1);
  Driver::step();
  EXPECT_EQ(WorldPos(panel().tool(0)), a) << "the other finger does not drag it";
  Driver::up(300, 300, 1);
  Driver::step();
  EXPECT_TRUE(panel().isHolding()) << "lifting the other finger is not a miss";
  Driver::move(450, 350, 0);
  Driver::step();
  EXPECT_EQ(level->calls, (std::vector<std::string>{"picked 0", "dropped 0"}));
  Driver::up(450, 350, 0);
  Driver::step();
}

// In a column away from the level's origin the tools are placed in the column's space, but taken,
// followed and dropped by the level's points.
TEST_F(ToolPanelTest, ToolsBuiltIntoAColumnAreTakenAndDroppedByTheLevelsPoints) {
  RebuildWith([] {
    ToolTestLevel::columnAt = Vec2(40, 30);
    ToolTestLevel::rows[1].scaleXByButtonScale = false;
  });
  ASSERT_NE(level->column, nullptr);
  EXPECT_EQ(panel().tool(0)->getParent(), level->column);
  EXPECT_EQ(panel().panel()->getParent(), level->column);
  EXPECT_EQ(Slot(0), panel().slot(0) + Vec2(40, 30));
  EXPECT_FLOAT_EQ(panel().tool(0)->getScaleX(), BTN_SCALE_X) << "the panel's width";
  EXPECT_FLOAT_EQ(panel().tool(1)->getScaleX(), POSX) << "the row's own";
  EXPECT_FLOAT_EQ(panel().tool(1)->getScaleY(), POSY);

  Down(Slot(0));
  ASSERT_EQ(panel().heldIndex(), 0);
  Move(Vec2(450, 250));
  EXPECT_EQ(WorldPos(panel().tool(0)), Vec2(450, 350)) << "drawn 100 above the finger";
  EXPECT_EQ(level->calls, (std::vector<std::string>{"picked 0"}));
  Move(Vec2(450, 350));
  EXPECT_EQ(level->calls, (std::vector<std::string>{"picked 0", "dropped 0"}));
  Up(Vec2(450, 350));
}

// A carrier in two parts takes the finger while the icon waits on its slot (hidden, or at scale
// 0), and glides back onto it (then hidden, or parked where the level keeps it).
TEST_F(ToolPanelTest, ACarriedToolLeavesItsIconOnTheSlotAndGlidesBackOntoIt) {
  struct Look {
    bool byScale;
    std::optional<Vec2> park;
  } looks[] = {{false, std::nullopt}, {true, Vec2(-500, 500)}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.byScale ? "icon at scale 0, carrier parked" : "icon hidden, carrier hidden");
    RebuildWith([&] {
      ToolTestLevel::carried = true;
      ToolTestLevel::rows[0].pickAnchor = {0.2f, 0.8f};
      ToolTestLevel::def.hideIconByScale = look.byScale;
      ToolTestLevel::def.carrierPark = look.park;
    });
    eng::Sprite* icon = panel().tool(0);
    eng::Sprite* carrier = level->carrier;
    eng::Sprite* top = level->carrierTop;
    const Vec2 home = Slot(0), iconScale(icon->getScaleX(), icon->getScaleY());
    auto iconShown = [&] { return icon->isVisible() && icon->getScaleX() != 0; };
    Down(home);
    ASSERT_EQ(panel().heldIndex(), 0);
    EXPECT_EQ(panel().heldNode(0), carrier);
    EXPECT_FALSE(iconShown());
    EXPECT_EQ(icon->isVisible(), look.byScale);
    EXPECT_TRUE(carrier->isVisible());
    EXPECT_EQ(carrier->getPosition(), home + Vec2(0, 100)) << "under the finger from the start";
    EXPECT_EQ(carrier->getAnchorPoint(), Vec2(0.2f, 0.8f));
    EXPECT_EQ(top->getPosition(), carrier->getPosition());
    Move(Vec2(650, 800));
    EXPECT_EQ(carrier->getPosition(), Vec2(650, 900));
    EXPECT_EQ(top->getPosition(), Vec2(650, 900));
    EXPECT_EQ(WorldPos(icon), home) << "the icon waits on its slot";
    EXPECT_FALSE(panel().canPick(0)) << "its icon is out of reach";
    Up(Vec2(650, 800));
    EXPECT_FALSE(panel().isHolding());
    Driver::advance(0.55);
    for (eng::Sprite* part : {carrier, top}) {
      if (look.park) {
        EXPECT_EQ(part->getPosition(), *look.park);
        EXPECT_TRUE(part->isVisible());
      } else {
        EXPECT_EQ(part->getPosition(), home);
        EXPECT_FALSE(part->isVisible());
      }
    }
    EXPECT_TRUE(iconShown());
    EXPECT_EQ(Vec2(icon->getScaleX(), icon->getScaleY()), iconScale);
    EXPECT_TRUE(panel().canPick(0));

    // Taken again and sent home by the level when its work is done under the finger.
    Down(home);
    ASSERT_EQ(panel().heldIndex(), 0);
    panel().goHome(0, true);
    EXPECT_FALSE(panel().isHolding());
    EXPECT_EQ(panel().state(0), ToolState::Used);
    Up(home);
    Driver::advance(0.55);
    EXPECT_EQ(carrier->isVisible(), look.park.has_value());
    EXPECT_TRUE(iconShown());
    EXPECT_EQ(icon->getOpacity(), ToolTestLevel::def.usedOpacity);
    EXPECT_EQ(level->calls, (std::vector<std::string>{"picked 0", "missed 0", "picked 0"})) << "no miss once sent home";
  }
}

// Eased in and out, each tool's sound comes once it is in place; a panel picture without a sound
// comes in silently; a tool waiting on its slot under hideIconByScale waits at scale 0.
TEST_F(ToolPanelTest, ToolsThatSoundOnArrival) {
  RebuildWith([] {
    ToolTestLevel::def.slideStyle = ToolSlide::SoundOnArrival;
    ToolTestLevel::def.panelSound = "";
    ToolTestLevel::def.hideIconByScale = true;
    ToolTestLevel::rows[2].slideDelay = -1;
  });
  const std::vector<double> t = gametest::PlayTimes("Tool entry.mp3");
  ASSERT_EQ(t.size(), 2u);
  const ToolPanelDef& d = ToolTestLevel::def;
  EXPECT_NEAR(t[0], ToolTestLevel::rows[0].slideDelay + d.slideTime, 0.05);
  EXPECT_NEAR(t[1], ToolTestLevel::rows[1].slideDelay + d.slideTime, 0.05);
  EXPECT_EQ(gametest::CountPlays("Panel Entry.mp3"), 0u);
  EXPECT_EQ(panel().tool(2)->getPosition(), panel().slot(2));
  EXPECT_TRUE(panel().tool(2)->isVisible());
  EXPECT_EQ(panel().tool(2)->getScaleX(), 0);
}

// A tap tool with a look of its own calls the level and holds nothing, until it is dragged again.
TEST_F(ToolPanelTest, ATapToolCallsTheLevelAndHoldsNothingUntilItIsDraggedAgain) {
  RebuildWith([] {
    ToolTestLevel::rows[0].tap = true;
    ToolTestLevel::rows[0].activeOpacity = 254;
  });
  EXPECT_EQ(panel().tool(0)->getOpacity(), 254);
  const size_t sounds = eng::AudioEngine::get().records().size();
  gametest::Tap(Slot(0));
  EXPECT_EQ(level->calls, (std::vector<std::string>{"picked 0"}));
  EXPECT_FALSE(panel().isHolding());
  EXPECT_EQ(eng::AudioEngine::get().records().size(), sounds) << "its sound is the level's";
  EXPECT_TRUE(level->getSettingPanel()->isVisible());
  EXPECT_EQ(WorldPos(panel().tool(0)), panel().slot(0));

  panel().setTap(0, false);
  EXPECT_EQ(panel().tool(0)->getOpacity(), ToolTestLevel::def.activeOpacity) << "the panel's look again";
  Down(Slot(0));
  EXPECT_EQ(panel().heldIndex(), 0);
  Up(Slot(0));
}

// A tool whose own actions run (sliding aside with another panel) can be taken only when the
// panel allows it.
TEST_F(ToolPanelTest, AToolOnTheMoveIsTakenOnlyWhenThePanelSaysSo) {
  for (bool whileBusy : {false, true}) {
    SCOPED_TRACE(whileBusy);
    RebuildWith([&] { ToolTestLevel::def.takenWhileBusy = whileBusy; });
    panel().tool(0)->runAction(eng::MoveBy::create(1, Vec2(20, 0)));
    Driver::step();
    EXPECT_EQ(panel().canPick(0), whileBusy);
    Down(WorldPos(panel().tool(0)));
    EXPECT_EQ(panel().isHolding(), whileBusy);
    Up(WorldPos(panel().tool(0)));
  }
}

}  // namespace
