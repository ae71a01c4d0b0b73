// The magic stick designer under a recording parent: opening, the tabs, designs flying onto the
// stick, praise, Done and the picture it hands back (read back from real GL where there is one),
// the back key and the ways out.
#include "popup_fixture.h"

#include "engine/gl_view.h"
#include "engine/particle.h"

namespace level2 {
namespace {

const std::vector<std::string> kPraise = {"GREAT .mp3",     "GOOD CHOCIE .mp3", "FANTASTIC .mp3", "EXCELLENT .mp3",
                                          "GREAT WORK .mp3", "NICE COLOR .mp3", "WELL DON E.mp3", "AWESOME .mp3",
                                          "FABULOUS .mp3",  "THAT'S REALLY GOOD .mp3"};
const char* const kStars = "CHOOSE SOME SPARKLING STARS .mp3";
const char* const kEntry = "YOU CAN CHOOSE YOUR FAVORITE STICK DESIGN .mp3";

class StickTest : public PopupTest<StickDecoration> {
 protected:
  unsigned Praised(double from) const {
    unsigned n = 0;
    for (const std::string& p : kPraise) n += CountPlays(p, from);
    return n;
  }
  void TapTab(int c) { gametest::TapNode(popup->getTab(c)); }
  void TapOption(int c, int s) { gametest::TapNode(popup->getOption(c, s)); }
  std::string PartImage(int c) const { return popup->getPart(c)->getTexture() ? popup->getPart(c)->getTexture()->getKey() : ""; }
  // Past the opening sentence (2.5 s + 2.42 s), so praise may speak.
  void PastOpening() { Driver::advance(5.0); }
};

TEST_F(StickTest, OpeningShowsTheFirstCategoryAndSpeaksAfterTwoAndAHalfSeconds) {
  Open();
  EXPECT_TRUE(BridgeCalled("Promotion_ShowHomeScreenPopup", "false"));
  EXPECT_TRUE(BridgeCalled("sendScreen", "Tindlewick_StickDecoration"));
  EXPECT_FALSE(BridgeCalled("setMultiTouchOn", "false"));
  EXPECT_EQ(popup->getCategory(), 0);
  // Nothing is read here: after the opening sentence the hand taps a design, once one is on the
  // stick it taps Done.
  ASSERT_NE(popup->getHintHand(), nullptr);
  EXPECT_GT(popup->getHintHand()->getPositionX(), 5000) << "the hand waits for the opening sentence";
  EXPECT_GT(popup->getTab(0)->getNumberOfRunningActions(), 0u) << "the first tab pulses";
  EXPECT_FLOAT_EQ(popup->getDoneButton()->getScaleX(), 1.26f);
  struct Row {
    int category;
    int options;
    float scale;
    float shift;               // x beyond the first category's slot
  };
  for (const Row& r : {Row{0, 4, 1, 0}, Row{1, 3, 0, 20}, Row{2, 4, 0, 0}}) {
    for (int s = 0; s < StickDecoration::kSlots; ++s) {
      SCOPED_TRACE(testing::Message() << r.category << "/" << s);
      eng::Sprite* o = popup->getOption(r.category, s);
      if (s >= r.options) {
        EXPECT_EQ(o, nullptr);
        continue;
      }
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->getTag(), s + 1);
      EXPECT_FLOAT_EQ(o->getScaleX(), r.scale);
      EXPECT_NEAR(o->getPositionX() - popup->getOption(0, s)->getPositionX(), r.category == 1 ? 20 + 30 * s : 0, 1e-3);
    }
  }
  // The stick starts with the first design of each part; the jewel is drawn over the star, both
  // over the handle.
  EXPECT_EQ(PartImage(0), "USED_1_1.png");
  EXPECT_EQ(PartImage(1), "USED_2_1.png");
  EXPECT_EQ(PartImage(2), "USED_3_1.png");
  const auto& kids = popup->getChildren();
  auto index = [&](eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
  EXPECT_LT(index(popup->getPart(0)), index(popup->getPart(2)));
  EXPECT_LT(index(popup->getPart(2)), index(popup->getPart(1)));

  Driver::advance(2.4);
  EXPECT_EQ(CountPlays(kEntry), 0u);
  Driver::advance(0.2);
  ASSERT_EQ(PlayTimes(kEntry).size(), 1u);
  EXPECT_NEAR(PlayTimes(kEntry)[0], 2.5, 0.05);
  EXPECT_FALSE(popup->isKeypadEnabled());
  Driver::advance(0.45);
  EXPECT_TRUE(popup->isKeypadEnabled());
}

TEST_F(StickTest, ATabSwapsTheDesignsAndMovesThePulse) {
  Open();
  PastOpening();
  const double t = Driver::now();
  TapTab(2);
  EXPECT_EQ(popup->getCategory(), 2);
  EXPECT_EQ(CountPlays("Other button.mp3", t), 1u);
  EXPECT_EQ(CountPlays(kStars, t), 1u) << "the stars' tab speaks while the popup is quiet";
  EXPECT_EQ(popup->getTab(0)->getNumberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(popup->getTab(0)->getScaleX(), 1);
  EXPECT_GT(popup->getTab(2)->getNumberOfRunningActions(), 0u);
  Driver::advance(0.25);
  for (int s = 0; s < 4; ++s) {
    EXPECT_FLOAT_EQ(popup->getOption(0, s)->getScaleX(), 0) << s;
    EXPECT_FLOAT_EQ(popup->getOption(2, s)->getScaleX(), 1) << s;
  }
  // The tab already shown does nothing of its own.
  const double t2 = Driver::now();
  TapTab(2);
  EXPECT_EQ(CountPlays("Other button.mp3", t2), 0u);
  EXPECT_EQ(popup->getCategory(), 2);

  // The jewels' tab says nothing, and the stars' sentence waits while the popup speaks.
  Driver::advance(2);
  const double t3 = Driver::now();
  TapTab(1);
  TapTab(2);
  EXPECT_EQ(CountPlays(kStars, t3), 1u);
  TapTab(1);
  TapTab(2);
  EXPECT_EQ(CountPlays(kStars, t3), 1u) << "skipped while the first one speaks";
}

TEST_F(StickTest, ADesignFliesOntoItsPartWithSparkleSoundsAndPraise) {
  struct Row {
    int category, slot;
    const char* tapSound;
    const char* sparkleSound;
    Vec2 sparkle;
    const char* picture;
  };
  const Row rows[] = {
      {0, 2, "Other button.mp3", "Sparkle 1.mp3", {455.92f, 596.94f}, "USED_1_3.png"},
      {1, 1, "Other button.mp3", "Sparkle 2.mp3", {318.14f, 722.72f}, "USED_2_2.png"},
      {2, 3, "Magic wand particle.mp3", "Sparkle 3.mp3", {229.31f, 813.49f}, "USED_3_4.png"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.picture);
    Open();
    PastOpening();
    if (r.category != 0) {
      TapTab(r.category);
      Driver::advance(2);   // the options grow in; the stars' sentence ends
    }
    const double t = Driver::now();
    const unsigned copies = unsigned(Driver::findAllByClass("Sprite", popup).size());
    TapOption(r.category, r.slot);
    EXPECT_EQ(Praised(t), 1u);
    EXPECT_GE(CountPlays(r.tapSound, t), 1u);
    EXPECT_EQ(CountPlays(r.sparkleSound, t), 1u);
    ASSERT_NE(popup->getSparkle(), nullptr);
    EXPECT_LT(popup->getSparkle()->getPosition().distance(r.sparkle), 0.01);
    EXPECT_TRUE(popup->getSparkle()->isActive());
    EXPECT_GT(popup->getOption(r.category, r.slot)->getNumberOfRunningActions(), 0u) << "press effect";
    EXPECT_EQ(unsigned(Driver::findAllByClass("Sprite", popup).size()), copies + 1) << "the flying copy";
    Driver::advance(0.1);
    EXPECT_NE(PartImage(r.category), r.picture) << "changes when the copy arrives";
    Driver::advance(0.3);
    EXPECT_EQ(PartImage(r.category), r.picture);
    EXPECT_EQ(unsigned(Driver::findAllByClass("Sprite", popup).size()), copies) << "the copy is gone";
  }
}

TEST_F(StickTest, AnOptionStillPressedIsIgnoredAndTheLastChangeWins) {
  Open();
  PastOpening();
  double t = Driver::now();
  TapOption(0, 1);
  TapOption(0, 1);   // its press effect still runs
  EXPECT_EQ(CountPlays("Sparkle 1.mp3", t), 1u);
  TapOption(0, 3);   // another design at once is taken
  EXPECT_EQ(CountPlays("Sparkle 1.mp3", t), 2u);
  EXPECT_EQ(Praised(t), 1u) << "the second praise waits for the first";
  Driver::advance(0.5);
  EXPECT_EQ(PartImage(0), "USED_1_4.png");

  // A handle design, then the stars' tab within 0.2 s: the handle still changes.
  TapOption(0, 0);
  TapTab(2);
  Driver::advance(0.3);
  EXPECT_EQ(PartImage(0), "USED_1_1.png");
  // The new designs are hit only once they have grown in.
  Open();
  PastOpening();
  TapTab(2);
  t = Driver::now();
  TapOption(2, 0);
  EXPECT_EQ(CountPlays("Sparkle 3.mp3", t), 0u) << "still growing";
  Driver::advance(0.25);
  TapOption(2, 0);
  EXPECT_EQ(CountPlays("Sparkle 3.mp3", t), 1u);
}

TEST_F(StickTest, PraiseWaitsForTheOpeningSentence) {
  for (uint64_t seed : {2u, 5u, 13u}) {
    SCOPED_TRACE(seed);
    Open(seed);
    Driver::advance(3);   // the opening sentence speaks from 2.5 s to 4.92 s
    double t = Driver::now();
    TapOption(0, 1);
    EXPECT_EQ(Praised(t), 0u);
    Driver::advance(2.5);
    t = Driver::now();
    TapOption(0, 2);
    EXPECT_EQ(Praised(t), 1u);
  }
}

TEST_F(StickTest, DoneClosesOnceAndHandsTheLevelTheStick) {
  Open();
  Driver::advance(0.5);   // Done is taken at any time, nothing designed yet
  const double pressed = Driver::now();
  gametest::TapNode(popup->getDoneButton());
  EXPECT_FALSE(popup->isTouchEnabled());
  EXPECT_GE(CountOps("stopAll", pressed), 1u);
  EXPECT_EQ(CountPlays("Other button.mp3", pressed), 1u);
  gametest::TapNode(popup->getDoneButton());
  EXPECT_EQ(CountPlays("Other button.mp3", pressed), 1u) << "the second press is ignored";
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1));
  EXPECT_NEAR(parent->calls[0].t - pressed, 0.3, 0.05);
  EXPECT_EQ(parent->calls[0].name, "StickerDecorationClose");
  ASSERT_NE(parent->stickTexture.get(), nullptr);
  EXPECT_EQ(parent->stickTexture->getPixelsWide(), 768);
  EXPECT_EQ(parent->stickTexture->getPixelsHigh(), 1024);
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "true"));
  const double told = parent->calls[0].t;
  Driver::advance(0.9);
  EXPECT_EQ(CountPlays("PopUp Window Exit.mp3", told), 0u);
  Driver::advance(0.2);
  EXPECT_EQ(CountPlays("PopUp Window Exit.mp3", told), 1u);
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 1.1));
  EXPECT_EQ(parent->calls.size(), 1u);
}

// The picture holds only the stick, each part where it stood on the board, on transparent black.
TEST_F(StickTest, ThePictureHoldsTheDesignedStickOnAClearBackground) {
  if (!eng::GLView::ensureOffscreen()) GTEST_SKIP() << "no off-screen GL here";
  Open();
  PastOpening();
  TapOption(0, 1);             // the blue handle
  Driver::advance(0.5);
  TapTab(2);
  Driver::advance(2);
  TapOption(2, 2);             // the light blue star
  Driver::advance(0.5);
  const Vec2 partAt[3] = {popup->getPart(0)->getPosition(), popup->getPart(1)->getPosition(),
                          popup->getPart(2)->getPosition()};
  gametest::TapNode(popup->getDoneButton());
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1));
  ASSERT_NE(parent->picture.get(), nullptr);
  const eng::Image& img = *parent->picture;
  ASSERT_EQ(img.width(), 768);
  ASSERT_EQ(img.height(), 1024);
  auto at = [&](Vec2 p) { return img.pixel(int(p.x), img.height() - 1 - int(p.y)); };
  // Corners and the Done button's place are empty.
  for (Vec2 p : {Vec2(5, 5), Vec2(760, 5), Vec2(5, 1015), Vec2(760, 1015), Vec2(705, 934)})
    EXPECT_EQ(at(p).a, 0) << p.x << "," << p.y;
  // Each part's centre is covered, in the colour of the design it shows (premultiplied).
  struct Expect {
    int part;
    const char* design;
  };
  for (const Expect& e : {Expect{0, "USED_1_2.png"}, Expect{1, "USED_2_1.png"}, Expect{2, "USED_3_3.png"}}) {
    SCOPED_TRACE(e.design);
    eng::RefPtr<eng::Image> src(eng::Image::createFromFile(eng::FileUtils::get().fullPathForFilename(e.design)));
    ASSERT_NE(src.get(), nullptr);
    const eng::Color4B want = src->pixel(src->width() / 2, src->height() / 2);
    const eng::Color4B got = at(partAt[e.part]);
    ASSERT_GT(want.a, 200) << "the design covers its own centre";
    EXPECT_GT(got.a, 200);
    EXPECT_NEAR(got.r, want.r, 24);
    EXPECT_NEAR(got.g, want.g, 24);
    EXPECT_NEAR(got.b, want.b, 24);
  }
}

TEST_F(StickTest, TheBackKeyOnlySilencesEffects) {
  Open();
  Driver::advance(3.1);
  const double t = Driver::now();
  Driver::back();
  EXPECT_EQ(CountOps("stopAll", t), 1u);
  Driver::advance(2);
  EXPECT_FALSE(PopupGone());
  EXPECT_TRUE(parent->calls.empty());
  TapOption(0, 3);
  Driver::advance(0.5);
  EXPECT_EQ(PartImage(0), "USED_1_4.png") << "still playable";
}

TEST_F(StickTest, AParentMayTakeThePopupAwayOrBeOfTheWrongKind) {
  Open();
  parent->removeOnCall = true;
  gametest::TapNode(popup->getDoneButton());
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1));
  EXPECT_TRUE(PopupGone());
  popup = nullptr;
  Driver::advance(3);
  EXPECT_EQ(parent->calls.size(), 1u);

  Open(7, false);
  gametest::TapNode(popup->getDoneButton());
  ASSERT_TRUE(WaitUntil([&] { return PopupGone(); }, 3));
  EXPECT_TRUE(Logged("StickDecoration: parent is not a StickDecorationParent"));
}

TEST_F(StickTest, WithoutArtThePopupStillHandsBackAPicture) {
  Open(7, true, NoAssets());
  Driver::advance(3.5);
  Driver::back();
  for (int c = 0; c < 3; ++c) {
    TapTab(c);
    Driver::advance(0.3);
    for (int s = 0; s < 4; ++s)
      if (popup->getOption(c, s)) TapOption(c, s);
  }
  gametest::TapNode(popup->getDoneButton());
  Driver::advance(3);
  ASSERT_EQ(parent->calls.size(), 1u);
  EXPECT_NE(parent->stick, nullptr);
}

}  // namespace
}  // namespace level2
