// Menus: which touches they claim and swallow, disabled and hidden items, activation on release
// over the same item, the pressed look, toggles. No GL needed.
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "render_test_util.h"

using namespace eng;
using namespace rt;

namespace {

// Sits behind the menu and counts the touches that get past it, so a count that stays at zero
// means the menu swallowed the touch.
class Recorder : public Layer {
 public:
  static Recorder* create() {
    auto* r = new Recorder();
    r->init();
    r->setTouchEnabled(true);
    r->autorelease();
    return r;
  }
  // Adds the number of touches in the list, so two fingers reported in one call count as two.
  void touchesBegan(const TouchList& t) override { began += int(t.size()); }
  int began = 0;
};

// Every test starts with three 50 x 50 items in one menu: a (tag 1) can be tapped, b (tag 2) is
// disabled and c (tag 3) is hidden.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frame and design size are equal, so the scale is 1 and view() only has to flip y.
    Director::get().setFrameSize(768, 1024);
    Director::get().setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
    dir.writePNG("btn.png", 50, 50, [](int, int) { return WHITE; });
    dir.writePNG("btn_on.png", 50, 50, [](int, int) { return RED; });
    scene = Scene::create();
    behind = Recorder::create();
    scene->addChild(behind);
    // The callback records the item's tag, so a test can check which items fired, how often and in
    // what order.
    a = MenuItemImage::create("btn.png", "btn_on.png", [this](MenuItem* i) { activated.push_back(i->getTag()); });
    a->setTag(1);
    a->setPosition(100, 100);
    b = MenuItemImage::create("btn.png", "", [this](MenuItem* i) { activated.push_back(i->getTag()); });
    b->setTag(2);
    b->setPosition(300, 300);
    b->setEnabled(false);
    c = MenuItemImage::create("btn.png", "", [this](MenuItem* i) { activated.push_back(i->getTag()); });
    c->setTag(3);
    c->setPosition(500, 500);
    c->setVisible(false);
    menu = Menu::create({a, b, c});
    // With the menu at the origin, item positions are also scene positions, and tests can tap at
    // the numbers used above.
    menu->setPosition(0, 0);
    scene->addChild(menu, 1);
    Director::get().runWithScene(scene);
    Director::get().mainLoop(1 / 60.f);
  }
  void TearDown() override {
    Director::get().reset();
    AutoreleasePool::drain();
  }
  // Design points with y up, as the game lays things out.
  static Vec2 view(float x, float y) { return Vec2(x, 1024 - y); }
  // Presses and releases finger 0 at one design point; (110, 90) is sent as (110, 934).
  void tap(float x, float y) {
    TouchDispatcher::get().touchDown(0, view(x, y));
    TouchDispatcher::get().touchUp(0, view(x, y));
  }

  ScratchDir dir;
  Scene* scene = nullptr;
  Recorder* behind = nullptr;
  Menu* menu = nullptr;
  MenuItemImage *a = nullptr, *b = nullptr, *c = nullptr;
  std::vector<int> activated;
};

}  // namespace

TEST_F(MenuTest, ClaimsOnlyTouchesOnEnabledVisibleItems) {
  struct Case { const char* name; float x, y; bool claimed; std::vector<int> activated; };
  // Item a covers 75 to 125 on both axes. Its corner (125, 125) still counts as on it, while x =
  // 130 is 5 points outside.
  const std::vector<Case> cases = {
      {"on the item", 110, 90, true, {1}},
      {"on the item's edge", 125, 125, true, {1}},
      {"beside it", 130, 100, false, {}},
      {"on the disabled item", 300, 300, false, {}},
      {"on the hidden item", 500, 500, false, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // All cases share one scene, so both records are cleared before each tap.
    behind->began = 0;
    activated.clear();
    tap(k.x, k.y);
    // Each tap goes to exactly one side: a claimed one never reaches the layer, and one on a
    // disabled or hidden item falls through to it.
    EXPECT_EQ(behind->began, k.claimed ? 0 : 1);
    EXPECT_EQ(activated, k.activated);
  }
}

TEST_F(MenuTest, ASmallItemTakesTouchesByItsLeastTouchSizeAtAnyScale) {
  // Item a is 50 x 50 about (100, 100); a least touch size of 90 x 70 reaches 45 and 35 from
  // its middle, also while it is drawn at half or at twice its size (a bigger picture wins).
  a->setLeastTouchSize(Size(90, 70));
  struct Case { const char* name; float scale, x, y; bool taken; };
  // The least box spans x 55 to 145 and y 65 to 135, so 140 and 132 hit while 147 and 137 miss. At
  // twice the size the picture spans 50 to 150, so (145, 145) hits only through the picture, its y
  // being past the box.
  const std::vector<Case> cases = {
      {"beside the picture", 1, 140, 100, true},
      {"above it", 1, 100, 132, true},
      {"past the box's side", 1, 147, 100, false},
      {"past its top", 1, 100, 137, false},
      {"at half size, beside", 0.5f, 140, 130, true},
      {"at half size, past the side", 0.5f, 147, 100, false},
      {"at twice the size, on the picture", 2, 145, 145, true},
      {"at twice the size, beside", 2, 151, 100, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    a->setScale(k.scale);
    activated.clear();
    tap(k.x, k.y);
    EXPECT_EQ(activated, k.taken ? std::vector<int>{1} : std::vector<int>{});
  }
}

TEST_F(MenuTest, DisabledOrHiddenMenusClaimNothing) {
  // Item a itself stays enabled; the menu's own flag must be enough to let the touch through.
  menu->setEnabled(false);
  tap(100, 100);
  EXPECT_EQ(behind->began, 1);
  menu->setEnabled(true);
  Node* holder = Node::create();
  scene->addChild(holder, 2);
  // This extra reference keeps the menu alive while it has no parent; it is given back once the
  // holder has taken the menu.
  menu->retain();
  menu->removeFromParentAndCleanup(false);
  holder->addChild(menu);
  menu->release();
  // Only the parent is hidden and the menu's own flag is untouched, so the menu has to look at its
  // ancestors too.
  holder->setVisible(false);
  tap(100, 100);
  // The count is not cleared in between: one touch from the disabled menu and one from the hidden
  // holder.
  EXPECT_EQ(behind->began, 2);
  EXPECT_TRUE(activated.empty());
  holder->setVisible(true);
  tap(100, 100);
  EXPECT_EQ(activated, std::vector<int>{1});
}

TEST_F(MenuTest, ActivatesOnlyWhenReleasedOverTheSameItemAndShowsThePressedLook) {
  auto& td = TouchDispatcher::get();
  td.touchDown(0, view(100, 100));
  EXPECT_TRUE(a->isSelected());
  EXPECT_TRUE(a->getSelectedImage()->isVisible());
  EXPECT_FALSE(a->getNormalImage()->isVisible());
  td.touchMove(0, view(200, 200));               // off the item: the pressed look goes
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(a->getNormalImage()->isVisible());
  td.touchMove(0, view(105, 105));               // back on
  EXPECT_TRUE(a->isSelected());
  td.touchMove(0, view(200, 200));
  td.touchUp(0, view(200, 200));
  EXPECT_TRUE(activated.empty());
  EXPECT_FALSE(a->isSelected());

  td.touchDown(0, view(100, 100));
  td.touchDown(1, view(110, 110));               // a second finger is not the menu's
  // The only touch the layer has seen is the second finger; both presses of finger 0 were claimed.
  EXPECT_EQ(behind->began, 1);
  // Lifting the other finger must neither activate the item nor end the press that finger 0 still
  // holds.
  td.touchUp(1, view(110, 110));
  td.touchUp(0, view(100, 100));
  EXPECT_EQ(activated, std::vector<int>{1});
}

TEST_F(MenuTest, AnItemCanRemoveItsMenuFromItsCallback) {
  // The menu leaves the scene while it is still handling the release that ran this callback, so it
  // may not rely on its place in the tree afterwards.
  a->setCallback([this](MenuItem*) { menu->removeFromParent(); });
  tap(100, 100);
  EXPECT_EQ(scene->getChildrenCount(), 1u);     // only the layer behind is left
  tap(100, 100);                                 // gone: the layer behind gets it
  EXPECT_EQ(behind->began, 1);
}

TEST_F(MenuTest, TogglesAdvanceAndReportTheirIndex) {
  std::vector<unsigned> seen;
  // The inner items have no callbacks; only the toggle reports, which is why the cast to
  // MenuItemToggle holds.
  MenuItemToggle* t = MenuItemToggle::create(
      {MenuItemImage::create("btn.png", "", nullptr), MenuItemImage::create("btn_on.png", "", nullptr)},
      [&](MenuItem* i) { seen.push_back(static_cast<MenuItemToggle*>(i)->getSelectedIndex()); });
  t->setPosition(600, 100);
  menu->addChild(t);
  EXPECT_EQ(t->getContentSize(), Size(50, 50));
  tap(600, 100);
  tap(600, 100);
  tap(600, 100);
  // The index moves on before the callback runs, so the first tap reports 1 rather than the
  // starting 0, and the second wraps from 1 back to 0.
  EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
  t->setEnabled(false);
  tap(600, 100);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MenuTest, MissingImagesGiveEmptyItemsNotNull) {
  LogCapture logs;
  MenuItemImage* i = MenuItemImage::create("nope.png", "nope_on.png", nullptr);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->getContentSize(), Size(0, 0));
  EXPECT_EQ(i->getNormalFile(), "nope.png");
}

TEST_F(MenuTest, AlignsItemsInARowAndAColumn) {
  Menu* m = Menu::create({MenuItemImage::create("btn.png", "", nullptr), MenuItemImage::create("btn.png", "", nullptr)});
  // Two widths of 50 and a gap of 10 make 110, centred on the menu's origin: the row starts at
  // -55, which puts the middles at -30 and 30.
  m->alignItemsHorizontally(10);
  EXPECT_EQ(m->getChildren()[0]->getPosition(), Vec2(-30, 0));
  EXPECT_EQ(m->getChildren()[1]->getPosition(), Vec2(30, 0));
  // The column runs downwards, so the first item gets the higher y, and the x left by the row goes
  // back to 0.
  m->alignItemsVertically(10);
  EXPECT_EQ(m->getChildren()[0]->getPosition(), Vec2(0, 30));
  EXPECT_EQ(m->getChildren()[1]->getPosition(), Vec2(0, -30));
}
