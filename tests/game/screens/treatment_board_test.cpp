// The treatment board: reports, the ticks when it opens, the particle burst, and what it refuses.
#include <algorithm>
#include <cmath>

#include "engine/layer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "screens_fixture.h"

namespace screenstest {
namespace {

constexpr double kFrame = 1.0 / 60;

class TreatmentBoardTest : public ScreensTest {
 protected:
  // The base SetUp resets FrameLevel::config, so the back key delay can only be set after it, and
  // it must be set before the scene is built because init() reads it.
  void SetUp() override {
    ScreensTest::SetUp();
    FrameLevel::config.keyBackDelay = 0;
    RunScene(FrameLevel::sceneFor(level_));
    l = Find<FrameLevel>("FrameLevel");
    ASSERT_NE(l, nullptr);
    // The story page slides in for one second, so at two seconds the back key reaches it while it
    // is narrating.
    AdvanceTo(l->openedAt + 2.0);
    Driver::back();   // story away: the board is built
    ASSERT_NE(l->board, nullptr);
    board = l->board;
    // Drops the sounds of the story so that the tests count from zero.
    eng::AudioEngine::get().clearRecords();
  }
  // Presses the board button; returns the press time.
  double Open() {
    double t = Driver::now();
    Press(board->getBoardButton());
    return t;
  }
  // Shifts the play times but filters nothing: plays from before t0 stay in the result as negative
  // offsets.
  std::vector<double> Since(const std::string& file, double t0) {
    std::vector<double> out;
    for (double t : PlayTimes(file)) out.push_back(t - t0);
    return out;
  }

  int level_ = 2;
  // Both pointers are borrowed from the running scene; a test that replaces the board must update
  // this one and l->board together.
  FrameLevel* l = nullptr;
  TreatmentBoard* board = nullptr;
};

TEST_F(TreatmentBoardTest, ThreeDoneRowsTickOneAfterAnother) {
  EXPECT_EQ(board->rowCount(), 5);
  EXPECT_EQ(board->getZOrder(), kZTreatmentBoard);
  board->setToolCompleted(0);
  board->setToolCompleted(2);
  board->setToolCompleted(4);
  // A report's burst sounds 2.0 s later, so 2.5 s lets all three finish before the board opens.
  Driver::advance(2.5);
  const double pressed = Open();
  EXPECT_EQ(board->getZOrder(), kZBoardRaised);
  EXPECT_FALSE(l->frame.settingPanel->getButton(SettingPanel::kNext)->isEnabled());
  Driver::advance(1.5);
  EXPECT_TRUE(board->isOpen());

  std::vector<double> ticks = Since("RIGHT SIGN.mp3", pressed);
  ASSERT_EQ(ticks.size(), 3u);
  // Only done rows take a 0.2 s slot: row 2 ticks at 1.0, not at the 1.2 it would get if row 1
  // held a place. The tolerance of three frames is 0.05 s.
  const double expected[] = {0.8, 1.0, 1.2};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ticks[k], expected[k], 3 * kFrame) << k;
  std::vector<double> entry = Since("PopUp Window Entry.mp3", pressed);
  ASSERT_EQ(entry.size(), 1u);
  EXPECT_NEAR(entry[0], 0.3, 3 * kFrame);
  for (int i = 0; i < 5; ++i) {
    const bool done = i % 2 == 0;
    EXPECT_FLOAT_EQ(board->getTick(i)->getScaleX(), done ? 1.0f : 0.0f) << i;
  }

  // Close: the panel comes back at once, the board and ticks settle after 0.8 s.
  Press(board->getCloseButton());
  EXPECT_TRUE(l->frame.settingPanel->getButton(SettingPanel::kNext)->isEnabled());
  Driver::advance(0.9);
  EXPECT_FALSE(board->isOpen());
  EXPECT_EQ(board->getZOrder(), 10);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(board->getTick(i)->getScaleX(), 0.0f) << i;

  // Ticks show afresh at the next opening.
  const double again = Open();
  Driver::advance(1.5);
  // Three ticks from the first opening, as negative offsets, plus three new ones make six.
  EXPECT_EQ(Since("RIGHT SIGN.mp3", again).size(), 6u);
}

TEST_F(TreatmentBoardTest, NothingDoneShowsEmptyBoxesSilently) {
  Open();
  Driver::advance(1.5);
  EXPECT_TRUE(board->isOpen());
  EXPECT_EQ(CountPlays("RIGHT SIGN.mp3"), 0u);
}

// Level 2 has rows 0 to 4, so the indexes 5, -1 and 7 have no tick to show, yet each report still
// bursts.
TEST_F(TreatmentBoardTest, ReportsTickOnceButBurstEachTime) {
  struct Row { const char* name; std::vector<int> reports; int ticks; };
  for (const Row& r : {Row{"same row twice", {1, 1}, 1}, Row{"the car (index 5)", {5}, 0},
                       Row{"out of range", {-1, 7}, 0}}) {
    SCOPED_TRACE(r.name);
    // Without this the ticks of the previous case would be counted too, since Since() keeps
    // earlier plays.
    eng::AudioEngine::get().clearRecords();
    std::vector<double> at;
    for (int index : r.reports) {
      at.push_back(Driver::now());
      board->setToolCompleted(index);
      Driver::advance(0.5);
    }
    Driver::advance(2.0);
    std::vector<double> bursts = PlayTimes("Sparkle 4.mp3");
    ASSERT_EQ(bursts.size(), r.reports.size());
    // Each burst is timed from its own report: reports at 0 and 0.5 s sound at 2.0 and 2.5 s.
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(bursts[i] - at[i], 2.0, 3 * kFrame);
    const double pressed = Open();
    Driver::advance(1.5);
    EXPECT_EQ(Since("RIGHT SIGN.mp3", pressed).size(), size_t(r.ticks));
    board->CloseTreatmentBoard();
    Driver::advance(1.0);
    // Reset for the next row: a fresh board of the same level.
    board->removeFromParent();
    board = TreatmentBoard::create();
    l->addChild(board, kZTreatmentBoard);
    l->board = board;
  }
}

TEST_F(TreatmentBoardTest, PressesThatDoNothing) {
  // The open card's background covers the board button, so these presses come straight
  // from the button's handler.
  Open();
  Driver::advance(0.5);
  // At 0.5 s the entry sound, due at 0.3 s, has already played, so a second opening would show up
  // as a second play.
  board->TreatmentAction();           // while opening
  Driver::advance(1.0);
  ASSERT_TRUE(board->isOpen());
  board->TreatmentAction();           // while open
  EXPECT_EQ(CountPlays("PopUp Window Entry.mp3"), 1u);
  board->CloseTreatmentBoard();
  Driver::advance(1.0);
  ASSERT_FALSE(board->isOpen());

  l->addChild(eng::Layer::create(), kZPopup, kTagMainPopup);   // a level popup
  board->TreatmentAction();
  Driver::advance(1.0);
  EXPECT_FALSE(board->isOpen());
  EXPECT_EQ(CountPlays("PopUp Window Entry.mp3"), 1u);
}

TEST_F(TreatmentBoardTest, TheBackgroundClosesSilently) {
  Open();
  Driver::advance(1.2);
  // Counted after opening, so that only a sound made by the close itself can change the number.
  const unsigned taps = CountPlays("Other button.mp3");
  board->CloseAction(board->getBackgroundButton());
  EXPECT_EQ(CountPlays("Other button.mp3"), taps);
  Driver::advance(1.0);
  EXPECT_FALSE(board->isOpen());
  EXPECT_EQ(board->getCard()->getZOrder(), 10);
}

TEST_F(TreatmentBoardTest, RowsPerLevel) {
  struct Row { int level; size_t rows; const char* first; };
  for (const Row& r : {Row{2, 5, "Phase2_Tool_1.png"}, Row{3, 5, "Phase3_Panel_1.png"},
                       Row{4, 5, "Phase_4_Main_Panel_Tool_1.png"}, Row{5, 5, "p5_Tool1.png"},
                       Row{6, 5, "Phase_6_Main_Panel_Tool_1.png"}, Row{7, 5, "Phase7_PanaItem_1.png"},
                       Row{8, 5, "Phase8_PanaItem_1.png"}, Row{10, 3, "Phase10_Main_Panel_Tool_1.png"},
                       Row{1, 0, ""}, Row{9, 0, ""}, Row{11, 0, ""}}) {
    SCOPED_TRACE(r.level);
    std::vector<std::string> icons = TreatmentBoard::ToolIcons(r.level);
    ASSERT_EQ(icons.size(), r.rows);
    if (r.rows) {
      EXPECT_EQ(icons[0], r.first);
    }
    // create() takes no level, so the board's rows follow this global.
    RunningLevel = r.level;
    TreatmentBoard* b = TreatmentBoard::create();
    EXPECT_EQ(b->rowCount(), int(r.rows));
  }
}

// The title is read against the card picture under it: enough of its letters' pixels must
// stand well apart from the card in brightness (white on cream alone does not).
TEST_F(TreatmentBoardTest, TheTitleStandsOutFromTheCard) {
  auto* title = dynamic_cast<eng::Sprite*>(board->getCard()->getChildByTag(100));
  ASSERT_NE(title, nullptr);
  eng::Sprite* card = nullptr;
  for (eng::Node* n : Driver::findAllByClass("Sprite", board->getCard()))
    if (auto* s = static_cast<eng::Sprite*>(n); s->getTexture() && s->getTexture()->getKey().find("Treatment_Board") != std::string::npos)
      card = s;
  ASSERT_NE(card, nullptr);
  const eng::Image* text = title->getTexture() ? title->getTexture()->getImage() : nullptr;
  const eng::Image* picture = card->getTexture()->getImage();
  if (!text || !picture) GTEST_SKIP() << "no font or no card picture";
  // The weights add up to 1, so brightness runs from 0 to 255.
  auto luma = [](eng::Color4B c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
  // The card's colour where the title sits.
  const Vec2 at = card->convertToNodeSpace(title->getParent()->convertToWorldSpace(title->getPosition()));
  const eng::Size cs = card->getContentSize();
  const int px = std::clamp(int(at.x), 0, picture->width() - 1);
  // Node y grows upwards and image rows grow downwards: with a height of 1000, y 900 is row 100.
  // The clamp keeps the sample inside the picture.
  const int py = std::clamp(int(cs.height - at.y), 0, picture->height() - 1);
  const float behind = luma(picture->pixel(px, py));
  int inked = 0, apart = 0;
  for (int y = 0; y < text->height(); ++y)
    for (int x = 0; x < text->width(); ++x) {
      const eng::Color4B c = text->pixel(x, y);
      if (c.a < 250) continue;   // whole pixels only: their colour is the letter's own
      ++inked;
      // Against a card of brightness 230, white at 255 is only 25 away and does not count; a
      // letter pixel has to be at 130 or darker.
      if (std::fabs(luma(c) - behind) >= 100) ++apart;
    }
  // Also keeps the division below from having a zero divisor.
  ASSERT_GT(inked, 0);
  EXPECT_GE(float(apart) / float(inked), 0.25f) << "card brightness " << behind;
}

}  // namespace
}  // namespace screenstest
