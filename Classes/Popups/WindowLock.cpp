// The window lock: its layout, the random combination, picking up and dropping pluckers and the
// tool, the lock pictures opening one by one, the hand hint for the next plucker, and the ways out.
#include "Popups/WindowLock.h"

#include "App/Globals.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "Toolkit/TouchBox.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

struct PluckerRow {
  Vec2 home;      // where it waits
  Vec2 slot;      // where it is put in (x shifted by 50 for each right plucker before it)
};
const PluckerRow kPluckerRows[WindowLockPopup::kPluckers] = {
    {{231.361755f, 207.47995f}, {290.171814f, 291.336426f}},
    {{234.279449f, 555.873352f}, {315.110168f, 273.398071f}},
    {{229.308563f, 649.67157f}, {323.106781f, 278.368927f}},
    {{235.360062f, 748.656799f}, {304.195862f, 283.339813f}},
    {{546.796143f, 742.605347f}, {319.10849f, 287.446167f}},
    {{540.744629f, 654.858582f}, {307.221619f, 277.504425f}},
    {{543.770386f, 567.976379f}, {298.144379f, 282.475311f}},
};

// The combination on top: the three pictures and the two plus signs between them.
const Vec2 kTargetPoints[3] = {{268.319122f, 860.393433f}, {396.048981f, 871.415771f}, {522.806274f, 865.364319f}};
const Vec2 kPlusPoints[2] = {{321.161682f, 871.415771f}, {455.915588f, 872.280273f}};
// Listed in the order they open: the first belongs to plucker 1, the other three to the right keys
// as they go in, whichever keys those are.
const Vec2 kLockPoints[WindowLockPopup::kLocks] = {
    {480.878021f, 324.403534f}, {527.7771f, 324.348663f}, {576.729431f, 324.403534f}, {624.601074f, 324.403534f}};

// Every hand starts on the plucker (or the tool) it moves and ends on the machine, where it counts.
const Vec2 kHintEnd(479.905457f, 236.440689f);

const Vec2 kToolHome(230.281128f, 384.270142f);
const Vec2 kToolPlaced(327.105103f, 289.391296f);
// Tested against the finger, not the key's picture. At a scale of 1 it spans x 247 to 397 and y
// 261 to 361.
const Rect kSlot(247.171814f, 261.336426f, 150, 100);
// Its corner is the same point as kToolPlaced, so the tool snaps to the corner of this area, not
// to its middle.
const Rect kToolTarget(327.105103f, 289.391296f, 150, 100);
const Vec2 kRingPoint(335.101746f, 267.446167f);
const Vec2 kLockBurst(459.913879f, 295.44281f);

const char* const kPinSound = "Lock Pin Pull  Up.mp3";
const char* const kLockOpenSound = "Lock Open.mp3";
const Sentence kWrong[4] = {{"OH NOT THAT 1 .mp3", 1.81f}, {"TRY ANOTHER 1 .mp3", 1.04f},
                            {"WRONG CHOCIE .mp3", 1.21f}, {"TRY 1 MORE TIME .mp3", 1.36f}};

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

bool WindowLockPopup::init() {
  if (!ScreenLayer::init()) return false;
  setAnchorPoint(Vec2(0.5f, 1));
  // One target from each pair: 2 or 3, then 4 or 5, then 6 or 7. With random bits 1, 0, 1 the
  // combination is 3, 4, 7. The pairs don't overlap, so no key is asked for twice, and plucker 1
  // is not among them because it has its own step first.
  for (int i = 0; i < 3; ++i) targets[size_t(i)] = 2 + 2 * i + int(Random::next() % 2);

  const Size win = Director::get().getWinSize();
  createSprite(this, "Complete_PopupBg.png", Vec2(win.width / 2, win.height / 2 + 200));
  createSprite(this, "Phase4_Window_popup.png", design(Vec2(392.050659f, 505.084015f)));
  for (int i = 0; i < 3; ++i) {
    Sprite* picture = createSprite(this, numberedName("Plucker_%d.png", targets[size_t(i)]), design(kTargetPoints[i]));
    picture->setRotation(50);
    picture->setScale(0.6f * POSX, 0.6f * POSY);
    targetPictures[size_t(i)] = picture;
  }
  for (const Vec2& p : kPlusPoints) createSprite(this, "Phase4_plus-for-popup.png", design(p));
  for (int i = 0; i < kPluckers; ++i)
    pluckers[size_t(i)] = createSprite(this, numberedName("Plucker_%d.png", i + 1), design(kPluckerRows[i].home));
  tool = createSprite(this, "Phase4_Tool_1.png", design(kToolHome));
  machine = createSprite(this, "Phase4_machine.png", design(Vec2(554.684692f, 287.446167f)));
  for (int i = 0; i < kLocks; ++i) locks[size_t(i)] = createSprite(this, "Window_Lock_1.png", design(kLockPoints[i]));
  dust = AddParticle(this, "dustFairyParticles.plist", Vec2(10000, 10000), false, false, 0);
  closeButton = createSprite(this, "Popup_Close.png", design(Vec2(703.486694f, 925.256653f)));
  closeButton->setScaleX(BTN_SCALE_X);

  ring = HintAnimation::create();
  if (ring) addChild(ring, 3);
  return true;
}

void WindowLockPopup::onEnter() {
  ScreenLayer::onEnter();
  setTouchEnabled(true);
}

// The looping lock sound belongs to the popup: it stops with it, however it goes.
void WindowLockPopup::onExit() {
  StopSoundSFX();
  ScreenLayer::onExit();
}

void WindowLockPopup::Open() {
  // Expects the popup to be on its level already, since the hint, touches and silence all go
  // through the parent.
  if (ScreenLayer* l = level()) {
    l->TouchOn();
    l->ShowHint(0.5f, design(kPluckerRows[0].home), design(kHintEnd));
  }
  if (Node* p = getParent()) p->stopAllActions();
  AudioEngine::get().stopAllEffects();
  const Size win = Director::get().getWinSize();
  setPosition(0, win.height);
  // Run on the popup itself, so everyoneQuiet() stays false until the spoken instructions end, and
  // a key dropped meanwhile brings no praise or scolding over them.
  runAction(Sequence::create({
      Spawn::create({EaseBackInOut::create(MoveTo::create(1.0f, Vec2(0, 0))), SoundAction::create(kSoundPopupEntry, 1.0f)}),
      SoundAction::create("OPEN THE LOCK .mp3", 1.17f),
      DelayTime::create(1.0f),
      SoundAction::create("CHOOSE THE RIGHT COMBINATION TO OPEN THE LOCK .mp3", 2.81f),
  }));
  // Set at once, not after the slide or the speech, so plucker 1 can be taken while the
  // instructions are still being spoken.
  state = kPluckerOne;
}

// ---- read access --------------------------------------------------------------------------------

// A key is a long thin picture: a touch takes it by its box grown to a finger's height.
Rect WindowLockPopup::getPluckerTouchBox(int index) const {
  const Sprite* p = getPlucker(index);
  return p ? TouchBox(p) : Rect();
}

Sprite* WindowLockPopup::getPlucker(int index) const {
  return index >= 0 && index < kPluckers ? pluckers[size_t(index)] : nullptr;
}
Rect WindowLockPopup::getSlot() const { return Rect(POSX * kSlot.origin.x, POSY * kSlot.origin.y, kSlot.size.width, kSlot.size.height); }
Rect WindowLockPopup::getToolTarget() const {
  return Rect(POSX * kToolTarget.origin.x, POSY * kToolTarget.origin.y, POSX * kToolTarget.size.width,
              POSY * kToolTarget.size.height);
}
Vec2 WindowLockPopup::getSlotPoint(int index) const {
  return index >= 0 && index < kPluckers ? design(kPluckerRows[index].slot) : Vec2();
}

// The first target not yet used, in the order of the pictures on top; 0 once all are in. It only
// steers the hint: the child may bring the right keys in any order. With 3, 4, 7 and 4 already
// used, it still gives 3.
int WindowLockPopup::getNextTarget() const {
  for (int t : targets)
    if (t != kUsed) return t;
  return 0;
}

// Null when the parent is no ScreenLayer, so callers check before using it.
ScreenLayer* WindowLockPopup::level() const { return dynamic_cast<ScreenLayer*>(getParent()); }

WindowLockParent* WindowLockPopup::owner() const {
  auto* p = dynamic_cast<WindowLockParent*>(getParent());
  if (!p) log("WindowLockPopup: parent is not a WindowLockParent, nobody to tell");
  return p;
}

// ---- small helpers ------------------------------------------------------------------------------

void WindowLockPopup::speakOnLevel(const char* file, float seconds) {
  if (Node* p = getParent()) Speak(p, {file, seconds});
}

// Looks at actions on the popup and its parent only. Keys flying home run their actions on their
// own sprites and don't count as noise.
bool WindowLockPopup::everyoneQuiet() const {
  const Node* p = getParent();
  return getNumberOfRunningActions() == 0 && (!p || p->getNumberOfRunningActions() == 0);
}

// Target t sits in row t - 1, so target 4 sends the hand to row 3. The range check also covers the
// 0 that means nothing is left.
void WindowLockPopup::hintNextTarget() {
  const int t = getNextTarget();
  if (t < 2 || t > 7) return;
  if (ScreenLayer* l = level()) l->ShowHint(0.2f, design(kPluckerRows[t - 1].home), design(kHintEnd));
}

// Relies on dragStart still belonging to this item, so no other pick may come in between. The
// anchor returns to the middle first, because pick() moved it and the home points are meant for
// centred keys.
void WindowLockPopup::sendBack(Sprite* item) {
  item->setAnchorPoint(Vec2(0.5f, 0.5f));
  item->runAction(MoveTo::create(0.5f, dragStart));
}

// Can be called again at no cost: the handle is cleared, so a second call does nothing. The tool's
// turn, onExit() and both early ways out rely on that.
void WindowLockPopup::StopSoundSFX() {
  if (lockSound) AudioEngine::get().stopEffect(lockSound);
  lockSound = 0;
}

// ---- touches ---------------------------------------------------------------------------------------

void WindowLockPopup::touchesBegan(const TouchList& touches) {
  // A second finger is ignored while something is dragged; otherwise it would overwrite picked and
  // dragStart, and the first item would lose its way home.
  if (!storeTouchPoint(touches) || leaving != Leave::No || dragging) return;
  // Tested before the state, so the popup can be closed at any step, even while the tool is
  // turning.
  if (closeButton->getBoundingBox().containsPoint(touchPoint) && closeButton->getNumberOfRunningActions() == 0) {
    pressClose();
    return;
  }
  switch (state) {
    case kPluckerOne: {
      Sprite* one = pluckers[0];
      if (getPluckerTouchBox(0).containsPoint(touchPoint) && one->getNumberOfRunningActions() == 0) pick(one, 0);
      break;
    }
    case kFirstRight:
    case kSecondRight:
    case kThirdRight: {
      // Neighbouring keys' boxes meet by a point or two: the key nearer the finger takes it.
      int nearest = -1;
      float best = 0;
      // Starts at 1 because plucker 1 stays in the machine through these three steps. Keys still
      // moving are passed over, as their position is not yet their home.
      for (int i = 1; i < kPluckers; ++i) {
        Sprite* p = pluckers[size_t(i)];
        if (!getPluckerTouchBox(i).containsPoint(touchPoint) || p->getNumberOfRunningActions() > 0) continue;
        const float d = p->getPosition().distance(touchPoint);
        if (nearest < 0 || d < best) nearest = i, best = d;
      }
      if (nearest < 0) break;
      const int number = nearest + 1;
      // Decided at pick-up and read later by the drop or the release. Targets already filled hold
      // kUsed, so a key that has done its work counts as wrong if taken again.
      right = number == targets[0] || number == targets[1] || number == targets[2];
      if (right) log("IS_RIGHT_PLUCKER");
      pick(pluckers[size_t(nearest)], nearest);
      break;
    }
    case kTool:
      // kPluckers, one past the last key's index, stands for the tool in picked.
      if (tool->getBoundingBox().containsPoint(touchPoint)) pick(tool, kPluckers);
      break;
    default:
      break;
  }
}

void WindowLockPopup::pick(Sprite* item, int index) {
  if (ring) ring->RoundHint(design(kRingPoint), 0);
  if (ScreenLayer* l = level()) l->HideHint();
  AudioEngine::get().playEffect("Tap button.mp3");
  dragging = true;
  picked = index;
  // Must be read before the first move: sendBack() and the tool's return both go to this point.
  dragStart = item->getPosition();
  item->setZOrder(2);
  // The finger then holds the key near its left end, with the rest reaching out to the right. The
  // tool keeps its own anchor.
  if (index < kPluckers) item->setAnchorPoint(Vec2(0.1f, 0.5f));
}

void WindowLockPopup::touchesMoved(const TouchList& touches) {
  if (!storeTouchPoint(touches) || !dragging || leaving != Leave::No) return;
  Sprite* item = picked < kPluckers ? pluckers[size_t(picked)] : tool;
  item->setPosition(touchPoint);
  // The machine itself counts as well as its slot: that is where the hand takes the keys.
  const bool onMachine = machine && machine->getBoundingBox().containsPoint(touchPoint);
  // The drop happens during the move, as soon as the finger reaches the machine. It clears
  // dragging, so the later moves and the release of the same touch do nothing.
  if (state == kTool) {
    if (onMachine || getToolTarget().containsPoint(touchPoint)) dropTool();
  } else if (onMachine || getSlot().containsPoint(touchPoint)) {
    if (state == kPluckerOne)
      dropPluckerOne();
    else
      dropPlucker();
  }
}

void WindowLockPopup::dropPluckerOne() {
  if (ring) ring->HideRoundHint();
  dragging = false;
  GearAction(getSlotPoint(0), 0, 0);
  state = kFirstRight;
  // Lock 0 is opened by this key, so the right keys open 1, 2 and 3.
  lockCounter = 1;
  xOffset = 0;
  if (dust) {
    dust->setZOrder(2);
    dust->setPosition(locks[0]->getPosition());
    dust->resetSystem();
  }
}

void WindowLockPopup::dropPlucker() {
  dragging = false;
  if (ring) ring->HideRoundHint();
  Sprite* plucker = pluckers[size_t(picked)];
  if (!right) {
    sendBack(plucker);   // silently: the slot is the right place, only not for this one
    return;
  }
  if (dust && lockCounter < kLocks) {
    dust->setZOrder(2);
    dust->setPosition(locks[size_t(lockCounter)]->getPosition());
    dust->resetSystem();
  }
  // Counts on the states following one another: the three right keys step from kFirstRight up to
  // kTool. A state inserted between them would break the sequence.
  ++state;
  // Uses the offset as it is now; it grows only when this key has finished and goes home.
  GearAction(getSlotPoint(picked) + Vec2(float(xOffset), 0), picked, lockCounter);
  ++lockCounter;
  right = false;
}

void WindowLockPopup::dropTool() {
  if (ring) ring->HideRoundHint();
  Node* burst = AddParticle(this, "dustVaseBroken.plist", design(kLockBurst), false, true, 0);
  burst->setScale(0.4f);
  state = kOpening;
  dragging = false;
  tool->setPosition(design(kToolPlaced));
  lockSound = AudioEngine::get().playEffect(kLockOpenSound, true);
  Animation* turn = Animation::createWithFiles({"Phase4_Tool_2.png", "Phase4_Tool_1.png"}, 0.2f);
  // The order matters: the looping sound stops when the turning ends, then the tool takes 0.2 s to
  // go home and rests 1 s before unlocked() starts the way out.
  tool->runAction(Sequence::create({
      Repeat::create(Animate::create(turn), 3),
      CallFunc::create([this] { StopSoundSFX(); }),
      MoveTo::create(0.2f, dragStart),
      DelayTime::create(1.0f),
      CallFunc::create([this] { unlocked(); }),
  }));
}

void WindowLockPopup::touchesEnded(const TouchList& touches) {
  // Gets past here only if the item was let go before reaching the machine, so each case sends it
  // home and the state stays as it was.
  if (!storeTouchPoint(touches) || !dragging || leaving != Leave::No) return;
  if (ring) ring->HideRoundHint();
  dragging = false;
  ScreenLayer* l = level();
  switch (state) {
    case kPluckerOne:
      if (l) l->ShowHint(0.5f, design(kPluckerRows[0].home), design(kHintEnd));
      sendBack(pluckers[0]);
      break;
    case kFirstRight:
    case kSecondRight:
    case kThirdRight:
      sendBack(pluckers[size_t(picked)]);
      hintNextTarget();
      // A right key let go too early is just sent back with a new hint; only a wrong one is
      // commented on.
      if (everyoneQuiet() && !right) {
        const Sentence& s = kWrong[Random::next() % 4];
        speakOnLevel(s.file.c_str(), s.seconds);
      }
      break;
    case kTool:
      tool->runAction(MoveTo::create(0.5f, dragStart));
      if (l) l->ShowHint(0.5f, design(kToolHome), design(kHintEnd));
      break;
    default:
      break;
  }
}

// ---- the lock ---------------------------------------------------------------------------------------

void WindowLockPopup::GearAction(Vec2 point, int index, int lockIndex) {
  Sprite* plucker = getPlucker(index);
  Sprite* lock = getLock(lockIndex);
  // Leaves before touches are turned off, since the callback that turns them on again would not be
  // run.
  if (!plucker || !lock) return;
  const bool first = index == 0;
  // Touches stay off for the 0.8 s of the four moves, because SetOrigionalPositionPlucker() then
  // reads picked and dragStart, which a new pick would replace.
  if (!first) TouchOff();
  std::vector<FiniteTimeAction*> moves = {MoveTo::create(0.2f, point), RotateBy::create(0.2f, -2.0f),
                                          RotateBy::create(0.2f, 2.0f), RotateBy::create(0.2f, -5.0f)};
  if (!first) moves.push_back(CallFunc::create([this] { SetOrigionalPositionPlucker(); }));
  plucker->runAction(Sequence::create(moves));
  plucker->runAction(Sequence::create(
      {SoundAction::create(kPinSound, 0.4f), DelayTime::create(0.2f), SoundAction::create(kPinSound, 0.4f)}));
  // The lock changes 0.2 s in, just as the key arrives, and again after a further 0.4 s.
  lock->runAction(Sequence::create({DelayTime::create(0.2f), ImageChange::create("Window_Lock_2.png"),
                                    DelayTime::create(0.4f), ImageChange::create("Window_Lock_3.png")}));
  // Plucker 1 stays in place and has no finishing callback, so its hint is given here; the other
  // keys get theirs in SetOrigionalPositionPlucker().
  if (first) hintNextTarget();
  if (everyoneQuiet())
    if (Node* p = getParent()) PraiseIfQuiet(p, {"GOOD WORK .mp3", 1.2f}, {"OH WELL DONE .mp3", 1.2f});
}

void WindowLockPopup::SetOrigionalPositionPlucker() {
  TouchOn();
  Sprite* plucker = getPlucker(picked);
  if (!plucker) return;
  sendBack(plucker);
  // The right keys go in at shifts of 0, 50 and 100. At a scale of 1, key 2 brought second stops
  // at x 315 + 50 = 365.
  xOffset += 50;
  const int number = picked + 1;
  for (int i = 0; i < 3; ++i) {
    if (targets[size_t(i)] != number) continue;
    targets[size_t(i)] = kUsed;
    targetPictures[size_t(i)]->setOpacity(100);
    break;
  }
  if (getNextTarget() != 0) {
    hintNextTarget();
    return;
  }
  // The combination is in: plucker 1 goes home and the hand shows the tool.
  Sprite* one = pluckers[0];
  one->setAnchorPoint(Vec2(0.5f, 0.5f));
  // Goes to its row's home rather than by sendBack(), because dragStart now belongs to the last
  // right key.
  one->runAction(Sequence::create({DelayTime::create(0.2f), MoveTo::create(0.5f, design(kPluckerRows[0].home))}));
  if (ScreenLayer* l = level()) l->ShowHint(0.8f, design(kToolHome), design(kHintEnd));
}

// ---- the ways out -------------------------------------------------------------------------------------

void WindowLockPopup::pressClose() {
  if (ScreenLayer* l = level()) l->HideHint();
  AudioEngine::get().playEffect("Tap button.mp3");
  SettingPanel::TappEffect(closeButton, 0);
  TouchOff();
  // Leaves time for the button's tap effect. The tool may finish or the back key may come within
  // these 0.3 s, which is why leaveShut() checks leaving first.
  scheduleOnce("DoorIsNotOpen", [this](float) { leaveShut(); }, 0.3f);
}

void WindowLockPopup::unlocked() {
  if (leaving != Leave::No) return;
  leaving = Leave::Opened;
  // The owner may remove the popup from inside its callback; this reference keeps it alive for
  // slideOut().
  RefPtr<WindowLockPopup> keep(this);
  if (WindowLockParent* p = owner()) p->CloseWindowPopup();
  slideOut(true);
}

void WindowLockPopup::leaveShut() {
  if (leaving != Leave::No) return;
  leaving = Leave::Shut;
  dragging = false;
  stopAllActions();
  // The tool's sequence runs on its own sprite, so stopping the popup's actions doesn't reach it.
  // Cutting it short also drops the step that ends the looping sound, hence the call that follows.
  tool->stopAllActions();
  StopSoundSFX();
  RefPtr<WindowLockPopup> keep(this);
  if (WindowLockParent* p = owner()) p->DoorIsNotOpen();
  slideOut(false);
}

void WindowLockPopup::slideOut(bool opened) {
  TouchOff();
  const Size win = Director::get().getWinSize();
  std::vector<FiniteTimeAction*> steps = {
      Spawn::create({EaseBackInOut::create(MoveTo::create(1.0f, Vec2(0, -win.height))), SoundAction::create(kSoundPopupExit, 1.0f)}),
  };
  if (opened) {
    // The owner is found through the parent, so it must be fetched before the popup is removed. It
    // is told afterwards, with the popup already gone.
    steps.push_back(CallFunc::create([this] {
      RefPtr<WindowLockPopup> keep(this);
      WindowLockParent* p = owner();
      removeFromParent();
      if (p) p->OpenAfterWindowPopup();
    }));
  } else {
    steps.push_back(RemoveSelf::create());
  }
  runAction(Sequence::create(steps));
}

// Leaves at once, without the slide, and tells the owner only what it hasn't heard yet. The owner
// is fetched first because the removal cuts the link to it.
void WindowLockPopup::CloseByBack() {
  RefPtr<WindowLockPopup> keep(this);
  WindowLockParent* p = owner();
  if (ScreenLayer* l = level()) l->HideHint();
  switch (leaving) {
    case Leave::No:
      leaving = Leave::Shut;
      StopSoundSFX();
      if (p) p->DoorIsNotOpen();
      removeFromParent();
      break;
    case Leave::Opened:
      // The lock is already open: the window opens now instead of after the slide.
      stopAllActions();
      removeFromParent();
      if (p) p->OpenAfterWindowPopup();
      break;
    // The owner was told DoorIsNotOpen() when the leaving began, so only the rest of the slide is
    // skipped.
    case Leave::Shut:
      stopAllActions();
      removeFromParent();
      break;
  }
}
