// The magic stick designer: its tabs, designs and stick parts as data, then the tab switch, a
// design flying onto its part with a sparkle and a praise, and Done, which photographs the three
// parts into one picture for the level.
#include "Popups/StickDecoration.h"

#include <string>

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace eng;

namespace {

// The panel of designs: category c shows "PANEL_<c+1>_<s>.png" for its slots; a design of slot s
// makes its part "USED_<c+1>_<s>.png".
const char* const kOptionImage[StickDecoration::kCategories] = {"PANEL_1_%d.png", "PANEL_2_%d.png", "PANEL_3_%d.png"};
const int kOptionCount[StickDecoration::kCategories] = {4, 3, 4};
const Vec2 kOptionPoint[StickDecoration::kSlots] = {
    {235.36f, 330.24f}, {351.09f, 329.37f}, {460.89f, 331.32f}, {562.68f, 329.37f}};
// The jewels' row sits further right: layer points added after the design scale.
const float kJewelShift[StickDecoration::kSlots] = {20, 50, 80, 0};

const Vec2 kTabPoint[StickDecoration::kCategories] = {{215.37f, 193.65f}, {405.02f, 193.65f}, {583.65f, 193.65f}};

// The stick's parts, one per category: where each stands, where its sparkle goes, its tap sound.
struct PartRow {
  Vec2 point;
  Vec2 sparkle;
  const char* tapSound;
};
const PartRow kParts[StickDecoration::kCategories] = {
    {{484.88f, 566.90f}, {455.92f, 596.94f}, "Other button.mp3"},
    {{327.21f, 701.76f}, {318.14f, 722.72f}, "Other button.mp3"},
    {{219.37f, 815.44f}, {229.31f, 813.49f}, "Magic wand particle.mp3"},
};
// Built, and photographed, handle first, then the star, then the jewel over both.
const int kPartOrder[StickDecoration::kCategories] = {0, 2, 1};
// "USED_<c+1>_<s+1>.png": the design of slot s for the part of category c.
std::string designImage(int c, int s) { return "USED_" + std::to_string(c + 1) + "_" + std::to_string(s + 1) + ".png"; }

const Vec2 kBoard(394.00f, 500.98f);
const Vec2 kDone(705.54f, 934.31f);
const Vec2 kOptionsPanel(390.00f, 335.21f);
const Vec2 kTabBar(394.00f, 194.51f);
const Vec2 kParked(10000, 10000);
const int kPanelZ = 2;

const Sentence kEntrySentence{"YOU CAN CHOOSE YOUR FAVORITE STICK DESIGN .mp3", 2.42f};
const Sentence kStarsSentence{"CHOOSE SOME SPARKLING STARS .mp3", 1.72f};
// Picked by a random number mod 10.
const std::vector<Sentence> kPraise = {
    {"GREAT .mp3", 0.91f},       {"GOOD CHOCIE .mp3", 1.0f},   {"FANTASTIC .mp3", 1.2f},
    {"EXCELLENT .mp3", 1.1f},    {"GREAT WORK .mp3", 1.12f},   {"NICE COLOR .mp3", 1.02f},
    {"WELL DON E.mp3", 1.07f},   {"AWESOME .mp3", 0.91f},      {"FABULOUS .mp3", 1.12f},
    {"THAT'S REALLY GOOD .mp3", 1.22f},
};
const float kSwitch = 0.2f;   // options scale in and out, a design flies to its part
const int kHandZ = 100000000;
const float kFirstHandDelay = 5.0f;   // the slide in and the opening sentence
const float kDoneHandDelay = 1.5f;

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }

}  // namespace

Sprite* StickDecoration::getOption(int c, int s) const {
  if (c < 0 || c >= kCategories || s < 0 || s >= kSlots) return nullptr;
  return options[size_t(c)][size_t(s)];
}

// ---- construction ------------------------------------------------------------------------------

bool StickDecoration::init() {
  if (!ScreenLayer::init()) return false;
  setTouchEnabled(true);

  const Size win = My_ScreenSize;
  Sprite* backdrop = createSprite(this, "Complete_PopupBg.png", Vec2(win.width / 2, win.height / 2));
  backdrop->setScale(POSX, POSY);
  backdrop->setRotation(90);
  createSprite(this, "STICK_PopUp.png", design(kBoard));
  doneButton = createSprite(this, "Popup_DOne.png", design(kDone));
  doneButton->setScaleX(POSX * BTN_SCALE_X);
  createSprite(this, "STICK_PANEL_2.png", design(kOptionsPanel), kPanelZ);
  createSprite(this, "STICK_PANEL_1.png", design(kTabBar), kPanelZ);
  for (int c = 0; c < kCategories; ++c)
    tabs[size_t(c)] = createSprite(this, numberedName("STICK_ICON_%d.png", c + 1), design(kTabPoint[c]), kPanelZ);

  for (int c = 0; c < kCategories; ++c) {
    for (int s = 0; s < kOptionCount[c]; ++s) {
      Vec2 at = design(kOptionPoint[s]);
      if (c == 1) at.x += kJewelShift[s];
      Sprite* option = createSprite(this, numberedName(kOptionImage[c], s + 1), at, kPanelZ);
      option->setTag(s + 1);
      if (c != 0) option->setScale(0);
      options[size_t(c)][size_t(s)] = option;
    }
  }
  for (int c : kPartOrder) {
    parts[size_t(c)] = createSprite(this, designImage(c, 0), design(kParts[c].point), 0);
  }

  scheduleEnabledKeyBack(3.0f);
  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_StickDecoration");
  category = 0;
  ScaleInOutEffect(tabs[0]);
  sparkle = AddParticle(this, "ToolCompleteParticle.plist", kParked, true, false, 0);
  // Not guarded: at 2.5 s the popup still waits above the screen for the level to slide it in.
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 2.5f);
  // Nothing here is read: once the opening sentence is over the hand taps a design, and once a
  // design is on the stick it taps Done.
  setHintHand(createSprite(this, "Common_Hand_Indication.png", kParked, kHandZ));
  if (Sprite* first = options[0][kSlots > 1 ? 1 : 0]) TappedHintWithFinger(first->getPosition(), kFirstHandDelay);
  return true;
}

// ---- standard operations -------------------------------------------------------------------------

void StickDecoration::EntryVocal() { Speak(this, kEntrySentence); }
void StickDecoration::TapSound() { AudioEngine::get().playEffect(kSoundOtherButton); }
void StickDecoration::keyBackClicked() { AudioEngine::get().stopAllEffects(); }
void StickDecoration::Appreciation() { PraiseOneOfIfQuiet(this, kPraise); }

// ---- touches ---------------------------------------------------------------------------------------

void StickDecoration::touchesBegan(const TouchList& touches) {
  storeTouchPoint(touches);
  if (closing) return;
  if (switchTab()) return;
  if (tapOption()) return;
  pressDone();
}

void StickDecoration::touchesMoved(const TouchList& touches) { storeTouchPoint(touches); }

void StickDecoration::touchesEnded(const TouchList& touches) {
  storeTouchPoint(touches);
  logTouchPoint();
}

// A tab other than the shown one swaps the panel's designs (the tab already shown falls through
// to the designs under it).
bool StickDecoration::switchTab() {
  for (int t = 0; t < kCategories; ++t) {
    if (t == category || !tabs[size_t(t)]->getBoundingBox().containsPoint(touchPoint)) continue;
    for (int s = 0; s < kSlots; ++s) {
      if (Sprite* old = options[size_t(category)][size_t(s)]) old->runAction(ScaleTo::create(kSwitch, 0));
      if (Sprite* shown = options[size_t(t)][size_t(s)]) shown->runAction(ScaleTo::create(kSwitch, POSX, POSY));
    }
    stopScaleEffect(tabs[size_t(category)], POSX, POSY);
    category = t;
    TapSound();
    ScaleInOutEffect(tabs[size_t(t)]);
    if (t == 2) SpeakIfQuiet(this, kStarsSentence);
    HideHint();
    return true;
  }
  return false;
}

bool StickDecoration::tapOption() {
  const int c = category;
  for (int s = 0; s < kSlots; ++s) {
    Sprite* option = options[size_t(c)][size_t(s)];
    if (!option || option->getNumberOfRunningActions() > 0 || !option->getBoundingBox().containsPoint(touchPoint))
      continue;
    const PartRow& part = kParts[c];
    const std::string picture = designImage(c, s);
    Appreciation();
    AudioEngine::get().playEffect(part.tapSound);
    if (sparkle) {
      sparkle->setPosition(design(part.sparkle));
      sparkle->resetSystem();
    }
    AudioEngine::get().playEffect(numberedName("Sparkle %d.mp3", c + 1));
    SettingPanel::TappEffect(option, 0);

    Sprite* copy = createSprite(this, picture, option->getPosition(), kPanelZ);
    copy->setScale(0);
    copy->runAction(Sequence::create({Spawn::create({MoveTo::create(kSwitch, design(part.point)),
                                                     ScaleTo::create(kSwitch, (POSX + POSY) / 2)}),
                                      RemoveSelf::create()}));
    // The part changes as the copy arrives, whatever the panel does meanwhile.
    parts[size_t(c)]->runAction(ImageChange::create(picture, kSwitch));
    TappedHintWithFinger(doneButton->getPosition(), kDoneHandDelay);
    return true;
  }
  return false;
}

bool StickDecoration::pressDone() {
  if (doneButton->getNumberOfRunningActions() > 0 || !doneButton->getBoundingBox().containsPoint(touchPoint))
    return false;
  stopAllActions();
  AudioEngine::get().stopAllEffects();
  SettingPanel::TappEffect(doneButton, 0);
  TapSound();
  TouchOff();
  scheduleOnce("CloseAction", [this](float) { CloseAction(); }, 0.3f);
  return true;
}

// ---- the way out ------------------------------------------------------------------------------------------

void StickDecoration::CloseAction() {
  if (closing) return;
  closing = true;
  RefPtr<StickDecoration> keep(this);   // the level may take the popup away from its callback
  PopupExit();

  // The three parts as they stand on the board, drawn in the popup's own frame (wherever the
  // popup is on screen), on a clear window-sized picture.
  const Size win = My_ScreenSize;
  RenderTexture* target = RenderTexture::create(int(win.width), int(win.height));
  target->setPosition(win.width / 2, win.height / 2);
  addChild(target);
  target->beginWithClear(0, 0, 0, 0);
  for (int c : kPartOrder) target->visitNode(parts[size_t(c)]);
  target->end();
  RefPtr<Image> image(target->newImage());
  Texture2D* texture = image ? Texture2D::createWithImage(image.get(), "") : nullptr;
  Sprite* stick = texture ? Sprite::createWithTexture(texture) : Sprite::create();
  target->setVisible(false);

  if (auto* level = dynamic_cast<StickDecorationParent*>(getParent()))
    level->StickerDecorationClose(stick);
  else
    log("StickDecoration: parent is not a StickDecorationParent, nobody to tell");
}
