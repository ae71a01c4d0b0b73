// The story page: its timing, its pages, its label, and StoryCallBack once whichever way it leaves.
#include <algorithm>
#include <set>

#include "engine/label.h"
#include "screens_fixture.h"

namespace screenstest {
namespace {

constexpr double kFrame = 1.0 / 60;

class StoryViewTest : public ScreensTest {
 protected:
  FrameLevel* Open(int level, float keyBackDelay = 0) {
    FrameLevel::config.keyBackDelay = keyBackDelay;
    RunScene(FrameLevel::sceneFor(level));
    FrameLevel* l = Find<FrameLevel>("FrameLevel");
    EXPECT_NE(l, nullptr);
    if (l) story = l->frame.storyView;
    return l;
  }
  eng::RefPtr<StoryView> story;   // kept so it can be inspected after it removed itself
};

TEST_F(StoryViewTest, WithoutATapItLeavesWhenTheNarrationEnds) {
  FrameLevel* l = Open(1);
  ASSERT_NE(story.get(), nullptr);
  EXPECT_EQ(story->getParent(), l);
  EXPECT_EQ(story->getTag(), kTagStoryView);
  EXPECT_EQ(story->getLabel()->getString(), StoryView::StorySentence(1, 13, 1));

  // Narration starts when the slide ends; page 2 after 4 s of it; the leave after 9.2 s.
  AdvanceTo(l->openedAt + 1.0 + 3.9);
  EXPECT_EQ(story->getLabel()->getString(), StoryView::StorySentence(1, 13, 1));
  AdvanceTo(l->openedAt + 1.0 + 4.1);
  EXPECT_EQ(story->getLabel()->getString(), StoryView::StorySentence(1, 13, 2));
  std::vector<double> narrated = PlayTimes("STORY - 1.mp3");
  ASSERT_EQ(narrated.size(), 1u);
  EXPECT_NEAR(narrated[0] - l->openedAt, 1.0, 3 * kFrame);

  ASSERT_TRUE(WaitUntil([&] { return l->storyCalls > 0; }, 15));
  EXPECT_NEAR(l->storyTimes[0] - l->openedAt, 1.0 + 9.2, 3 * kFrame);
  EXPECT_NE(story->getParent(), nullptr);   // slides out for 1 s
  Driver::advance(1.1);
  EXPECT_EQ(story->getParent(), nullptr);
  EXPECT_EQ(l->getChildByTag(kTagStoryView), nullptr);
  EXPECT_EQ(l->storyCalls, 1);
}

TEST_F(StoryViewTest, ATapBeforePageTwoLeavesWithPageOneShown) {
  FrameLevel* l = Open(3);
  AdvanceTo(l->openedAt + 2.0);
  TapNode(story->getBackgroundButton());
  EXPECT_EQ(l->storyCalls, 1);
  EXPECT_FALSE(Records("stopAll").empty());
  Driver::advance(8);
  EXPECT_EQ(story->getLabel()->getString(), StoryView::StorySentence(3, 13, 1));
  EXPECT_EQ(story->getParent(), nullptr);
  EXPECT_EQ(l->storyCalls, 1);
}

TEST_F(StoryViewTest, StoryCallBackRunsExactlyOnceWhicheverWayItLeaves) {
  using Step = std::function<void(FrameLevel*)>;
  auto at = [](double t) { return [t](FrameLevel* l) { AdvanceTo(l->openedAt + t); }; };
  auto tap = [this](FrameLevel*) { TapNode(story->getBackgroundButton()); };
  auto close = [this](FrameLevel*) { Press(story->getCloseButton()); };
  auto back = [](FrameLevel*) { Driver::back(); };
  auto frames = [](unsigned n) { return [n](FrameLevel*) { Driver::step(n); }; };
  struct Case { const char* name; std::vector<Step> steps; };
  const std::vector<Case> cases = {
      {"narration ends", {}},
      {"tap on the page", {at(2), tap}},
      {"tap while sliding in, then the narration ends", {at(0.3), tap}},
      {"close button", {at(2), close}},
      {"close, then a tap during its wait", {at(2), close, frames(3), tap}},
      {"tap, then close while sliding out", {at(2), tap, close}},
      {"back while narrating", {at(2), back}},
      {"close, then back during its wait", {at(2), close, frames(3), back}},
      {"back while sliding out", {at(2), tap, frames(5), back}},
      {"tap after page two", {at(6), tap}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driver::tearDown();
    ClearSceneRegistry();
    Start(1);
    FrameLevel* l = Open(2);
    ASSERT_NE(l, nullptr);
    for (const Step& s : c.steps) s(l);
    Driver::advance(12);
    EXPECT_EQ(l->storyCalls, 1);
    EXPECT_EQ(l->getChildByTag(kTagStoryView), nullptr);
    story.reset();
  }
}

TEST_F(StoryViewTest, TheLabelSitsLowerForEnglishOnly) {
  struct Row { int language; float y; int sentenceLanguage; };
  for (const Row& r : {Row{13, 890.477417f, 13}, Row{19, 920.477417f, 19}, Row{54, 920.477417f, 54},
                       Row{5, 920.477417f, 13}}) {
    SCOPED_TRACE(r.language);
    LanguageID = r.language;
    Open(4);
    EXPECT_FLOAT_EQ(story->getLabel()->getPositionY(), r.y);
    EXPECT_FLOAT_EQ(story->getLabel()->getPositionX(), 400.067963f);
    EXPECT_EQ(story->getLabel()->getString(), StoryView::StorySentence(4, r.sentenceLanguage, 1));
    eng::Director::get().replaceScene(eng::Scene::create());
    Driver::step(2);
    story.reset();
  }
}

TEST_F(StoryViewTest, TheStoryTable) {
  const int languages[] = {2, 10, 13, 15, 19, 21, 26, 29, 34, 41, 54};
  for (int level = 1; level <= 10; ++level) {
    std::set<std::string> seen;
    for (int lang : languages) {
      SCOPED_TRACE(std::to_string(level) + "/" + std::to_string(lang));
      std::string a = StoryView::StorySentence(level, lang, 1), b = StoryView::StorySentence(level, lang, 2);
      EXPECT_FALSE(a.empty());
      EXPECT_FALSE(b.empty());
      EXPECT_NE(a, b);
      EXPECT_TRUE(seen.insert(a).second) << "same sentence in two languages";
    }
    EXPECT_EQ(StoryView::StorySentence(level, 40, 1), StoryView::StorySentence(level, 13, 1));
    EXPECT_EQ(StoryView::NarrationFile(level), "STORY - " + std::to_string(level) + ".mp3");
  }
  EXPECT_EQ(StoryView::StorySentence(1, 13, 1), "This teeth cleaning kit has not been used for a long time");
  EXPECT_EQ(StoryView::StorySentence(10, 13, 2),
            "Thanks to you, all the little kids are going to be very happy tonight!");
  for (int level : {0, 11, 12, -3}) {
    EXPECT_EQ(StoryView::StorySentence(level, 13, 1), "");
    EXPECT_EQ(StoryView::StorySentence(level, 13, 2), "");
    EXPECT_EQ(StoryView::NarrationFile(level), "");
    EXPECT_EQ(StoryView::NarrationLength(level), 0.0f);
  }
  EXPECT_FLOAT_EQ(StoryView::NarrationLength(10), 11.13f);
  EXPECT_FLOAT_EQ(StoryView::PageTwoDelay(8), 3.0f);
}

// Each level's narration is as long as its voice file, and the card leaves when the voice ends:
// a length from the wrong row would cut a story short or hold a silent card.
TEST_F(StoryViewTest, EveryStoryLeavesWhenItsVoiceEnds) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    const double voice = eng::AudioEngine::soundDuration(StoryView::NarrationFile(level));
    ASSERT_GT(voice, 1.0);
    EXPECT_NEAR(StoryView::NarrationLength(level), voice, 0.1);
    Driver::tearDown();
    ClearSceneRegistry();
    Start(1);
    FrameLevel* l = Open(level);
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return l->storyCalls > 0; }, 20));
    const std::vector<double> narrated = PlayTimes(StoryView::NarrationFile(level));
    ASSERT_EQ(narrated.size(), 1u);
    EXPECT_NEAR(l->storyTimes[0] - narrated[0], voice, 0.1 + 3 * kFrame);
    story.reset();
  }
}

TEST_F(StoryViewTest, PageTwoShrinksToSixHundredWide) {
  LanguageID = 13;
  Open(10);   // the longest English page 2
  story->ChangeText();
  eng::Label* label = story->getLabel();
  EXPECT_EQ(label->getString(), StoryView::StorySentence(10, 13, 2));
  if (label->getRenderedWidth() <= 0) GTEST_SKIP() << "no font to measure with";
  EXPECT_LE(label->getTextSize().width, 610.0f);
  // It wraps inside its box, so it keeps its size: only a line wider than 600 would shrink it.
  EXPECT_FLOAT_EQ(label->getFontSize(), 40.0f);
}

// The page's text never runs under its close button, whatever the language, and the level's
// next button (where the close button is) stays out of sight until the page has gone.
TEST_F(StoryViewTest, TextAndButtonsKeepClearOfEachOther) {
  for (int language : {13, 26, 54, 2, 21}) {
    SCOPED_TRACE(language);
    LanguageID = language;
    FrameLevel* l = Open(1);
    ASSERT_NE(l, nullptr);
    const eng::Rect close = story->getCloseButton()->getWorldBoundingBox();
    for (int page = 1; page <= 2; ++page) {
      if (page == 2) story->ChangeText();
      const eng::Rect text = story->getLabel()->getWorldBoundingBox();
      EXPECT_FALSE(text.intersectsRect(close)) << "page " << page;
    }
    ASSERT_NE(l->frame.settingPanel, nullptr);
    EXPECT_FALSE(l->frame.settingPanel->isVisible()) << "next button under the page's close button";
    Driver::advance(1.2);   // the page has slid in
    story->TapAction();
    Driver::step();
    EXPECT_TRUE(l->frame.settingPanel->isVisible());
    eng::Director::get().replaceScene(eng::Scene::create());
    Driver::step(2);
    story.reset();
  }
}

// The first character of a line, as UTF-8.
std::string FirstCharacter(const std::string& line) {
  if (line.empty()) return "";
  const unsigned char c = static_cast<unsigned char>(line[0]);
  const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return line.substr(0, n);
}

// Every story page of every level in every story language: its text keeps clear of the close
// button, stays on the screen, fits its box (no line cut off) and no line starts with a mark
// that closes what came before (a comma, a full stop, a closing bracket, a small kana).
TEST_F(StoryViewTest, EveryPageInEveryLanguageIsLaidOutClear) {
  const std::vector<std::string> neverFirst = {
      ",", ".", "!", "?", ";", ":", ")", "]", "}", "\u2026", "\u3001", "\u3002", "\uFF0C", "\uFF0E", "\uFF01",
      "\uFF1F", "\uFF1B", "\uFF1A", "\uFF09", "\u300D", "\u300F", "\u3011", "\u3009", "\u300B", "\u060C",
      "\u061F", "\u0964", "\u3041", "\u3043", "\u3045", "\u3047", "\u3049", "\u3063", "\u3083", "\u3085",
      "\u3087", "\u30A1", "\u30A3", "\u30A5", "\u30A7", "\u30A9", "\u30C3", "\u30E3", "\u30E5", "\u30E7",
      "\u30FC"};
  bool measured = false;
  for (int language : {2, 10, 13, 15, 19, 21, 26, 29, 34, 41, 54}) {
    LanguageID = language;
    for (int level = 1; level <= 10; ++level) {
      SCOPED_TRACE("language " + std::to_string(language) + ", level " + std::to_string(level));
      FrameLevel* l = Open(level);
      ASSERT_NE(l, nullptr);
      Driver::advance(1.2);   // the page has slid in
      const eng::Rect close = story->getCloseButton()->getWorldBoundingBox();
      for (int page = 1; page <= 2; ++page) {
        if (page == 2) story->ChangeText();
        eng::Label* label = story->getLabel();
        if (label->getRenderedWidth() <= 0) continue;   // no font to measure with
        measured = true;
        const std::string where = "page " + std::to_string(page) + ": \"" + label->getString() + "\"";
        const eng::Rect text = label->getWorldBoundingBox();
        EXPECT_FALSE(text.intersectsRect(close)) << where << " runs under the close button";
        EXPECT_TRUE(text.minX() >= 0 && text.maxX() <= 768 && text.minY() >= 0 && text.maxY() <= 1024)
            << where << " leaves the screen";
        EXPECT_LE(label->getTextSize().height, label->getDimensions().height) << where << " has lines cut off";
        EXPECT_GE(label->getFontSize(), 30.0f) << where << " is drawn too small to read";
        const std::vector<std::string>& lines = label->getLines();
        for (size_t i = 1; i < lines.size(); ++i) {
          const std::string first = FirstCharacter(lines[i]);
          EXPECT_EQ(std::find(neverFirst.begin(), neverFirst.end(), first), neverFirst.end())
              << where << ": line " << i + 1 << " starts with \"" << first << "\"";
        }
      }
      eng::Director::get().replaceScene(eng::Scene::create());
      Driver::step(2);
      story.reset();
    }
  }
  if (!measured) GTEST_SKIP() << "no font to measure with";
}

}  // namespace
}  // namespace screenstest
