// The drink mixing popup: the shelf of eight bottles and the shown combination, pouring a right
// bottle (four drops) and refusing a wrong one, the spoon that enters once all three are in,
// stirring, the drops into the can, the close button and the way out to the level.
#include "Popups/DrinkPopup.h"

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "Toolkit/TouchBox.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/random.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

// The shelf, in bottle order (bottle i + 1 stands on home i; anchor bottom centre).
const Vec2 kHomes[DrinkPopup::kBottleCount] = {
    {199.38f, 670.64f}, {315.22f, 678.63f}, {437.98f, 680.79f}, {562.79f, 679.71f},
    {192.35f, 462.08f}, {315.22f, 481.96f}, {429.98f, 475.04f}, {562.68f, 460.13f},
};
// The combination panel at the top, one small bottle per slot.
const Vec2 kIndicators[DrinkPopup::kSlotCount] = {{289.28f, 934.31f}, {390.11f, 934.31f}, {489.85f, 934.31f}};
const uint8_t kIndicatorPoured = 150;

const char* const kBottleImage = "Phase2_Popup_1_Bottle_%d.png";
const char* const kBottleDropImage = "Phase2_Popup_1_drop_%d.png";
const char* const kSpoonDropImage = "Phase2_Popup_1_Drop.png";
const char* const kDropSound = "liquid drop.mp3";
const char* const kStirSound = "stir in.mp3";

// Pouring: the bottle tips over the bowl at this point while its four drops fall.
const Vec2 kPourPoint(514.81f, 401.13f);
const Vec2 kPourReach(150, 100);           // the area reaches this far left and down (layer points)
const float kDropDelays[4] = {0.8f, 1.3f, 1.8f, 2.3f};
const Vec2 kBowlHint(401.02f, 329.37f);

// The spoon: parked off the left edge, then waiting at its rest point. It hangs from the finger
// by its top end and stirs when that end is brought into the stirring area above the bowl, or
// when the spoon itself is put into the bowl (it hangs into the drink, over the bowl's middle).
const Vec2 kSpoonParked(-144.48f, 471.15f);
const Vec2 kSpoonRest(144.48f, 471.15f);
const Rect kStirArea(301.17f, 585.91f, 250, 150);
const Vec2 kSpoonHintFrom(145.45f, 352.28f), kSpoonHintTo(394.00f, 374.33f);
const Vec2 kCanParked(1200, 236.44f), kCanPoint(640.59f, 236.44f);
const Vec2 kCanDropFrom(616.60f, 406.10f), kCanDropTo(622.66f, 325.27f);

const Vec2 kHandParked(100000, 279.45f);
const int kHandZ = 100000000;

const Sentence kEntry1{"LET'S MAKE A NICE DRINK FOR THE FAIRY .mp3", 2.61f};
const Sentence kEntry2{"FOLLOW THE COMBINATION GIVEN ON THE TOP .mp3", 2.29f};
const Sentence kWrongOdd{"A AW NOT THAT 1 .mp3", 1.69f};
const Sentence kWrongEven{"OH THAT'S THE WRONG CHOCIE .mp3", 2.22f};
const Sentence kPraise[3] = {{"GOOD JOB .mp3", 1.3f}, {"YOU ARE GREAT .mp3", 1.07f}, {"CLEVER .mp3", 0.81f}};
const Sentence kStirItWell{"STIR IT WELL .mp3", 1.09f};

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }
float designAverage() { return (POSX + POSY) / 2; }

// A glide back to the shelf with a bounce, then the resting z-order.
FiniteTimeAction* bounceHome(Vec2 home) {
  return Sequence::create({EaseBounceOut::create(MoveTo::create(0.5f, home)), ZorderChange::create(0)});
}

}  // namespace

Vec2 DrinkPopup::bottleHome(int i) { return i >= 0 && i < kBottleCount ? kHomes[i] : Vec2(); }
Rect DrinkPopup::pouringArea() {
  return Rect(kPourPoint.x * POSX - kPourReach.x, kPourPoint.y * POSY - kPourReach.y, kPourReach.x * POSX,
              kPourReach.y * POSY);
}
Rect DrinkPopup::stirringArea() {
  return Rect(kStirArea.origin.x * POSX, kStirArea.origin.y * POSY, kStirArea.size.width * POSX,
              kStirArea.size.height * POSY);
}
Vec2 DrinkPopup::bowlHintPoint() { return kBowlHint; }

// ---- construction ------------------------------------------------------------------------------

bool DrinkPopup::init() {
  if (!ScreenLayer::init()) return false;
  demoClass::setMultiTouchOn(false);

  const Size win = Director::get().getWinSize();
  createSprite(this, "Complete_PopupBg.png", Vec2(win.width / 2, win.height / 2))->setRotation(90);
  createSprite(this, "Phase2_Popup_1_popup.png", design({397.99f, 515.89f}));
  createSprite(this, "Phase2_Popup_1_popup-panel.png", design({388.05f, 925.23f}));

  closeItem = MenuItemImage::create("Popup_Close.png", "Popup_Close.png", [this](MenuItem* item) { CloseAction(item); });
  closeItem->setScaleX(BTN_SCALE_X);
  closeItem->setPosition(design({705.54f, 934.31f}));
  Menu* menu = Menu::create({closeItem});
  menu->setPosition(0, 0);
  addChild(menu);

  drawCombination();
  for (int s = 0; s < kSlotCount; ++s) {
    indicators[size_t(s)] = createSprite(this, numberedName(kBottleImage, combination[size_t(s)]), design(kIndicators[s]));
    indicators[size_t(s)]->setScale(0.25f * (POSX + POSY));
  }
  for (int i = 0; i < kBottleCount; ++i) {
    bottles[size_t(i)] = createSprite(this, numberedName(kBottleImage, i + 1), design(kHomes[i]));
    bottles[size_t(i)]->setAnchorPoint(Vec2(0.5f, 0));
  }

  createSprite(this, "Phase2_Popup_1_Bowl_0.png", design({398, 246.42f}));
  bowlDrink = createSprite(this, "Phase2_Popup_1_Bowl_1.png", design({409.99f, 246.42f}));
  createSprite(this, "Phase2_Popup_1_Bowl_3.png", design({398, 246.42f}));
  stirredDrink = createSprite(this, "Phase2_Popup_1_Bowl_2.png", design({398, 246.42f}));
  stirredDrink->setVisible(false);
  AddParticle(this, "potionPotSmoke.plist", design({398.97f, 190.53f}), false, false, 0);
  createSprite(this, "Phase2_Popup_1_Bowl_4.png", design({409.99f, 244.48f}), 2);

  spoon = createSprite(this, "Phase2_Popup_1_spoon.png", design(kSpoonParked), 5);
  spoon->setAnchorPoint(Vec2(0.5f, 1));
  const Size spoonSize = spoon->getContentSize();
  spoonLiquid = createSprite(spoon, "Phase2_Popup_1_In_spoon.png", spoonSize.width / 2, spoonSize.height / 2);
  spoonLiquid->setVisible(false);
  can = createSprite(this, "Phase2_ken_Popup.png", design(kCanParked));

  setHintHand(createSprite(this, "Common_Hand_Indication.png", design(kHandParked), kHandZ));

  scheduleEnabledKeyBack(KeyBackDelay("DrinkPopup"));
  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_DrinkPopup");
  ShowHint(1, bottleGrip(combination[0] - 1), kBowlHint);
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1);
  return true;
}

// Slot 0 is one of bottles 1..3, slot 1 one of 4..6, slot 2 bottle 7 or 8.
void DrinkPopup::drawCombination() {
  combination[0] = 1 + int(Random::next() % 3);
  combination[1] = 4 + int(Random::next() % 3);
  combination[2] = 7 + int(Random::next() & 1u);
}

// The stir loop must not outlive the popup, however the level takes it away.
void DrinkPopup::onExit() {
  StopStirSound();
  ScreenLayer::onExit();
}

// ---- standard operations -------------------------------------------------------------------------

void DrinkPopup::EntryVocal() {
  runAction(Sequence::create({SoundAction::create(kEntry1.file, kEntry1.seconds),
                              SoundAction::create(kEntry2.file, kEntry2.seconds)}));
}

// The hand's fingertip runs between the points.
void DrinkPopup::ShowHint(float delay, Vec2 from, Vec2 to) {
  ScreenLayer::ShowHint(delay, HandAtFinger(design(from)), HandAtFinger(design(to)));
}
void DrinkPopup::TapSound() { AudioEngine::get().playEffect(kSoundOtherButton); }
void DrinkPopup::EntrySound() { AudioEngine::get().playEffect(""); }
void DrinkPopup::PutSound() { AudioEngine::get().playEffect(""); }
void DrinkPopup::keyBackClicked() { AudioEngine::get().stopAllEffects(); }

// ---- the combination ---------------------------------------------------------------------------------

int DrinkPopup::slotOf(int bottleNumber) const {
  for (int s = 0; s < kSlotCount; ++s)
    if (combination[size_t(s)] == bottleNumber) return s;
  return -1;
}

int DrinkPopup::firstRemainingSlot() const {
  for (int s = 0; s < kSlotCount; ++s)
    if (combination[size_t(s)] != kPoured) return s;
  return -1;
}

// The hand takes the bottle by its middle (its home is the foot it stands on).
Vec2 DrinkPopup::bottleGrip(int i) const {
  const Sprite* b = i >= 0 && i < kBottleCount ? bottles[size_t(i)] : nullptr;
  const float h = b ? b->getContentSize().height * b->getScaleY() : 0;
  return Vec2(bottleHome(i).x, bottleHome(i).y + h / (2 * POSY));
}

void DrinkPopup::hintNextBottle(float delay) {
  const int s = firstRemainingSlot();
  if (s >= 0) ShowHint(delay, bottleGrip(combination[size_t(s)] - 1), kBowlHint);
}

// ---- touches -------------------------------------------------------------------------------------------

void DrinkPopup::touchesBegan(const TouchList& touches) {
  storeTouchPoint(touches);
  if (finished || closing) return;
  if (!stirPhase) {
    for (int i = 0; i < kBottleCount; ++i) {
      Sprite* b = bottles[size_t(i)];
      if (b->getNumberOfRunningActions() == 0 && b->getBoundingBox().containsPoint(touchPoint)) {
        takeBottle(i);
        return;
      }
    }
    return;
  }
  if (TouchBox(spoon).containsPoint(touchPoint)) {
    holding = true;
    TapSound();
    HideHint();
  }
}

void DrinkPopup::touchesMoved(const TouchList& touches) {
  storeTouchPoint(touches);
  if (!holding || finished) return;
  if (!stirPhase) {
    bottles[size_t(heldBottle)]->setPosition(touchPoint);
    if (!pouringArea().containsPoint(touchPoint)) return;
    if (heldIsRight)
      pourBottle();
    else
      refuseBottle();
    return;
  }
  spoon->setPosition(touchPoint);
  if (stirringArea().containsPoint(touchPoint) || spoonInBowl()) stir();
}

void DrinkPopup::touchesEnded(const TouchList& touches) {
  storeTouchPoint(touches);
  logTouchPoint();
  if (!holding) return;
  holding = false;
  if (stirPhase) {
    spoonHome();
    return;
  }
  bottles[size_t(heldBottle)]->runAction(bounceHome(design(kHomes[heldBottle])));
  heldIsRight = false;
  hintNextBottle(0.5f);
}

// ---- bottles -----------------------------------------------------------------------------------------------

void DrinkPopup::takeBottle(int i) {
  HideHint();
  holding = true;
  heldBottle = i;
  TapSound();
  bottles[size_t(i)]->setZOrder(3);
  heldIsRight = slotOf(i + 1) >= 0;
}

// A bottle outside the combination (or one already poured) is sent back with a correction.
void DrinkPopup::refuseBottle() {
  PraiseIfQuiet(this, kWrongOdd, kWrongEven);
  bottles[size_t(heldBottle)]->runAction(bounceHome(design(kHomes[heldBottle])));
  holding = false;
}

void DrinkPopup::pourBottle() {
  const int i = heldBottle;
  Sprite* b = bottles[size_t(i)];
  b->runAction(Sequence::create({MoveTo::create(0.3f, design(kPourPoint)), RotateBy::create(0.5f, -90),
                                 DelayTime::create(2.5f), RotateBy::create(0.3f, 90),
                                 MoveTo::create(0.5f, design(kHomes[i])), CallFunc::create([this] { afterPour(); })}));
  TouchOff();
  holding = false;
  for (float d : kDropDelays) GenerateDrop(touchPoint, i + 1, d);
  heldIsRight = false;

  const int s = slotOf(i + 1);
  combination[size_t(s)] = kPoured;
  indicators[size_t(s)]->setOpacity(kIndicatorPoured);
  hintNextBottle(3.3f);
  if (firstRemainingSlot() < 0) {
    stirPhase = true;
    scheduleOnce("SpoonEntry", [this](float) { SpoonEntry(); }, 2.8f);
  }
  if (getNumberOfRunningActions() == 0) Speak(this, kPraise[Random::next() % 3]);
}

// The bottle is home: touches again, unless the close button was pressed meanwhile.
void DrinkPopup::afterPour() {
  if (!closing && closeItem->isEnabled()) TouchOn();
}

// One drop runs out of the tipped bottle's neck and falls (the bottle lies on its side, so its
// own x axis points down).
void DrinkPopup::GenerateDrop(Vec2, int n, float d) {
  if (n < 1 || n > kBottleCount) return;
  Sprite* b = bottles[size_t(n - 1)];
  b->setZOrder(1);
  const Size size = b->getContentSize();
  Sprite* drop = createSprite(b, numberedName(kBottleDropImage, n), size.width / 2 - 7, size.height + 1);
  drop->setScale(0);
  drop->setRotation(90);
  drop->runAction(Sequence::create({DelayTime::create(d), ScaleTo::create(0.2f, 0.28f * designAverage()),
                                    MoveBy::create(0.5f, Vec2(-100, 0)), RemoveSelf::create()}));
  b->runAction(Sequence::create({DelayTime::create(d + 0.2f), SoundAction::create(kDropSound, 1)}));
}

// ---- the spoon -------------------------------------------------------------------------------------------------

void DrinkPopup::SpoonEntry() {
  spoon->runAction(EaseInOut::create(MoveTo::create(0.5f, design(kSpoonRest)), 0.5f));
  can->runAction(EaseInOut::create(MoveTo::create(0.5f, design(kCanPoint)), 0.5f));
  ShowHint(0.5f, kSpoonHintFrom, kSpoonHintTo);
  Speak(this, kStirItWell);
}

bool DrinkPopup::spoonInBowl() const {
  const Rect s = spoon->getBoundingBox(), drink = bowlDrink->getBoundingBox();
  return s.intersectsRect(drink) && s.midX() >= drink.origin.x && s.midX() <= drink.maxX();
}

void DrinkPopup::spoonHome() {
  spoon->runAction(EaseInOut::create(MoveTo::create(0.5f, design(kSpoonRest)), 0.5f));
  ShowHint(0.5f, kSpoonHintFrom, kSpoonHintTo);
}

// Into the bowl, three stirs, out over the can, four drops into it, and away to the right.
void DrinkPopup::stir() {
  finished = true;
  holding = false;
  FiniteTimeAction* stirOnce = Sequence::create({RotateBy::create(0.3f, -3), RotateBy::create(0.3f, 3)});
  auto drops = [this] { return CallFunc::create([this] { GenerateDrops(); }); };
  spoon->runAction(Sequence::create({
      MoveTo::create(0.3f, design({405.99f, 667.83f})), ZorderChange::create(1),
      MoveTo::create(0.3f, design({397.02f, 540.96f})), CallFunc::create([this] { StartStirSound(); }),
      Repeat::create(stirOnce, 3), CallFunc::create([this] { StopStirSound(); }),
      MoveTo::create(0.2f, design({404.05f, 667.83f})), MoveTo::create(0.3f, design({630.65f, 717.75f})),
      RotateBy::create(0.3f, -5),
      drops(), DelayTime::create(0.3f), drops(), DelayTime::create(0.3f), drops(), DelayTime::create(0.3f), drops(),
      CallFunc::create([this] { HideLiquid(); }), CallFunc::create([this] { LevelCompleteParticle(); }),
      DelayTime::create(0.3f), RotateBy::create(0.3f, 5), MoveBy::create(0.5f, Vec2(300, 0)),
      CallFunc::create([this] { CallLevelCompleted(); })}));
  spoonLiquid->runAction(Sequence::create({DelayTime::create(2.4f), Show::create()}));
  stirredDrink->runAction(Sequence::create({DelayTime::create(2.2f), Show::create()}));
}

void DrinkPopup::GenerateDrops() {
  drinkDone = true;
  Sprite* drop = createSprite(this, kSpoonDropImage, design(kCanDropFrom));
  drop->setScale(0);
  drop->runAction(Spawn::create(
      {Sequence::create({ScaleTo::create(0.2f, 0.28f * designAverage()), MoveTo::create(0.3f, design(kCanDropTo)),
                         RemoveSelf::create()}),
       Sequence::create({DelayTime::create(0.2f), SoundAction::create(kDropSound, 0.3f)})}));
}

void DrinkPopup::StartStirSound() {
  StopStirSound();
  stirSoundId = AudioEngine::get().playEffect(kStirSound, true);
}

void DrinkPopup::StopStirSound() {
  if (stirSoundId == 0) return;
  AudioEngine::get().stopEffect(stirSoundId);
  stirSoundId = 0;
}

void DrinkPopup::HideLiquid() { spoonLiquid->setVisible(false); }

void DrinkPopup::LevelCompleteParticle() {
  AddParticle(this, "starsExplosion.plist", design(kCanPoint), false, true, 0);
  AudioEngine::get().playEffect("particle1.mp3");
}

// ---- the way out ----------------------------------------------------------------------------------------------

void DrinkPopup::CloseAction(MenuItem* item) {
  if (closing) return;
  if (item) {
    item->setEnabled(false);
    SettingPanel::TappEffect(item, 0);
  }
  TapSound();
  scheduleOnce("CallLevelCompleted", [this](float) { CallLevelCompleted(); }, 0.3f);
  TouchOff();
}

// Runs once, whichever comes first: the close button or the end of the stirring.
void DrinkPopup::CallLevelCompleted() {
  if (closing) return;
  closing = true;
  TouchOff();
  StopStirSound();
  stopAllActions();
  demoClass::setMultiTouchOn(true);
  const float h = Director::get().getWinSize().height;
  runAction(Sequence::create({Spawn::create({SoundAction::create(kSoundPopupExit, 1),
                                             EaseBackInOut::create(MoveTo::create(1, Vec2(0, -h)))}),
                              RemoveSelf::create()}));
  // The level hears at once, and may take the popup away right here.
  RefPtr<DrinkPopup> keep(this);
  auto* parent = dynamic_cast<DrinkPopupParent*>(getParent());
  if (!parent) {
    log("DrinkPopup: parent is not a DrinkPopupParent, nobody to tell");
    return;
  }
  if (drinkDone)
    parent->DrinkCompletedAction();
  else
    parent->DrinkNotCompletedAction();
}
