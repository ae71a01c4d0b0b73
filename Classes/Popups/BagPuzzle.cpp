// The bag packing puzzle: its items and places as data, then picking an item from the panel,
// carrying it over the bag, the snap onto its own outline, the flight back when it is let go
// elsewhere, the once-a-second completion check and the two ways out.
#include "Popups/BagPuzzle.h"

#include <algorithm>

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/Toolkit.h"
#include "Toolkit/TouchBox.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

// Item i: its icon on the panel and its place in the bag (outline and packed picture), design points.
struct ItemRow {
  Vec2 icon;
  Vec2 place;
};
const ItemRow kItems[BagPuzzle::kItemCount] = {
    {{158.42f, 218.50f}, {467.91f, 794.48f}},
    {{279.23f, 218.50f}, {315.22f, 643.84f}},
    {{393.99f, 216.56f}, {504.87f, 484.98f}},
    {{485.85f, 221.53f}, {524.86f, 618.77f}},
    {{583.65f, 217.42f}, {266.27f, 457.10f}},
};
const char* const kOutlineImage = "Phase2_Popup_4_Used_Shadow_%d.png";
const char* const kIconImage = "Phase2_Popup_4_Panel_%d.png";
const char* const kPictureImage = "Phase2_Popup_4_Used_%d.png";

const Vec2 kBoard(391.08f, 500.98f);
const Vec2 kPanel(389.02f, 218.50f);
const Vec2 kCloseButton(705.54f, 934.31f);
const Vec2 kHandStart(100000, 279.45f);
const int kHandZ = 100000000;
const Vec2 kParked(10000, 10000);
const int kHeldZ = 10;
const int kPlacedZ = 0;
const float kLeastTouch = 100;   // design points, both ways

const Sentence kEntrySentence{"PUT ALL THE ITEMS IN THE BAG PROPERLY .mp3", 2.06f};
// Picked by a random number mod 3.
const std::vector<Sentence> kPraise = {
    {"GOOD JOB .mp3", 1.3f}, {"YOU ARE GREAT .mp3", 1.07f}, {"CLEVER .mp3", 0.81f}};
const char* const kPlacedBurst = "starsExplosion.plist";
const Sentence kMissed{"AWW WRONG 1 .mp3", 1.3f};   // an item let go away from its outline

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }

}  // namespace

Vec2 BagPuzzle::getPlace(int i) const { return valid(i) && size_t(i) < places.size() ? places[size_t(i)] : Vec2(); }

Rect BagPuzzle::getIconHit(int i) const {
  const Sprite* icon = valid(i) ? icons[size_t(i)] : nullptr;
  return icon ? TouchBox(icon, kLeastTouch) : Rect();
}

// ---- construction ------------------------------------------------------------------------------

bool BagPuzzle::init() {
  if (!ScreenLayer::init()) return false;
  demoClass::setMultiTouchOn(false);
  setTouchEnabled(true);

  const Size win = My_ScreenSize;
  Sprite* backdrop = createSprite(this, "Complete_PopupBg.png", Vec2(win.width / 2, win.height / 2));
  backdrop->setScale(POSX, POSY);
  backdrop->setRotation(90);
  createSprite(this, "Phase2_Popup_4_popup.png", design(kBoard));
  closeButton = createSprite(this, "Popup_Close.png", design(kCloseButton));
  closeButton->setScaleX(POSX * BTN_SCALE_X);

  for (const ItemRow& row : kItems) places.push_back(design(row.place));
  for (int i = 0; i < kItemCount; ++i)
    outlines[size_t(i)] = createSprite(this, numberedName(kOutlineImage, i + 1), places[size_t(i)]);
  createSprite(this, "Phase2_Popup_4_panel.png", design(kPanel));
  for (int i = 0; i < kItemCount; ++i) {
    Sprite* icon = createSprite(this, numberedName(kIconImage, i + 1), places[size_t(i)]);
    icon->setScale(0.8f * POSX, 0.8f * POSY);
    icon->setPosition(design(kItems[i].icon));
    icons[size_t(i)] = icon;
  }
  // Created after the outlines, so at the same z-order a packed item covers its outline.
  for (int i = 0; i < kItemCount; ++i) {
    Sprite* picture = createSprite(this, numberedName(kPictureImage, i + 1), kParked);
    picture->setScale(0);
    pictures[size_t(i)] = picture;
  }
  setHintHand(createSprite(this, "Common_Hand_Indication.png", design(kHandStart), kHandZ));

  scheduleEnabledKeyBack(3.0f);
  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_BagPuzzle");
  hintNextItem(1.2f);

  particles = ParticleSetup::create();
  if (particles) addChild(particles, 10000);
  schedule("CallLevelCompleted", [this](float) { CallLevelCompleted(); }, 1.0f);
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1.0f);
  return true;
}

// ---- standard operations -------------------------------------------------------------------------

void BagPuzzle::EntryVocal() { Speak(this, kEntrySentence); }
void BagPuzzle::TapSound() { AudioEngine::get().playEffect(kSoundOtherButton); }
void BagPuzzle::keyBackClicked() { AudioEngine::get().stopAllEffects(); }

void BagPuzzle::ShowHint(float delay, Vec2 from, Vec2 to) {
  ScreenLayer::ShowHint(delay, design(from), design(to));
}

// The hand takes the first item still on the panel to its own outline, ending where the finger
// holds it so the picture, riding above the finger, lands on the outline.
void BagPuzzle::hintNextItem(float delay) {
  HideHint();
  for (int i = 0; i < kItemCount; ++i) {
    if (placed[size_t(i)]) continue;
    ShowHintWithFinger(delay, design(kItems[i].icon), places[size_t(i)] - Vec2(0, float(I5_Height)));
    return;
  }
}

// ---- touches ---------------------------------------------------------------------------------------

void BagPuzzle::touchesBegan(const TouchList& touches) {
  storeTouchPoint(touches);
  if (finished) return;
  // Only one item at a time: once one is taken the rest of the panel is not looked at.
  for (int i = 0; i < kItemCount && !hold.isHolding(); ++i) {
    Sprite* icon = icons[size_t(i)];
    if (icon->isVisible() && icon->getNumberOfRunningActions() == 0 && getIconHit(i).containsPoint(touchPoint))
      pickUp(i);
  }
  if (!hold.isHolding() && closeButton->getBoundingBox().containsPoint(touchPoint)) pressClose();
}

void BagPuzzle::touchesMoved(const TouchList& touches) {
  storeTouchPoint(touches);
  if (finished || !hold.isHolding()) return;
  const int i = hold.id();
  // The picture rides above the finger, and that raised point is what must meet the outline.
  const Vec2 carried(touchPoint.x, touchPoint.y + float(I5_Height));
  pictures[size_t(i)]->setPosition(carried);
  const Vec2 place = places[size_t(i)];
  const Rect square(place.x - kDropSquare / 2, place.y - kDropSquare / 2, kDropSquare, kDropSquare);
  if (square.containsPoint(carried)) snap(i);
}

void BagPuzzle::touchesEnded(const TouchList& touches) {
  storeTouchPoint(touches);
  if (!finished && hold.isHolding()) flyBack();
  logTouchPoint();
}

// ---- the puzzle ----------------------------------------------------------------------------------------

void BagPuzzle::pickUp(int i) {
  HideHint();
  TapSound();
  Sprite* icon = icons[size_t(i)];
  Sprite* picture = pictures[size_t(i)];
  icon->setVisible(false);
  hold.pick(picture, i, kHeldZ);
  picture->setOpacity(255);   // the packed picture shows at full strength all along
  picture->setScale(0.1f * (POSX + POSY));
  picture->setVisible(true);
  picture->setPosition(touchPoint);
  picture->runAction(ScaleTo::create(0.3f, POSX, POSY));
}

// The item lands on its outline while the finger still moves; lifting afterwards does nothing.
void BagPuzzle::snap(int i) {
  Sprite* picture = pictures[size_t(i)];
  const Vec2 place = places[size_t(i)];
  hold.drop();
  placed[size_t(i)] = true;   // the completion check counts these marks
  picture->stopAllActions();
  picture->setZOrder(kPlacedZ);
  picture->runAction(Sequence::create({MoveTo::create(0.2f, place), ScaleTo::create(0.2f, POSX, POSY),
                                       ScaleTo::create(0.2f, 0.8f * POSX, 0.8f * POSY),
                                       ScaleTo::create(0.2f, POSX, POSY)}));
  if (particles) particles->ResetParticle(kPlacedBurst, place, 0.4f);
  PraiseOneOfIfQuiet(this, kPraise);
  hintNextItem(1.5f);
}

void BagPuzzle::flyBack() {
  const int i = hold.id();
  Sprite* icon = icons[size_t(i)];
  Sprite* picture = pictures[size_t(i)];
  hold.drop();
  icon->stopAllActions();
  picture->stopAllActions();
  icon->runAction(Sequence::create({DelayTime::create(0.3f), Show::create()}));
  picture->runAction(Sequence::create(
      {Spawn::create({MoveTo::create(0.3f, icon->getPosition()), ScaleTo::create(0.2f, 0.1f * (POSX + POSY))}),
       Hide::create()}));
  SpeakIfQuiet(this, kMissed);
  hintNextItem(1.0f);
}

void BagPuzzle::pressClose() {
  SettingPanel::TappEffect(closeButton, 0);
  TapSound();
  TouchOff();
  scheduleOnce("CloseAction", [this](float) { CloseAction(); }, 0.3f);
}

// ---- the way out ------------------------------------------------------------------------------------------

void BagPuzzle::CallLevelCompleted() {
  for (bool p : placed)
    if (!p) return;
  leave(true);
}

void BagPuzzle::CloseAction() { leave(false); }

// The exit starts before the level hears: it silences every effect, and the level answers a
// packed bag with a sentence of its own that must not be cut off.
void BagPuzzle::leave(bool packed) {
  if (finished) return;
  finished = true;
  RefPtr<BagPuzzle> keep(this);   // the level may take the popup away from its callback
  unscheduleAllSelectors();
  PopupExit();
  if (auto* level = dynamic_cast<BagPuzzleParent*>(getParent()))
    level->CheckIsBagPuzzleDone(packed);
  else
    log("BagPuzzle: parent is not a BagPuzzleParent, nobody to tell");
}
