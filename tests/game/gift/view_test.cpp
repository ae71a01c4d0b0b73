// The designer on its own: what it shows when it opens, categories and their pages, each kind of
// choice and its feedback, the praise gate and the sticker prompt, and deleting stickers.
#include "gift_fixture.h"
#include "../follow_hand.h"

#include <algorithm>

#include "engine/particle.h"

namespace gift {
namespace {

const char* const kPraise[] = {"GREAT COLOR .mp3", "GOOD PATTERN .mp3", "GOOD CHOICE .mp3", "WHAT A CHOICE.mp3",
                               "GREAT WORK .mp3",  "GOOD WORK .mp3",    "SUPER JOB .mp3",   "WONDERFUL JOB .mp3"};
const char* const kPrompt = "LET'S SELECT SOME NICE STICKER.mp3";

unsigned PraiseCount() {
  unsigned n = 0;
  for (const char* p : kPraise) n += CountPlays(p);
  return n;
}

bool Shown(const eng::Node* button) { return button->getScaleX() > 0.5f; }

// Which option buttons of each category are on show, as a string "c:n..." for readable failures.
std::string ShownOptions(const GiftView* v) {
  std::string s;
  for (int c = 0; c < GiftView::kCategories; ++c)
    for (int n = 1; n <= GiftView::kOptions; ++n)
      if (Shown(v->getOptionButton(c, n))) s += std::to_string(c) + ":" + std::to_string(n) + " ";
  return s;
}

using GiftView_ = GiftTest;

TEST_F(GiftView_, OpensOnTheBoxCategoryWithItsFirstPage) {
  EXPECT_TRUE(BridgeCalled("sendScreen", "Tindlewick_GiftView"));
  EXPECT_TRUE(BridgeCalled("setMultiTouchOn", "true"));
  EXPECT_TRUE(BridgeCalled("Promotion_ShowHomeScreenPopup", "false"));
  EXPECT_FALSE(view->isKeypadEnabled()) << "the level's back key does the closing";
  ASSERT_NE(view->getHintHand(), nullptr);
  EXPECT_GT(view->getHintHand()->getPositionX(), 5000) << "no hand while the child has not waited";
  Driver::advance(4);
  EXPECT_FALSE(view->isKeypadEnabled());

  EXPECT_EQ(view->getCategory(), GiftView::kBox);
  EXPECT_EQ(ShownOptions(view), "0:1 0:2 0:3 ");
  EXPECT_GT(view->getCategoryButton(GiftView::kBox)->getNumberOfRunningActions(), 0u) << "box button pulses";
  EXPECT_EQ(view->getPreviousButton()->getOpacity(), 150);
  EXPECT_FALSE(view->getPreviousButton()->isEnabled());
  EXPECT_EQ(view->getNextButton()->getOpacity(), 255);
  EXPECT_TRUE(view->getNextButton()->isEnabled());
  EXPECT_FALSE(view->getDeleteButton()->isVisible()) << "no sticker yet";

  eng::Sprite* box = view->getBoxOnShow();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getTag(), GiftView::kFirstBoxTag);
  EXPECT_EQ(box->getFileName(), "User_Box_1.png");
  EXPECT_EQ(view->getChoice(GiftView::kBox), 0) << "the first box counts as none";
  EXPECT_EQ(view->getCutPanel()->getZOrder(), 5);
  EXPECT_FLOAT_EQ(view->getScaleLow(), 0.8f);
  EXPECT_FLOAT_EQ(view->getScaleHigh(), 1.5f);
  EXPECT_EQ(CountPlays("Other button.mp3"), 0u);
}

// A child who waits is shown an option of the open category; once something is chosen and the
// child waits again, the hand taps Done. Any press sends the hand away; none is in the picture.
TEST_F(GiftView_, AHandWhenTheChildWaitsFirstOnAnOptionThenOnDone) {
  const auto* hand = static_cast<const eng::Sprite*>(view->getHintHand());
  auto at = [&](const eng::Node* n) {
    return gametest::Fingertip(hand).distance(n->getParent()->convertToWorldSpace(n->getPosition())) < 1;
  };
  Driver::advance(3.5);
  EXPECT_GT(hand->getPositionX(), 5000);
  Driver::advance(1);
  EXPECT_TRUE(at(view->getOptionButton(GiftView::kBox, 1))) << "an option of the box";
  Press(view->getCategoryButton(GiftView::kBow));
  Driver::step();
  EXPECT_GT(hand->getPositionX(), 5000) << "gone at a press";
  Driver::advance(4.5);
  EXPECT_TRUE(at(view->getOptionButton(GiftView::kBow, 1))) << "an option of the bow now";
  Press(view->getOptionButton(GiftView::kBow, 2));
  Driver::advance(4);
  EXPECT_GT(hand->getPositionX(), 5000) << "the child may choose more first";
  Driver::advance(1.5);
  EXPECT_TRUE(at(view->getDoneButton())) << "then Done";
  Press(view->getDoneButton());
  Driver::step();
  EXPECT_GT(hand->getPositionX(), 5000) << "not in the cut-out picture";
}

TEST_F(GiftView_, EachCategoryKeepsItsPageAndPageButtonsOnlyWorkFromTheirSide) {
  // Previous on page 0 and next on page 1 do nothing (their buttons are disabled there too).
  view->NextPreviousAction(view->getPreviousButton());
  EXPECT_EQ(view->getPage(GiftView::kBox), 0);

  Category(GiftView::kBow);
  Driver::advance(0.3);
  EXPECT_EQ(ShownOptions(view), "1:1 1:2 1:3 ");
  Press(view->getNextButton());
  Driver::advance(0.3);
  EXPECT_EQ(view->getPage(GiftView::kBow), 1);
  EXPECT_EQ(ShownOptions(view), "1:4 1:5 1:6 ");
  EXPECT_EQ(view->getNextButton()->getOpacity(), 150);
  EXPECT_FALSE(view->getNextButton()->isEnabled());
  EXPECT_TRUE(view->getPreviousButton()->isEnabled());
  view->NextPreviousAction(view->getNextButton());
  Driver::advance(0.3);
  EXPECT_EQ(ShownOptions(view), "1:4 1:5 1:6 ");

  // Stickers open on their own first page; back on bows, their second page again.
  Category(GiftView::kSticker);
  Driver::advance(0.3);
  EXPECT_EQ(ShownOptions(view), "3:1 3:2 3:3 ");
  EXPECT_TRUE(view->getNextButton()->isEnabled());
  EXPECT_FALSE(view->getPreviousButton()->isEnabled());
  Category(GiftView::kBow);
  Driver::advance(0.3);
  EXPECT_EQ(ShownOptions(view), "1:4 1:5 1:6 ");
  EXPECT_FALSE(view->getNextButton()->isEnabled());
  EXPECT_TRUE(view->getPreviousButton()->isEnabled());
  EXPECT_EQ(view->getCategoryButton(GiftView::kSticker)->getNumberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(view->getCategoryButton(GiftView::kSticker)->getScaleY(), 0.74f);

  // The current category's button does nothing, not even the tap sound.
  const unsigned taps = CountPlays("Other button.mp3");
  Category(GiftView::kBow);
  EXPECT_EQ(CountPlays("Other button.mp3"), taps);
}

// Box, bow and pattern: one at a time, the same again is ignored, and so is a second one while the
// first is still flying; each brings the sparkle's sound when the one it replaces goes.
TEST_F(GiftView_, BoxBowAndPatternChoices) {
  struct Row {
    int category;
    int tag;                  // of what lands (box: the tag grows)
    const char* image;
    const char* sparkle;
    bool feedbackOnFirst;     // the first bow and pattern replace nothing
    Vec2 rest;
  };
  const Row rows[] = {
      {GiftView::kBox, 157, "User_Box_2.png", "Sparkle For Box.mp3", true, {417.985657f, 687.709595f}},
      {GiftView::kBow, GiftView::kBowTag, "Use_Bow_2.png", "Sparkle For Bow.mp3", false, {374.112274f, 800.526794f}},
      {GiftView::kPattern, GiftView::kPatternTag, "Used_Pattern_2.png", "Sparkle For Pattern.mp3", false, {393.995789f, 680.752197f}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.image);
    Open(4);
    if (r.category != GiftView::kBox) Category(r.category);
    Driver::advance(0.3);
    const unsigned taps = CountPlays("Other button.mp3");
    Option(r.category, 2);
    EXPECT_EQ(CountPlays("Other button.mp3"), taps + 1);
    Option(r.category, 3);   // while the first still flies
    Driver::advance(0.5);
    EXPECT_EQ(view->getChoice(r.category), 2);
    eng::Sprite* landed = dynamic_cast<eng::Sprite*>(view->getChildByTag(r.tag));
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->getFileName(), r.image);
    EXPECT_LT(landed->getPosition().distance(r.rest), 0.5f);
    EXPECT_FLOAT_EQ(landed->getScaleX(), 1);
    EXPECT_EQ(CountPlays(r.sparkle), r.feedbackOnFirst ? 1u : 0u);

    Option(r.category, 2);   // the one already on the box
    Driver::advance(0.5);
    EXPECT_EQ(CountPlays("Other button.mp3"), taps + 1);

    Option(r.category, 1);
    Driver::advance(0.5);
    EXPECT_EQ(view->getChoice(r.category), 1);
    EXPECT_EQ(CountPlays(r.sparkle), r.feedbackOnFirst ? 2u : 1u);
    int sameKind = 0;
    const std::string prefix = std::string(r.image).substr(0, std::string(r.image).size() - 5);
    for (eng::Node* n : view->getChildren())
      if (auto* s = dynamic_cast<eng::Sprite*>(n)) sameKind += s->getFileName().rfind(prefix, 0) == 0;
    EXPECT_EQ(sameKind, 1) << "the replaced one is gone";
  }
  EXPECT_LT(view->getSparkle()->getPosition().distance(Vec2(386.107208f, 686.628967f)), 0.5f);
}

TEST_F(GiftView_, ANewBoxLandsUnderWhatIsAlreadyOnIt) {
  Choose(GiftView::kPattern, 3);
  Choose(GiftView::kBow, 1);
  Choose(GiftView::kBox, 4);
  EXPECT_EQ(view->getCutPanel()->getFileName(), "Panel_Cut_4.png");
  eng::Node* box = view->getBoxOnShow();
  eng::Node* pattern = view->getChildByTag(GiftView::kPatternTag);
  eng::Node* bow = view->getChildByTag(GiftView::kBowTag);
  ASSERT_TRUE(box && pattern && bow);
  EXPECT_EQ(box->getTag(), 157);
  EXPECT_EQ(box->getZOrder(), 2);
  // Drawing order: children sorted by z, then arrival.
  auto drawIndex = [&](eng::Node* n) {
    const auto& kids = view->getChildren();
    return std::find(kids.begin(), kids.end(), n) - kids.begin();
  };
  EXPECT_LT(drawIndex(box), drawIndex(pattern)) << "the pattern stays visible on the new box";
  EXPECT_LT(drawIndex(pattern), drawIndex(bow));
  EXPECT_LT(drawIndex(bow), drawIndex(view->getCutPanel()));
  EXPECT_LT(pattern->getPosition().distance(Vec2(393.995789f, 680.752197f)), 0.5f) << "nothing else moved";
}

TEST_F(GiftView_, TheSixthBoxRestsWhereTheFirstStands) {
  Choose(GiftView::kBox, 6);
  ASSERT_NE(view->getBoxOnShow(), nullptr);
  EXPECT_EQ(view->getBoxOnShow()->getFileName(), "User_Box_6.png");
  EXPECT_LT(view->getBoxOnShow()->getPosition().distance(Vec2(414.9599f, 688.790222f)), 0.5f);
}

TEST_F(GiftView_, StickersComeOneAfterAnotherWithoutWaiting) {
  Category(GiftView::kSticker);
  Driver::advance(0.3);
  for (int n : {1, 2, 2, 5}) {
    if (n == 5) {
      Press(view->getNextButton());
      Driver::advance(0.3);
    }
    Option(GiftView::kSticker, n);
    Driver::step();
  }
  Driver::advance(0.5);
  EXPECT_EQ(view->getStickerCount(), 4);
  EXPECT_EQ(CountPlays("Sparkle For Sticker.mp3"), 4u);
  const std::vector<eng::Sprite*> stickers = view->getStickers();
  ASSERT_EQ(stickers.size(), 4u);
  EXPECT_EQ(stickers.front()->getTag(), GiftView::kFirstStickerTag + 3);
  EXPECT_EQ(stickers.front()->getFileName(), "Sticker_5.png");
  for (eng::Sprite* s : stickers) {
    EXPECT_FLOAT_EQ(s->getScaleY(), 0.74f);
    EXPECT_EQ(s->getZOrder(), 3);
    ASSERT_NE(view->getStickerCloseButton(s), nullptr);
    EXPECT_EQ(view->getStickerCloseButton(s)->getTag(), s->getTag());
  }
  EXPECT_TRUE(view->getDeleteButton()->isVisible());
}

// The sticker prompt: once per view, and never over something already being said.
TEST_F(GiftView_, StickerPromptOnceAndNeverOverASentence) {
  Category(GiftView::kSticker);
  EXPECT_EQ(CountPlays(kPrompt), 1u);
  Driver::advance(2);
  Category(GiftView::kBox);
  Category(GiftView::kSticker);
  EXPECT_EQ(CountPlays(kPrompt), 1u);

  Open(4, 8);
  for (uint64_t tries = 0; tries < 20 && PraiseCount() == 0; ++tries) {
    Option(GiftView::kBox, 1 + int(tries % 2));
    Driver::advance(0.31);   // the feedback of the replaced box, maybe a praise
  }
  ASSERT_GT(PraiseCount(), 0u);
  ASSERT_GT(view->getNumberOfRunningActions(), 0u) << "still praising";
  Category(GiftView::kSticker);
  EXPECT_EQ(CountPlays(kPrompt), 0u);
  EXPECT_FALSE(view->wasStickerPromptSpoken());
}

// Praise never talks over praise, and over seeds some choices get none at all (draws 8 and 9).
TEST_F(GiftView_, PraiseIsGatedAndSometimesSilent) {
  unsigned choices = 0, praised = 0;
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    Open(4, seed);
    Category(GiftView::kSticker);
    Driver::advance(2);   // past the prompt
    for (int k = 0; k < 8; ++k) {
      Option(GiftView::kSticker, 1 + k % 3);
      Driver::advance(k % 2 ? 0.2 : 1.6);
      ++choices;
    }
    Driver::advance(2);
    // No praise starts while another is still sounding.
    std::vector<std::pair<double, double>> spans;
    for (const char* p : kPraise)
      for (double t : PlayTimes(p)) spans.push_back({t, t + 1.0});
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) EXPECT_GE(spans[i].first, spans[i - 1].first + 1.0) << seed;
    praised += unsigned(spans.size());
  }
  EXPECT_GT(praised, 0u);
  EXPECT_LT(praised, choices);
}

TEST_F(GiftView_, DeletingStickers) {
  eng::Sprite* a = AddSticker(1);
  eng::Sprite* b = AddSticker(2);
  ASSERT_TRUE(a && b);
  a->setPosition(300, 650);   // apart, so that each close button can be pressed
  b->setPosition(480, 700);
  Press(view->getDeleteButton());
  Driver::advance(0.5);
  EXPECT_TRUE(view->getStickerCloseButton(a)->getParent()->isVisible());
  EXPECT_TRUE(view->getStickerCloseButton(b)->getParent()->isVisible());
  EXPECT_EQ(view->getDeleteButton()->getOpacity(), 150);
  EXPECT_FALSE(view->getDeleteButton()->isEnabled());

  // A sticker added now starts with its close button hidden.
  eng::Sprite* c = AddSticker(3);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(view->getStickerCloseButton(c)->getParent()->isVisible());

  // Closing one leaves the other close buttons up (taps on buttons never reach the view).
  Press(view->getStickerCloseButton(a));
  EXPECT_EQ(view->getStickerCount(), 2);
  EXPECT_EQ(view->getSticker(GiftView::kFirstStickerTag), nullptr);
  EXPECT_TRUE(view->getStickerCloseButton(b)->getParent()->isVisible());
  // A hidden close button does nothing.
  view->StickerCloseAction(view->getStickerCloseButton(c));
  EXPECT_EQ(view->getStickerCount(), 2);

  // A touch on the box hides them all and brings the delete button back.
  gametest::Tap(Vec2(300, 900));
  EXPECT_FALSE(view->getStickerCloseButton(b)->getParent()->isVisible());
  EXPECT_EQ(view->getDeleteButton()->getOpacity(), 255);
  EXPECT_TRUE(view->getDeleteButton()->isEnabled());

  // Removing the last one hides the delete button; the next sticker brings it back, lit.
  Press(view->getDeleteButton());
  Driver::advance(0.5);
  Press(view->getStickerCloseButton(b));
  Press(view->getStickerCloseButton(c));
  EXPECT_EQ(view->getStickerCount(), 0);
  Driver::step();
  EXPECT_FALSE(view->getDeleteButton()->isVisible());
  EXPECT_FALSE(view->getDeleteButton()->isEnabled());
  AddSticker(4);
  EXPECT_TRUE(view->getDeleteButton()->isVisible());
  EXPECT_TRUE(view->getDeleteButton()->isEnabled());
  EXPECT_EQ(view->getDeleteButton()->getOpacity(), 255);
}

}  // namespace
}  // namespace gift
