// Level 11: the river and its leaves, the fairy's jumps and falls, the clock and the coffee leaf,
// the progress bar and the timer, the far bank, the two popups and the back key.
#include "Levels/Phase11.h"

#include <cmath>
#include <cstdio>

#include "App/Globals.h"
#include "Screens/IrisTransition.h"
#include "Screens/LevelScreen.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

using namespace eng;

namespace {

// The three lanes: where their leaves sit and which taps select them.
struct LaneRow {
  float x;            // the leaves' centre
  float from, to;     // the tap band, both ends included
};
const LaneRow kLanes[3] = {{137, -1e9f, 263}, {407, 264, 516}, {638, 517, 1e9f}};

const char* const kLeafImage = "Phase11_leaf.png";
const char* const kCoffeeImage = "Phase11_coffee-leaf.png";
const char* const kClockImage = "phase11_clock.png";

const Vec2 kFairyStart(380, 28);
const float kFairyLandY = 320;          // where she stands on the leaf she jumped to
const Vec2 kWinPoint(357, 630);         // on the far bank
const Vec2 kFarBankStart(388, 1500);
const Vec2 kFarBankShown(388, 850);
const float kFirstLeafY = 650;
const float kProgressStep = 0.041f;     // the bar's y scale per good jump, from 0.01
const float kClockPickSide = 100;       // the square around the clock the fairy has to touch
const float kWaitForHand = 0.3f;        // after a jump, the hand shows the next leaf this much later
const float kWaitForHandAfterFall = 1.0f;

// What the jumps say, by good-jump number.
struct JumpSentence {
  int jump;
  const char* file;
};
const JumpSentence kJumpSentences[] = {
    {5, "WatchOut.mp3"}, {10, "WELL DONE .mp3"}, {13, "WELL DONE .mp3"}, {16, "WatchOut.mp3"}};

const char* const kJumpSound = "Leaf Tap For Character Jump.mp3";
const char* const kLandSound = "Character Put On Leaf.mp3";
const char* const kSplashSound = "jump in water splash.mp3";
const char* const kClockPickSound = "clock time pick.mp3";
const Sentence kTicking = {"Clock Timer.mp3", 1.0f};
const Sentence kCongratulations = {"CONGRATULATIONS .mp3", 1.62f};
// Time is up: said once the failure popup has grown in, while the hand shows replay.
const Sentence kTryAgain = {"TRY 1 MORE TIME .mp3", 1.36f};
const float kTryAgainDelay = 0.6f;

Vec2 design(float x, float y) { return Vec2(POSX * x, POSY * y); }
Vec2 design(Vec2 p) { return design(p.x, p.y); }

}  // namespace

int LeafLaneAt(float x) {
  for (int i = 0; i < 3; ++i)
    if (x >= kLanes[i].from && x <= kLanes[i].to) return i + 1;
  return 0;
}

float LeafLaneX(int lane) { return lane >= 1 && lane <= 3 ? kLanes[lane - 1].x : 0; }

// ---- building ------------------------------------------------------------------------------------

bool Phase11::init() {
  if (!ScreenLayer::init()) return false;

  LevelFrameOptions o;
  o.particlesZ = 1000;
  o.hintHandImage = "";           // the hint animation's hand blinks on the leaves
  o.hintAnimation = true;
  o.hintAnimationZ = 1000;
  o.storyView = false;
  o.levelsButtonZ = 15;
  buildFrame(12, o);              // 12: the value the settings panel knows the game by
  if (frame.settingPanel) frame.settingPanel->HidePrevious();
  TouchOn();

  buildRiver();
  buildLeaves();
  buildFairy();
  buildGauges();

  intro = LeafJumpPopup::createIntro();
  if (intro) {
    addChild(intro, 2000, kTagLeafIntro);
    intro->RunIntro();
  }
  if (frame.hint) {
    frame.hint->HideHint();
    frame.hint->BlinkHint(leaves[0]->getPosition(), 5.0f);
  }
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
  schedule("timeUpdate", [this](float) { timeUpdate(); }, 1.0f);
  return true;
}

void Phase11::buildRiver() {
  createBackground(this, "Phase11_i-pad.png", "");
  AddParticle(this, "seaWavesTop.plist", design(178, 1000), false, false, 0);
  AddParticle(this, "seaWavesTop.plist", design(608, 1000), false, false, 0);
  nearBank = createSprite(this, "Phase11_grassDown.png", 366, 105, 1);
  farBank = createSprite(this, "Phase11_grassUp.png", design(kFarBankStart), 3);
}

int Phase11::drawLane() {
  int lane;
  do lane = int(Random::next() % 3) + 1;
  while (lane == lastLane);
  lastLane = lane;
  return lane;
}

void Phase11::buildLeaves() {
  for (int i = 0; i < kLeafCount; ++i) {
    leafLane[size_t(i)] = drawLane();
    leaves[size_t(i)] = createSprite(this, kLeafImage, design(LeafLaneX(leafLane[size_t(i)]), kFirstLeafY + kRow * float(i)), 1);
  }
}

void Phase11::buildFairy() {
  fairy = createSkeletonAnimation(this, "Fly_Back.json", "Fly_Back.atlas", POSX, POSY * BTN_SCALE_Y,
                                  design(kFairyStart), 4);
  if (fairy) {
    fairy->setAnimation(1, "Idle", true);
    fairyNode = fairy;
  } else {
    // Without a skeleton runtime her jumps still run, on an empty node.
    fairyNode = Node::create();
    fairyNode->setPosition(design(kFairyStart));
    addChild(fairyNode, 4);
  }
  splash = AddParticle(this, "splashSantaSnow.plist", Vec2(10000, 10000), false, false, 3);
  splash->setScale(POSX, POSY);
  landing = AddParticle(this, "splashTileSnow.plist", Vec2(10000, 10000), false, false, 3);
  landing->setScale(POSX, POSY);
}

void Phase11::buildGauges() {
  createSprite(this, "Phase11_progressBack.png", 83, 513, 17);
  progress = createSprite(this, "Phase11_progress.png", 83, 247, 17);
  progress->setAnchorPoint(Vec2(0.5f, 0));
  progress->setScaleY(0.01f);
  Sprite* box = createSprite(this, "Phase11_timeBox.png", 83, 801, 17);
  timeLabel = createLabel(box, "00:30", "", 60, 55, 30, Color3B(94, 50, 61));
  secondsLeft = kStartSeconds;
}

// ---- touches -----------------------------------------------------------------------------------------

void Phase11::touchOn() {
  if (leaving) return;
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  TouchOn();
}

void Phase11::touchOff() { TouchOff(); }

// The board left by itself: it counts as dismissed, so the first tap on the leaf the hand shows
// already jumps.
void Phase11::IntroDone() {
  if (intro && intro->getTag() == kTagLeafIntro) intro->setTag(kTagLeafIntroGone);
  touchOn();
}

void Phase11::dismissIntro() {
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  intro->DismissIntro();
  if (frame.hint) {
    frame.hint->HideHint();
    frame.hint->BlinkHint(leaves[0]->getPosition(), 0.5f);
  }
}

void Phase11::touchesBegan(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (intro && intro->getTag() == kTagLeafIntro) dismissIntro();
  if (failure) {
    failure->Toggle();
    return;
  }
  if (intro && intro->isBusy()) return;   // so the tap that dismisses the intro never jumps
  tapObject();
}

void Phase11::tapObject() {
  if (frame.hint) frame.hint->HideHint();
  touchOff();
  started = true;
  const int lane = LeafLaneAt(touchPoint.x / POSX);
  if (jumps >= kBankJumps && winTap()) return;
  if (lane == 0 || lane != leafLane[size_t(nextLeaf)] || jumps >= kLeafJumps) fall(lane);
  else goodJump(lane);
}

// ---- the jumps ---------------------------------------------------------------------------------------

void Phase11::flyAnimation() {
  if (!fairy) return;
  fairy->setToSetupPose();
  fairy->clearTracks();
  fairy->setAnimation(1, "Fiy", false);
  fairy->addAnimation(1, "Idle", true, 0);
}

void Phase11::goodJump(int lane) {
  const float x = POSX * LeafLaneX(lane);
  for (Sprite* leaf : leaves) leaf->runAction(MoveBy::create(0.2f, Vec2(0, -kRow * POSY)));
  AudioEngine::get().playEffect(kJumpSound);
  fairyNode->runAction(JumpTo::create(0.2f, Vec2(x, POSY * kFairyLandY), 150, 1));
  flyAnimation();
  landing->setPosition(x, POSY * kFairyLandY);
  progress->runAction(Sequence::create(
      {DelayTime::create(0.1f), ScaleTo::create(0.1f, 1.0f, progress->getScaleY() + kProgressStep)}));
  scheduleOnce("resetParticalJump", [this](float) { resetParticalJump(); }, 0.2f);
  scheduleOnce("newleafCreate", [this](float) { newleafCreate(); }, 0.23f);
  nextLeaf = (nextLeaf + 1) % kLeafCount;
  nearBank->runAction(Sequence::create({DelayTime::create(0.1f), Hide::create()}));
  if (coffeeLeaf) coffeeLeaf->runAction(MoveBy::create(0.2f, Vec2(0, -kRow * POSY)));
  ++jumps;
  for (const JumpSentence& s : kJumpSentences)
    if (s.jump == jumps) AudioEngine::get().playEffect(s.file);
}

// Into the water and back: the fall, a short wait, then back where she stood, blinking, and the
// child may tap again.
void Phase11::fairyReturn(std::vector<FiniteTimeAction*> steps) {
  const Vec2 home = savedPosition;
  const float sx = POSX, sy = POSY * BTN_SCALE_Y;
  Node* f = fairyNode;
  steps.push_back(DelayTime::create(0.2f));
  steps.push_back(Place::create(home));
  steps.push_back(CallFunc::create([f, sx, sy] { f->setScale(sx, sy); }));
  steps.push_back(Blink::create(0.3f, 3));
  steps.push_back(CallFunc::create([this] {
    touchOn();
    showTheWay(kWaitForHandAfterFall);
  }));
  fairyNode->runAction(Sequence::create(steps));
}

void Phase11::fall(int lane) {
  savedPosition = fairyNode->getPosition();
  // The coffee leaf in the next row sinks under her when she jumps onto it.
  const bool onCoffee = coffeeLeaf && lane != 0 && lane == coffeeLane &&
                        std::fabs(coffeeLeaf->getPositionY() - POSY * kNextRowY) < 0.5f;
  if (onCoffee) {
    AudioEngine::get().playEffect(kJumpSound);
    const Vec2 onLeaf(POSX * LeafLaneX(lane), savedPosition.y + POSY * kRow);
    fairyReturn({Spawn::create({ScaleTo::create(0.2f, 0.0f), JumpTo::create(0.2f, onLeaf, 150, 1)})});
    flyAnimation();
    coffeeLeaf->runAction(Sequence::create({DelayTime::create(0.2f), ScaleTo::create(0.1f, 0.0f)}));
    splash->setPosition(coffeeLeaf->getPosition());
  } else {
    fairyReturn({Spawn::create({ScaleTo::create(0.2f, 0.0f), MoveTo::create(0.2f, touchPoint)})});
    splash->setPosition(touchPoint);
  }
  scheduleOnce("resetParticalFall", [this](float) { resetParticalFall(); }, 0.2f);
}

void Phase11::resetParticalFall() {
  AudioEngine::get().playEffect(kSplashSound);
  splash->resetSystem();
}

// On every landing: the clock, if she reached it, and the leaf's little splash.
void Phase11::resetParticalJump() {
  // The clock rides its leaf up the river again when the leaf is reused, so it counts once only.
  if (clock && !clockPicked && clock->getParent()) {
    const Vec2 c = convertToNodeSpace(clock->getParent()->convertToWorldSpace(clock->getPosition()));
    const float h = kClockPickSide / 2;
    if (fairyNode->getBoundingBox().intersectsRect(Rect(c.x - h, c.y - h, kClockPickSide, kClockPickSide))) {
      clockPicked = true;
      AudioEngine::get().playEffect(kClockPickSound);
      clock->runAction(ScaleTo::create(0.2f, 0.0f));
      secondsLeft += kClockSeconds;
    }
  }
  AudioEngine::get().playEffect(kLandSound);
  landing->resetSystem();
}

// After each good jump: taps back on, and the leaf that went under the bottom edge comes back at
// the top of the river in a lane of its own.
void Phase11::newleafCreate() {
  touchOn();
  if (jumps >= 3 && jumps <= kLastRecycleJump) {
    for (int i = 0; i < kLeafCount; ++i) {
      Sprite* leaf = leaves[size_t(i)];
      if (leaf->getPositionY() >= 0) continue;
      const int lane = drawLane();
      const float y = leaves[size_t((i + kLeafCount - 1) % kLeafCount)]->getPositionY() + POSY * kRow;
      leaf->setPosition(POSX * LeafLaneX(lane), y);
      leafLane[size_t(i)] = lane;
      if (jumps == kClockJump && !coffeeLeaf) {
        coffeeLane = lane == 2 ? 3 : 2;
        coffeeLeaf = createSprite(this, kCoffeeImage, Vec2(POSX * LeafLaneX(coffeeLane), y), 0);
        const Size s = leaf->getContentSize();
        clock = createSprite(leaf, kClockImage, s.width / 2, s.height / 2);
        clock->setScale(0.3f);
      }
    }
  }
  if (!firstHintShown) {
    firstHintShown = true;
    if (frame.hint) frame.hint->BlinkHint(leaves[1]->getPosition(), 0.3f);
  } else {
    showTheWay(kWaitForHand);
  }
}

// ---- the far bank ------------------------------------------------------------------------------------

// The bank comes down, and the hand shows it once it is there; where it is down already, the
// hand shows it again.
void Phase11::bringBankDown() {
  HintAnimation* hint = frame.hint;
  Sprite* bank = farBank;
  if (farBank->getNumberOfRunningActions() > 0) return;
  if (farBank->getPosition() == design(kFarBankShown)) {
    if (hint) hint->BlinkHint(bank->getPosition(), 1.0f);
    return;
  }
  farBank->runAction(Sequence::create({MoveTo::create(0.5f, design(kFarBankShown)), CallFunc::create([hint, bank] {
                                         if (hint) hint->BlinkHint(bank->getPosition(), 1.0f);
                                       })}));
}

// When the child waits, the hand shows where to go next: the next leaf while there is one on
// screen, the far bank from the goal on.
void Phase11::showTheWay(float delay) {
  if (finished || leaving || failure || !frame.hint) return;
  if (jumps >= kBankJumps) {
    bringBankDown();
    return;
  }
  Sprite* leaf = leaves[size_t(nextLeaf)];
  const float y = leaf->getPositionY();
  if (y > 0 && y < Director::get().getWinSize().height) frame.hint->BlinkHint(leaf->getPosition(), delay);
}

bool Phase11::winTap() {
  if (farBank->getPosition() != design(kFarBankShown)) bringBankDown();
  if (!farBank->getBoundingBox().containsPoint(touchPoint)) return false;

  AudioEngine::get().playEffect(kJumpSound);
  fairyNode->runAction(Sequence::create({
      JumpTo::create(0.2f, design(kWinPoint), 200, 1),
      DelayTime::create(5.0f),
      SoundAction::create(kCongratulations.file, kCongratulations.seconds),
      CallFunc::create([this] { ViewDone(); }),
  }));
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
  flyAnimation();
  unschedule("timeUpdate");
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(4, 4), 1.0f);
  if (intro) intro->ShowWin();
  finished = true;
  ++completions;
  return true;
}

// ---- the clock -----------------------------------------------------------------------------------------

void Phase11::showSeconds() {
  if (!timeLabel) return;
  char text[16];
  std::snprintf(text, sizeof text, secondsLeft < 10 ? "00:0%d" : "00:%d", secondsLeft < 0 ? 0 : secondsLeft);
  timeLabel->setString(text);
}

void Phase11::timeUpdate() {
  if (!started) return;
  --secondsLeft;
  if (secondsLeft <= 5 && timeLabel) Speak(timeLabel, kTicking);
  showSeconds();
  if (secondsLeft <= 0) {
    unschedule("timeUpdate");
    popUpViewFail();
  }
}

void Phase11::popUpViewFail() {
  if (failure) return;
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
  failure = LeafJumpPopup::createFailure();
  if (!failure) return;
  addChild(failure, 30, kTagLeafFailMessage);
  failure->Open();
  say(kTryAgain, kTryAgainDelay);
  // The popup and its menus sit at the origin once grown, so the button's place is the hand's.
  if (frame.hint)
    if (Node* again = failure->getButton(LeafJumpButton::Replay)) frame.hint->BlinkHintTip(again->getPosition(), 1.0f);
}

// ---- leaving -------------------------------------------------------------------------------------------

// Every way out: taps, back and the clock stop, and nothing else may start a second scene change.
bool Phase11::startLeaving() {
  if (leaving) return false;
  leave();
  TouchOff();
  DisabledKeyBack();
  return true;
}

void Phase11::leave() {
  leaving = true;
  unschedule("timeUpdate");
}

void Phase11::ViewDone() {
  if (startLeaving()) ReplaceSceneWithIris(LevelScreen::scene(), 1.0f);
}

void Phase11::QuitChosen() {
  if (startLeaving()) ReplaceSceneWithIris(LevelScreen::scene(), 1.5f);
}

void Phase11::ReplayChosen() { replay(); }

void Phase11::replay() {
  if (startLeaving()) Director::get().replaceScene(Phase11::scene());
}

void Phase11::method_level() {
  if (leaving) return;
  leave();
  ScreenLayer::method_level();
}

// Back, once the panel lets it through: the intro goes, the failure popup turns; otherwise the
// game is left for the level screen (the layer's last step).
bool Phase11::closeOwnPopup() {
  if (leaving) return true;
  AudioEngine::get().stopAllEffects();
  if (intro && intro->getTag() == kTagLeafIntro) {
    dismissIntro();
    return true;
  }
  if (failure) {
    failure->Toggle();
    return true;
  }
  leave();
  return false;
}
