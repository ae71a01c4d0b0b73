// The crown designer alone under a recording parent: opening, categories and pages, offers,
// reset through the confirm popup, the studio's picture on the crown, the cut-out crown handed
// over once, the back key and a parent of the wrong kind.
#include "crown_fixture.h"
#include "../follow_hand.h"
#include "Toolkit/HintAnimation.h"

#include "engine/audio.h"
#include "engine/menu.h"
#include "engine/particle.h"

namespace crown {
namespace {

using CrayonTest = PopupTest<CrayonPopup>;

Vec2 WorldOf(const eng::Node* n) { return gametest::WorldPos(n); }
void TapIcon(CrayonPopup* p, int i) { gametest::TapNode(p->getIcon(i)); }
void TapItem(CrayonPopup* p, int c, int k) { gametest::TapNode(p->getItem(c, k)); }
// Offers are hidden by scaling them to 0, not by the visible flag, so half scale separates the two
// states. While an offer grows or shrinks the answer depends on the moment, which is why callers
// let the animation finish first.
bool Shown(const eng::Node* n) { return n->getScaleX() > 0.5f; }

// Opens category c (0 ... 3) and waits for its items to grow.
void OpenCategory(CrayonPopup* p, int c) {
  // The 0.3 s also outlasts the 0.2 s in which the previous category shrinks, so afterwards only
  // category c can be tapped.
  TapIcon(p, c);
  Driver::advance(0.3);
}

TEST_F(CrayonTest, OpensOnShapesWithItsScreenNameAndBackKeyLate) {
  EXPECT_TRUE(BridgeCalled("sendScreen", "Tindlewick_CrayonPopup"));
  EXPECT_TRUE(BridgeCalled("Promotion_ShowHomeScreenPopup", "false"));
  EXPECT_EQ(popup->getCategory(), 0);
  EXPECT_EQ(popup->getShape(), 1);
  EXPECT_GT(popup->getIcon(0)->getNumberOfRunningActions(), 0u) << "the chosen icon pulses";
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Shown(popup->getItem(0, k)));
  // The other three categories have all ten offers from the start, at scale 0. Shapes have only
  // four, so slot 4 of category 0 is null and callers that loop over ten slots must check for it.
  for (int c = 1; c < 4; ++c)
    for (int k = 0; k < 10; ++k) EXPECT_EQ(popup->getItem(c, k)->getScaleX(), 0) << c << "," << k;
  EXPECT_EQ(popup->getItem(0, 4), nullptr) << "spare slots stay empty";
  EXPECT_FALSE(popup->getNextArrow()->isVisible());
  EXPECT_FALSE(popup->getPrevArrow()->isVisible());
  EXPECT_FALSE(popup->getOrnament(0)->isVisible());
  EXPECT_FALSE(popup->getGem(1)->isVisible());
  EXPECT_FALSE(popup->getSparkle()->isActive());
  EXPECT_FLOAT_EQ(popup->getBase()->getPositionY(), popup->getOutline()->getPositionY() + CrayonPopup::kLift);
  // The two waits bracket the moment the back key starts to work: still off after 2.8 s, on after
  // 3.1 s.
  Driver::advance(2.8);
  EXPECT_FALSE(popup->isKeypadEnabled());
  Driver::advance(0.3);
  EXPECT_TRUE(popup->isKeypadEnabled());
}

TEST_F(CrayonTest, CategoriesShowTheirFirstPageAndTheArrowsGreyAtTheEnds) {
  // Shapes come fourth so that the arrows have to hide and then return, and category 2 comes last
  // because the arrow checks after the loop work on it.
  for (int c : {1, 2, 3, 0, 2}) {
    SCOPED_TRACE(c);
    OpenCategory(popup, c);
    EXPECT_EQ(popup->getCategory(), c);
    EXPECT_EQ(popup->getNextArrow()->isVisible(), c != 0);
    EXPECT_EQ(popup->getPrevArrow()->isVisible(), c != 0);
    for (int other = 0; other < 4; ++other)
      for (int k = 0; k < 10; ++k) {
        if (eng::Node* item = popup->getItem(other, k)) {
          // A page holds five offers, so page 0 is items 0 to 4. For shapes the null check above
          // leaves just the four that exist.
          EXPECT_EQ(Shown(item), other == c && k < 5) << other << "," << k;
        }
      }
    // Exactly one action also shows that choosing an icon does not stack a second pulse on it, and
    // the zeros below that the former icon's pulse was stopped.
    EXPECT_EQ(popup->getIcon(c)->getNumberOfRunningActions(), 1u) << "only the chosen icon pulses";
    for (int i = 0; i < 4; ++i) {
      if (i != c) {
        EXPECT_EQ(popup->getIcon(i)->getNumberOfRunningActions(), 0u);
      }
    }
  }
  // Category 2 on page 0: previous greyed. Tapping it does nothing.
  EXPECT_EQ(popup->getPrevArrow()->getOpacity(), CrayonPopup::kArrowGreyed);
  EXPECT_EQ(popup->getNextArrow()->getOpacity(), CrayonPopup::kArrowUsable);
  // The count is read before the tap and compared as a difference, so sounds played by earlier
  // taps do not matter.
  const unsigned taps = CountPlays(kSoundOtherButton);
  Tap(WorldOf(popup->getPrevArrow()));
  Driver::advance(0.3);
  EXPECT_EQ(popup->getPage(2), 0);
  EXPECT_EQ(CountPlays(kSoundOtherButton), taps);

  Tap(WorldOf(popup->getNextArrow()));
  Driver::advance(0.45);
  EXPECT_EQ(popup->getPage(2), 1);
  EXPECT_EQ(CountPlays(kSoundOtherButton), taps + 1);
  // Page 1 holds items 5 to 9, and with ten offers it is the last page, so next turns grey and
  // previous becomes usable.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Shown(popup->getItem(2, k)), k >= 5) << k;
  EXPECT_EQ(popup->getPrevArrow()->getOpacity(), CrayonPopup::kArrowUsable);
  EXPECT_EQ(popup->getNextArrow()->getOpacity(), CrayonPopup::kArrowGreyed);
  Tap(WorldOf(popup->getNextArrow()));
  Driver::advance(0.45);
  EXPECT_EQ(popup->getPage(2), 1) << "a greyed arrow does nothing";

  // Each category keeps its own page.
  OpenCategory(popup, 1);
  // Category 2 was left on page 1, yet category 1 is still on page 0; going back to 2 must show
  // items 5 to 9 again without a tap on the arrow.
  EXPECT_EQ(popup->getPage(1), 0);
  OpenCategory(popup, 2);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Shown(popup->getItem(2, k)), k >= 5) << k;
}

// Turning a page must not change the offers' shape: the second page and the first page brought
// back show at the scale their category opened them with (the shapes' scale on opening).
TEST_F(CrayonTest, PageTurnsShowTheOffersAtTheScaleTheirCategoryShowsThem) {
  const eng::Node* shape = popup->getItem(0, 0);
  // The reference is read from a shape that has been fully shown since opening. Both axes are
  // kept, as a page turn that set one uniform scale could get x right and y wrong.
  const Vec2 opened(shape->getScaleX(), shape->getScaleY());
  EXPECT_FLOAT_EQ(opened.y, POSY * BTN_SCALE_Y);
  auto expectShownAt = [&](int c, int first) {
    for (int k = first; k < first + 5; ++k) {
      EXPECT_FLOAT_EQ(popup->getItem(c, k)->getScaleX(), opened.x) << c << "," << k;
      EXPECT_FLOAT_EQ(popup->getItem(c, k)->getScaleY(), opened.y) << c << "," << k;
    }
  };
  for (int c = 1; c < 4; ++c) {
    SCOPED_TRACE(c);
    OpenCategory(popup, c);
    expectShownAt(c, 0);
    Tap(WorldOf(popup->getNextArrow()));
    Driver::advance(0.45);
    // An assertion, not an expectation: if the page did not turn, the scales read next would
    // belong to hidden offers and only add misleading failures.
    ASSERT_EQ(popup->getPage(c), 1);
    expectShownAt(c, 5);
    Tap(WorldOf(popup->getPrevArrow()));
    Driver::advance(0.45);
    ASSERT_EQ(popup->getPage(c), 0);
    expectShownAt(c, 0);
  }
}

TEST_F(CrayonTest, EveryOfferChangesTheCrownAtOnceWithASparkle) {
  struct Case { int category, item; };
  // Items count from 0 while shapes and picture names count from 1, so item 2 of category 0 gives
  // shape 3 and "Used_Crown_1_3.png". The shape row comes first and nothing later changes it, so
  // the positions checked after the loop are those of shape 3.
  const Case cases[] = {{0, 2}, {1, 3}, {2, 4}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    OpenCategory(popup, c.category);
    const unsigned sparkles = CountPlays("particle1.mp3");
    TapItem(popup, c.category, c.item);
    EXPECT_EQ(CountPlays("particle1.mp3"), sparkles + 1);
    EXPECT_TRUE(popup->getSparkle()->isActive());
    const std::string n = std::to_string(c.item + 1);
    switch (c.category) {
      case 0:
        EXPECT_EQ(popup->getShape(), 3);
        EXPECT_EQ(popup->getBase()->getFileName(), "Used_Crown_1_3.png");
        EXPECT_EQ(popup->getOutline()->getFileName(), "Used_Crown_1_3_1.png");
        break;
      case 1:
        for (int side = 0; side < 2; ++side) {
          EXPECT_TRUE(popup->getOrnament(side)->isVisible());
          EXPECT_EQ(popup->getOrnament(side)->getFileName(), "Used_Crown_4_" + n + ".png");
        }
        break;
      case 2:
        for (int side = 0; side < 2; ++side) {
          EXPECT_TRUE(popup->getGem(side)->isVisible());
          EXPECT_EQ(popup->getGem(side)->getFileName(), "Used_Crown_5_" + n + ".png");
        }
        break;
      default:
        EXPECT_EQ(popup->getBase()->getColor(), CrayonPopup::ColourEntry(c.item));
        EXPECT_EQ(popup->getOutline()->getColor(), CrayonPopup::ColourEntry(c.item));
        // Read right after the tap with no time advanced, so the fade has barely begun; 0.35 s
        // later it must have reached 255.
        EXPECT_LE(popup->getBase()->getOpacity(), 210) << "from 200, fading in";
        Driver::advance(0.35);
        EXPECT_EQ(popup->getBase()->getOpacity(), 255);
        break;
    }
  }
  // Shape 3 puts the parts at its own places, above them by the lift.
  Driver::step();
  // The step above comes first because the parts are moved to their places during a frame, not by
  // the tap itself.
  EXPECT_NEAR(popup->getOrnament(0)->getPositionX(), 255.243561f, 0.01);
  EXPECT_NEAR(popup->getOrnament(0)->getPositionY(), 605.798218f + CrayonPopup::kLift, 0.01);
  EXPECT_NEAR(popup->getGem(1)->getPositionX(), 494.818054f, 0.01);
}

TEST_F(CrayonTest, ColourChosenBeforeTheShapeStaysOnTheNewShape) {
  OpenCategory(popup, 3);
  // Colour first, shape second: the new shape brings new pictures for base and outline, and both
  // must keep the tint of entry 1 and not return to white.
  TapItem(popup, 3, 1);
  OpenCategory(popup, 0);
  TapItem(popup, 0, 3);
  EXPECT_EQ(popup->getBase()->getFileName(), "Used_Crown_1_4.png");
  EXPECT_EQ(popup->getBase()->getColor(), CrayonPopup::ColourEntry(1));
  EXPECT_EQ(popup->getOutline()->getColor(), CrayonPopup::ColourEntry(1));
}

TEST_F(CrayonTest, ItemsOfTheCategoryBeingHiddenCannotBeChosenWhileTheyShrink) {
  TapIcon(popup, 1);                     // shapes shrink for 0.2 s
  Driver::step();
  // One frame into the shrinking the shape must still be large enough to hit. Without this check
  // the refusal below could pass merely because the offer was already gone.
  ASSERT_GT(popup->getItem(0, 2)->getScaleX(), 0.2f);
  TapItem(popup, 0, 2);
  EXPECT_EQ(popup->getShape(), 1);
  // No sparkle sound at all means the tap was not taken as a choice, which the unchanged shape
  // alone would not prove.
  EXPECT_EQ(CountPlays("particle1.mp3"), 0u);
  Driver::advance(0.3);
  TapItem(popup, 0, 2);                  // gone: the ornament in its place answers, if any
  EXPECT_EQ(popup->getShape(), 1);
}

TEST_F(CrayonTest, ResetAsksAndConfirmingKeepsOnlyTheShape) {
  OpenCategory(popup, 0);
  TapItem(popup, 0, 1);
  OpenCategory(popup, 1);
  TapItem(popup, 1, 0);
  OpenCategory(popup, 2);
  TapItem(popup, 2, 0);
  OpenCategory(popup, 3);
  TapItem(popup, 3, 4);
  // The picture is handed over directly, without opening the studio, so that reset has something
  // from every source to clear: shape 2, an ornament, a gem, colour entry 4 and a painted picture.
  popup->getPaintImage(eng::Sprite::create("Used_Shape_4_1.png"));
  ASSERT_NE(popup->getPaintedPicture(), nullptr);

  struct Case { const char* name; int button; bool resets; };
  // Close has to run first. It leaves every choice in place for the done row, whereas after done
  // there would be nothing left to keep.
  const Case cases[] = {{"close keeps everything", ConfirmPopup::kCloseTag, false},
                        {"done starts afresh", ConfirmPopup::kDoneTag, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tap(WorldOf(popup->getResetButton()));
    ASSERT_TRUE(popup->isConfirmOpen());
    auto* confirm = dynamic_cast<ConfirmPopup*>(popup->getChildByTag(kTagMainPopup));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getZOrder(), kZConfirmPopup);
    // The popup is in the tree at once but starts at scale 0 and grows, so its buttons are tapped
    // only after the 0.25 s wait.
    EXPECT_EQ(confirm->getScaleX(), 0);
    Driver::advance(0.25);
    EXPECT_EQ(confirm->getScaleX(), 1);
    // While it asks, the designer ignores the child.
    popup->BottomPanelAction(popup->getIcon(0));
    popup->TopPanelAction(popup->getItem(3, 0));
    EXPECT_EQ(popup->getCategory(), 3);
    EXPECT_EQ(popup->getBase()->getColor(), CrayonPopup::ColourEntry(4));
    gametest::TapNode(c.button == ConfirmPopup::kDoneTag ? confirm->getDoneButton() : confirm->getCloseButton());
    ASSERT_TRUE(WaitUntil([&] { return !popup->isConfirmOpen(); }, 1));
    // The shape is expected in both rows, since reset keeps it; the expectations that use c.resets
    // cover what it clears.
    EXPECT_EQ(popup->getShape(), 2);
    EXPECT_EQ(popup->getBase()->getFileName(), "Used_Crown_1_2.png");
    EXPECT_EQ(popup->getOrnament(0)->isVisible(), !c.resets);
    EXPECT_EQ(popup->getGem(0)->isVisible(), !c.resets);
    EXPECT_EQ(popup->getPaintedPicture() != nullptr, !c.resets);
    // White is the untinted colour, so a reset crown shows its pictures in their own colours.
    EXPECT_EQ(popup->getBase()->getColor(), c.resets ? eng::Color3B(255, 255, 255) : CrayonPopup::ColourEntry(4));
    EXPECT_EQ(popup->getOutline()->getColor(), popup->getBase()->getColor());
  }
}

TEST_F(CrayonTest, TheStudioOpensParksAndItsPictureFollowsTheShape) {
  // Icon 4 is not a category: it opens the painting studio over the designer.
  TapIcon(popup, 4);
  Phase10_PaintPopUp* studio = popup->getPaintPopup();
  ASSERT_NE(studio, nullptr);
  EXPECT_EQ(studio->getZOrder(), kZPaintPopup);
  EXPECT_EQ(studio->getScaleX(), 0);
  // While the studio is open the designer stops listening as a whole, and its icons and offers are
  // disabled too, so a touch meant for painting cannot choose something underneath.
  EXPECT_FALSE(popup->isTouchEnabled());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(popup->getIcon(i)->isEnabled());
  EXPECT_FALSE(popup->getItem(0, 0)->isEnabled());
  Driver::advance(0.35);
  EXPECT_EQ(studio->getScaleX(), 1);

  gametest::TapNode(studio->getDoneButton());
  EXPECT_TRUE(popup->isTouchEnabled());
  EXPECT_TRUE(popup->getIcon(2)->isEnabled());
  eng::Sprite* painted = popup->getPaintedPicture();
  ASSERT_NE(painted, nullptr);
  EXPECT_EQ(painted->getZOrder(), 100);
  EXPECT_FLOAT_EQ(painted->getScaleX(), 0.25f);
  Driver::step();
  // The place is looked up by shape number, counted from 1, and raised by the same lift as the
  // base.
  EXPECT_EQ(painted->getPosition(), CrayonPopup::PaintedPicturePlace(1) + Vec2(0, CrayonPopup::kLift));
  Driver::advance(0.35);
  // A closed studio is moved to its parking place and kept, which is why opening it again below
  // must return the same pointer.
  EXPECT_EQ(studio->getPosition(), Phase10_PaintPopUp::kParked);

  // The picture follows every shape change, frame by frame.
  OpenCategory(popup, 0);
  TapItem(popup, 0, 1);
  Driver::step();
  EXPECT_EQ(painted->getPosition(), CrayonPopup::PaintedPicturePlace(2) + Vec2(0, CrayonPopup::kLift));

  // Back to the studio: the same one, in place, listening again; its picture replaces the old one.
  TapIcon(popup, 4);
  EXPECT_EQ(popup->getPaintPopup(), studio);
  Driver::advance(0.35);
  EXPECT_EQ(studio->getPosition(), Vec2(0, 0));
  EXPECT_TRUE(studio->isTouchEnabled());
  popup->ClosePaintPopup();
  Driver::step();
  ASSERT_NE(popup->getPaintedPicture(), nullptr);
  // Only the addresses are compared. From here on painted may point to a sprite that is gone, so
  // it must not be used.
  EXPECT_NE(popup->getPaintedPicture(), painted);
  int pictures = 0;
  // Each match adds 1, so a total of 1 shows that the old picture was taken off the popup and not
  // just covered by the new one.
  for (eng::Node* child : popup->getChildren()) pictures += child->getTag() == kTagPaintedImage;
  EXPECT_EQ(pictures, 1);
}

// The crown handed over is the crown as it shows, cut along its outline; everything else clear.
TEST_F(CrayonTest, DoneHandsOverTheCrownCutAlongItsOutlineOnce) {
  OpenCategory(popup, 3);
  TapItem(popup, 3, 2);
  OpenCategory(popup, 1);
  TapItem(popup, 1, 2);
  // Choosing an offer starts sparkles that would be in the reference screenshot and spoil its
  // colours, so the test waits until no particle is left.
  ASSERT_TRUE(WaitUntil([&] { return popup->getSparkle()->getParticleCount() == 0; }, 10)) << "sparkles drift";
  // The references are taken before done is tapped, because the popup starts to close after that.
  eng::RefPtr<eng::Image> shown = Screen();
  eng::RefPtr<eng::Image> outline = Pixels(popup->getOutline());
  const eng::Rect crownBox = popup->getBase()->getBoundingBox();
  ASSERT_TRUE(shown && outline);

  // Two taps and a direct call try to close the popup three times; the parent must still receive a
  // single crown.
  Tap(WorldOf(popup->getDoneButton()));
  Tap(WorldOf(popup->getDoneButton()));
  popup->CloseAction();
  ASSERT_EQ(parent->crowns.size(), 1u);
  const Delivery& d = parent->crowns[0];
  ASSERT_TRUE(d.pixels);
  ASSERT_EQ(d.pixels->width(), outline->width());
  ASSERT_EQ(d.pixels->height(), outline->height());
  EXPECT_EQ(d.position, popup->getBase()->getPosition());
  int inside = 0, wrong = 0;
  for (int y = 0; y < outline->height(); ++y)
    for (int x = 0; x < outline->width(); ++x) {
      // Outline alpha sorts the pixels: 0 must come out clear, above 200 must match the screen,
      // and the soft edge from 1 to 200 is left unchecked because there the screen mixes crown and
      // background.
      const uint8_t a = outline->pixel(x, y).a;
      const eng::Color4B got = d.pixels->pixel(x, y);
      if (a == 0) {
        wrong += got.a != 0;
      } else if (a > 200) {
        // The crown's colours, as opaque as the outline there.
        ++inside;
        // Image rows run down while node coordinates run up, so row 0 is read at maxY - 0.5 and
        // row 10 at maxY - 10.5. The half aims at the middle of a pixel.
        eng::Color4B want = At(shown.get(), Vec2(crownBox.minX() + float(x) + 0.5f,
                                                  crownBox.maxY() - float(y) - 0.5f));
        // The screenshot supplies the colours only; the expected opacity is that of the outline,
        // which does the cutting.
        want.a = a;
        // wrong goes up for every mismatch but only the first few are printed. Pixels that should
        // be clear and are not count towards that limit too.
        if (!Near(got, want, 4) && wrong++ < 5) ADD_FAILURE() << x << "," << y << " got " << Str(got) << " want " << Str(want);
      }
    }
  // Guards against an empty pass: with a blank outline no pixel would be compared and wrong would
  // stay 0.
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(imgMask, nullptr) << "the global does not outlive the call";
  Driver::advance(0.35);
  EXPECT_EQ(Driver::findByClass("CrayonPopup"), nullptr);
}

// When the child waits the hand shows an offer, and once one was chosen, done; it is gone before
// the popup is photographed.
TEST_F(CrayonTest, TheHandShowsAnOfferThenDone) {
  const eng::Sprite* hand = popup->getHint()->getHand();
  EXPECT_FALSE(gametest::Showing(hand));
  ASSERT_TRUE(WaitUntil([&] { return gametest::Showing(hand); }, 3));
  // The hand must point at the second shape, not the first, because shape 1 is already on the
  // crown and choosing it would change nothing.
  EXPECT_LT(gametest::Fingertip(hand).distance(WorldOf(popup->getItem(0, 1))), 2);
  // The tap goes where the finger points, not to the item itself, so a hand that points beside its
  // target fails here.
  gametest::Tap(gametest::Fingertip(hand));
  EXPECT_EQ(popup->getShape(), 2);
  EXPECT_FALSE(gametest::Showing(hand));
  ASSERT_TRUE(WaitUntil([&] { return gametest::Showing(hand); }, 4));
  EXPECT_LT(gametest::Fingertip(hand).distance(WorldOf(popup->getDoneButton())), 2);
  gametest::Tap(gametest::Fingertip(hand));
  // Checked with no time advanced after the tap, as the crown is photographed within that same
  // tap.
  EXPECT_FALSE(gametest::Showing(hand)) << "not in the photograph";
  ASSERT_EQ(parent->crowns.size(), 1u);
}

TEST_F(CrayonTest, BackKeyOnlyStopsEffectsAndAWrongParentGetsALogLine) {
  // Waits until the back key is enabled, otherwise the press would be ignored and the test would
  // prove nothing.
  Driver::advance(3.1);
  Driver::back();
  EXPECT_NE(Driver::findByClass("CrayonPopup"), nullptr);
  EXPECT_EQ(parent->crowns.size(), 0u);

  // Opens the popup again under a parent that cannot take a crown. Closing must then end in a log
  // line, not in a call on the wrong type.
  Open(5, TW_ASSET_DIR, false);
  popup->CloseAction();
  EXPECT_TRUE(Logged("not a CrayonParent"));
}

}  // namespace
}  // namespace crown
