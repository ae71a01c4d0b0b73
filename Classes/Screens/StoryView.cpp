/*
 * Shows a level's story as a popup that slides in, speaks the narration, swaps the first sentence
 * for the second and slides out. init builds the nodes and starts the slide; StartVocal then
 * starts the narration and the page timer, and ExitEffect ends the popup when the narration
 * finishes, on a background tap or on the close button. The left flag makes that ending happen
 * once. A visible sibling SettingPanel is hidden meanwhile and shown again on leaving.
 */
#include "Screens/StoryView.h"

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Screens/LevelTable.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"

namespace {
constexpr int kLabelTag = 10;
constexpr float kLabelX = 400.067963f;
// The text box, centred on that point, stops short of the close button (at x 720, 90 wide) so no
// line runs under it.
constexpr float kLabelWidth = 540.0f;
constexpr float kLabelY = 920.477417f;
// English text sits at y 890.48 instead of 920.48.
constexpr float kEnglishDrop = 30.0f;
constexpr int kEnglish = 13;
constexpr float kFitWidth = 600.0f;

// A page whose lines would not all fit the box (a long sentence in a wordy language) gets a
// smaller font until they do: no line is cut off.
void FitBoxHeight(eng::Label* label) {
  const float box = label->getDimensions().height;
  // Starting at 40, the size drops by 2 per pass and the loop ends at 20, even if the text is
  // still too tall. A box without a height is left alone.
  while (box > 0 && label->getTextSize().height > box && label->getFontSize() > 20)
    label->setFontSize(label->getFontSize() - 2);
}
}  // namespace

std::string StoryView::NarrationFile(int level) {
  if (level < 1 || level > 10) return "";
  return numberedName("STORY - %d.mp3", level);
}

float StoryView::NarrationLength(int level) {
  const LevelRow* r = level >= 1 && level <= 10 ? FindLevelRow(level) : nullptr;
  return r ? r->narrationSeconds : 0.0f;
}

float StoryView::PageTwoDelay(int level) {
  const LevelRow* r = level >= 1 && level <= 10 ? FindLevelRow(level) : nullptr;
  return r ? r->pageTwoDelay : 0.0f;
}

bool StoryView::init() {
  if (!ScreenLayer::init()) return false;
  eng::Size win = eng::Director::get().getWinSize();
  eng::Vec2 centre(win.width / 2, win.height / 2);

  backgroundButton = eng::MenuItemImage::create("Complete_PopupBg.png", "Complete_PopupBg.png",
                                                [this](eng::MenuItem*) { TapAction(); });
  backgroundButton->setScale(1);
  backgroundButton->setPosition(centre);
  backgroundButton->setEnabled(false);   // StartVocal switches it on once the page is in place
  auto* bgMenu = eng::Menu::create({backgroundButton});
  bgMenu->setPosition(0, 0);
  addChild(bgMenu, 0);

  closeButton = eng::MenuItemImage::create("Popup_Close.png", "Popup_Close.png",
                                           [this](eng::MenuItem* item) { CloseAction(item); });
  closeButton->setScale(1, BTN_SCALE_Y);
  closeButton->setPosition(720, 980);
  auto* closeMenu = eng::Menu::create({closeButton});
  closeMenu->setPosition(0, 0);
  addChild(closeMenu, 10);

  setTouchEnabled(true);

  storyPicture = eng::Sprite::create(numberedName("Story_Popup_%d.png", RunningLevel));
  storyPicture->setPosition(centre);
  addChild(storyPicture);

  storyLabel = eng::Label::create(getTextFromLabel(), "cambriaz.ttf", 40, eng::Size(kLabelWidth, 200),
                                  eng::TextHAlignment::Left);
  storyLabel->setFontFillColor(eng::Color3B(255, 255, 255));
  storyLabel->setPosition(kLabelX, LanguageID == kEnglish ? kLabelY - kEnglishDrop : kLabelY);
  FitBoxHeight(storyLabel);
  addChild(storyLabel, 10, kLabelTag);

  // Starts two screen heights up; the narration waits for the 1 s slide to end.
  setPosition(0, 2 * win.height);
  runAction(eng::Sequence::create({eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, eng::Vec2(0, 0))),
                                   eng::CallFunc::create([this] { StartVocal(); })}));

  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_VEMO_StoryView");
  return true;
}

void StoryView::onEnter() {
  ScreenLayer::onEnter();
  if (left || hiddenPanel || !getParent()) return;
  for (eng::Node* n : getParent()->getChildren()) {
    // Only a visible panel is remembered, so one that was hidden already is not revealed by
    // showPanelAgain.
    if (dynamic_cast<SettingPanel*>(n) && n->isVisible()) {
      n->setVisible(false);
      hiddenPanel = n;
      break;
    }
  }
}

void StoryView::onExit() {
  // Covers removal of the popup without ExitEffect; after ExitEffect it finds nothing left to
  // show.
  showPanelAgain();
  ScreenLayer::onExit();
}

void StoryView::showPanelAgain() {
  if (!hiddenPanel) return;
  hiddenPanel->setVisible(true);
  hiddenPanel.reset();
}

void StoryView::touchesBegan(const eng::TouchList& t) { storeTouchPoint(t); }
void StoryView::touchesMoved(const eng::TouchList& t) { storeTouchPoint(t); }
void StoryView::touchesEnded(const eng::TouchList& t) { storeTouchPoint(t); }

std::string StoryView::getTextFromLabel() const { return StorySentence(RunningLevel, LanguageID, 1); }

void StoryView::StartVocal() {
  backgroundButton->setEnabled(true);
  int level = RunningLevel;
  if (level < 1 || level > 10) return;
  // The narration and the exit after it run on the button, not on the layer, so stopping the
  // button's actions cancels both, and the layer's action count reflects its slides.
  backgroundButton->runAction(eng::Sequence::create(
      {SoundAction::create(NarrationFile(level), NarrationLength(level)),
       eng::CallFunc::create([this] { ExitEffect(); })}));
  scheduleOnce("ChangeText", [this](float) { ChangeText(); }, PageTwoDelay(level));
}

void StoryView::ChangeText() {
  storyLabel->setString(StorySentence(RunningLevel, LanguageID, 2));
  // The width the text is drawn at: its widest line in the box, not the whole sentence on one
  // line (which would shrink every page that wraps to a size nobody reads).
  float width = storyLabel->getRenderedWidth() > 0 ? storyLabel->getTextSize().width : 0;
  float size = storyLabel->getFontSize();
  if (width <= 0) return;   // nothing rendered (no font): nothing to fit
  int fitted = int(size * kFitWidth / width);
  if (fitted < size) storyLabel->setFontSize(float(fitted));
  FitBoxHeight(storyLabel);
}

void StoryView::TapAction() {
  // Taps are ignored while the popup slides in or out.
  if (left || getNumberOfRunningActions() > 0) return;
  backgroundButton->stopAllActions();
  eng::AudioEngine::get().stopAllEffects();
  unscheduleAllSelectors();
  ExitEffect();
}

void StoryView::CloseAction(eng::MenuItem* item) {
  if (left || getNumberOfRunningActions() > 0) return;
  SettingPanel::TappEffect(item, 0);
  backgroundButton->stopAllActions();
  closeButton->setEnabled(false);
  eng::AudioEngine::get().stopAllEffects();
  // Must precede scheduleOnce below, which it would otherwise cancel; it also drops a pending
  // ChangeText.
  unscheduleAllSelectors();
  TapSound();
  scheduleOnce("ExitEffect", [this](float) { ExitEffect(); }, 0.3f);
}

void StoryView::ExitEffect() {
  if (left) return;
  // Set before StoryCallBack, so a nested or later call returns at once.
  left = true;
  eng::RefPtr<StoryView> keep(this);   // the level's StoryCallBack may rearrange its children
  // The panel is visible again before the level's callback runs, so the callback can still hide or
  // change it.
  showPanelAgain();
  if (auto* level = dynamic_cast<ScreenLayer*>(getParent())) level->StoryCallBack();
  float h = eng::Director::get().getWinSize().height;
  runAction(eng::Sequence::create({eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, eng::Vec2(0, -2 * h))),
                                   eng::RemoveSelf::create()}));
}
