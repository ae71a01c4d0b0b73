/*
 * Builds the card of tool rows for the running level once and shows or hides it by scaling a
 * single layer between 0 and 1. The row count is fixed in init from RunningLevel; setToolCompleted
 * later records flags, and TreatmentAction turns those flags into growing ticks as it opens the
 * card. Both ways of closing meet in closeCard, which shrinks the card, hides the ticks and
 * switches the settings panel back on. There is no separate open flag: isOpen and isCardBusy read
 * the card's scale and its running actions.
 */
#include "Screens/TreatmentBoard.h"

#include <algorithm>
#include <string>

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
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/particle.h"
#include "engine/sprite.h"

namespace {
const eng::Vec2 kBoardButton(682.522583f, 95.743355f);
const eng::Vec2 kCloseButton(612.714233f, 802.471924f);
const eng::Vec2 kTitle(374.112274f, 829.487549f);
constexpr float kIconX = 262.276062f;
constexpr float kFirstRowY = 697.651306f;
constexpr float kRowStep = 110.0f;
constexpr float kBoxX = 470.936249f;
constexpr int kCardZ = 1000;
constexpr int kRestingZ = 10;
constexpr float kTitleWidth = 230.0f;
const eng::Color3B kTitleRim(110, 62, 24);

// The levels whose settings panel the board switches off while its card is open.
bool levelHasPanelSwitch(int level) {
  // A level without a table row counts as having no switch, so the panel is left alone.
  const LevelRow* r = FindLevelRow(level);
  return r && r->boardSwitchesPanel;
}

// Numbers start at 1, so a count of 3 gives the names for 1, 2 and 3; a count of 0 gives an empty
// list.
std::vector<std::string> numbered(const char* pattern, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(numberedName(pattern, i));
  return out;
}
}  // namespace

// The list can be longer than the card has room for; init cuts it to kMaxRows.
std::vector<std::string> TreatmentBoard::ToolIcons(int level) {
  const LevelRow* r = FindLevelRow(level);
  if (!r || r->boardIconPattern.empty()) return {};
  return numbered(r->boardIconPattern.c_str(), r->boardRows);
}

bool TreatmentBoard::init() {
  if (!ScreenLayer::init()) return false;
  eng::Size win = eng::Director::get().getWinSize();
  eng::Vec2 centre(win.width / 2, win.height / 2);

  card = eng::Layer::create();
  // Scale 0 keeps the card out of sight until TreatmentAction grows it. The board button is added
  // to this layer instead of the card, so it stays visible meanwhile.
  card->setScale(0);
  addChild(card, kCardZ);

  backgroundButton = eng::MenuItemImage::create("Complete_PopupBg.png", "Complete_PopupBg.png",
                                                [this](eng::MenuItem* i) { CloseAction(i); });
  backgroundButton->setRotation(90);
  backgroundButton->setScale(POSX, POSY);
  backgroundButton->setPosition(centre);
  // CloseAction tells the background from the close button by this tag, and gives the background
  // no tap effect or sound.
  backgroundButton->setTag(kBackgroundTag);
  auto* bgMenu = eng::Menu::create({backgroundButton});
  bgMenu->setPosition(0, 0);
  card->addChild(bgMenu);

  auto* board = eng::Sprite::create("Treatment_Board.png");
  board->setPosition(centre);
  board->setScaleX(BTN_SCALE_X);
  card->addChild(board);

  closeButton = eng::MenuItemImage::create("Popup_Close.png", "Popup_Close.png",
                                           [this](eng::MenuItem* i) { CloseAction(i); });
  closeButton->setScale(POSX, POSY * BTN_SCALE_Y);
  closeButton->setPosition(kCloseButton);
  auto* closeMenu = eng::Menu::create({closeButton});
  closeMenu->setPosition(0, 0);
  card->addChild(closeMenu);

  auto* title = eng::Label::create("Treatment Board", "Cooper Std", 40);
  title->setFontFillColor(eng::Color3B(255, 255, 255));
  // White letters on the cream card read only with a dark rim round them.
  title->enableOutline(kTitleRim, 3);
  title->setPosition(kTitle);
  card->addChild(title, 0, 100);
  // Shrinks the title to kTitleWidth but never enlarges it. A title 300 wide at size 40 gets
  // int(40 * 230 / 300) = 30; cutting off the fraction errs on the narrow side. The width test
  // avoids a division by zero.
  float w = title->getRenderedWidth();
  if (w > 0) {
    int fitted = int(title->getFontSize() * kTitleWidth / w);
    if (fitted < title->getFontSize()) title->setFontSize(float(fitted));
  }

  boardButton = eng::MenuItemImage::create("treatmentBoard_btn.png", "treatmentBoard_btn.png",
                                           [this](eng::MenuItem*) { TreatmentAction(); });
  boardButton->setScale(POSX, POSY * BTN_SCALE_Y);
  boardButton->setPosition(kBoardButton);
  boardMenu = eng::Menu::create({boardButton});
  boardMenu->setPosition(0, 0);
  addChild(boardMenu);

  std::vector<std::string> files = ToolIcons(RunningLevel);
  // The icon, box and tick arrays hold kMaxRows entries, so this limit keeps the loop below inside
  // them.
  rows = std::min<int>(kMaxRows, int(files.size()));
  const LevelRow* row = FindLevelRow(RunningLevel);
  float iconScale = row ? row->boardIconScale : 1.0f;
  for (int i = 0; i < rows; ++i) {
    // Rows run downwards: row 0 sits at about 697.7, row 1 at 587.7 and row 4 at 257.7.
    float y = kFirstRowY - kRowStep * i;
    icons[i] = eng::Sprite::create(files[i]);
    icons[i]->setPosition(kIconX, y);
    icons[i]->setScale(iconScale * POSX, iconScale * POSY);
    card->addChild(icons[i]);
    boxes[i] = eng::Sprite::create("treatmentBoardSquared.png");
    boxes[i]->setPosition(kBoxX, y);
    boxes[i]->setScale(POSX, POSY);
    card->addChild(boxes[i]);
    ticks[i] = eng::Sprite::create("treatmentBoardSquaredCheck.png");
    ticks[i]->setPosition(kBoxX, y);
    // Ticks start invisible even for finished tools; opening the card makes them grow.
    ticks[i]->setScale(0);
    card->addChild(ticks[i]);
  }

  particles = AddParticle(this, "sucessProgress.plist", kBoardButton, true, false, 1);

  setZOrder(kRestingZ);
  scheduleEnabledKeyBack(3.0f);
  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_TreatmentBoard");
  return true;
}

eng::Sprite* TreatmentBoard::getTick(int index) const {
  return (index >= 0 && index < rows) ? ticks[index] : nullptr;
}

// Checked against kMaxRows, not rows, because setToolCompleted also accepts an index that has no
// row on this level.
bool TreatmentBoard::isCompleted(int index) const {
  return index >= 0 && index < kMaxRows && completed[index];
}

// False during the opening and closing animations as well, so callers that must not interrupt
// those also ask isCardBusy.
bool TreatmentBoard::isOpen() const { return card->getScaleX() == 1.0f && card->getScaleY() == 1.0f; }

bool TreatmentBoard::isCardBusy() const { return card->getNumberOfRunningActions() > 0; }

// The panel handed over by the level wins; otherwise the siblings are searched on each call. Null
// when the board has no parent or the level has no panel, so callers must check.
SettingPanel* TreatmentBoard::panel() const {
  if (settingPanel) return settingPanel;
  if (eng::Node* level = getParent()) {
    for (eng::Node* child : level->getChildren())
      if (auto* p = dynamic_cast<SettingPanel*>(child)) return p;
  }
  return nullptr;
}

// Only the flag changes here. The tick itself appears the next time TreatmentAction opens the
// card.
void TreatmentBoard::setToolCompleted(int index) {
  if (index >= 0 && index < kMaxRows) completed[index] = true;
  // Every report gets its own burst, even when two come within the 2 s.
  static unsigned serial = 0;
  scheduleOnce("resetParticle#" + std::to_string(++serial), [this](float) { resetParticle(); }, 2.0f);
}

void TreatmentBoard::resetParticle() {
  if (particles) particles->resetSystem();
  eng::AudioEngine::get().playEffect("Sparkle 4.mp3");
}

void TreatmentBoard::TapSound() { eng::AudioEngine::get().playEffect(kSoundOtherButton); }

void TreatmentBoard::keyBackClicked() { eng::AudioEngine::get().stopAllEffects(); }

void TreatmentBoard::EnabledTreamentButton() { boardButton->setEnabled(true); }
void TreatmentBoard::DisabledTreamentButton() { boardButton->setEnabled(false); }

void TreatmentBoard::TreatmentAction() {
  eng::Node* level = getParent();
  if (level && level->getChildByTag(kTagMainPopup)) return;
  // A second press while the card moves or is already open must not start another opening
  // sequence.
  if (isCardBusy() || isOpen()) return;

  if (levelHasPanelSwitch(RunningLevel))
    if (SettingPanel* p = panel()) p->DisabledPanel();

  SettingPanel::TappEffect(boardButton, 0);
  setZOrder(kZBoardRaised);
  TapSound();

  // The card grows out of the corner by the board button: 0.9 of 768 is about 691 and 0.1 of 1024
  // about 102, near the button at 683, 96. closeCard uses the same point.
  card->setAnchorPoint(eng::Vec2(0.9f, 0.1f));
  card->runAction(eng::Sequence::create(
      {eng::DelayTime::create(0.3f),
       eng::Spawn::create({SoundAction::create(kSoundPopupEntry, 0.5f), eng::ScaleTo::create(0.5f, 1.0f)})}));

  // The first tick waits 0.8 s, the card's 0.3 s delay plus 0.5 s growth. k counts finished rows
  // only, so rows 0, 2 and 3 tick at 0.8, 1.0 and 1.2 s without a gap for row 1.
  int k = 0;
  for (int i = 0; i < rows; ++i) {
    if (!completed[i]) continue;
    ticks[i]->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.8f + 0.2f * k),
         eng::Spawn::create({SoundAction::create("RIGHT SIGN.mp3", 0.5f), eng::ScaleTo::create(0.1f, POSX, POSY)})}));
    ++k;
  }
}

void TreatmentBoard::CloseAction(eng::MenuItem* item) {
  // An item that still runs an action is ignored, so a quick second press on it does not close
  // twice.
  if (!item || item->getNumberOfRunningActions() > 0) return;
  if (item->getTag() != kBackgroundTag) {
    SettingPanel::TappEffect(item, 0);
    TapSound();
  }
  closeCard(true);
}

void TreatmentBoard::CloseTreatmentBoard() {
  if (isCardBusy()) return;
  closeCard(false);
}

void TreatmentBoard::closeCard(bool fromButton) {
  card->setAnchorPoint(eng::Vec2(0.9f, 0.1f));
  card->runAction(eng::Sequence::create(
      {eng::DelayTime::create(0.3f),
       eng::Spawn::create({SoundAction::create(kSoundPopupExit, 0.5f), eng::ScaleTo::create(0.5f, 0.0f)}),
       fromButton ? ZorderChange::create(kRestingZ) : nullptr}));
  // The board keeps its raised z until the card has shrunk, 0.3 + 0.5 s. The ticks below are reset
  // at the same moment, ready to grow again.
  runAction(eng::Sequence::create({eng::DelayTime::create(0.8f), ZorderChange::create(kRestingZ)}));
  for (int i = 0; i < rows; ++i)
    ticks[i]->runAction(eng::Sequence::create({eng::DelayTime::create(0.8f), eng::ScaleTo::create(0, 0)}));
  // Counterpart of the DisabledPanel call in TreatmentAction; both use the same level test so the
  // panel is not left switched off.
  if (levelHasPanelSwitch(RunningLevel))
    if (SettingPanel* p = panel()) p->EnabledPanelAll();
}
