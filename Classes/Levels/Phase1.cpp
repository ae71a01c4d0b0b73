// Level 1: scene frame, shelf, conveyor belt, the fairy's fetch flight, the two design panels,
// hints, completion and the back key. The three machine popups live in Phase1_Machines.cpp.
#include "Levels/Phase1.h"

#include "Levels/DragHelper.h"

#include "App/Globals.h"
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
#include "engine/menu.h"
#include "engine/progress_timer.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

using namespace eng;

namespace {

// Shelf table, index = view (0 unused).
struct ShelfRow {
  const char* shadow;
  const char* object;
  // In unscaled design points; CreateCommonSprites multiplies it by POSX and POSY to fill homes[].
  Vec2 home;
  int obj;        // fairy animation suffix OBJn
  // Unscaled x where the fairy stands while she puts the object down; FairyFetch multiplies it by
  // POSX.
  float fetchX;
};
const ShelfRow kShelf[6] = {
    {"", "", {0, 0}, 0, 0},
    {"Phase_1_tube-shadow.png", "Phase_1_tube_Bag.png", {635.62f, 139.62f}, 5, 400.0f},
    {"Phase_1_mouth-frashener-shadow.png", "Phase_1_mouth-frashener.png", {525.83f, 140.70f}, 1, 350.0f},
    {"Phase_1_brush-shadow.png", "Phase_1_brush_Bag.png", {362.12f, 74.78f}, 2, 217.31f},
    {"Phase_1_bubble-shadow.png", "Phase_1_bubble.png", {431.93f, 219.58f}, 3, 217.31f},
    {"Phase_1_tool shadow.png", "Phase_1_tool_Thumb_1.png", {370.01f, 150.64f}, 4, 217.31f},
};

// Beyond the left edge. BeltEntry moves an object 600 points from here, so it stops at x = -100 +
// 600 = 500, close to the hint point below.
const Vec2 kBeltStart(-100.0f, 427.0629f);      // layer points
const Vec2 kBeltHintPoint(496.87f, 433.11f);

const char* const kBubblePraise[6] = {
    "THAT'S THE RIGHT CHOICE .mp3", "WELL DONE .mp3", "GOOD COLOR CHOICE .mp3",
    "THAT'S THE RIGHT FLAVORE .mp3", "GOOD FLAVORE CHOICE .mp3", "OK THAT'S WHAT I LIKE GOOD 1 .mp3",
};

const char* const kCompletionSentence =
    "YOUR TOOTH KIT IS READY TO USE NOW YOU DID A FANTASTIC JOB EXCELLENT .mp3";


// Layer-point rectangles of the three machines in the main view (x0, x1, y0, y1).
struct Area {
  float x0, x1, y0, y1;
  // The edges belong to the area, so a tap exactly on a border still counts.
  bool contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};
// Index = view: 1 toothpaste, 2 mouth freshener (fruit machine), 3 toothbrush.
const Area kMachineAreas[4] = {
    {0, 0, 0, 0}, {45, 260, 500, 1010}, {340, 520, 530, 810}, {550, 730, 455, 905},
};

}  // namespace

// Opacity is the state flag for objects, silhouettes and done buttons. Fading or dimming one of
// these nodes therefore also changes what a tap on it does; a null node counts as not available.
bool Phase1::available(const Node* n) { return n && n->getOpacity() == kAvailable; }
void Phase1::markUsed(Node* n) {
  if (n) n->setOpacity(kUsed);
}

Phase1::Phase1() = default;
Phase1::~Phase1() = default;

// ---- construction ---------------------------------------------------------------------------------

// Level 1's frame differs from the others: no hint hand (its own ten hints instead), the levels
// button higher up and taller, and the banner squeeze only when the host sends one.
LevelFrameOptions Phase1FrameOptions() {
  LevelFrameOptions o;
  o.level = 1;
  o.hintHandImage.clear();
  o.levelsButtonAt = Vec2(60.0f, 1070.0f);
  o.levelsButtonInLayerPoints = true;
  o.levelsButtonScaleY = 0.8f;
  o.levelsButtonZ = 15;
  o.bannerSqueezeAtOnce = false;
  return o;
}

bool Phase1::init() {
  if (!LevelScene::init()) return false;
  const Size win = Director::get().getWinSize();
  const LevelFrameOptions o = Phase1FrameOptions();

  // 1. multi-touch, back key, promotion, analytics; state
  setLevelRow(1);
  OpenLevelFrame(this, o);
  activeView = 0;
  // Flag 0 stands for the main view, which has nothing to finish. It is set at once so that
  // update(), which tests flags 0 to 5, waits only for the five real views.
  for (bool& f : doneFlags) f = false;
  doneFlags[0] = true;
  flyOffset = 80;
  setTouchEnabled(true);

  // 2. background (also the praise gate) and the particle layer
  voiceGate = createSprite(this, "Phase_1_ipadbg.png", win.width / 2, win.height / 2);
  // PlaySound and arrowTap run a DelayTime on this sprite and test its running actions. Another
  // action run on it would silence the praises and block the page arrows for as long as it lasts.
  voiceGate->setScale(POSX, POSY);
  setSpeaker(voiceGate);
  AddFrameParticles(this, o, frame);

  // 3. machines, belt, shelf and the five views
  CreateCommonSprites();
  for (int view = 1; view <= 5; ++view) createView(view);

  // 4. the fairy and her idle list
  fairy = createSkeletonAnimation(this, "Phase1_Girl_1.json", "Phase1_Girl_1.atlas", 0.65f, 0.65f,
                                  Vec2(-300.0f, -200.0f), 10);
  // She starts outside the lower left corner and flies in to fairyHome, the place exitPanel and
  // FairyFetch bring her back to.
  fairy->runAction(MoveTo::create(0.5f, fairyHome));
  fairy->setAnimation(0, "Idle_EB", true);
  randomAnimations = {"Idle_EB", "Idle", "Left", "Right", "Up", "Idle_Happy_EB", "Idle_Happy"};
  schedule("RandomAnimation", [this](float) { RandomAnimation(); }, 0);

  // 5. settings panel, completion check
  AddFrameSettingPanel(this, o, frame);
  scheduleUpdate();

  // hints: ten hands anchored at their top-left corner
  for (auto& h : hints) {
    h = HintAnimation::create();
    // With the top-left corner as anchor, the hand hangs below and to the right of the point it is
    // sent to.
    if (h->getHand()) h->getHand()->setAnchorPoint(Vec2(0, 1));
    addChild(h, 20);
  }

  // 6. first hint, story, screen shape, levels button, banner allowance
  hints[0]->BlinkHint(shadows[1]->getPosition(), 1.5f);
  AddFrameStory(this, o, frame);
  // Has to follow the settings panel and the story page: it uses the panel without a null test and
  // finds the story by its tag.
  applyScreenShape();
  AddFrameLevelsButton(this, o, frame);
  FinishLevelFrame(this, o);
  return true;
}

void Phase1::applyScreenShape() {
  // The level squeezes about its centre; so do the panel and the story page.
  setAnchorPoint(Vec2(0.5f, 0.5f));
  frame.settingPanel->setAnchorPoint(Vec2(0.5f, 0.5f));
  Node* story = getChildByTag(kTagStoryView);
  if (story) story->setAnchorPoint(Vec2(0.5f, 0.5f));
  if (isIphone5) {
    frame.settingPanel->setPositionY(30);
    setScaleY(0.85f);
    // Children multiply their scale with the level's, so they are stretched to make up for the
    // squeeze. The panel ends at 0.85 * 1.2 = 1.02 of its height and the story at 0.85 * 1.1 =
    // 0.935. For the background this replaces the POSY scale set in init().
    voiceGate->setScaleY(1.35f);
    frame.settingPanel->setScaleY(1.2f);
    if (story) {
      story->setScaleY(1.1f);
      story->setPositionY(150);
    }
  } else if (isIphone) {
    setScaleY(0.95f);
    // The same compensation for the milder squeeze: the panel ends at 0.95 * 1.1 = 1.045 and the
    // story at 0.95 * 1.05 = 0.9975.
    voiceGate->setScaleY(1.15f);
    frame.settingPanel->setScaleY(1.1f);
    if (story) story->setScaleY(1.05f);
  }
}

void Phase1::CreateCommonSprites() {
  const Size win = Director::get().getWinSize();
  createSprite(this, "Phase_1_Wire.png", 383.08f, 661.77f, 1);
  bag = createSprite(this, "Phase_1_bag.png", 470.83f, 133.57f, 3);

  // Toothpaste machine, in its own layer so that it can squash as one body.
  pasteMachine = Layer::create();
  pasteMachine->setAnchorPoint(Vec2(0.2f, 0.4f));
  addChild(pasteMachine.get(), 1);
  Layer* m = pasteMachine.get();
  createSprite(m, "Phase_1_stand.png", 150.0f, 470.0f, 0);
  createSprite(m, "Phase_1_stand2.png", 150.0f, 545.0f, 0);
  createSprite(m, "Phase_1_part3.png", 150.0f, 760.0f, 1);
  lever = createSprite(m, "Phase_1_part4.png", 136.0f, 897.0f, 2);
  createSprite(m, "Phase_1_41.png", 215.0f, 905.0f, 2);
  pasteMachineParts.push_back(createSprite(m, "Phase_1_Green_Part.png", 95.0f, 700.0f, 2));
  pasteMachineParts.push_back(createSprite(m, "phase1_tube_buch.png", 150.0f, 640.0f, 2));
  pasteMachineParts.push_back(createSprite(m, "Phase_1_tube-part.png", 150.0f, 600.0f, 2));
  paste = createSprite(m, "Phase_1_tube1.png", 150.0f, 700.0f, 3);
  pasteFlow = createSprite(m, "Phase_1_tube11.png", 150.0f, 668.0f, 3);
  filledTube = createSprite(m, "Phase_1_tube-befor-tube.png", 144.0f, 503.0f, 4);
  // The second tube drops out of the machine onto the belt, so it lives in the scene above the
  // belt surfaces (the machine's layer sits under them and under the design panels). It drops
  // where the belt then carries it to the pick-up place, under the hand like every belt object.
  beltTube = createSprite(this, "Phase_1_tube-befor-tube.png", kBeltTubeStart, 3);
  beltTube->setVisible(false);

  // Fruit machine.
  createSprite(this, "Phase_1_stand_Machine_2.png", 430.0f, 560.0f, 1);
  createSprite(this, "Phase_1_1_Machine_Cupbord.png", 430.0f, 700.0f, 1);
  createSprite(this, "Phase1_mix-it.png", 430.0f, 790.0f, 2);
  createSprite(this, "Phase_1_1_Machine_2.png", 430.0f, 660.0f, 2);
  createSprite(this, "Phase_1_2_Machine_2.png", 430.0f, 625.0f, 2);
  commonBottle = createSprite(this, "Phase_1_Common_bottle.png", 430.0f, 600.0f, 2);
  fruitGauge = barGauge("Phase_1_3_Machine_2.png", Vec2(0.5f, 0), Vec2(0, 1));
  fruitGauge->setPosition(430.0f, 590.0f);
  fruitGauge->setScale(POSX, POSY);
  addChild(fruitGauge, 3);
  // Six lights in a row, 26 points apart, from x = 365 to 365 + 26 * 5 = 495; the pictures are
  // numbered from 1, the array from 0.
  for (int i = 0; i < 6; ++i)
    fruitMachineLights[i] =
        createSprite(this, numberedName("Phase_1_%d_Fruit_Machine.png", i + 1), 365.0f + 26.0f * i, 745.0f, 3);

  // Brush machine.
  createSprite(this, "Phase_1_brush-stand_machine_3_Bag.png", 640.0f, 560.0f, 1);
  for (int i = 1; i <= 4; ++i)
    createSprite(this, numberedName("Phase_1_part%d_machine_3_Bag.png", i), 640.0f, 640.0f + 55.0f * (i - 1), 2);
  createSprite(this, "Phase_1_scaning_machine_3_Bag.png", 640.0f, 760.0f, 2);
  createSprite(this, "Phase1_brush-makingg.png", 640.0f, 850.0f, 2);
  brushScan = createSprite(this, "Phase_1_brush scan_machine_3_Bag.png", 640.0f, 700.0f, 3);
  brushScan->setVisible(false);
  brushMachineBrush = createSprite(this, "Phase_1_brush_machine_3_Bag.png", kParked.x, kParked.y, 1);

  // Conveyor belt.
  createSprite(this, "Phase_1_2_Belt.png", win.width / 2, 385.0f, 1);
  beltStrip1 = createSprite(this, "Phase_1_1_Belt.png", 562.68f, 419.07f, 2);
  beltStrip4 = createSprite(this, "Phase_1_4_Belt.png", 541.72f, 345.37f, 2);
  // Rollers stand 150 points apart, from x = 90 to 690. BeltEntry turns them while the strips
  // slide.
  for (int i = 0; i < 5; ++i) rollers[i] = createSprite(this, "Phase_1_3_Belt.png", 90.0f + 150.0f * i, 380.0f, 2);

  // Shelf: silhouettes stay, the real objects wait far away until made.
  for (int v = 1; v <= 5; ++v) {
    // The scaled home is kept because FairyFetch and the flying choice copies in panelTouch need
    // the same spot as the silhouette.
    homes[v] = Vec2(POSX * kShelf[v].home.x, POSY * kShelf[v].home.y);
    shadows[v] = createSprite(this, kShelf[v].shadow, homes[v], 3);
    objects[v] = createSprite(this, kShelf[v].object, kParked, 3);
  }
}

// ---- views 4 and 5: the design panels ---------------------------------------------------------------

void Phase1::buildPanel(Panel& p, int view) {
  const Size win = Director::get().getWinSize();
  p.layer = Layer::create();
  // Parked one screen width to the left; enterPanel slides the layer to x = 0 and exitPanel sends
  // it back here.
  p.layer->setPosition(-win.width, 0);
  addChild(p.layer.get(), 2);
  Layer* l = p.layer.get();
  p.background = createSprite(l, "Phase_1_panel.png", 93.58f, 524.97f, 0);
  const bool bubbles = view == 4;
  const int count = bubbles ? 7 : 6;
  // Slot heights from the top down: 135 points apart for the bubbles, 125 for the tongue cleaners.
  const float slots4[4] = {720, 585, 450, 315};
  const float slots5[4] = {720, 595, 470, 345};
  const float* slots = bubbles ? slots4 : slots5;
  p.choices.clear();
  for (int n = 1; n <= count; ++n) {
    // Choices 5 and up reuse the slots from the top, so choice 5 lies exactly on choice 1 and
    // choice 7 on choice 3. Their scale alone decides which of the two is seen and can be tapped.
    const int slot = n <= 4 ? n - 1 : n - 5;
    Sprite* c = createSprite(l, numberedName(bubbles ? "Phase_1_Bubble_%d.png" : "Phase_1_Tool_Panel_%d.png", n),
                             93.58f, slots[slot], 1);
    // Scale 0 means "not on the current page": panelTouch skips choices at 0.1 or less, and
    // showPage scales in those that belong to the page.
    c->setScale(0);
    p.choices.push_back(c);
  }
  p.up = createSprite(l, "Phase_1_next.png", 92.61f, 789.50f, 2);
  p.down = createSprite(l, "Phase_1_next.png", 89.58f, 259.35f, 2);
  p.down->setFlipY(true);
  p.done = createSprite(l, "Phase_1_Panel_Done.png", 166.42f, 806.58f, 2);
  p.page = 0;
}

void Phase1::CreateView4() { buildPanel(panels[4], 4); }
void Phase1::CreateView5() { buildPanel(panels[5], 5); }

void Phase1::scaleChoiceIn(Sprite* choice, float delay, int view) {
  // Tongue cleaners are shown 0.15 smaller in both directions than the bubbles.
  const float sx = view == 5 ? POSX - 0.15f : POSX;
  const float sy = view == 5 ? POSY - 0.15f : POSY;
  choice->runAction(Sequence::create(
      {DelayTime::create(delay), EaseSineOut::create(EaseBackOut::create(ScaleTo::create(0.5f, sx, sy)))}));
}

void Phase1::hideChoices(Panel& p) {
  for (Sprite* c : p.choices) {
    // A scale-in still waiting in its delay would otherwise bring the choice back after it was
    // hidden, on top of the other page.
    c->stopAllActions();
    c->setScale(0);
  }
}

// Page 0 shows choices 1-4, page 1 the rest; the arrow that leads nowhere is dimmed.
void Phase1::showPage(Panel& p, int view, int page, float delay, float step) {
  p.page = page;
  // Page 1 starts at index 4, which leaves three bubbles (indices 4 to 6) or two tongue cleaners
  // (4 and 5).
  const int first = page == 0 ? 0 : 4;
  const int last = page == 0 ? 4 : int(p.choices.size());
  // Choices come in one after another: with a delay of 2.0 and a step of 0.1 the fourth starts at
  // 2.0 + 0.1 * 3 = 2.3 s. A step of 0 brings them in together.
  for (int i = first; i < last; ++i) scaleChoiceIn(p.choices[i], delay + step * float(i - first), view);
  // arrowTap accepts an arrow only at full opacity, so the dimming also switches the arrow off.
  // The down arrow leads to page 1, the up arrow back to page 0.
  p.up->setOpacity(page == 0 ? 155 : 255);
  p.down->setOpacity(page == 0 ? 255 : 155);
}

void Phase1::enterPanel(Panel& p, int view, const char* sound) {
  AudioEngine::get().playEffect(sound);
  p.layer->runAction(EaseSineOut::create(MoveTo::create(2.0f, Vec2(0, 0))));
  fairy->runAction(EaseSineIn::create(MoveTo::create(1.0f, Vec2(fairy->getPositionX() - 200.0f, fairyHome.y))));
  // The button was marked used when the panel was last finished; without this a reopened panel
  // could not be closed with it.
  p.done->setOpacity(kAvailable);
  hideChoices(p);
  // The first choice starts to grow at 2.0 s, just as the panel's 2 s slide ends.
  showPage(p, view, 0, 2.0f, 0.1f);
  // The hand shows a child who cannot read what to do: a choice once they are in, then done.
  hints[0]->BlinkHint(p.choices[0]->getPosition(), 2.6f);
}

void Phase1::exitPanel(Panel& p) {
  const Size win = Director::get().getWinSize();
  p.layer->runAction(EaseSineIn::create(MoveTo::create(2.0f, Vec2(-win.width, 0))));
  fairy->runAction(EaseSineOut::create(MoveTo::create(3.0f, fairyHome)));
}

// Index = view: how each view is built, opened (machines) or entered (panels), and closed.
namespace {
using ViewStep = void (Phase1::*)();
// The `open` slot holds OpenView for the machines and Entry_View for the panels; openView and
// enterView each let through only their own views.
struct ViewSteps {
  ViewStep create, open, close;
};
// Entry 0 is all null because the main view has no such steps. The four functions below test the
// range before they call through the table, and a new caller has to do so too.
const std::array<ViewSteps, 6> kViewSteps = {{
    {nullptr, nullptr, nullptr},
    {&Phase1::CreateView1, &Phase1::OpenView1, &Phase1::CloseView1},
    {&Phase1::CreateView2, &Phase1::OpenView2, &Phase1::CloseView2},
    {&Phase1::CreateView3, &Phase1::OpenView3, &Phase1::CloseView3},
    {&Phase1::CreateView4, &Phase1::Entry_View_4, &Phase1::Exit_View_4},
    {&Phase1::CreateView5, &Phase1::Entry_View_5, &Phase1::Exit_View_5},
}};
}  // namespace

void Phase1::createView(int view) {
  if (view >= 1 && view <= 5) (this->*kViewSteps[size_t(view)].create)();
}
void Phase1::openView(int view) {
  // Views 4 and 5 are ignored here, since their panels come in only through enterView.
  if (view >= 1 && view <= 3) (this->*kViewSteps[size_t(view)].open)();
}
void Phase1::enterView(int view) {
  if (view == 4 || view == 5) (this->*kViewSteps[size_t(view)].open)();
}
void Phase1::closeView(int view) {
  if (view >= 1 && view <= 5) (this->*kViewSteps[size_t(view)].close)();
}

void Phase1::Entry_View_4() { enterPanel(panels[4], 4, "NOW CHOOSE THE RIGHT BUBBLE .mp3"); }
void Phase1::Entry_View_5() { enterPanel(panels[5], 5, "SELECT FAVORITE TONGUE CLEANER.mp3"); }
void Phase1::Exit_View_4() { exitPanel(panels[4]); }
void Phase1::Exit_View_5() { exitPanel(panels[5]); }

void Phase1::NextActionView4() {
  // On any other page the call does nothing, so the choices shown are not cleared and scaled in
  // again.
  if (panels[4].page != 0) return;
  hideChoices(panels[4]);
  showPage(panels[4], 4, 1, 0.1f, 0);
}

void Phase1::PrevActionView4() {
  if (panels[4].page != 1) return;
  hideChoices(panels[4]);
  showPage(panels[4], 4, 0, 0.1f, 0);
}

// The tongue-cleaner panel clears its choices on every arrow tap, even one that turns no page.
void Phase1::NextActionView5() {
  hideChoices(panels[5]);
  if (panels[5].page != 0) return;
  showPage(panels[5], 5, 1, 0.1f, 0);
}

void Phase1::PrevActionView5() {
  hideChoices(panels[5]);
  if (panels[5].page != 1) return;
  showPage(panels[5], 5, 0, 0.1f, 0);
}

bool Phase1::arrowTap(Panel& p, Sprite* arrow) {
  // False means the tap was not for this arrow and the caller may go on testing; true means it is
  // used up, even when the lock below keeps the page from turning.
  if (arrow->getOpacity() != 255 || !isObjectTapped(touchPoint, arrow)) return false;
  if (voiceGate->getNumberOfRunningActions() > 0) return true;   // shared tap lock with praises
  TapSound();
  // Closes the lock for 0.6 s, so a quick second tap cannot turn the page again while the choices
  // are still growing.
  voiceGate->runAction(DelayTime::create(0.6f));
  ScaleInOutEffectOnce(arrow);
  // Index = view: the page turns of each panel.
  using Turn = void (Phase1::*)();
  static const std::array<Turn, 6> next = {nullptr, nullptr, nullptr, nullptr, &Phase1::NextActionView4, &Phase1::NextActionView5};
  static const std::array<Turn, 6> prev = {nullptr, nullptr, nullptr, nullptr, &Phase1::PrevActionView4, &Phase1::PrevActionView5};
  // The view number is worked out from the panel's place in the array, so p must be an element of
  // `panels` and not a copy.
  const size_t view = size_t(&p - panels.data());
  (this->*(arrow == p.down ? next : prev)[view])();
  return true;
}

void Phase1::panelTouch(int view) {
  Panel& p = panels[size_t(view)];
  Sprite* object = objects[view];

  // The object on the belt, before the panel comes in.
  if (waitingOnBelt(object)) {
    // Picking up marks the object used, so later taps get past this test and reach the panel.
    pickUpFromBelt(view, object);
    return;
  }

  // Done.
  if (available(p.done) && isObjectTapped(touchPoint, p.done)) {
    HideAllHint();
    TapSound();
    exitPanel(p);
    // Unlike the machine objects, which FairyFetch marks done, a design object counts as done only
    // when its panel is closed with this button.
    doneFlags[view] = true;
    markUsed(p.done);
    // From now on a tap on the silhouette in the main view opens the panel directly instead of
    // running the belt again.
    markUsed(shadows[view]);
    ScaleInOutEffectOnce(p.done);
    if (view == 4) {
      // The animation's own length is passed to the sound action, so that the two belong to the
      // same stretch of the sequence.
      const float d = GetAnimationDuration(fairy, "Idle_BubbleGum");
      fairy->runAction(Sequence::create({
          DelayTime::create(1.5f),
          Spawn::create({SetAnimation::create(fairy, "Idle_BubbleGum", false, 0),
                         SoundAction::create("Girl_Idle_BubbleGum.mp3", d)}),
          AddAnimation::create(fairy, "Idle", true, 0),
          SetViewAction(0),
          CallFunc::create([this] { ShowCommonHint(); }),
      }));
    } else {
      // exitPanel's flight home also takes 3 s, so the main view accepts taps again, and the next
      // hint comes, when she has arrived.
      fairy->runAction(Sequence::create({DelayTime::create(3.0f), SetViewAction(0)}));
      scheduleOnce("ShowCommonHint", [this](float) { ShowCommonHint(); }, 3.0f);
    }
    return;
  }

  // Page arrows.
  if (arrowTap(p, p.up) || arrowTap(p, p.down)) return;

  // A choice (only those scaled in count; the panel background is the 0.25 s lock).
  for (size_t i = 0; i < p.choices.size(); ++i) {
    Sprite* c = p.choices[i];
    // Both pages stay in the layer at the same slots, so without the scale test a tap would also
    // hit the hidden choice of the other page.
    if (c->getScaleX() <= 0.1f || !isObjectTapped(touchPoint, c)) continue;
    if (p.background->getNumberOfRunningActions() > 0) return;
    // Picture names count from 1, the vector from 0: index 2 is choice 3.
    const int number = int(i) + 1;
    if (view == 4) {
      // PlaySound is silent while an earlier praise holds the gate; the choice itself is still
      // taken.
      PlaySound(kBubblePraise[Random::next() % 6], 3.5f);
      TapSound();
    } else {
      TapSound();
      PlaySound(Random::next() % 2 == 0 ? "I LOVE THAT COLOR .mp3" : "GOOD CHOICE .mp3", 2.0f);
    }
    ScaleInOutEffectOnce(c);
    hints[0]->BlinkHint(p.done->getPosition(), 0.6f);
    // Locks further choices for 0.25 s, the time the copy needs to reach the shelf, so that two
    // choices cannot overlap on the way.
    p.background->runAction(DelayTime::create(0.25f));
    // A copy flies, so the choice stays in the panel and can be picked again. It is a child of the
    // level, starts under the finger and removes itself on arrival.
    Sprite* copy = Sprite::createWithTexture(c->getTexture());
    copy->setPosition(touchPoint);
    copy->setScale(POSX, POSY);
    addChild(copy, 10);
    if (view == 4) {
      copy->runAction(Sequence::create({MoveTo::create(0.25f, homes[4]), RemoveSelf::create()}));
      // A one-frame animation serves to swap the picture: after the 0.25 s delay, when the copy
      // lands, the shelf object takes the texture of the chosen bubble.
      Animation* a = Animation::create();
      if (c->getTexture()) {
        const Size s = c->getTexture()->getContentSize();
        // The frame covers the whole texture. When there is no texture the animation is left
        // without frames.
        a->addFrame(c->getTexture(), Rect(0, 0, s.width, s.height), c->getFileName());
      }
      a->setDelayPerUnit(0.25f);
      objects[4]->runAction(Sequence::create({DelayTime::create(0.25f), Animate::create(a)}));
      frame.particles->ResetParticle(false, Vec2(434.95f, 226.50f), 0.25f);
    } else {
      copy->runAction(Sequence::create(
          {Spawn::create({MoveTo::create(0.25f, homes[5]), RotateTo::create(0.25f, 90.0f)}), RemoveSelf::create()}));
      // Hiding the silhouette does not switch it off: the hit test looks at position and size, not
      // visibility, so tapping there still reopens the panel.
      shadows[5]->runAction(Sequence::create({DelayTime::create(0.25f), Hide::create()}));
      // The shelf picture changes to the thumb with the same number as the choice, timed to the
      // copy's arrival.
      objects[5]->runAction(ImageChange::create(numberedName("Phase_1_tool_Thumb_%d.png", number), 0.25f));
      frame.particles->ResetParticle(false, Vec2(385.03f, 152.58f), 0.25f);
    }
    return;
  }
}

// ---- belt and fetch ---------------------------------------------------------------------------------

// The belt runs without carrying anything new (the tube rides on from the machine itself).
void Phase1::BeltEntryFixed() { BeltEntry(nullptr); }

void Phase1::BeltEntry(Node* sprite) {
  const Size win = Director::get().getWinSize();
  // The hand appears after 3 s, when the ride is over and the object can be picked up.
  hints[0]->BlinkHint(kBeltHintPoint, 3.0f);
  // Both strips are put back to their starting edges before they slide, so each run begins alike
  // however often the belt has run.
  beltStrip4->setAnchorPoint(Vec2(0, 0.5f));
  beltStrip4->setPositionX(0);
  beltStrip1->setAnchorPoint(Vec2(1, 0.5f));
  beltStrip1->setPositionX(win.width);
  // The two strips slide 350 points in opposite directions, as the upper and lower sides of one
  // belt do.
  beltStrip4->runAction(MoveBy::create(3.0f, Vec2(-350.0f, 0)));
  beltStrip1->runAction(MoveBy::create(3.0f, Vec2(350.0f, 0)));
  for (Sprite* r : rollers) r->runAction(RotateBy::create(3.0f, 720.0f));
  if (sprite) {
    // Above the belt strips, which lie at 2. The start position is set on each run, so it does not
    // matter where the object was parked.
    sprite->setZOrder(3);
    sprite->setPosition(kBeltStart);
    sprite->runAction(MoveBy::create(3.0f, Vec2(600.0f, 0)));
  }
  AudioEngine::get().playEffect("Conveyor belt.mp3");
}

bool Phase1::waitingOnBelt(const Sprite* item) const {
  // An object still riding has a running action and cannot be tapped; it has to come to rest
  // first.
  return available(item) && item->getNumberOfRunningActions() == 0 && isObjectTapped(touchPoint, item);
}

// A tap on a finished object: the fairy flies off with it (FairyFetch marks the shelf and, for
// the machine objects, the view as done).
void Phase1::pickUpFromBelt(int view, Sprite* item) {
  TapSound();
  // Done before the flight starts, so a second tap on the object cannot send the fairy off twice.
  markUsed(item);
  HideAllHint();
  ScaleInOutEffectOnce(item);
  FairyFetch(view);
}

void Phase1::FairyFetch(int view) {
  if (view < 1 || view > 5) return;
  const ShelfRow& row = kShelf[view];
  // The animation suffix is not the view number: view 1 uses OBJ5 and view 2 uses OBJ1, as the
  // shelf table says.
  const std::string take = numberedName("Fly_Take_OBJ%d", row.obj);
  const std::string carry = numberedName("Fly_Step2_WithOBJ%d", row.obj);
  const std::string put = numberedName("Fly_Put_OBJ%d", row.obj);

  // 1. the flight on track 0
  fairy->setAnimation(0, "Fly_Step1", false);
  // Queued without looping, so each clip gives way to the next. While entries wait in this queue
  // RandomAnimation adds nothing, which keeps idle moves out of the flight.
  for (const char* name : {"Fly_Step2", take.c_str(), carry.c_str(), put.c_str(), "Fly_Step2", "Fly_Step3",
                           "Idle_EB"})
    fairy->addAnimation(0, name, false, 0);

  // The clip lengths time both her sounds and her path below, so the three parallel tracks keep
  // step even if a clip is replaced by a longer one.
  const float dStep1 = GetAnimationDuration(fairy, "Fly_Step1");
  const float dStep2 = GetAnimationDuration(fairy, "Fly_Step2");
  const float dTake = GetAnimationDuration(fairy, take);
  const float dCarry = GetAnimationDuration(fairy, carry);
  const float dPut = GetAnimationDuration(fairy, put);

  // 2. her sounds
  fairy->runAction(Sequence::create({
      DelayTime::create(dStep1),
      SoundAction::create("Girl_Fly_Step2.mp3", dStep2),
      DelayTime::create(dTake),
      SoundAction::create("Girl_Fly_Step2.mp3", dCarry + 1.0f),
      SoundAction::create("Fairy Put All Object.mp3", 2.27f),
      SoundAction::create("Girl_Fly_Step2.mp3", dStep2),
  }));

  // 3. her path
  std::vector<FiniteTimeAction*> path = {
      MoveTo::create(dStep1 + dStep2, Vec2(POSX * 282.26f + float(flyOffset), POSY * 232.55f)),
      DelayTime::create(dTake),
      MoveTo::create(dCarry, Vec2(POSX * row.fetchX, POSY * 24.80f - 50.0f)),
      DelayTime::create(dPut),
      MoveTo::create(2.0f, fairyHome),
  };
  // Touches stay with the old view until the path ends. Views 1 and 2 free the main view once she
  // is home, and view 3 waits 2 s longer.
  if (view == 1 || view == 2) {
    path.push_back(SetViewAction(0));
  } else if (view == 3) {
    path.push_back(DelayTime::create(2.0f));
    path.push_back(SetViewAction(0));
  } else {
    // Here the view is not reset to 0: touchesBegan has already set it to 4 or 5, so taps go to
    // the panel that now comes in.
    path.push_back(DelayTime::create(2.0f));
    path.push_back(CallFunc::create([this, view] {
      enterView(view);
    }));
  }
  fairy->runAction(Sequence::create(path));

  // 4. the object leaves the belt and appears on the shelf
  if (view == 1) {
    // The tube is two sprites: this one vanishes from the belt at 4 s and objects[1] appears on
    // the shelf at 4.0 + 4.1 = 8.1 s.
    beltTube->runAction(Sequence::create({DelayTime::create(4.0f), Hide::create()}));
    objects[1]->runAction(Sequence::create({DelayTime::create(4.0f), Hide::create(), Place::create(homes[1]),
                                            DelayTime::create(4.1f), Show::create()}));
  } else {
    // The other views use one sprite for both places, so it is hidden, set upright and moved while
    // unseen. These seconds are fixed and do not follow the clip lengths, so a changed flight
    // needs them adjusted by hand.
    std::vector<FiniteTimeAction*> s = {DelayTime::create(4.0f), Hide::create(), RotateTo::create(0, 0.0f),
                                        Place::create(homes[view]), DelayTime::create(4.1f), Show::create()};
    if (view == 4) s.push_back(SoundAction::create("Bubble gum put.mp3", 1.0f));
    objects[view]->runAction(Sequence::create(s));
  }

  // 5. sparkle on the shelf; the machine objects count as done now
  frame.particles->ResetParticle(false, shadows[view]->getPosition(), 8.1f);
  if (view <= 3) {
    doneFlags[view] = true;
    // Comes after the object has appeared at 8.1 s, so the hand does not point to the next task
    // too soon.
    scheduleOnce("ShowCommonHint", [this](float) { ShowCommonHint(); }, 9.0f);
    // touchesBegan opens a machine only while its silhouette is available, so this closes the
    // machine for the rest of the level.
    markUsed(shadows[view]);
    if (view == 1) markUsed(objects[1]);
  }
}

// ---- hints, praise gate, idle ---------------------------------------------------------------------

void Phase1::ShowCommonHint() {
  HideAllHint();
  // Points to the lowest-numbered unfinished view: with 1 and 2 done and 4 finished early, the
  // hand goes to 3. With all five done no hint is shown.
  for (int v = 1; v <= 5; ++v) {
    if (!doneFlags[v]) {
      hints[0]->BlinkHint(shadows[v]->getPosition(), 1.5f);
      return;
    }
  }
}

void Phase1::HideAllHint() {
  for (HintAnimation* h : hints) {
    if (!h) continue;
    h->HideHint();
    h->HideRoundHint();
    h->HideRoundBlinkHint();
  }
}

void Phase1::PlaySound(const std::string& name, float seconds) {
  // A praise that meets a closed gate is dropped, not queued. `seconds` is how long the gate stays
  // shut, whatever the real length of the sound.
  if (voiceGate->getNumberOfRunningActions() > 0) return;
  voiceGate->runAction(DelayTime::create(seconds));
  AudioEngine::get().playEffect(name);
}

void Phase1::RandomAnimation() {
  if (!fairy || !fairy->isLoaded()) return;
  spine::TrackEntry* current = fairy->getCurrent(0);
  // Something already waits on the track, either the second half of the last idle pair or the rest
  // of a flight. Without this test the queue would grow with each call.
  if (current && current->next) return;
  const std::string& name = randomAnimations[Random::next() % randomAnimations.size()];
  fairy->addAnimation(0, name, false, 0);
  // A random move is followed by one of the two plain idles, so she settles before the next pair
  // is chosen.
  fairy->addAnimation(0, Random::next() % 2 == 1 ? "Idle" : "Idle_EB", false, 0);
}

void Phase1::SetActiveView(int view) { activeView = view; }

void Phase1::StoryCallBack() {
  // The panel's buttons are enabled here, once the story page reports back.
  frame.settingPanel->EnabledPanelAll();
  AudioEngine::get().playEffect("LET'S SELECT AN OBJECT TO REDESIGN.mp3");
}

void Phase1::EntryVocal() { AudioEngine::get().playEffect(""); }

FiniteTimeAction* Phase1::SetViewAction(int view) {
  // Wrapped as an action so that a sequence can change the view at its own moment. Until it runs,
  // touches go on to the view that was active before.
  return CallFuncO::create(
      [this](Ref* o) {
        if (auto* i = dynamic_cast<Integer*>(o)) SetActiveView(i->getValue());
      },
      Integer::create(view));
}

// ---- completion -----------------------------------------------------------------------------------------

void Phase1::update(float) {
  // Returns until each flag is set, so the code below runs only when all five objects are
  // finished.
  for (int i = 0; i <= 5; ++i)
    if (!doneFlags[i]) return;
  const Size win = Director::get().getWinSize();
  completed = true;
  frame.particles->ResetParticle(true, Vec2(win.width / 2, win.height / 2), 8.0f);
  frame.settingPanel->Effect_next();
  // The hand shows where the way on is.
  if (Node* next = frame.settingPanel->getButton(SettingPanel::kNext)) hints[0]->BlinkHint(getPositionRelativeToThis(next), 2.0f);
  AudioEngine::get().playEffect(kCompletionSentence);
  // The flags stay set, so without this the completion effects and sentence would start again on
  // the next update.
  unscheduleUpdate();
}

// ---- hit tests ---------------------------------------------------------------------------------------------

Vec2 Phase1::getPositionRelativeToThis(const Node* node) const { return DragPositionIn(this, node); }

// The content size is used unscaled, so a node drawn larger or smaller than its picture keeps the
// same tap area.
bool Phase1::isObjectTapped(const Vec2& point, const Node* node) const {
  return DragHitsNode(this, point, node);
}

Vec2 Phase1::toNode(const Node* node, const Vec2& layerPoint) const {
  // Goes through world coordinates, so it works for a node at any depth of the tree. The node must
  // not be null, unlike in the two functions above.
  return node->convertToNodeSpace(convertToWorldSpace(layerPoint));
}

// ---- touches ------------------------------------------------------------------------------------------------

void Phase1::touchesBegan(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  // The point has already been stored, but a tagged popup keeps the tap from going any further.
  if (HasTaggedPopup()) return;
  switch (activeView) {
    // Only the main view goes on to the rules below; the other cases handle the touch themselves
    // and return.
    case 0: break;
    case 1: view1Began(); return;
    case 2: view2Began(); return;
    case 3: view3Began(); return;
    case 4:
    case 5: panelTouch(activeView); return;
    default: return;
  }

  // Main view: the first matching rule wins.
  HideAllHint();
  // A design object comes along the belt the first time; once it is done, its panel opens again.
  for (int view = 4; view <= 5; ++view) {
    if (!isObjectTapped(touchPoint, shadows[view])) continue;
    TapSound();
    ScaleInOutEffectOnce(shadows[view]);
    // Set before the object has even arrived, so the tap that picks it up from the belt is handled
    // by panelTouch.
    activeView = view;
    if (available(shadows[view])) {
      BeltEntry(objects[view]);
      if (view == 5) AudioEngine::get().playEffect("TAP ON THE TONGUE CLEANER FOR FAIRY TO PICK IT UP .mp3");
    } else {
      enterView(view);
    }
    return;
  }
  // A machine (its shelf silhouette or its body) opens its popup until its object is made.
  for (int view = 3; view >= 1; --view) {
    // The three areas do not overlap, so one tap matches at most one of them: (600, 700) lies only
    // in that of view 3. A machine whose object is made fails the second test and the search goes
    // on.
    if (!(isObjectTapped(touchPoint, shadows[view]) || kMachineAreas[view].contains(touchPoint)) ||
        !available(shadows[view]))
      continue;
    TapSound();
    activeView = view;
    openView(view);
    ScaleInOutEffectOnce(shadows[view]);
    return;
  }
}

void Phase1::touchesMoved(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup()) return;
  // Only views 2 and 3 follow a moving finger; the other views act when the touch begins.
  if (activeView == 2) view2Moved();
  else if (activeView == 3) view3Moved();
}

void Phase1::touchesEnded(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup()) return;
  if (activeView == 2) view2Ended();
  else if (activeView == 3) view3Ended();
  // Brings the settings panel back after a touch ends in any view, so a drag may hide it without
  // restoring it itself.
  frame.settingPanel->ShowSettingPanel();
  logTouchPoint();
}

// ---- back key -----------------------------------------------------------------------------------------------

bool Phase1::closeOwnPopup() {
  const Popup* p = popupFor(activeView);
  if (!p) return false;   // main view and the design panels leave the level
  // The popup closes only when it is at rest and nothing is held. Otherwise the key press is still
  // used up, so it cannot leave the level in the middle of a popup move or a drag.
  if (p->layer->getNumberOfRunningActions() == 0 && !held.isHolding()) leaveView(activeView, false);
  return true;
}

LevelBackOptions Phase1::backOptions() const {
  LevelBackOptions o;
  o.boardStep = false;
  o.touchOnAfterStory = true;
  o.leave = LeaveStyle::Level1;
  return o;
}

// ---- accessors ------------------------------------------------------------------------------------------------

Layer* Phase1::getPopup(int view) const {
  const Popup* p = popupFor(view);
  return p ? p->layer.get() : nullptr;
}

Node* Phase1::getCloseButton(int view) const {
  const Popup* p = popupFor(view);
  return p ? p->close : nullptr;
}

// Numbers outside 1 to 4 give null, so callers have to test the result.
Sprite* Phase1::getBrushPart(int n) const {
  switch (n) {
    case 1: return brushHead;
    case 2: return brushBristles;
    case 3: return brushHandle;
    case 4: return scissors;
    default: return nullptr;
  }
}

const Phase1::Panel* Phase1::panelFor(int view) const {
  // The accessors below take any view number and rely on this test, which keeps the index inside
  // the array and gives null for views without a panel.
  return view == 4 || view == 5 ? &panels[size_t(view)] : nullptr;
}

Layer* Phase1::getPanel(int view) const {
  const Panel* p = panelFor(view);
  return p ? p->layer.get() : nullptr;
}
Sprite* Phase1::getPanelChoice(int view, int choice) const {
  const Panel* p = panelFor(view);
  // Choices count from 1 as in the picture names, so 1 gives index 0 and 0 is refused.
  if (!p || choice < 1 || choice > int(p->choices.size())) return nullptr;
  return p->choices[size_t(choice - 1)];
}
Sprite* Phase1::getPanelArrow(int view, bool up) const {
  const Panel* p = panelFor(view);
  return p ? (up ? p->up : p->down) : nullptr;
}
Sprite* Phase1::getPanelDone(int view) const {
  const Panel* p = panelFor(view);
  return p ? p->done : nullptr;
}
Sprite* Phase1::getPanelBackground(int view) const {
  const Panel* p = panelFor(view);
  return p ? p->background : nullptr;
}
int Phase1::getPanelPage(int view) const {
  const Panel* p = panelFor(view);
  // -1 tells a view without a panel apart from a panel on its first page, which is 0.
  return p ? p->page : -1;
}
