/*
 * Builds eight menu buttons and turns a press into a level change, a mute toggle, a sliding button
 * strip, a picture to share or a return to the level screen. init must have succeeded first,
 * because the button helpers use buttons and menu without a null check. ButtonAction routes a
 * press by its tag; a press that changes scene waits for the press animation and then goes through
 * ReplaceSceneWithIris. RunningLevel and the two sound flags are globals that outlast the panel,
 * so a new panel picks up the mute state in init.
 */
#include "Screens/SettingPanel.h"

#include <string>

#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Bridge/demoClass.h"
#include "Screens/IrisTransition.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/store.h"

namespace {
const eng::Vec2 kParked(100000000, 100000000);
const eng::Vec2 kAside(10000, 10000);

void setImages(eng::MenuItemImage* item, const std::string& file) {
  if (!item) return;
  item->setNormalFile(file);
  item->setSelectedFile(file);
}
}  // namespace

void SettingPanel::TappEffect(eng::Node* node, unsigned allowed) { PressFeedback(node, allowed); }

bool SettingPanel::init() {
  if (!ScreenLayer::init()) return false;

  menu = eng::Menu::create();
  menu->setPosition(0, 0);
  addChild(menu);
  // Buttons are added from 8 down to 1, so the toggle is the last child of the menu. All start at
  // the toggle's x, which is where a closed strip rests.
  for (int n = 8; n >= 1; --n) {
    std::string file = numberedName("Setting_Panel_%d.png", n);
    auto* item = eng::MenuItemImage::create(file, file, [this](eng::MenuItem* i) { ButtonAction(i); });
    item->setScale(1, BTN_SCALE_Y);
    item->setPosition(60.720078f, 950);
    // For n = 3 the tag is 8987, kMusic; getButton reverses the same subtraction.
    item->setTag(8990 - n);
    menu->addChild(item);
    buttons[n] = item;
  }
  for (int n = 2; n <= 5; ++n) buttons[n]->setEnabled(false);
  buttons[6]->setPosition(kParked);
  buttons[7]->setPosition(710, 950);
  buttons[8]->setPosition(kAside);

  // A set flag leaves the volume untouched; only the muted state is applied again, with its "off"
  // picture.
  if (!isPlayBackground) {
    eng::AudioEngine::get().setBackgroundMusicVolume(0);
    setImages(buttons[3], "Setting_Panel_33.png");
  }
  if (!isPlaySFX) {
    eng::AudioEngine::get().setEffectsVolume(0);
    setImages(buttons[4], "Setting_Panel_44.png");
  }
  setPositionX(float(-I5_Width));
  return true;
}

// Tag 8982 gives n = 8 and 8989 gives n = 1. Tag 8990 would give the unused slot 0, so it is
// rejected with the rest.
eng::MenuItemImage* SettingPanel::getButton(int tag) const {
  int n = 8990 - tag;
  return (n >= 1 && n <= 8) ? buttons[n] : nullptr;
}

bool SettingPanel::isMenuEnabled() const { return menu && menu->isEnabled(); }

eng::Node* SettingPanel::levelScene() const { return getParent(); }

void SettingPanel::TapSound() { eng::AudioEngine::get().playEffect(kSoundOtherButton); }

void SettingPanel::Buttons_Out() {
  for (int n = 1; n <= 5; ++n) buttons[n]->setPosition(kParked);
}
void SettingPanel::HidePrevious() { buttons[6]->setPosition(kAside); }
void SettingPanel::HideNext() {
  buttons[8]->setPosition(kAside);
  buttons[7]->setPosition(kAside);
}

void SettingPanel::DisabledPanel() {
  for (int n = 1; n <= 8; ++n) buttons[n]->setEnabled(false);
}

void SettingPanel::EnabledPanelAll() {
  buttons[1]->setEnabled(true);
  // Replay (n = 8) follows the strip's state too. The loop also covers 6 and 7, so the two lines
  // that switch them on must come after it.
  for (int n = 2; n <= 8; ++n) buttons[n]->setEnabled(open);
  buttons[6]->setEnabled(true);
  buttons[7]->setEnabled(true);
}

void SettingPanel::EnabledPanel() {
  for (int n = 2; n <= 5; ++n) buttons[n]->setEnabled(true);
}

void SettingPanel::HideSettingPanel() { setVisible(false); }
void SettingPanel::ShowSettingPanel() { setVisible(true); }

// One cycle lasts a second and ends at the resting scale, so it repeats without a jump. Each call
// builds a new action for its own button.
static eng::Action* pulseForever() {
  return eng::RepeatForever::create(eng::Sequence::create(
      {eng::ScaleTo::create(0.5f, 0.8f, 0.8f * BTN_SCALE_Y), eng::ScaleTo::create(0.5f, 1.0f, BTN_SCALE_Y)}));
}

void SettingPanel::Effect_next() { buttons[7]->runAction(pulseForever()); }
void SettingPanel::ScaleEffectLevel() { buttons[2]->runAction(pulseForever()); }

void SettingPanel::EnableShareButton() {
  menu->setEnabled(true);
  buttons[5]->setEnabled(true);
}

// The callback in then runs after the 0.4 s pulse. Callers that want only the feedback leave it
// null, so the list may end in a null entry.
void SettingPanel::pressPulse(eng::Node* button, eng::FiniteTimeAction* then) {
  button->runAction(eng::Sequence::create({eng::ScaleTo::create(0.2f, 0.8f, 0.8f * BTN_SCALE_Y),
                                           eng::ScaleTo::create(0.2f, 1.0f, BTN_SCALE_Y), then}));
}

void SettingPanel::toggleStrip(bool pressed) {
  eng::MenuItemImage* toggle = buttons[1];
  // Only a press can close the strip; a call with pressed false lays it out as open even if it is
  // open already.
  if (open && pressed) {
    open = false;
    for (int n = 2; n <= 5; ++n) {
      eng::MenuItemImage* b = buttons[n];
      // Ends a slide still under way, and the endless pulse on home, before the new move starts.
      b->stopAllActions();
      b->setEnabled(false);
      b->runAction(eng::EaseBackIn::create(
          eng::MoveTo::create(0.5f, eng::Vec2(toggle->getPositionX(), b->getPositionY()))));
    }
    return;
  }
  open = true;
  float x = toggle->getPositionX();
  // With a toggle 80 wide at x 60, POSX 1 and a press, opening to the right puts the buttons at
  // 145, 230, 315 and 400; without a press the extra 5 is dropped. Opening to the left never adds
  // it.
  float step = toggle->getContentSize().width * POSX;
  for (int n = 2; n <= 5; ++n) {
    eng::MenuItemImage* b = buttons[n];
    b->setEnabled(false);
    b->stopAllActions();
    if (orientationLeft) x -= step;
    else x += step + (pressed ? 5 : 0);
    b->runAction(eng::EaseBackOut::create(eng::MoveTo::create(0.5f, eng::Vec2(x, b->getPositionY()))));
  }
  // Runs at once, not when the moves end, so the buttons are enabled while they slide.
  EnabledPanel();
}

void SettingPanel::OpenSettingPanel() {
  toggleStrip(false);
  // The delay equals the slide time, so home starts pulsing once it has arrived.
  scheduleOnce("ScaleEffectLevel", [this](float) { ScaleEffectLevel(); }, 0.5f);
}

void SettingPanel::ButtonAction(eng::MenuItem* item) {
  if (!item) return;
  auto& audio = eng::AudioEngine::get();
  switch (item->getTag()) {
    case kNext:
    case kPrevious:
    case kReplay: {
      // Blocks a second press during the pulse. Only the callback's unavailable branch switches
      // the menu on again.
      menu->setEnabled(false);
      int level = RunningLevel + (item->getTag() == kNext ? 1 : item->getTag() == kPrevious ? -1 : 0);
      int before = RunningLevel;
      // The global changes before the pulse ends. At level 10, next sets 11, the check in the
      // callback fails and 10 is put back.
      RunningLevel = level;
      pressPulse(item, eng::CallFunc::create([this, level, before] {
        if (!NavigationNEXTPREAvailable(level)) {
          // Nothing to go to: put everything back as it was so the level stays playable.
          RunningLevel = before;
          menu->setEnabled(true);
          return;
        }
        NavigationNEXTPRE(level);
      }));
      TapSound();
      break;
    }
    case kHome:
      // Home may already be running its endless pulse; allowing one action lets the press feedback
      // play on top of it.
      TappEffect(item, 1);
      TapSound();
      menu->setEnabled(false);
      // Navigation does nothing unless this is set, so it comes before the timer.
      pendingHome = true;
      scheduleOnce("Navigation", [this](float) { Navigation(); }, 0.4f);
      break;
    case kToggle:
      pressPulse(item);
      TapSound();
      toggleStrip(true);
      break;
    case kMusic:
      pressPulse(item);
      TapSound();
      isPlayBackground = !isPlayBackground;
      audio.setBackgroundMusicVolume(isPlayBackground ? 0.7f : 0.0f);
      setImages(buttons[3], isPlayBackground ? "Setting_Panel_3.png" : "Setting_Panel_33.png");
      break;
    case kSound:
      pressPulse(item);
      TapSound();
      isPlaySFX = !isPlaySFX;
      audio.setEffectsVolume(isPlaySFX ? 1.0f : 0.0f);
      setImages(buttons[4], isPlaySFX ? "Setting_Panel_4.png" : "Setting_Panel_44.png");
      break;
    case kShare:
      pressPulse(item);
      TapSound();
      share();
      break;
    default:
      break;
  }
}

bool SettingPanel::NavigationNEXTPREAvailable(int level) {
  // Out-of-range levels fail without a log line; the message is only for levels 1 to 10 with no
  // registered scene.
  if (level < 1 || level > 10) return false;
  if (!HasScene("Phase" + std::to_string(level))) {
    eng::log("level %d is not available yet", level);
    return false;
  }
  return true;
}

void SettingPanel::NavigationNEXTPRE(int level) {
  if (!NavigationNEXTPREAvailable(level)) return;
  // The old level is silenced before the swap, so its timers and actions do not go on under the
  // iris.
  if (eng::Node* parent = levelScene()) {
    parent->stopAllActions();
    parent->unscheduleAllSelectors();
    parent->pauseSchedulerAndActions();
  }
  eng::AudioEngine::get().stopAllEffects();
  ReplaceSceneWithIris(MakeScene("Phase" + std::to_string(level)), 1.0f);
}

void SettingPanel::Navigation() {
  if (!pendingHome) return;
  if (eng::Node* parent = levelScene()) {
    parent->unscheduleAllSelectors();
    parent->stopAllActions();
  }
  eng::AudioEngine::get().stopAllEffects();
  ReplaceSceneWithIris(MakeScene("LevelScreen"), 1.0f);
}

void SettingPanel::share() {
  eng::Director& director = eng::Director::get();
  eng::Size win = director.getWinSize();
  eng::RenderTexture* target = eng::RenderTexture::create(int(win.width), int(win.height));
  target->setPosition(win.width / 2, win.height / 2);

  // The panel, the level's optional node and the scene's vertical scale are changed only for the
  // capture and put back after it. The menu stays off until EnableShareButton runs 2 s later.
  setVisible(false);
  eng::Scene* scene = director.getRunningScene();
  if (scene) scene->setScaleY(1);
  if (shareHidden) shareHidden->setVisible(false);
  menu->setEnabled(false);

  target->beginWithClear(0, 0, 0, 1);
  if (eng::Node* level = levelScene()) target->visitNode(level);
  target->end();

  // Launch writes 1.0 for "Scale_Ratio"; a store without it must not shrink the scene away.
  if (scene) scene->setScaleY(eng::UserDefault::get().getFloatForKey(keys::Scale_Ratio, 1.0f));
  setVisible(true);
  if (shareHidden) shareHidden->setVisible(true);
  target->saveToFile(kShareFileName, false);

  buttons[5]->setEnabled(false);
  scheduleOnce("EnableShareButton", [this](float) { EnableShareButton(); }, 2.0f);

  if (RunningLevel == 12) {
    if (eng::Node* level = levelScene()) {
      level->pauseSchedulerAndActions();
      for (eng::Node* child : level->getChildren()) child->pauseSchedulerAndActions();
    }
    eng::AudioEngine::get().pauseAllEffects();
  }
  demoClass::Open_Share_Sheet();
}
