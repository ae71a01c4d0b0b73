// Level 1's three machine popups: the toothpaste machine with the boy's four ingredients, the
// fruit-mixing glass with its shown combination and the spoon, and the toothbrush assembly with
// the scissors; plus the main-scene machine runs that send each finished object onto the belt.
#include "App/Globals.h"
#include "Levels/DragHelper.h"
#include "Levels/Phase1.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/progress_timer.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

using namespace eng;

namespace {

// This is 2^32 - 2, one below the largest 32-bit unsigned value and too big for a signed int.
// fruitHint and handAlong hand it to the one-way hand.
constexpr unsigned kHintForever = 4294967294u;

// The brush parts and the scissors wait this far outside the screen, visible but out of reach,
// until OpenView3 or brushJoined places them at the start of their entry.
const Vec2 kPartParked(10000.0f, 100000.0f);

// View 3 snap points.
const Vec2 kTop(382.11f, 726.61f);
const Vec2 kBottom(382.11f, 298.47f);
const Vec2 kUpper(382.11f, 720.0f);
const Vec2 kScissorsRest(191.38f, 529.07f);
// The scissors glide to this fixed point before snipping, wherever the finger was when the cut was
// recognised.
const Vec2 kCutPoint(293.17f, 663.72f);

// View 2 layout.
const Vec2 kFruitPoints[6] = {{204.35f, 726.61f}, {371.09f, 735.69f}, {555.77f, 741.52f},
                              {196.35f, 523.02f}, {376.06f, 531.88f}, {552.74f, 497.95f}};
// One slot for each pair of fruits: slot k shows fruit 2k or 2k + 1, chosen in CreateView2.
const Vec2 kComboPoints[3] = {{271.24f, 930.20f}, {379.08f, 927.39f}, {489.85f, 927.39f}};
// These points are in glassFront's own coordinates, because the slices are added as its children;
// the other points of this layout are in the popup layer.
const Vec2 kSlicePoints[3] = {{116.19f, 54.38f}, {185.03f, 56.54f}, {230.0f, 54.38f}};
// The shadow, back, water, mixture and front pictures share this centre and are told apart by z
// alone (1 to 3), so moving the glass means changing just this point.
const Vec2 kGlassPoint(397.02f, 285.28f);
const Vec2 kFruitDropPoint(387.08f, 472.02f);
const char* const kMissedSound = "AWW WRONG 1 .mp3";

// View 1: one row per ingredient step, by the boy's tag.
struct BoyStep {
  // The first four fields are skeleton animation names, the later ones sound files. boyStep asks
  // the skeleton for the animations' lengths and spaces the sounds with them, so a sound has no
  // length of its own here.
  const char* activity;
  const char* backRun;
  const char* nextRun;      // null on the last step
  const char* nextIdle;
  const char* activitySound;
  const char* backSound;
  const char* runSound;     // null on the last step
  const char* narration;
  float narrationGap;       // after activity + back run
};
// Row 0 is an empty filler so that the boy's tag, 1 to 4, indexes the table directly; boyStep
// rejects other tags before it reads a row.
const BoyStep kBoySteps[5] = {
    {},
    {"Activity_Soda", "Soda_Back_Run", "Run_Liquid", "Idle_Liquid", "Boy_Activity_Soda.mp3",
     "Boy_Salt_Back_Run.mp3", "Boy_Run_Liquid.mp3", "LET'S ADD NICE FLAVORE.mp3", 0.3f},
    {"Activity_Liquid", "Liquid_Back_Run", "Run_Salt", "Idle_Salt", "Boy_Activity_Liquid.mp3",
     "Boy_Liquid_Back_Run.mp3", "Boy_Run_Salt.mp3", "ADD SOME SALT .mp3", 0.5f},
    {"Activity_Salt", "Salt_Back_Run", "Run_WaterBottle", "Idle_WaterBottle", "Boy_Activity_Salt.mp3",
     "Boy_Salt_Back_Run.mp3", "Boy_Run_WaterBottle.mp3", "ADD SOME WATER .mp3", 0.5f},
    {"Activity_WaterBottle", "WaterBottle_Back_Run", nullptr, nullptr, "Boy_Activity_WaterBottle.mp3",
     "Boy_WaterBottle_Back_Run.mp3", nullptr, "PRESS THE BUTTON TO MIX WELL .mp3", 0.5f},
};

// The mean of the two axis scales, used where a node must keep its proportions: POSX 1.2 and POSY
// 1.0 give 1.1 on both axes.
float canvasScale() { return (POSX + POSY) / 2; }

// Both ends are included, so first 1, last 3 and delay 0.1 load three files and run for 0.3 s. The
// step timings that follow an Animate in StartEffect count on that.
Animation* framesAnimation(const char* pattern, int first, int last, float delay) {
  std::vector<std::string> files;
  for (int i = first; i <= last; ++i) files.push_back(numberedName(pattern, i));
  return Animation::createWithFiles(files, delay);
}

// The hand from the spoon to the glass.
const Vec2 kSpoonHintFrom(150.42f, 473.10f);
const Vec2 kSpoonHintTo(390.00f, 444.14f);

}  // namespace

// The midpoint is the edge the bar grows from and the rate is the axis it grows along: (0.5, 0)
// with (0, 1) fills the bottle from the bottom up, (0, 0.5) with (1, 0) fills the spoon from left
// to right. The gauge starts empty.
ProgressTimer* Phase1::barGauge(const char* image, Vec2 midpoint, Vec2 rate) {
  ProgressTimer* g = ProgressTimer::create(Sprite::create(image));
  g->setType(ProgressType::Bar);
  g->setMidpoint(midpoint);
  g->setBarChangeRate(rate);
  g->setPercentage(0);
  return g;
}

// ---- popup frame ---------------------------------------------------------------------------------

void Phase1::buildPopupFrame(Popup& p, const std::string& picture, int view) {
  const Size win = Director::get().getWinSize();
  // The method also serves rebuilds. After rebuildLater the old layer has already removed itself
  // and has no parent; one still attached is taken off here, so two popups for the same view don't
  // stack up.
  if (p.layer && p.layer->getParent()) p.layer->removeFromParent();
  p.layer = Layer::create();
  // A popup exists from the start but at scale 0; the OpenView methods grow it and closePopup
  // shrinks it again. Positions read from its children before it has grown are therefore
  // collapsed, which is why openPopupPoint exists.
  p.layer->setScale(0);
  addChild(p.layer.get(), kPopupZ);
  Layer* l = p.layer.get();
  if (view == 1) {
    p.background = createSprite(l, "Complete_PopupBg.png", 384.0f, 512.0f, 0);
    p.background->setScale(1.5f * POSX, 1.5f * POSY);
    createSprite(l, picture, 384.0f, 512.0f, 0);
  } else {
    p.background = createSprite(l, "Complete_PopupBg.png", win.width / 2, win.height / 2, 0);
    // After the quarter turn the picture's x axis runs along the screen's height, so the setScaleX
    // calls below make the background taller, not wider.
    p.background->setRotation(90);
    if (isIphone5) p.background->setScaleX(1.35f);
    else if (isIphone) p.background->setScaleX(1.15f);
    createSprite(l, picture, win.width / 2, win.height / 2, 0);
  }
  // The button has its own scale of 0 besides the layer's. The OpenView methods bring it up a
  // second after the popup starts to open, and z 30 keeps it above the parts, even one raised to z
  // 20 while held.
  p.close = createSprite(l, "Popup_Close.png", 687.49f, 939.28f, 30);
  p.close->setScale(0);
}

bool Phase1::closeButtonHit(const Popup& p) const {
  // The close button counts only where it is drawn (a closed popup is scaled to nothing).
  if (!p.close || !p.layer || !p.layer->isRunning()) return false;
  // The world box includes the parents' scale, so a popup shrunk to 0 gives an empty box and is
  // turned down on the next line. touchPoint is in the level's coordinates and is converted to the
  // same world space before the test.
  const Rect box = p.close->getWorldBoundingBox();
  if (box.size.width <= 0 || box.size.height <= 0) return false;
  return box.containsPoint(convertToWorldSpace(touchPoint));
}

// Leaves a machine popup (close button or back key): the toothpaste machine stays built, the
// other two are rebuilt fresh once they have shrunk away.
void Phase1::leaveView(int view, bool tapped) {
  // The popups queue their delayed narration on the bag, so this cancels lines not yet spoken. It
  // has to come before the new bag sequences below, or it would cancel the switch back to view 0
  // as well.
  bag->stopAllActions();
  AudioEngine::get().stopAllEffects();
  if (tapped) TapSound();
  if (view == 1) {
    // The view number stays at 1 for the second that closePopup takes to shrink the layer, and
    // only then becomes 0.
    bag->runAction(Sequence::create({DelayTime::create(1.0f), SetViewAction(0)}));
    CloseView1();
  } else {
    closeView(view);
    rebuildLater(view);
  }
  // Closing the popup hides the hints, so the main scene's hint has to be shown after it.
  ShowCommonHint();
}

const Phase1::Popup* Phase1::popupFor(int view) const {
  // Any number outside 1 to 3 gives null. rebuildLater uses the result without a test, so it must
  // be called with one of these three views.
  return view >= 1 && view <= 3 ? &popups[size_t(view)] : nullptr;
}

void Phase1::rebuildLater(int view) {
  // One second matches the shrink in closePopup, so the layer goes when it has reached scale 0.
  popupFor(view)->layer->runAction(Sequence::create({DelayTime::create(1.0f), RemoveSelf::create()}));
  // The rebuild runs on the bag because actions on the old layer end with its removal. It comes
  // 0.1 s after that removal, and the view number becomes 0 only once the new popup is in place.
  bag->runAction(Sequence::create({DelayTime::create(1.1f), CallFunc::create([this, view] {
                                     createView(view);
                                     // A fruit dropped just before the close switched touches
                                     // off until its bob ends; the bob went with the old popup.
                                     TouchOn();
                                   }),
                                   SetViewAction(0)}));
}

// Shrinks the popup but leaves its layer in the scene, and changes neither the view number nor
// what is held; those are left to the callers. Turning the settings panel back on here answers the
// DisabledPanel call in the OpenView methods.
void Phase1::closePopup(Popup& p) {
  AudioEngine::get().playEffect("PopUp Window Exit.mp3");
  HideAllHint();
  frame.settingPanel->EnabledPanelAll();
  p.layer->runAction(EaseBackIn::create(ScaleTo::create(1.0f, 0)));
  p.close->runAction(EaseElasticIn::create(ScaleTo::create(0.2f, 0), 0.3f));
}

void Phase1::CloseView1() { closePopup(popups[1]); }
void Phase1::CloseView2() { closePopup(popups[2]); }
void Phase1::CloseView3() { closePopup(popups[3]); }

// ---- view 1: the toothpaste machine -------------------------------------------------------------

void Phase1::CreateView1() {
  buildPopupFrame(popups[1], "Phase_1_Tube_popup.png", 1);
  Layer* l = popups[1].layer.get();
  boy = createSkeletonAnimation(l, "TubeVIew_Char.json", "TubeVIew_Char.atlas", POSX, POSY,
                                Vec2(-40.0f, 355.0f), 15);
  boy->setVisible(false);
  // The boy's tag is the state of the whole view: 0 while he first arrives, 1 to 4 while he waits
  // with soda, liquid, salt or water, 5 when the button may be pressed, 6 once the machine has
  // been started. view1Began decides by it what a tap does.
  boy->setTag(0);
  boy->setAnimation(1, "Idle_Soda", true);

  // parts and partZ are read with the same index, so an entry added to one needs its partner in
  // the other. The second part has z 20 and so covers the boy, who stands at z 15.
  const Vec2 parts[5] = {{490, 606}, {479, 644}, {342, 770}, {494, 477}, {485, 271}};
  const int partZ[5] = {2, 20, 1, 1, 2};
  for (int i = 0; i < 5; ++i) {
    Sprite* s = createSprite(l, numberedName("Phase_1_Tube_Machine_Part%d.png", i + 1), parts[i], partZ[i]);
    // The third part is the funnel, which the child taps to have an ingredient poured; view1Began
    // tests taps against it and the hints point at it.
    if (i == 2) funnel = s;
  }
  const Vec2 wires[3] = {{810, 642}, {729, 519}, {218, 144}};
  for (int i = 0; i < 3; ++i) createSprite(l, numberedName("Phase_1_Tube_Machine_Wire%d.png", i + 1), wires[i], 1);
  machineButton = createSprite(l, "Phase_1_Tube_Machine_Button1.png", 402.0f, 596.0f, 10);
  machineButton->setScale(canvasScale());
  createSprite(l, "Phase_1_Tube_Machine_Tube1.png", 486.0f, 335.0f, 10);
  createSprite(l, "Phase_1_Tube_Machine_Tube2.png", 486.0f, 335.0f, 10);
  createSprite(l, "Phase_1_Tube_Machine_Tube_Part.png", 466.0f, 164.0f, 10);
  createSprite(l, "Phase_1_Tube_Machine_Char_Line.png", 179.0f, 499.0f, 1);
}

void Phase1::OpenView1() {
  AudioEngine::get().playEffect("PopUp Window Entry.mp3");
  AudioEngine::get().playEffect("LET'S MAKE TOOTH PASTE.mp3");

  // leaveView doesn't rebuild this popup, so whatever the last visit left on the boy, his tag,
  // place, running actions and animation tracks, is put back here by hand.
  boy->setPosition(-40.0f, 355.0f);
  boy->setTag(0);
  boy->stopAllActions();
  // This also ends the idle loop that CreateView1 put on track 1; from here on the steps use track
  // 0.
  boy->clearTracks();
  boy->setAnimation(0, "Idle_Soda", true);
  boy->setVisible(false);

  const float dRun = GetAnimationDuration(boy, "Run_Soda");
  const float dIdle = GetAnimationDuration(boy, "Idle_Soda");
  // The layer is still at scale 0 here, so the funnel's place is asked for as it will be at full
  // size.
  const Vec2 funnelPoint = openPopupPoint(1, funnel);
  hints[1]->setZOrder(1000);
  // The delay equals the length of the boy's entry below, 1.0 + dRun + dIdle, so the hand appears
  // when his tag becomes 1. With a run of 2 s and an idle of 1 s that is after 4 s.
  hints[1]->BlinkHint(Vec2(funnelPoint.x, funnelPoint.y - 20.0f * POSY), dRun + dIdle + 1.0f);

  // The boy is shown only after his run animation has been set, so he doesn't appear standing idle
  // at the edge first. The tag changes last, which keeps the funnel from answering while he is
  // still arriving.
  boy->runAction(Sequence::create({
      DelayTime::create(1.0f),
      SetAnimation::create(boy, "Run_Soda", false, 0),
      Show::create(),
      DelayTime::create(dRun),
      SetAnimation::create(boy, "Idle_Soda", true, 0),
      DelayTime::create(dIdle),
      TagChange::create(1),
  }));
  // This second sequence counts as a running action on the boy too, and view1Began wants none
  // running before a pour, so the spoken line also has to end first.
  boy->runAction(Sequence::create({
      DelayTime::create(1.0f),
      Spawn::create({SoundAction::create("Boy_Run_Soda.mp3", dRun), SoundAction::create("ADD SOME SODA .mp3", 1.36f)}),
  }));

  popups[1].layer->runAction(ScaleTo::create(0.5f, 1.0f));
  popups[1].close->runAction(Sequence::create(
      {DelayTime::create(1.0f), EaseElasticOut::create(ScaleTo::create(0.2f, POSX, POSY), 0.3f)}));
  // After a finished fourth step the button was left with its second picture and an endless pulse,
  // so the pulse is stopped and the picture and scale are restored for the next run.
  machineButton->stopAllActions();
  machineButton->setTexture("Phase_1_Tube_Machine_Button1.png");
  machineButton->setScale(canvasScale());
  frame.settingPanel->DisabledPanel();
}

void Phase1::boyStep(int tag) {
  if (tag < 1 || tag > 4) return;
  const BoyStep& st = kBoySteps[tag];
  // The lengths come from the skeleton data, so the walk, sounds and hints below stay in step if
  // an animation is made longer or shorter.
  const float a = GetAnimationDuration(boy, st.activity);
  const float b = GetAnimationDuration(boy, st.backRun);

  frame.particles->ResetParticle(false, Vec2(475.91f, 701.76f), a);
  hints[1]->HideHint();
  TapSound();
  boy->stopAllActions();
  boy->clearTracks();

  // The boy pours his ingredient and runs back; on steps 1-3 he comes again with the next one.
  const bool another = tag <= 3;
  // On step 4 the next run and idle are null in the table, so their lengths are taken as 0 instead
  // of being looked up.
  const float r = another ? GetAnimationDuration(boy, st.nextRun) : 0;
  const float i = another ? GetAnimationDuration(boy, st.nextIdle) : 0;
  std::vector<FiniteTimeAction*> walk = {
      SetAnimation::create(boy, st.activity, false, 0), DelayTime::create(a),
      SetAnimation::create(boy, st.backRun, false, 0), DelayTime::create(b), Hide::create(),
  };
  // The sound sequence repeats the walk's timing, a, b, a pause of 0.5 and r, in a sequence of its
  // own; a pause changed in one has to be changed in the other.
  std::vector<FiniteTimeAction*> sounds = {SoundAction::create(st.activitySound, a),
                                           SoundAction::create(st.backSound, b)};
  if (another) {
    walk.insert(walk.end(), {DelayTime::create(0.5f), Show::create(), SetAnimation::create(boy, st.nextRun, false, 0),
                             DelayTime::create(r), SetAnimation::create(boy, st.nextIdle, true, 0),
                             DelayTime::create(i)});
    sounds.insert(sounds.end(), {DelayTime::create(0.5f), SoundAction::create(st.runSound, r)});
  }
  // Raising the tag is the last step of the walk, so the next tap counts only when the boy is
  // ready: tag 1 becomes 2, and 4 becomes 5, which hands over from the funnel to the button.
  walk.push_back(TagChange::create(unsigned(tag + 1)));
  boy->runAction(Sequence::create(walk));
  boy->runAction(Sequence::create(sounds));

  if (another) {
    const Vec2 f = getPositionRelativeToThis(funnel);
    // The delay is the full length of the walk: with a = 2, b = 1, r = 2 and i = 1 the hand comes
    // after 6.5 s, as the tag goes up.
    hints[1]->BlinkHint(Vec2(f.x, f.y - 20.0f * POSY), a + b + r + i + 0.5f);
  } else {
    hints[1]->BlinkHint(getPositionRelativeToThis(machineButton), a + b + 1.0f);
    const float s = canvasScale();
    // The button and the scale are copied into the callback because it runs after this method has
    // returned.
    Sprite* button = machineButton;
    // The pulse is started from a callback because an endless action has no length and can't be a
    // member of a sequence. pressMachineButton and OpenView1 stop it.
    machineButton->runAction(Sequence::create({
        DelayTime::create(a + b),
        ImageChange::create("Phase_1_Tube_Machine_Button2.png", 0),
        CallFunc::create([button, s] {
          button->runAction(RepeatForever::create(
              Sequence::create({ScaleTo::create(0.2f, 1.1f * s), ScaleTo::create(0.2f, s)})));
        }),
    }));
  }
  // The narration runs on the boy, so on steps 1 to 3 the funnel also waits for it. If the next
  // run and idle together are shorter than about 2 s, it is this line and not the walk that holds
  // back the next tap. The button on step 5 doesn't wait for it.
  boy->runAction(Sequence::create({DelayTime::create(a + b + st.narrationGap), SoundAction::create(st.narration, 2.0f)}));
}

void Phase1::pressMachineButton() {
  const float s = canvasScale();
  frame.particles->ResetParticle(false, getPositionRelativeToThis(machineButton), 0);
  AudioEngine::get().playEffect("switch on off.mp3");
  AudioEngine::get().playEffect("LET'S WAIT FOR A WHILE .mp3");
  hints[1]->HideHint();
  // A tap on the button may come while the last narration is still queued or running on the boy,
  // so it is cut here before the machine starts.
  boy->stopAllActions();
  machineButton->stopAllActions();
  machineButton->runAction(Sequence::create({ScaleTo::create(0.2f, 1.1f * s), ScaleTo::create(0.2f, s)}));
  // The popup begins to shrink 0.5 s after the press and needs another second, while StartEffect
  // is due after 1.3 s, so the machine starts moving just as the popup disappears.
  popups[1].layer->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { CloseView1(); })}));
  // The tag is set at once and not after the animation, so a second tap can't press the button
  // again; it also opens the branch of view1Began that picks the tube up from the belt.
  boy->setTag(6);
  scheduleOnce("StartEffect", [this](float) { StartEffect(); }, 1.3f);
}

void Phase1::view1Began() {
  if (!popups[1].layer->isRunning()) return;
  const int tag = boy->getTag();
  // A tap on the funnel pours only when the boy is idle with no action left and his tag is 1 to 4;
  // otherwise it falls through to the tests below.
  if (isObjectTapped(touchPoint, funnel) && boy->getNumberOfRunningActions() == 0 && tag >= 1 && tag <= 4) {
    boyStep(tag);
    return;
  }
  if (tag == 5 && isObjectTapped(touchPoint, machineButton)) {
    pressMachineButton();
    return;
  }
  // The tube can be picked up once it has no action left, that is after its ride in StartEffect.
  // getBoundingBox is in the parent's coordinates, so the touch point is converted to that node
  // first.
  if (tag == 6 && available(beltTube) && beltTube->getNumberOfRunningActions() == 0 &&
      beltTube->getBoundingBox().containsPoint(toNode(beltTube->getParent(), touchPoint))) {
    pickUpFromBelt(1, beltTube);
    return;
  }
  // The button has no action running once it has finished growing or shrinking, so a tap during
  // its entry doesn't close the popup, nor does one while something is held.
  if (!held.isHolding() && popups[1].close->getNumberOfRunningActions() == 0 && closeButtonHit(popups[1])) leaveView(1, true);
}

void Phase1::StartEffect() {
  const float s = canvasScale();
  Layer* m = pasteMachine.get();

  // 1. the lever presses, the body squashes
  hints[0]->BlinkHint(Vec2(496.87f, 433.11f), 9.0f);
  // The machine can run more than once, so the moving parts are stopped and returned to their
  // start before their new sequences. The times in the blocks below count from the same moment and
  // have to be changed together.
  lever->stopAllActions();
  lever->setRotation(0);
  lever->setPosition(136.0f, 897.0f);
  // Turning and shifting run side by side with the same times, 0.5 + 5.1 + 0.5 = 6.1 s, so the
  // lever pivots down and up as one movement.
  lever->runAction(Spawn::create({
      Sequence::create({RotateTo::create(0.5f, 85.0f), DelayTime::create(5.1f), RotateTo::create(0.5f, 0.0f)}),
      Sequence::create({MoveTo::create(0.5f, Vec2(113.0f, 838.0f)), DelayTime::create(5.1f),
                        MoveTo::create(0.5f, Vec2(136.0f, 897.0f))}),
  }));
  m->stopAllActions();
  m->setScale(1.0f);
  // Three squashes of 1 s after a wait of 0.5 s end at 3.5 s, just before the machine's parts
  // start to move at 3.6 s.
  m->runAction(Sequence::create({DelayTime::create(0.5f),
                                 Repeat::create(Sequence::create({ScaleTo::create(0.5f, 1.0f, 0.9f),
                                                                  ScaleTo::create(0.5f, 1.0f, 1.0f)}),
                                                3)}));

  // 2. machine sounds
  runAction(Sequence::create({
      DelayTime::create(0.25f),
      SoundAction::create("lid close.mp3", 0.5f),
      SoundAction::create("Toothpaste Machine sound 2.mp3", 2.1f),
      SoundAction::create("OH YA IT'S DONE .mp3", 1.77f),
      SoundAction::create("Ready paste put in empty Tube.mp3", 0.7f),
  }));
  runAction(Sequence::create({DelayTime::create(3.6f + 0.55f),
                              SoundAction::create("Machine come down with filled tube & close lid.mp3", 1.0f)}));

  // 3. the paste runs down into the tube
  paste->stopAllActions();
  // The last run left the paste faded out and on its third picture, so picture, place and opacity
  // are all restored.
  paste->setTexture("Phase_1_tube1.png");
  paste->setPosition(150.0f, 700.0f);
  paste->setOpacity(255);
  paste->setVisible(true);
  // It drops from 2.0 to 2.5 s and plays its three frames until 2.8 s; pasteFlow starts its own
  // frames at 2.7 s, so the two overlap and the paste seems to flow on.
  paste->runAction(Sequence::create({
      DelayTime::create(2.0f),
      MoveBy::create(0.5f, Vec2(0, -50.0f)),
      Animate::create(framesAnimation("Phase_1_tube%d.png", 1, 3, 0.1f)),
      Spawn::create({MoveBy::create(0.2f, Vec2(0, -60.0f)), FadeOut::create(0.3f)}),
  }));
  pasteFlow->stopAllActions();
  pasteFlow->setTexture("Phase_1_tube11.png");
  pasteFlow->setPosition(150.0f, 668.0f);
  pasteFlow->setScale(POSX, POSY);
  pasteFlow->setVisible(true);
  // The steps add up to 2.7 + 0.4 + 0.5 + 0.05 + 0.5 + 0.5 = 4.65 s. That is the moment the belt
  // tube starts to fall (3.6 + 1.05), so the flow is gone when the tube takes over.
  pasteFlow->runAction(Sequence::create({
      DelayTime::create(2.7f),
      Animate::create(framesAnimation("Phase_1_tubeAnim%d.png", 1, 4, 0.1f)),
      MoveBy::create(0.5f, Vec2(0, -30.0f)),
      DelayTime::create(0.05f),
      MoveBy::create(0.5f, Vec2(0, 35.0f)),
      Spawn::create({MoveTo::create(0.5f, Vec2(250.0f, 638.0f)), ScaleTo::create(0.5f, 0.2f * POSX, 0.9f * POSY)}),
      Hide::create(),
  }));
  // The two moves cancel out (-20, then +20), so the parts end where they began and need no reset
  // before the next run. They dip at 3.6 s, with the pasteFlow moving back up from 3.65 s.
  for (Sprite* part : pasteMachineParts) {
    part->runAction(Sequence::create({DelayTime::create(3.6f), MoveBy::create(0.4f, Vec2(0, -20.0f)),
                                      MoveBy::create(0.4f, Vec2(0, 20.0f))}));
  }

  // 4. the filled tube drops onto the belt
  beltTube->stopAllActions();
  beltTube->setPosition(kBeltTubeStart);
  beltTube->setRotation(0);
  beltTube->setVisible(false);
  // The tube falls the first 50 points unseen and the next 50 in view, tips over and rides 250
  // points to the right. The whole takes 8.45 s (4.65 + 0.3 + 0.2 + 0.3 + 3.0), and until then
  // view1Began won't pick it up.
  beltTube->runAction(Sequence::create({
      DelayTime::create(3.6f + 1.05f),
      MoveBy::create(0.3f, Vec2(0, -50.0f)),
      Show::create(),
      MoveBy::create(0.2f, Vec2(0, -50.0f)),
      RotateTo::create(0.3f, 90.0f),
      CallFunc::create([this] { BeltEntryFixed(); }),
      MoveBy::create(3.0f, Vec2(250.0f, 0)),
  }));

  // 5. a fresh tube comes up in the machine
  filledTube->stopAllActions();
  // The tube is hidden while it is made paler, moved, put further back and shrunk, so the jump
  // isn't seen. It then settles to full size and opacity by 5.1 s, and the spoken line ends at
  // about 8.3 s, close to when the belt tube comes to rest.
  filledTube->runAction(Sequence::create({
      DelayTime::create(3.6f),
      Hide::create(),
      FadeTo::create(0, 180),
      Place::create(Vec2(144.0f, 525.0f)),
      ZorderChange::create(2),
      CallFuncN::create([s](Node* n) { n->setScale(0.8f * s); }),
      Show::create(),
      DelayTime::create(1.0f),
      Spawn::create({MoveTo::create(0.5f, Vec2(144.0f, 503.0f)), FadeIn::create(0.3f),
                     ScaleTo::create(0.5f, 1.02f * POSX, POSY)}),
      ZorderChange::create(4),
      SoundAction::create("TAP ON THE TOOTH PASTE FOR THE FAIRY TO PICK IT UP .mp3", 3.21f),
  }));
}

// ---- view 2: the fruit-mixing glass ------------------------------------------------------------------

void Phase1::CreateView2() {
  buildPopupFrame(popups[2], "Phase_1_popup_Fruit.png", 2);
  Layer* l = popups[2].layer.get();
  for (int i = 0; i < 6; ++i) {
    fruits[i] = createSprite(l, numberedName("Phase_1_Fruit_%d.png", i + 1), kFruitPoints[i], 1);
    // The tag says which fruit it is, 999 to 1004. The combination slots carry the same tags, so a
    // drop is matched by comparing tags, and AddFruitParticle turns the tag back into an index.
    fruits[i]->setTag(999 + i);
  }
  createSprite(l, "Phase_1_shadow.png", kGlassPoint, 1);
  glassBack = createSprite(l, "Phase_1_back.png", kGlassPoint, 1);
  createSprite(l, "Phase_1_water-part.png", kGlassPoint, 2);
  createSprite(l, "Phase_1_after-mixing.png", kGlassPoint, 2);
  glassFront = createSprite(l, "Phase_1_front.png", kGlassPoint, 3);
  // The slices were children of the previous popup's glass and went with it, so the old pointers
  // have to be dropped before the stirring step walks this list.
  slices.clear();

  bottle = createSprite(l, "Phase_1_bottle.png", 900.0f, 288.31f, 2);
  bottleGauge = barGauge("Phase_1_part-bottle.png", Vec2(0.5f, 0), Vec2(0, 1));
  // The gauge is a sibling of the bottle and not its child, so it doesn't follow by itself:
  // view2Moved has to give both the same move.
  bottleGauge->setPosition(bottle->getPosition());
  bottleGauge->setScale(POSX, POSY);
  l->addChild(bottleGauge, 3);
  {
    const Size bs = bottle->getContentSize();
    Sprite* top = createSprite(bottle, "Phase_1_bottle-part.png", bs.width / 2, bs.height, 1);
    top->setVisible(false);
  }

  spoon = createSprite(l, "Phase_1_spoon.png", -300.0f, 430.0f, 1);
  // With the anchor at the top centre, the spoon's position is the end of its handle.
  // spoonReachesGlass relies on this when it works out where the bowl is.
  spoon->setAnchorPoint(Vec2(0.5f, 1.0f));
  spoonGauge = barGauge("Phase_1_spoon-part.png", Vec2(0, 0.5f), Vec2(1, 0));
  spoonGauge->setPosition(37.0f, 40.0f);
  spoon->addChild(spoonGauge, 1);

  // The combination: one fruit of each pair.
  for (int k = 0; k < 3; ++k) {
    // The low random bit picks one fruit of pair k: for k = 1 the index is 2 or 3, which is
    // picture 3 or 4. The pairs don't overlap, so the three slots hold three different fruits.
    const int index = 2 * k + int(Random::next() & 1u);
    combo[k] = createSprite(l, numberedName("Phase_1_Fruit_%d.png", index + 1), kComboPoints[k], 2);
    combo[k]->setScale(0);
    combo[k]->runAction(ScaleTo::create(0.5f, 0.25f * (POSX + POSY)));
    // The slot's tag is the fruit it still needs; view2Moved sets it to -1 once that fruit is in,
    // and both fruitHint and the test for a full glass read it.
    combo[k]->setTag(999 + index);
    combo[k]->setUserObject(Integer::create(index));
  }
}

void Phase1::OpenView2() {
  frame.settingPanel->DisabledPanel();
  AudioEngine::get().playEffect("PopUp Window Entry.mp3");
  AudioEngine::get().playEffect("LET'S MAKE A MOUTH FRESHNER WITH THE HELP OF  THESE FRUITS .mp3");
  // The old hints go before fruitHint sets up the new hand; the other way round it would be hidden
  // at once.
  HideAllHint();
  fruitHint(2.0f);
  popups[2].layer->runAction(ScaleTo::create(0.5f, 1.0f));
  popups[2].close->runAction(Sequence::create(
      {DelayTime::create(1.0f), EaseElasticOut::create(ScaleTo::create(0.2f, POSX, POSY), 0.3f)}));
  // The narration waits on the bag, so leaving early through leaveView cancels it.
  bag->runAction(Sequence::create(
      {DelayTime::create(3.6f), SoundAction::create("MAKE SURE TO FOLLOW THE COMBINATION GIVEN ON THE TOP .mp3", 3.15f)}));
}

// The hand from the fruit the combination still needs (the first slot not yet in the glass) to
// the glass; none once all three are in.
void Phase1::fruitHint(float delay) {
  for (Sprite* c : combo) {
    if (c->getTag() == -1) continue;
    for (Sprite* f : fruits) {
      if (f->getTag() != c->getTag()) continue;
      // OpenView2 calls this while the popup is still at scale 0, so both ends of the path are
      // taken as they will be at full size.
      const Vec2 from = openPopupPoint(2, f);
      const Vec2 to = openPopupPoint(2, glassFront);
      hints[0]->OneWayHintAnimation(delay, from.x, from.y, to.x, to.y, kHintForever, 2);
      return;
    }
  }
}

void Phase1::AddFruitParticle(int tag) {
  static const char* const kPlists[6] = {"watermelow.plist", "grape.plist", "greenapple.plist",
                                         "pear.plist", "rasberies.plist", "rasberies.plist"};
  // Only the six fruit tags have an effect; the test keeps the index below within 0 to 5, and a
  // slot's -1 does nothing.
  if (tag < 999 || tag > 1004) return;
  const Vec2 p = getPositionRelativeToThis(glassBack) + Vec2(0, glassBack->getContentSize().height);
  frame.particles->ResetParticle(kPlists[tag - 999], p, 0.2f);
  eng::logDebug("AddFruitParticle%d", tag);
}

void Phase1::view2Began() {
  if (!popups[2].layer->isRunning()) return;
  // The order of the tests decides who gets a tap where things overlap: the spoon, then the
  // finished freshener on the belt, then the fruits, and the close button last.
  if (available(spoon) && spoonTouched(touchPoint)) {
    TapSound();
    // The distance from the finger to the spoon is kept while dragging, so the spoon doesn't jump:
    // with the spoon at (151, 500) and the finger at (150, 450) the offset stays (1, 50).
    spoonGrab = getPositionRelativeToThis(spoon) - touchPoint;
    held.pick(spoon, kSpoon, 20);
    HideAllHint();
    return;
  }
  Sprite* freshener = objects[2];
  if (waitingOnBelt(freshener)) {
    pickUpFromBelt(2, freshener);
    return;
  }
  for (int i = 0; i < 6; ++i) {
    Sprite* f = fruits[i];
    if (!available(f) || !isObjectTapped(touchPoint, f)) continue;
    TapSound();
    // The id given to held is the fruit's index, 0 to 5, and view2Moved uses it as such. View 3
    // uses 1 to 4 in the same holder for brush parts, so an id has meaning only together with its
    // view.
    held.pick(f, i, 10);
    HideAllHint();
    hints[0]->RoundHint(Vec2(384.05f, 467.05f), 0);
    return;
  }
  if (!held.isHolding() && popups[2].close->getNumberOfRunningActions() == 0 && closeButtonHit(popups[2])) leaveView(2, true);
}

// The glass as the child sees it: its picture's box around its position (layer points).
static Rect glassBox(const Phase1* level, const Sprite* glass) {
  // The box is built from the position and the picture's unscaled size, and takes the position to
  // be the centre.
  const Vec2 c = level->getPositionRelativeToThis(glass);
  const Size s = glass->getContentSize();
  return Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
}

// A fruit counts over the glass's mouth (the classic test: the point a glass height above the
// glass's centre inside the fruit) and anywhere in the glass itself, where a child drops it.
bool Phase1::fruitReachesGlass(const Vec2& fruitCentre, const Size& fruitSize) const {
  if (!glassBack) return false;
  // The point lies a full glass height above the centre, so half a height above the top edge. With
  // the centre at y 285 and a height of 300 it is at y 585, and a fruit 120 tall reaches it with
  // its centre between 525 and 645.
  const Vec2 overRim = getPositionRelativeToThis(glassBack) + Vec2(0, glassBack->getContentSize().height);
  const Rect fruit(fruitCentre.x - fruitSize.width / 2, fruitCentre.y - fruitSize.height / 2, fruitSize.width,
                   fruitSize.height);
  return fruit.containsPoint(overRim) || glassBox(this, glassBack).containsPoint(fruitCentre);
}

// The spoon hangs from its top (anchor at the top centre); it stirs when the glass's rim is
// inside its box around the top, or when its bowl is in the glass.
bool Phase1::spoonReachesGlass(const Vec2& spoonTop) const {
  if (!glassBack || !spoon) return false;
  const Size s = spoon->getContentSize();
  // Half a height above the centre is the glass's top edge, unlike the higher point used for the
  // fruits.
  const Vec2 rim = getPositionRelativeToThis(glassBack) + Vec2(0, glassBack->getContentSize().height / 2);
  const Rect aroundTop(spoonTop.x - s.width / 2, spoonTop.y - s.height / 2, s.width, s.height);
  // The bowl is taken to be four fifths of the way down from the handle's end: for a spoon 300
  // tall held at y 560 it is at y 320.
  const Vec2 bowl = spoonTop - Vec2(0, 0.8f * s.height);
  return aroundTop.containsPoint(rim) || glassBox(this, glassBack).containsPoint(bowl);
}

bool Phase1::spoonTouched(const Vec2& point) const {
  if (!spoon) return false;
  // Either test is enough, so a tap within the spoon's world box picks it up even when
  // isObjectTapped says no.
  return isObjectTapped(point, spoon) || spoon->getWorldBoundingBox().containsPoint(convertToWorldSpace(point));
}

void Phase1::view2Moved() {
  if (!held.isHolding() || !popups[2].layer->isRunning()) return;

  if (held.id() >= 0 && held.id() < 6) {
    Sprite* fruit = fruits[size_t(held.id())];
    // The fruit rides above the finger so that the hand doesn't cover it. The test below uses the
    // fruit's own centre, not the finger.
    DragFollow(fruit, this, touchPoint, Vec2(0, 30.0f + float(I5_Height)));
    if (!fruitReachesGlass(getPositionRelativeToThis(fruit), fruit->getContentSize())) return;

    HideAllHint();
    bool matched = false;
    for (int k = 0; k < 3; ++k) {
      // At most one slot can match, as their fruits differ. A slot already filled has tag -1, so
      // bringing the same fruit again finds no match and it is sent back below.
      if (combo[k]->getTag() != fruit->getTag()) continue;
      matched = true;
      frame.settingPanel->ShowSettingPanel();
      // Touches stay off until the callback at the end of the fruit's movement, 2.3 s later (0.2 +
      // 4 x 0.4 + 0.5). If the popup is rebuilt first, rebuildLater turns them on instead.
      TouchOff();
      AddFruitParticle(fruit->getTag());
      combo[k]->setTag(-1);
      // drop() ends the hold without sending the fruit back. The sequence below still reads
      // held.home() afterwards, so the stored home has to outlive the drop.
      held.drop();
      combo[k]->runAction(FadeTo::create(1.0f, 155));
      fruit->runAction(Sequence::create({
          MoveTo::create(0.2f, kFruitDropPoint),
          Repeat::create(Sequence::create({MoveBy::create(0.2f, Vec2(0, 3.0f)), MoveBy::create(0.2f, Vec2(0, -3.0f))}), 4),
          MoveTo::create(0.5f, held.home()),
          CallFuncN::create([](Node* n) { n->setOpacity(255); }),
          ZorderChange::create(0),
          CallFunc::create([this] {
            TouchOn();
            if (!held.isHolding()) fruitHint(1.0f);
          }),
      }));
      // A negative z puts the slice behind the front of the glass it belongs to, so the fruit
      // looks as if it lay inside.
      Sprite* slice = createSprite(glassFront, combo[k]->getTexture(), kSlicePoints[k].x, kSlicePoints[k].y, -1);
      slice->setOpacity(0);
      slice->setScale(0.5f);
      slice->runAction(FadeIn::create(2.5f));
      slices.push_back(slice);
    }
    // A match has called held.drop() above, so something still held here means that no slot wanted
    // this fruit.
    if (held.isHolding()) {
      // Not part of the combination (or already in the glass): the hand shows the right one.
      held.returnHome(0);
      PlaySound(kMissedSound, 2.0f);
      fruitHint(1.0f);
    }
    // The bottle and spoon come once, on the drop that completes the combination.
    if (!matched) return;
    for (Sprite* c : combo)
      if (c->getTag() != -1) return;

    // All three are in: the bottle and the spoon come.
    for (Sprite* f : fruits) markUsed(f);
    // The bottle and its gauge get identical sequences, so the fill stays on top of the picture as
    // both slide in.
    bottle->runAction(Sequence::create({DelayTime::create(1.5f), MoveTo::create(0.5f, Vec2(619.63f, 288.31f))}));
    bottleGauge->runAction(Sequence::create({DelayTime::create(1.5f), MoveTo::create(0.5f, Vec2(619.63f, 288.31f))}));
    spoon->runAction(Sequence::create({DelayTime::create(1.5f), MoveTo::create(0.5f, Vec2(151.50f, 500.0f)),
                                       SoundAction::create("STIR IT WELL.mp3", 2.0f)}));
    // The hand starts after 2.0 s, when the spoon has arrived (1.5 + 0.5). The last fruit still
    // calls fruitHint at 2.3 s, but with every slot at -1 that sets up no hand, so this one stays.
    handAlong(kSpoonHintFrom, kSpoonHintTo, 2.0f, 2);
    return;
  }

  if (held.id() != kSpoon) return;
  DragFollow(spoon, this, touchPoint, spoonGrab);
  if (!spoonReachesGlass(getPositionRelativeToThis(spoon))) return;

  // Stirring.
  frame.settingPanel->ShowSettingPanel();
  // Once dropped, the spoon no longer follows the finger, and further moves of the same touch
  // return at the top of this method, so the stirring starts once.
  held.drop();
  // At z 2 the spoon stirs behind the glass front (z 3), and at z 4 it is lifted out in front of
  // it. It is over the bottle at 5.1 s (0.5 + 4.0 + 0.1 + 0.5), and the popup starts to close at
  // 7.7 s.
  spoon->runAction(Sequence::create({
      JumpTo::create(0.5f, Vec2(384.0f, 560.0f), 100.0f, 1),
      ZorderChange::create(2),
      Repeat::create(Sequence::create({RotateBy::create(0.2f, -5.0f), RotateBy::create(0.2f, 5.0f)}), 10),
      RotateTo::create(0.1f, 0.0f),
      ZorderChange::create(4),
      MoveTo::create(0.5f, Vec2(645.57f, 764.65f)),
      RotateTo::create(0.1f, -5.0f),
      DelayTime::create(2.0f),
      MoveTo::create(0.5f, Vec2(1000.0f, 765.0f)),
      Hide::create(),
      CallFunc::create([this] { CloseView2(); }),
  }));
  spoon->runAction(Sequence::create({DelayTime::create(0.5f), SoundAction::create("stir in.mp3", 2.0f),
                                     SoundAction::create("stir in.mp3", 2.0f)}));
  // The gauge fills while stirring, holds, and empties from 4.5 to 6.5 s, so the spoon runs dry
  // while it is over the bottle. As a child of the spoon it moves along with it.
  spoonGauge->runAction(Sequence::create(
      {ProgressFromTo::create(3.0f, 0, 100), DelayTime::create(1.5f), ProgressFromTo::create(2.0f, 100, 0)}));
  for (Sprite* sl : slices) sl->runAction(FadeOut::create(5.0f));

  frame.particles->ResetParticle("dropsOrange.plist", Vec2(632.60f, 450.19f), 5.1f);
  frame.particles->runAction(Sequence::create(
      {DelayTime::create(5.1f), Repeat::create(SoundAction::create("liquid drop.mp3", 0.47f), 4)}));
  // The bottle starts filling at 5.1 s, as the spoon arrives above it, and is full at 7.1 s,
  // before the popup begins to close.
  bottleGauge->runAction(Sequence::create({DelayTime::create(5.1f), ProgressTo::create(2.0f, 100)}));

  // The fruit machine in the main scene makes the freshener and sends it along the belt.
  fruitGauge->runAction(Sequence::create({
      DelayTime::create(10.0f),
      ProgressTo::create(1.5f, 100),
      SoundAction::create("OH WOW IT'S READY TAP ON IT FOR THE FAIRY TO PICK IT UP .mp3", 4.0f),
  }));
  // The main scene's part starts at 10 s: the popup begins closing at 7.7 s and takes a second to
  // shrink, so the child sees the lights. They flash 8 times for 0.2 s each, about as long as the
  // machine's gauge takes to fill.
  for (Sprite* light : fruitMachineLights) {
    light->runAction(Sequence::create({
        DelayTime::create(10.0f),
        Repeat::create(Sequence::create({ScaleTo::create(0.1f, 1.1f * POSX, 1.1f * POSY), ScaleTo::create(0.1f, POSX, POSY)}), 8),
    }));
  }
  commonBottle->setScale(0.65f);
  commonBottle->runAction(Sequence::create({DelayTime::create(11.0f), MoveBy::create(1.0f, Vec2(0, -250.0f)), Hide::create()}));
  objects[2]->setRotation(75.0f);
  // The bottle has sunk and been hidden by 12.0 s (11.0 + 1.0), and at that moment the freshener
  // goes onto the belt in its place.
  objects[2]->runAction(Sequence::create({DelayTime::create(12.0f), CallFunc::create([this] { BeltEntry(objects[2]); })}));
}

void Phase1::view2Ended() {
  // A fruit or spoon that reached the glass was already dropped in view2Moved, so lifting the
  // finger afterwards does nothing; the rest is for one let go on the way.
  if (!held.isHolding()) return;
  HideAllHint();
  // What was held is noted first, because returnHome ends the hold and the id is needed for both
  // the hint and the return.
  const bool spoonHeld = held.id() == kSpoon;
  if (spoonHeld)
    handAlong(kSpoonHintFrom, kSpoonHintTo, 2.0f, 2);
  else
    fruitHint(1.5f);
  held.returnHome(spoonHeld ? 10 : 0);
  missedSound();
}

// ---- view 3: the toothbrush ----------------------------------------------------------------------------

void Phase1::CreateView3() {
  const Size win = Director::get().getWinSize();
  buildPopupFrame(popups[3], "Phase_1_Brush_popup.png", 3);
  Layer* l = popups[3].layer.get();
  // The anchor is the point a layer scales about, so this popup grows from and shrinks towards a
  // spot right of and above its centre.
  l->setAnchorPoint(Vec2(0.6f, 0.65f));
  // The middle of the brush is in place from the start and the other parts join to it;
  // brushPartJoins measures the head and the handle against it.
  brushMiddle = createSprite(l, "Phase_1_Brush_middle.png", win.width / 2, win.height / 2, 2);
  brushHead = createSprite(l, "Phase_1_Brush_up.png", kPartParked, 1);
  brushHandle = createSprite(l, "Phase_1_Brush_down.png", kPartParked, 3);
  brushBristles = createSprite(l, "Phase_1_Brush_before-cut.png", kPartParked, 2);
  scissors = createSprite(l, "Phase_1_Scissor_1.png", kPartParked, 0);
  carrierLeft = createSprite(l, "Green_character1.png", kParked, 4);
  carrierRight = createSprite(l, "Green_character1.png", kParked, 4);
  // Both carriers use the same picture; mirroring the right one makes the pair face each other
  // around the part.
  carrierRight->setFlipX(true);
  carrierSmall = createSprite(l, "Green_character2.png", kParked, 4);
}

void Phase1::OpenView3() {
  frame.settingPanel->DisabledPanel();
  AudioEngine::get().playEffect("PopUp Window Entry.mp3");
  AudioEngine::get().playEffect("NOW LET'S MAKE A TOOTH BRUSH .mp3");
  popups[3].layer->runAction(EaseExponentialOut::create(ScaleTo::create(0.5f, 1.0f)));
  // The node waits 1.5 s, appears 500 points above its spot and lands 80 above it, so the head
  // hovers over its place and is left for the child to bring down.
  auto arrive = [](Node* n, Vec2 at) {
    n->runAction(Sequence::create({DelayTime::create(1.5f), Place::create(at + Vec2(0, 500.0f)),
                                   EaseBackOut::create(MoveTo::create(0.25f, at + Vec2(0, 80.0f)))}));
  };
  arrive(brushHead, kTop);
  arrive(carrierLeft, kTop - Vec2(120.0f, 0));
  arrive(carrierRight, kTop + Vec2(120.0f, 0));
  brushHint(1);
  popups[3].close->runAction(Sequence::create(
      {DelayTime::create(1.0f), EaseElasticOut::create(ScaleTo::create(1.0f, POSX, POSY), 0.3f)}));
  bag->runAction(Sequence::create({DelayTime::create(3.0f), SoundAction::create("TAP ON THE PART TO JOIN IT .mp3", 2.5f)}));
}

// Where a node of a popup will be (layer points) once the popup has grown to its full size: a
// popup opens from scale 0, and a hand set up as it opens must point where the node will be.
Vec2 Phase1::openPopupPoint(int view, const Node* node) {
  Layer* l = popups[size_t(view)].layer.get();
  if (!l) return getPositionRelativeToThis(node);
  const float sx = l->getScaleX(), sy = l->getScaleY();
  // The layer is set to full size just for the measurement and put back before the method returns,
  // so no frame is drawn with it. Both axes are restored, as an animation may have left them
  // different.
  l->setScale(1.0f);
  const Vec2 p = getPositionRelativeToThis(node);
  l->setScale(sx, sy);
  return p;
}

// The hand that shows where part n goes (1 head, 2 bristles, 3 handle, 4 scissors).
void Phase1::brushHint(int part) {
  Vec2 from, to;
  switch (part) {
    case 1: from = kTop + Vec2(0, 80.0f); to = kTop - Vec2(0, 80.0f); break;
    case 2: from = Vec2(650.0f, 500.0f); to = kTop; break;
    case 3: from = kBottom - Vec2(0, 80.0f); to = kBottom + Vec2(0, 80.0f); break;
    case 4: from = kScissorsRest; to = kTop; break;
    // For any other number no hand is set up and the current hint is left as it is.
    default: return;
  }
  handAlong(from, to, 1.8f, 1);
}

// A one-way hand whose fingertip runs from the part to its place. The one-way hand starts 50
// points to the right of the points it is given; the brush parts and the spoon are narrower
// than that, so the points are taken back by as much and the finger lands on the thing itself.
void Phase1::handAlong(Vec2 from, Vec2 to, float delay, int seconds) {
  // With POSX 1 and a part at x 382, the hand is given x 332 and starts 50 to the right of that,
  // which is back at 382.
  const float back = 50.0f * POSX;
  hints[0]->OneWayHintAnimation(delay, from.x - back, from.y, to.x - back, to.y, kHintForever, seconds);
}

void Phase1::moveHeldPart() {
  // The part and its carriers are placed from the same touch point with fixed offsets, so they
  // move as one group. The head rides above the finger and the handle below it, on the side each
  // is joined from.
  auto put = [&](Node* n, Vec2 offset) { DragFollow(n, this, touchPoint, offset); };
  switch (held.id()) {
    case 1:
      put(brushHead, Vec2(0, 100.0f));
      put(carrierLeft, Vec2(-120.0f, 100.0f));
      put(carrierRight, Vec2(120.0f, 100.0f));
      break;
    case 2:
      put(brushBristles, Vec2(0, 0));
      put(carrierSmall, Vec2(50.0f, -50.0f));
      break;
    case 3:
      put(brushHandle, Vec2(0, -100.0f));
      put(carrierLeft, Vec2(-100.0f, -100.0f));
      put(carrierRight, Vec2(100.0f, -100.0f));
      break;
    case 4:
      // brushPartJoins works out the scissors' place with this same offset, so the two have to be
      // changed together.
      put(scissors, Vec2(60.0f, 60.0f));
      break;
    default:
      break;
  }
}

void Phase1::view3Began() {
  if (!popups[3].layer->isRunning()) return;
  Sprite* brush = objects[3];
  if (waitingOnBelt(brush)) {
    pickUpFromBelt(3, brush);
    return;
  }
  // Slot 0 is empty so that the index is the part number used by held, brushHint, moveHeldPart and
  // brushPartJoins.
  Sprite* parts[5] = {nullptr, brushHead, brushBristles, brushHandle, scissors};
  for (int n = 1; n <= 4; ++n) {
    Sprite* part = parts[n];
    if (!available(part) || !isObjectTapped(touchPoint, part)) continue;
    // The scissors are taken without the tap sound and with the hint left showing; the three brush
    // parts hide it.
    if (n <= 3) {
      TapSound();
      HideAllHint();
    }
    DragHoldOptions o;
    o.restZOnReturn = false;   // a part keeps its raised z on its way back
    held.pick(part, n, 10, o);
    // The carriers are raised to the same z as the part they hold, so they aren't hidden behind
    // the rest while it is dragged.
    if (n == 1 || n == 3) {
      carrierLeft->setZOrder(10);
      carrierRight->setZOrder(10);
    } else if (n == 2) {
      carrierSmall->setZOrder(10);
    }
    // The group goes to the finger at once, without waiting for the first move.
    moveHeldPart();
    return;
  }
  if (!held.isHolding() && popups[3].close->getNumberOfRunningActions() == 0 && closeButtonHit(popups[3])) leaveView(3, true);
}

void Phase1::view3Moved() {
  if (!held.isHolding() || !popups[3].layer->isRunning()) return;
  moveHeldPart();
  // The id is read before joining, since brushJoined and brushCut both drop what is held.
  const int part = held.id();
  if (!brushPartJoins(part, touchPoint)) return;
  if (part == 4)
    brushCut();
  else
    brushJoined(part);
}

// The head joins from above the middle, the handle from below it, the bristles on the head; the
// scissors (held up and to the right of the finger) cut when the bristles are inside them.
bool Phase1::brushPartJoins(int part, const Vec2& finger) const {
  if (!brushMiddle) return false;
  const Vec2 middle = getPositionRelativeToThis(brushMiddle);
  switch (part) {
    // The finger decides here, not the part: with the middle's centre at y 512, the head joins
    // with the finger on the middle at y 530, the handle at y 500. At exactly 512 neither joins.
    case 1: return isObjectTapped(finger, brushMiddle) && finger.y > middle.y;
    case 3: return isObjectTapped(finger, brushMiddle) && finger.y < middle.y;
    case 2: return isObjectTapped(finger, brushHead);
    case 4: {
      const Vec2 at = finger + Vec2(60.0f, 60.0f);
      const Size s = scissors->getContentSize();
      // It is enough that the centre of the bristles lies within the scissors' unscaled picture
      // box.
      return Rect(at.x - s.width / 2, at.y - s.height / 2, s.width, s.height)
          .containsPoint(getPositionRelativeToThis(brushBristles));
    }
    default: return false;
  }
}

void Phase1::brushJoined(int n) {
  const Size win = Director::get().getWinSize();
  hints[0]->HideHint();
  AudioEngine::get().playEffect("Brush part joint.mp3");
  frame.settingPanel->ShowSettingPanel();
  // The hold ends before the moves below are started, so the finger can't go on dragging the part
  // away from its snap point.
  held.drop();

  // The carriers step aside from the snap point and hop off the screen.
  auto leave = [&](Node* carrier, Vec2 snap, bool right) {
    // A carrier first goes to 120 points beside the part and then hops off, ending 200 points past
    // the screen's edge. The exit takes 1.7 s in all (0.5 + 0.2 + 1.0).
    const Vec2 aside = snap + Vec2(right ? 120.0f : -120.0f, 0);
    carrier->setZOrder(0);
    carrier->runAction(Sequence::create({MoveTo::create(0.5f, aside), DelayTime::create(0.2f),
                                         JumpTo::create(1.0f, Vec2(right ? win.width + 200.0f : -200.0f, aside.y), 80.0f, 10)}));
  };

  if (n == 1) {
    frame.particles->ResetParticle(false, kUpper, 0.5f);
    // At z 0 the head lies behind the middle part, which has z 2.
    brushHead->setZOrder(0);
    brushHead->runAction(MoveTo::create(0.5f, kUpper));
    leave(carrierLeft, kUpper, false);
    leave(carrierRight, kUpper, true);
    // The carriers run this sequence alongside their exit. The 2.0 s wait must stay longer than
    // the exit's 1.7 s, or they would be moved to the handle while still hopping. The handle lands
    // 80 points below its place at 2.25 s, when the narration starts.
    auto arrive = [](Node* n2, Vec2 at) {
      n2->runAction(Sequence::create({DelayTime::create(2.0f), Place::create(at + Vec2(0, -500.0f)),
                                      EaseBackOut::create(MoveTo::create(0.25f, at + Vec2(0, -80.0f)))}));
    };
    arrive(brushHandle, kBottom);
    arrive(carrierLeft, kBottom - Vec2(100.0f, 0));
    arrive(carrierRight, kBottom + Vec2(100.0f, 0));
    bag->runAction(Sequence::create({DelayTime::create(2.25f), SoundAction::create("NOW JOIN THE HANDLE OF THE BRUSH .mp3", 2.5f)}));
    brushHint(3);
  } else if (n == 3) {
    frame.particles->ResetParticle(false, kBottom, 0.5f);
    brushHandle->setZOrder(0);
    brushHandle->runAction(MoveTo::create(0.5f, kBottom));
    leave(carrierLeft, kBottom, false);
    leave(carrierRight, kBottom, true);
    const Vec2 at(599.64f, 524.97f);
    // The bristles come in tilted by 135 degrees from beyond the right side and are turned upright
    // only once they have joined the head.
    brushBristles->setRotation(135.0f);
    brushBristles->setPosition(1000.0f, 300.0f);
    carrierSmall->setRotation(5.0f);
    carrierSmall->setPosition(1050.0f, 250.0f);
    brushBristles->runAction(MoveTo::create(1.0f, at));
    // The carrier keeps the offset (50, -50) that moveHeldPart uses for it, so it doesn't shift
    // against the bristles when they are picked up.
    carrierSmall->runAction(MoveTo::create(1.0f, at + Vec2(50.0f, -50.0f)));
    bag->runAction(Sequence::create({DelayTime::create(1.7f), SoundAction::create("FIX THE TOP .mp3", 2.5f)}));
    brushHint(2);
  } else if (n == 2) {
    frame.particles->ResetParticle(false, kTop, 0.5f);
    brushBristles->setZOrder(0);
    brushBristles->runAction(Sequence::create({MoveTo::create(0.5f, kTop), RotateTo::create(0.2f, 0.0f)}));
    leave(carrierSmall, kTop, true);
    // The scissors come in from the left after the bristles have settled, which takes 0.7 s (0.5 +
    // 0.2). Until then they stay parked out of reach, so cutting can't come before joining.
    scissors->runAction(Sequence::create({DelayTime::create(1.0f), Place::create(Vec2(-300.0f, 529.07f)),
                                          MoveTo::create(1.0f, Vec2(kScissorsRest.x, kScissorsRest.y * POSY))}));
    bag->runAction(Sequence::create({DelayTime::create(1.7f), SoundAction::create("CUT THE BRISSOLS IN THE RIGHT PLACE .mp3", 2.5f)}));
    brushHint(4);
  }
}

void Phase1::brushCut() {
  AudioEngine::get().playEffect("Brush part joint.mp3");
  frame.settingPanel->ShowSettingPanel();
  held.drop();
  frame.particles->ResetParticle(false, kCutPoint, 0.5f);

  Animation* snip = framesAnimation("Phase_1_Scissor_%d.png", 1, 2, 0.1f);
  // Without this each snip would leave the scissors on their second picture; now they go back to
  // the one they had before the next repeat.
  snip->setRestoreOriginalFrame(true);
  // The scissors travel for 0.5 s and then snip four times in 0.8 s (two frames of 0.1 s each
  // time), so the cutting lasts until 1.3 s.
  scissors->runAction(Sequence::create({
      MoveTo::create(0.5f, kCutPoint),
      Repeat::create(Spawn::create({Animate::create(snip), SoundAction::create("scissor cut.mp3", 0.2f)}), 4),
      MoveBy::create(0.5f, Vec2(-800.0f, 0)),
  }));
  Sprite* cut = createSprite(popups[3].layer.get(), "Phase_1_Brush_after-cutting.png", brushHead->getPosition(), 3);
  cut->setVisible(false);
  // The trimmed picture appears at 1.1 s, the same moment the untrimmed bristles are hidden below,
  // so one replaces the other without a gap. The popup begins to close in the same step.
  cut->runAction(Sequence::create({DelayTime::create(1.1f), Show::create(), CallFunc::create([this] { CloseView3(); })}));
  brushBristles->runAction(Sequence::create({DelayTime::create(1.1f), Hide::create()}));

  // The brush machine in the main scene finishes the brush and puts it on the belt.
  brushScan->runAction(Sequence::create({DelayTime::create(5.0f), Show::create()}));
  brushMachineBrush->setZOrder(1);
  brushMachineBrush->setScale(0.5f);
  // The popup has shrunk away by about 2.1 s. The main scene's brush starts at 5.0 s, growing from
  // half to full size as it sinks 60 points, and is done at 6.5 s, before the finished one goes
  // onto the belt at 8.0 s.
  brushMachineBrush->runAction(Sequence::create({
      DelayTime::create(5.0f),
      Place::create(Vec2(639.62f, 494.06f)),
      Spawn::create({MoveBy::create(1.5f, Vec2(0, -60.0f)), ScaleTo::create(1.5f, 1.0f)}),
  }));
  objects[3]->runAction(Sequence::create({
      DelayTime::create(8.0f),
      CallFunc::create([this] { BeltEntry(objects[3]); }),
      SoundAction::create("YOUR BRUSH IS READY NOW WELL DONE.mp3", 2.5f),
      DelayTime::create(0.5f),
      SoundAction::create("TAP ON THE BRUSH FOR THE FAIRY TO PICK IT UP.mp3", 3.0f),
  }));
}

void Phase1::view3Ended() {
  // A part that joined was dropped in view3Moved already, so this goes on only for one let go away
  // from its place.
  if (!held.isHolding()) return;
  const int part = held.id();
  // The home is copied before returnHome, because the carriers are sent there as well, each to its
  // own side of the part.
  const Vec2 home = held.home();
  held.returnHome(0);
  if (part == 1 || part == 3) {
    MoveToPositionEffect(carrierLeft, home - Vec2(120.0f, 0), 0);
    MoveToPositionEffect(carrierRight, home + Vec2(120.0f, 0), 0);
  } else if (part == 2) {
    MoveToPositionEffect(carrierSmall, home + Vec2(50.0f, -50.0f), 0);
  }
  // The hand shows the way for the same part again, since the next step begins only after this one
  // has joined.
  brushHint(part);
  missedSound();
}

// A part or fruit let go away from its place goes home with a sound, never silently.
void Phase1::missedSound() { PlaySound(kMissedSound, 2.0f); }
