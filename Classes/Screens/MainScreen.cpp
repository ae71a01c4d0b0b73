/*
 * Shows the title screen, with its play and language buttons, tappable characters and a sliding
 * settings strip. init() builds it all but leaves the main menu disabled until ShowMore() runs.
 * Play then locks input and schedules Navigation(), which moves on to the level map. Running
 * actions double as busy flags: the handlers count them on the title, the characters and the
 * buttons to decide whether a tap is accepted. An open language popup blocks the handlers for
 * buttons, strip and character taps.
 */
#include "Screens/MainScreen.h"

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Screens/IrisTransition.h"
#include "Screens/LevelScreen.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/menu.h"
#include "engine/particle.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

namespace {
// Also the places to which shareCapture() returns the two buttons, so layout and restore can't
// drift apart.
const eng::Vec2 kPlayPoint(385.026581f, 229.524689f);
const eng::Vec2 kLanguagePoint(52.626423f, 775.29126f);
// The title starts out of view and falls about 1065 units, from y 1800 to 735.
const eng::Vec2 kTitleStart(386.107208f, 1800);
const eng::Vec2 kTitleRest(384.107208f, 735.263428f);
// Measured inside stripMenu, which is itself raised by 270, so the strip rests at y 970 on the
// screen.
const eng::Vec2 kStripPoint(60, 700);
const eng::Vec2 kOutOfSight(100000000, 100000000);
constexpr float kTitleSong = 2.81f;

const std::vector<std::string> kIdleNames = {"Down", "Idle_EB", "Idle_Happy_EB", "Idle_Happy",
                                             "Idle", "Left", "Right", "Up"};

// Plays the first animation of the character's own data on track 1.
void startFirstAnimation(spine::SkeletonAnimation* s) {
  // Callers pass the result of createSkeletonAnimation() unchecked, so a missing character is
  // caught here.
  if (!s || !s->getSkeletonData()) return;
  const auto& anims = s->getSkeletonData()->getAnimations();
  if (!anims.empty()) s->setAnimation(1, anims.front()->getName(), false);
}

// One round takes four seconds: half a second to shrink, half to grow back, three to rest. It
// never ends, so a button at rest has one running action, which ButtonAction() allows for.
eng::Action* menuPulse() {
  return eng::RepeatForever::create(eng::Sequence::create(
      {eng::ScaleTo::create(0.5f, 0.8f * POSX, 0.8f * POSY * BTN_SCALE_Y),
       eng::ScaleTo::create(0.5f, POSX, POSY * BTN_SCALE_Y), eng::DelayTime::create(3.0f)}));
}
}  // namespace

bool MainScreen::init() {
  if (!ScreenLayer::init()) return false;
  isMainScreen = true;
  demoClass::setMultiTouchOn(false);
  GoogleAnalytics::sendScreen("Tindlewick_MainScreen");

  eng::Size win = eng::Director::get().getWinSize();
  auto cb = [this](eng::MenuItem* item) { ButtonAction(item); };

  background = createSprite(this, "MS_Bgipad.png", win.width / 2, win.height / 2);
  teethShadow = createSprite(this, "teeth_shadow.png", 683.495117f, 44.737865f);
  teeth = createSkeletonAnimation(this, "Teeth_1.json", "Teeth_1.atlas", POSX, POSY * BTN_SCALE_Y,
                                  eng::Vec2(688.466003f, 40.847614f), 6);
  if (teeth) teeth->setAnimation(1, "Idle", true);

  mainMenu = eng::Menu::create();
  mainMenu->setPosition(0, 0);
  addChild(mainMenu, 12);
  // The buttons can be seen and pulse from the start, but do nothing until ShowMore() enables the
  // menu.
  mainMenu->setEnabled(false);

  playButton = eng::MenuItemImage::create("MS_Play.png", "MS_Play.png", cb);
  playButton->setTag(kPlayTag);
  playButton->setPosition(kPlayPoint);
  playButton->setScale(POSX, POSY * BTN_SCALE_Y);
  mainMenu->addChild(playButton);

  playParticles = AddParticle(this, "PlayParticle.plist", kPlayPoint, true, false, 100);

  languageButton = eng::MenuItemImage::create("MS_multi.png", "MS_multi.png", cb);
  languageButton->setTag(kLanguageTag);
  languageButton->setPosition(kLanguagePoint);
  languageButton->setScale(POSX, POSY * BTN_SCALE_Y);
  mainMenu->addChild(languageButton);

  playButton->runAction(menuPulse());
  languageButton->runAction(menuPulse());

  // The language number picks the picture, so LanguageID 2 loads "MS_Title_2.png".
  title = eng::Sprite::create(numberedName("MS_Title_%d.png", LanguageID));
  title->setScale(POSX, POSY);

  // The title drops in, bobs for ever, and sings once.
  title->setPosition(kTitleStart);
  addChild(title);
  // Three actions run side by side on the title. The drop takes one second, and the bob waits just
  // as long, so the two don't pull at the position together. When drop and song are over only the
  // endless bob is left, and that count of one is what touchesBegan() looks for.
  title->runAction(eng::EaseBackIn::create(eng::MoveTo::create(1.0f, kTitleRest)));
  // Both jumps have no net movement: one arcs 10 units up, the other 10 down, and the title comes
  // back to its rest point after each.
  title->runAction(eng::RepeatForever::create(eng::Sequence::create(
      {eng::DelayTime::create(1.0f), eng::JumpBy::create(1.0f, eng::Vec2(0, 0), 10, 1),
       eng::JumpBy::create(1.0f, eng::Vec2(0, 0), -10, 1)})));
  title->runAction(eng::Sequence::create(
      {eng::DelayTime::create(0.5f), SoundAction::create("Tindlewick.mp3", kTitleSong)}));

  scheduleEnabledKeyBack(KeyBackDelay("MainScreen"));
  scheduleOnce("StartMusic", [this](float) { StartMusic(); }, 0.7f);
  // With isScroll set, the menu opens at once inside init(); otherwise the player waits a second.
  if (isScroll) ShowMore();
  else scheduleOnce("ShowMore", [this](float) { ShowMore(); }, 1.0f);

  // The negative horizontal scale mirrors the character; the cat below is flipped the same way.
  girl = createSkeletonAnimation(this, "Girl3.json", "Girl3.atlas", -1.3f, 1.3f * BTN_SCALE_Y,
                                 eng::Vec2(218.286194f, 197.538208f), 10);
  cat = createSkeletonAnimation(this, "Cat_1.json", "Cat_1.atlas", -POSX, POSY * BTN_SCALE_Y,
                                eng::Vec2(613.578735f, 210.505692f), 8);
  girlIdle = kIdleNames;
  catIdle = kIdleNames;
  startFirstAnimation(girl);
  startFirstAnimation(cat);
  // Only the girl and the cat join the random idle animations. The teeth loop their own "Idle",
  // which is why their tap reaction queues it again.
  addIdleCharacter(girl, girlIdle, true);
  addIdleCharacter(cat, catIdle, true);
  scheduleRandomAnimation();

  // Play's handler disables stripMenu unchecked, so the strip must exist before the first tap can
  // arrive.
  create_SettingPanel();
  scheduleScaleMyView();
  ScaleMyView_Init();
  return true;
}

void MainScreen::RandomAnimation() { ScreenLayer::RandomAnimation(); }

bool MainScreen::languagePopupOpen() const { return getChildByTag(kTagMainPopup) != nullptr; }

eng::MenuItemImage* MainScreen::getStripButton(int tag) const {
  switch (tag) {
    case kStripToggle: return stripToggle;
    case kStripMusic: return stripMusic;
    case kStripSound: return stripSound;
    case kStripShare: return stripShare;
    default: return nullptr;
  }
}

// ---- taps on the scene ---------------------------------------------------------------------------

void MainScreen::touchesBegan(const eng::TouchList& t) {
  if (!storeTouchPoint(t)) return;
  if (languagePopupOpen()) return;
  auto& audio = eng::AudioEngine::get();

  // A count of one means only the bob is running. While the title still drops, sings or wobbles
  // the count is higher, and the tap falls through to the characters.
  if (title->getBoundingBox().containsPoint(touchPoint) && title->getNumberOfRunningActions() == 1) {
    title->runAction(SoundAction::create("Tindlewick.mp3", kTitleSong));
    // The angle goes to -2, 0, 2 and back to 0 over two seconds. The last step is absolute, so
    // repeated taps can't leave the title tilted.
    title->runAction(eng::Sequence::create({eng::RotateBy::create(0.5f, -2), eng::RotateBy::create(0.5f, 2),
                                            eng::RotateBy::create(0.5f, 2), eng::RotateTo::create(0.5f, 0)}));
    return;
  }
  // Returns true when the character took the tap, so the first hit in the order girl, cat, teeth
  // wins where they overlap.
  auto tapCharacter = [&](spine::SkeletonAnimation* s, const char* sound, bool thenIdle) {
    if (!s || s->getNumberOfRunningActions() > 0 || !s->getBoundingBox().containsPoint(touchPoint)) return false;
    s->clearTracks();
    s->setToSetupPose();
    // The track was just cleared, so the queued reaction starts right away, and "Idle" follows it
    // when asked for.
    s->addAnimation(1, "Tap", false);
    if (thenIdle) s->addAnimation(1, "Idle", true);
    s->runAction(eng::DelayTime::create(3.0f));   // busy while it reacts
    audio.playEffect(sound);
    return true;
  };
  if (tapCharacter(girl, "Girl_Tap_3.mp3", false)) return;
  if (tapCharacter(cat, "happylaugh.mp3", false)) return;
  tapCharacter(teeth, "Teeth_1_tap.mp3", true);
}

void MainScreen::touchesMoved(const eng::TouchList& t) { storeTouchPoint(t); }

void MainScreen::touchesEnded(const eng::TouchList& t) {
  if (storeTouchPoint(t)) logTouchPoint();
}

// ---- main menu -----------------------------------------------------------------------------------------

void MainScreen::ButtonAction(eng::MenuItem* item) {
  // The endless pulse accounts for one action; a second means the button is already reacting to a
  // tap.
  if (!item || languagePopupOpen() || item->getNumberOfRunningActions() >= 2) return;
  if (item->getTag() == kPlayTag) {
    SettingPanel::TappEffect(item, 1);
    mainMenu->setEnabled(false);
    TouchOff();
    // Half a second leaves time for the button effect and the particles. Menu, touches, strip and
    // back key are locked meanwhile, so nothing else can start.
    scheduleOnce("Navigation", [this](float) { Navigation(); }, 0.5f);
    demoClass::Promotion_HideMoreButton();
    if (playParticles) playParticles->resetSystem();
    eng::AudioEngine::get().playEffect("particle1.mp3");
    DisabledKeyBack();
    stripMenu->setEnabled(false);
    demoClass::Promotion_ShowHomeScreenPopup(false);
  } else if (item->getTag() == kLanguageTag) {
    SettingPanel::TappEffect(item, 1);
    TapSound();
    demoClass::Promotion_HideMoreButton();
    OpenLanguagePopup(this, kZPopup);
  }
}

void MainScreen::Navigation() {
  // Stops the title's song and movement before the transition, so that they don't run on into the
  // map.
  title->stopAllActions();
  eng::AudioEngine::get().stopAllEffects();
  ReplaceSceneWithIris(LevelScreen::scene(), 1.0f);
}

void MainScreen::StartMusic() {
  // Only raises the volume; with music switched off it is left as it was.
  if (isPlayBackground) eng::AudioEngine::get().setBackgroundMusicVolume(1.0f);
}

void MainScreen::ShowMore() {
  demoClass::Promotion_ShowMoreButton();
  demoClass::Promotion_ShowHomeScreenPopup(true);
  mainMenu->setEnabled(true);
}

void MainScreen::keyBackClicked() {
  if (languagePopupOpen()) {
    // ButtonAction() hid the promotion button when it opened the popup, so closing by the back key
    // has to show it again.
    removeChildByTag(kTagMainPopup);
    demoClass::Promotion_ShowMoreButton();
    demoClass::Promotion_ShowHomeScreenPopup(true);
    return;
  }
  demoClass::getInstance();
}

// ---- settings strip ----------------------------------------------------------------------------------------

void MainScreen::create_SettingPanel() {
  // The four items start on the same point, with the three behind the toggle disabled, so a tap
  // there can only open the strip. The music and sound pictures are chosen from the current
  // settings.
  auto cb = [this](eng::MenuItem* item) { ActionOnSettingPanel(item); };
  auto make = [&](const char* file, int tag) {
    auto* item = eng::MenuItemImage::create(file, file, cb);
    item->setScale(POSX, 0.8f * POSY);
    item->setPosition(kStripPoint);
    item->setTag(tag);
    return item;
  };
  stripToggle = make("Setting_Panel_1.png", kStripToggle);
  stripMusic = make(isPlayBackground ? "Setting_Panel_3.png" : "Setting_Panel_33.png", kStripMusic);
  stripSound = make(isPlaySFX ? "Setting_Panel_4.png" : "Setting_Panel_44.png", kStripSound);
  stripShare = make("Setting_Panel_5.png", kStripShare);
  stripMenu = eng::Menu::create({stripMusic, stripSound, stripShare, stripToggle});
  addChild(stripMenu, 10);
  stripMenu->setPosition(0, 270);
  stripMusic->setEnabled(false);
  stripSound->setEnabled(false);
  stripShare->setEnabled(false);
  stripOpen = false;
}

void MainScreen::ShowSettingPanel() {
  for (auto* b : {stripToggle, stripMusic, stripSound, stripShare}) b->setVisible(true);
}
void MainScreen::HideSettingPanel() {
  for (auto* b : {stripToggle, stripMusic, stripSound, stripShare}) b->setVisible(false);
}
// The toggle is left out here and in DisabledPanel(), so the strip can be opened or closed while
// the other three are locked.
void MainScreen::EnabledPanel() {
  for (auto* b : {stripMusic, stripSound, stripShare}) b->setEnabled(true);
}
void MainScreen::DisabledPanel() {
  for (auto* b : {stripMusic, stripSound, stripShare}) b->setEnabled(false);
}

void MainScreen::ActionOnSettingPanel(eng::MenuItem* item) {
  if (!item) return;
  isMultiLanguagePopupOpen = languagePopupOpen();
  if (isMultiLanguagePopupOpen) return;
  auto& audio = eng::AudioEngine::get();
  int tag = item->getTag();
  // Quick taps cut the previous click short instead of piling up; share lets it ring out.
  if (tag != kStripShare) audio.stopEffect(lastStripSound);
  lastStripSound = audio.playEffect(kSoundOtherButton);

  switch (tag) {
    case kStripToggle: {
      eng::MenuItemImage* strip[3] = {stripMusic, stripSound, stripShare};
      if (!stripOpen) {
        stripOpen = true;
        DisabledPanel();
        // Matches the one-second slide, so the buttons can't be pressed while they move.
        scheduleOnce("EnabledPanel", [this](float) { EnabledPanel(); }, 1.0f);
        for (int i = 1; i <= 3; ++i) {
          eng::MenuItemImage* b = strip[i - 1];
          b->stopAllActions();
          b->setScale(POSX, 0.8f * POSY);
          // The width is read after the scale was reset, so an interrupted animation can't distort
          // the spacing. With buttons 60 wide the steps are 75, and from x 60 they land on 135,
          // 210 and 285.
          float x = stripToggle->getPositionX() + (b->getBoundingBox().size.width + 15) * i;
          b->runAction(eng::EaseBackOut::create(
              eng::MoveTo::create(1.0f, eng::Vec2(x, stripToggle->getPositionY()))));
        }
      } else {
        // Closing soon after opening would otherwise let the pending timer enable buttons that are
        // already tucked away behind the toggle.
        unschedule("EnabledPanel");
        stripOpen = false;
        for (eng::MenuItemImage* b : strip) {
          b->stopAllActions();
          b->setScale(POSX, 0.8f * POSY);
          b->setEnabled(false);
          b->runAction(eng::MoveTo::create(1.0f, kStripPoint));
        }
      }
      break;
    }
    case kStripMusic:
      isPlayBackground = !isPlayBackground;
      // Music is muted by volume and not stopped, so switching it on again needs no restart.
      audio.setBackgroundMusicVolume(isPlayBackground ? 1.0f : 0.0f);
      stripMusic->setNormalFile(isPlayBackground ? "Setting_Panel_3.png" : "Setting_Panel_33.png");
      break;
    case kStripSound:
      isPlaySFX = !isPlaySFX;
      audio.setEffectsVolume(isPlaySFX ? 1.0f : 0.0f);
      StoreInt(keys::sound_UI, isPlaySFX ? 1 : 0);
      stripSound->setNormalFile(isPlaySFX ? "Setting_Panel_4.png" : "Setting_Panel_44.png");
      break;
    case kStripShare:
      DisabledPanel();
      // Share stays locked for two seconds against repeated captures. The timer has the same name
      // as the one for opening, so closing the strip cancels this one too.
      scheduleOnce("EnabledPanel", [this](float) { EnabledPanel(); }, 2.0f);
      shareCapture();
      break;
    default:
      break;
  }
}

// Hides the controls, draws the scene into a texture, saves it and puts everything back within one
// call, so no frame without buttons is shown in between.
void MainScreen::shareCapture() {
  eng::Director& director = eng::Director::get();
  eng::Size win = director.getWinSize();
  int w = int(win.width), h = int(win.height);
  if (isIphone5) {
    // The longer side grows by 88: 1024 x 768 becomes 1112 x 768. A square window grows in height.
    if (w > h) w += 88;
    else h += 88;
  }
  eng::RenderTexture* target = eng::RenderTexture::create(w, h);
  target->setPosition(win.width / 2, win.height / 2);

  eng::Node* parent = getParent();
  // The scene may be scaled to fit the display. It is drawn at scale 1 and gets its old factors
  // back right after; without a parent only this layer is drawn.
  float sx = parent ? parent->getScaleX() : 1, sy = parent ? parent->getScaleY() : 1;
  if (parent) parent->setScale(1, 1);

  // The buttons are moved far away for the capture; their scale, pulse and enabled state stay
  // untouched.
  playButton->setPosition(kOutOfSight);
  languageButton->setPosition(kOutOfSight);
  HideSettingPanel();

  target->beginWithClear(0, 0, 0, 0);
  target->visitNode(parent ? parent : this);
  target->end();
  if (parent) parent->setScale(sx, sy);
  // Saved before the share sheet opens, as that call is handed no picture or file name.
  target->saveToFile(kShareFileName);

  ShowSettingPanel();
  playButton->setPosition(kPlayPoint);
  languageButton->setPosition(kLanguagePoint);
  demoClass::Open_Share_Sheet();
}
