// The wings designer on its own: what it shows when it opens, choosing a part and taking it off
// again, the praise and sparkles, the pages and the taps it must ignore, and Done.
#include "wings_fixture.h"

#include <set>

namespace level5 {
namespace {

const char* const kSparkle = "particle1.mp3";

bool Shown(const eng::Sprite* s) { return s->getScaleX() > 0; }

// Which item thumbnails are on show, as "c:n ..." for readable failures.
std::string ShownItems(const Phase5_Popup* p) {
  std::string s;
  for (int c = 1; c <= Phase5_Popup::kCategories; ++c)
    for (int n = Phase5_Popup::kFirstItem; n <= Phase5_Popup::kLastItem; ++n)
      if (Shown(p->getItemThumb(c, n))) s += std::to_string(c) + ":" + std::to_string(n) + " ";
  return s;
}
std::string ShownCategories(const Phase5_Popup* p) {
  std::string s;
  for (int c = 1; c <= Phase5_Popup::kCategories; ++c)
    if (Shown(p->getCategoryThumb(c))) s += std::to_string(c) + " ";
  return s;
}

using Wings = WingsTest;

TEST_F(Wings, OpensGrowingOnTheFirstCategoryAndAsksForWings) {
  Open();
  EXPECT_TRUE(BridgeCalled("sendScreen", "Tindlewick_Phase5_Popup"));
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "false"));
  EXPECT_TRUE(BridgeCalled("Promotion_ShowHomeScreenPopup", "false"));
  EXPECT_EQ(CountPlays("LET'S DESIGN HER WINGS NOW .mp3"), 1u);
  EXPECT_LT(popup->getScaleX(), 0.1f) << "grows from nothing";
  EXPECT_FALSE(popup->isKeypadEnabled());
  Driver::advance(1);
  EXPECT_FLOAT_EQ(popup->getScaleX(), (POSX + POSY) / 2);
  EXPECT_FALSE(popup->isKeypadEnabled());
  Driver::advance(1.1);
  EXPECT_TRUE(popup->isKeypadEnabled());

  EXPECT_EQ(popup->getCategory(), 1);
  EXPECT_EQ(ShownCategories(popup), "1 2 3 ");
  EXPECT_EQ(ShownItems(popup), "1:2 1:3 1:4 ");
  EXPECT_GT(popup->getCategoryThumb(1)->getNumberOfRunningActions(), 0u) << "the current category pulses";
  EXPECT_EQ(popup->getCategoryPrev()->getOpacity(), 150);
  EXPECT_EQ(popup->getItemPrev()->getOpacity(), 150);
  EXPECT_EQ(popup->getCategoryNext()->getOpacity(), 255);
  EXPECT_EQ(popup->getItemNext()->getOpacity(), 255);
  EXPECT_EQ(popup->getPart(3)->getFileName(), "p5_WingUse1.png");
  EXPECT_EQ(popup->getDress()->getFileName(), "p5_Dress1.png");

  // The preview floats, and the face blinks every 5 s.
  const float y = popup->getPreview()->getPositionY();
  Driver::advance(2);
  EXPECT_GT(popup->getPreview()->getPositionY(), y);
  EXPECT_TRUE(gametest::WaitUntil([&] { return popup->getFace()->getFileName() == "p5_FullHappy_EB_2.png"; }, 5));
  Driver::advance(0.6);
  EXPECT_EQ(popup->getFace()->getFileName(), "p5_ch_Full_Happy.png");

  // The back key is the level's: the popup's own handler leaves it in place.
  Driver::back();
  EXPECT_FALSE(PopupGone());
}

TEST_F(Wings, ShowsWhatAnEarlierVisitLeftAndTapsTakeItOff) {
  Open(7, TW_ASSET_DIR, [] {
    Wing_val[1] = 3;
    Wing_val[5] = 6;
    SetDress = 4;
  });
  EXPECT_EQ(popup->getPart(1)->getFileName(), "p5_BottemUse3.png");
  EXPECT_EQ(popup->getPart(5)->getFileName(), "p5_PatternUse6.png");
  EXPECT_EQ(popup->getPart(2)->getFileName(), "p5_FirstPartUse1.png");
  EXPECT_EQ(popup->getDress()->getFileName(), "p5_Dress4.png");

  Choose(1, 3);   // the one she wears
  EXPECT_EQ(Wing_val[1], 0);
  EXPECT_EQ(popup->getPart(1)->getFileName(), "p5_BottemUse1.png");
  EXPECT_EQ(Done, 0) << "taking a part off is no choice";
  Driver::advance(1);
  EXPECT_EQ(CountPlays(kSparkle), 0u);
  EXPECT_EQ(WingsPraiseCount(), 0u);
}

// Item 3 of the wing: on, off again once its pop has ended, and on again with all its feedback.
TEST_F(Wings, TheSameItemAgainTakesThePartOffAndAThirdTapPutsItBack) {
  Open();
  Choose(3, 3);
  EXPECT_EQ(Wing_val[3], 3);
  EXPECT_EQ(Done, 1);
  eng::Sprite* copy = popup->getFlyingCopy(3);
  EXPECT_TRUE(copy->isVisible()) << "a copy flies onto the fairy";
  EXPECT_EQ(copy->getFileName(), "p5_WingUse3.png");
  Driver::advance(0.6);
  EXPECT_FALSE(copy->isVisible());
  EXPECT_EQ(popup->getPart(3)->getFileName(), "p5_WingUse3.png");
  EXPECT_EQ(CountPlays(kSparkle), 1u);
  EXPECT_EQ(WingsPraiseCount(), 1u);

  // Within its pop (1.8 s) the thumbnail ignores taps.
  gametest::TapNode(popup->getItemThumb(3, 3));
  Driver::step();
  EXPECT_EQ(Wing_val[3], 3);

  Choose(3, 3);
  EXPECT_EQ(Wing_val[3], 0);
  EXPECT_EQ(popup->getPart(3)->getFileName(), "p5_WingUse1.png");
  Driver::advance(2.5);
  EXPECT_EQ(CountPlays(kSparkle), 1u) << "taking off is quiet";
  EXPECT_EQ(WingsPraiseCount(), 1u);

  const double t = Driver::now();
  Choose(3, 3);
  EXPECT_EQ(Wing_val[3], 3);
  EXPECT_TRUE(copy->isVisible());
  Driver::advance(0.6);
  EXPECT_EQ(popup->getPart(3)->getFileName(), "p5_WingUse3.png");
  EXPECT_EQ(CountPlays(kSparkle, t), 1u);
  EXPECT_EQ(WingsPraiseCount(t), 1u);
  EXPECT_EQ(Done, 1) << "only the first choice of the visit counts";
}

TEST_F(Wings, EveryCategoryWritesItsOwnElementAndOnlyTheFirstChoiceCounts) {
  Open();
  const int picks[6] = {0, 2, 5, 7, 4, 6};
  const char* const pictures[6] = {"", "p5_BottemUse2.png", "p5_FirstPartUse5.png", "p5_WingUse7.png",
                                   "p5_TopLastUse4.png", "p5_PatternUse6.png"};
  for (int c = 1; c <= Phase5_Popup::kCategories; ++c) {
    Choose(c, picks[c]);
    EXPECT_EQ(Wing_val[c], picks[c]) << "category " << c;
    EXPECT_EQ(Done, 1) << "category " << c;
    Driver::advance(0.6);
    EXPECT_EQ(popup->getPart(c)->getFileName(), pictures[c]);
  }
  for (int c = 6; c < 10; ++c) EXPECT_EQ(Wing_val[c], 0);
}

TEST_F(Wings, TwoQuickChoicesGiveOnePraiseAndTwoSparkles) {
  Open();
  Choose(1, 2);
  gametest::TapNode(popup->getItemThumb(1, 4));   // at once: another thumbnail is free
  Driver::step();
  EXPECT_EQ(Wing_val[1], 4);
  Driver::advance(1);
  EXPECT_EQ(CountPlays(kSparkle), 2u);
  EXPECT_EQ(WingsPraiseCount(), 1u);
  EXPECT_EQ(popup->getPart(1)->getFileName(), "p5_BottemUse4.png") << "the later choice stays";
  // Once the praise has rested, the next choice is praised again.
  Driver::advance(2);
  Choose(1, 3);
  Driver::advance(0.6);
  EXPECT_EQ(WingsPraiseCount(), 2u);
}

// The praise is drawn at random: over seeds every spoken one is from the list, and they vary.
TEST_F(Wings, PraiseIsOneOfTheListAndVariesWithTheSeed) {
  std::set<std::string> heard;
  for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    Open(seed);
    Choose(2, 3);
    Driver::advance(0.6);
    for (const auto& r : eng::AudioEngine::get().records())
      for (const char* p : kWingsPraise)
        if (r.op == "play" && r.file == p) heard.insert(p);
    EXPECT_EQ(WingsPraiseCount(), 1u) << "seed " << seed;
  }
  EXPECT_GE(heard.size(), 2u);
}

// A choice whose category the child leaves before it has landed still shows on the preview.
TEST_F(Wings, AChoiceLandsOnThePreviewAfterTheCategoryChanged) {
  Open();
  Choose(2, 3);
  TapWhenStill(popup->getCategoryThumb(3));   // within the 0.5 s flight
  EXPECT_EQ(popup->getCategory(), 3);
  Driver::advance(0.6);
  EXPECT_EQ(popup->getPart(2)->getFileName(), "p5_FirstPartUse3.png");
  EXPECT_EQ(Wing_val[2], 3);
}

TEST_F(Wings, PagesOfItemsAndCategories) {
  Open();
  TapWhenStill(popup->getItemNext());
  EXPECT_EQ(CountPlays("Other button.mp3"), 1u);
  EXPECT_EQ(popup->getItemNext()->getOpacity(), 150);
  EXPECT_EQ(popup->getItemPrev()->getOpacity(), 255);
  Driver::advance(0.6);
  EXPECT_EQ(ShownItems(popup), "1:5 1:6 1:7 ");

  // A new category opens on its first page, with the item arrows reset.
  TapWhenStill(popup->getCategoryThumb(2));
  EXPECT_EQ(CountPlays("Tap button.mp3"), 1u);
  Driver::advance(0.6);
  EXPECT_EQ(ShownItems(popup), "2:2 2:3 2:4 ");
  EXPECT_EQ(popup->getItemNext()->getOpacity(), 255);
  EXPECT_EQ(popup->getItemPrev()->getOpacity(), 150);
  EXPECT_GT(popup->getCategoryThumb(2)->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(popup->getCategoryThumb(1)->getNumberOfRunningActions(), 0u);

  // The second page of categories stops the pulse; it does not come back by itself.
  TapWhenStill(popup->getCategoryNext());
  Driver::advance(0.6);
  EXPECT_EQ(ShownCategories(popup), "4 5 ");
  EXPECT_EQ(popup->getCategoryNext()->getOpacity(), 150);
  EXPECT_EQ(popup->getCategoryPrev()->getOpacity(), 255);
  TapWhenStill(popup->getCategoryPrev());
  Driver::advance(0.6);
  EXPECT_EQ(ShownCategories(popup), "1 2 3 ");
  Driver::advance(3);
  for (int c = 1; c <= Phase5_Popup::kCategories; ++c)
    EXPECT_EQ(popup->getCategoryThumb(c)->getNumberOfRunningActions(), 0u) << c;
  EXPECT_EQ(popup->getCategory(), 2);
  TapWhenStill(popup->getCategoryThumb(2));   // the current one, still: nothing
  EXPECT_EQ(popup->getCategoryThumb(2)->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(CountPlays("Tap button.mp3"), 1u);
  TapWhenStill(popup->getCategoryThumb(3));
  EXPECT_GT(popup->getCategoryThumb(3)->getNumberOfRunningActions(), 0u);
}

TEST_F(Wings, TapsThatDoNothing) {
  Open();
  Driver::advance(1);
  const double t = Driver::now();
  // The current category, a hidden category, inactive arrows.
  gametest::TapNode(popup->getCategoryThumb(1));
  Driver::step();
  gametest::TapNode(popup->getCategoryThumb(4));
  Driver::step();
  gametest::TapNode(popup->getCategoryPrev());
  Driver::step();
  gametest::TapNode(popup->getItemPrev());
  Driver::step();
  EXPECT_EQ(popup->getCategory(), 1);
  EXPECT_EQ(ShownItems(popup), "1:2 1:3 1:4 ");
  EXPECT_EQ(ShownCategories(popup), "1 2 3 ");
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(Wing_val[c], 0);
  EXPECT_EQ(CountPlays("Other button.mp3", t), 0u);
  EXPECT_EQ(CountPlays("Tap button.mp3", t), 0u);

  // An item still growing in after a page change; the arrow pressed turns inactive at once.
  TapWhenStill(popup->getItemNext());
  Driver::advance(0.2);
  gametest::TapNode(popup->getItemThumb(1, 6));
  Driver::step();
  EXPECT_EQ(Wing_val[1], 0) << "a thumbnail still growing in";
  gametest::TapNode(popup->getItemNext());
  Driver::step();
  Driver::advance(0.5);
  EXPECT_EQ(ShownItems(popup), "1:5 1:6 1:7 ");
  EXPECT_EQ(CountPlays("Other button.mp3", t), 1u);
}

TEST_F(Wings, DoneClosesAtOnceAndTheLevelKeepsDressing) {
  Open();
  Driver::advance(1);
  TapWhenStill(popup->getDoneButton());
  EXPECT_TRUE(PopupGone()) << "no exit animation";
  EXPECT_FALSE(isWingPopup);
  EXPECT_TRUE(isGotoWingPopup);
  EXPECT_EQ(Done, 0);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(Wing_val[c], 0);
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "true"));
  EXPECT_EQ(CountPlays("Other button.mp3"), 1u);
  Driver::advance(3);   // its timers died with it
}

TEST_F(Wings, DoneWhileAChoiceIsLandingKeepsTheChoice) {
  Open();
  Choose(4, 5);
  TapWhenStill(popup->getDoneButton());
  EXPECT_TRUE(PopupGone());
  Driver::advance(1);
  EXPECT_EQ(Wing_val[4], 5);
  EXPECT_EQ(Done, 1);
}

}  // namespace
}  // namespace level5
