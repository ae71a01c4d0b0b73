// Level 3: the dog in the living room, its tool column of scissors, plucker, comb, bowl and milk
// jug and book, the flavour panel, the number-joining book, and the dog's idle and sleep. Tables
// first, then one step per event; the frame, the speaker and the back key come from LevelScene.
#include "Levels/Phase3.h"

#include <algorithm>

#include "SkeletonSprite.h"
#include "App/Globals.h"
#include "Levels/DragHelper.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "Toolkit/EXZoomController1.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/TouchBox.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "spine/skeleton_animation.h"

using namespace eng;

namespace {

const Vec2 kPanelRest(79.64f, 480.01f);
const float kOffLeft = -300;

// The hand from a tool's slot to where it goes, after a miss (and when the tool's turn comes).
struct HintPath {
  Vec2 from, to;
};
const HintPath kScissorsHint{{80.61f, 730.72f}, {415.93f, 314.25f}};
const HintPath kPluckerHint{{83.64f, 595.86f}, {521.83f, 684.68f}};
const HintPath kCombHint{{79.64f, 463.16f}, {582.67f, 682.74f}};
const HintPath kBowlHint{{75.64f, 325.27f}, {577.70f, 99.63f}};
// The jug's hand ends with the jug's foot well inside the bowl's top, where the pour starts.
const HintPath kJugHint{{82.56f, 315.33f}, {576.0f, 165.0f}};
const Vec2 kFlavourTapHint(77.59f, 647.73f);
const Vec2 kBookTapHint(68.62f, 185.65f);
// The hands that show a held tool at work: the scissors stay snipping on the strap a little
// longer than the cut takes, the comb rubs to and fro over a tuft a little more than it takes.
const Vec2 kSnipSwing(8, -6);
const int kSnips = 4;
const Vec2 kRubSwing(40, 0);
const int kRubs = 6;
const float kRubStroke = 0.2f;

// Where the target ring pulses while a tool is held.
const Vec2 kScissorsRing(393.02f, 339.32f);
const Vec2 kBowlRing(587.64f, 120.60f);
const Vec2 kJugRing(565.71f, 222.39f);
// The bowl is set down with the finger in this design rectangle.
const Rect kBowlArea(548.74f, 42.79f, 150, 150);

// ---- the tool column (design points) ----------------------------------------------------------
// The column slides out for the flavour panel. The scissors, plucker, comb and bowl are carried
// by pictures of their own on the level (the placed bowl stays in front of the dog); the milk jug
// waits hidden on the bowl's slot and is carried itself; the book opens at a tap.
ToolPanelDef PanelDef(Node* column) {
  ToolPanelDef d;
  d.parent = column;
  d.panelImage = "Phase3_panel.png";
  d.panelRest = kPanelRest;
  d.enterFromX = kOffLeft;
  d.scaleXByButtonScale = false;     // the panel, the scissors and the jug keep their width
  d.z = 1;
  d.heldZ = d.restZ = 12;            // the jug over the bowl
  d.dimmedOpacity = d.usedOpacity = Phase3::kDimmed;
  d.strictOrder = false;             // the jug is taken while the bowl still settles
  d.returnTime = 0.3f;
  d.hideFrameWhileHeld = false;      // the frame comes back the level's way
  return d;
}

std::vector<ToolDef> Tools() {
  std::vector<ToolDef> t(Phase3::kToolCount);
  auto row = [&t](int i, const char* image, Vec2 slot, float slideDelay, Vec2 anchor, bool buttonWidth) {
    t[size_t(i)].image = image;
    t[size_t(i)].slot = slot;
    t[size_t(i)].slideDelay = slideDelay;
    t[size_t(i)].pickAnchor = anchor;
    if (buttonWidth) t[size_t(i)].scaleXByButtonScale = true;
    return &t[size_t(i)];
  };
  row(Phase3::kScissors, "Phase3_Panel_1.png", {66.67f, 750.60f}, 0.8f, {0.6f, 0.8f}, false)->ring = kScissorsRing;
  row(Phase3::kPlucker, "Phase3_Panel_2.png", {57.60f, 614.88f}, 1.3f, {0.2f, 0.2f}, true);
  row(Phase3::kComb, "Phase3_Panel_3.png", {61.60f, 473.96f}, 1.7f, {0.5f, 0}, true);
  ToolDef* bowl = row(Phase3::kBowl, "Phase3_Panel_4_2.png", {65.68f, 333.26f}, 2.1f, {0.5f, 0.3f}, true);
  bowl->drop = {DropShape::Rect, kBowlArea, false, DropPoint::Finger};
  bowl->ring = kBowlRing;
  row(Phase3::kJug, "Phase3_Panel_4.png", {65.68f, 333.26f}, -1.0f, {0.5f, 0}, false)->ring = kJugRing;
  row(Phase3::kBook, "Phase3_Panel_5.png", {62.57f, 198.62f}, 2.5f, {0.5f, 0.5f}, true)->tap = true;
  return t;
}

// ---- the dog and what rides on his bones ---------------------------------------------------------
const Vec2 kDogPoint(439.93f, 190.62f);
const float kDogScale = 1.2f;
const std::vector<std::string> kIdleList = {"right", "left", "right_EB", "right", "down_EB", "down"};

struct BoneRow {
  const char* image;
  const char* bone;
  Vec2 offset;
  int z;                     // 0: the default
  float rotation;            // followed with this extra turn when `followRotation`
  bool followRotation;
};
const BoneRow kTufts[Phase3::kTuftCount] = {
    {"Phase3_Tool3_body-hair.png", "bone16", {-90, 70}, -1, 0, false},
    {"Phase3_Tool3face-hair.png", "R_ear copy", {-100, 80}, 0, -40, true},
    {"Phase3_Tool3tail-hair.png", "bone17", {90, 70}, -1, 0, false},
};
const BoneRow kStrap{"Cloth_1.png", "bone6", {20, 0}, 0, 0, false};
const BoneRow kPieces[Phase3::kPieceCount] = {
    {"Phase3_Tool2_thron.png", "bone9", {0, 0}, 0, 0, false},
    {"Phase3_Tool2_thron.png", "bone17", {60, 30}, 0, 0, false},
    {"Phase3_Tool2_thron.png", "L_eyebrows  copy", {50, 0}, 0, 0, false},   // two blanks in the name
    {"Phase3_Tool2_thron.png", "bone14", {0, -20}, 0, 0, false},
};

// The guide arrows over the tufts bob between these two points.
const Vec2 kArrowBob[Phase3::kTuftCount][2] = {
    {{663.50f, 531.99f}, {663.50f, 511.99f}},
    {{471.91f, 790.59f}, {471.91f, 770.59f}},
    {{273.29f, 531.88f}, {273.29f, 511.88f}},
};

// ---- the flavour panel ------------------------------------------------------------------------------
const Vec2 kFlavourSpots[4] = {{60.62f, 664.80f}, {63.65f, 510.92f}, {68.62f, 363.31f}, {65.59f, 222.39f}};
const Color3B kFlavourColours[Phase3::kFlavourCount] = {
    {255, 255, 255}, {90, 131, 33}, {184, 126, 206}, {194, 223, 94}, {118, 81, 47}, {190, 73, 40}, {191, 76, 54},
};
// The arrows sit above and below the flavours, the done button under the panel beside the down
// arrow, clear of where a touch takes that arrow.
const Vec2 kArrowUpPoint(66.0f, 770.0f);
const Vec2 kArrowDownPoint(66.0f, 150.0f);
const Vec2 kDonePoint(180.0f, 70.0f);
const float kPageTurn = 0.3f;

// ---- places the tools act on -------------------------------------------------------------------------
const Vec2 kBowlPlace(578.74f, 50.79f);
const Vec2 kJugPour(526.80f, 264.32f);
const Vec2 kDishIn(679.50f, 274.48f);
const Vec2 kDishParked(1300, 274.48f);
const Vec2 kDishLanding(611.63f, 284.42f);
const Vec2 kParked(1000000, 0);

// ---- sentences ------------------------------------------------------------------------------------------
const Sentence kHelpTheDog{"AWW LET'S HELP THE DOG .mp3", 2.53f};
const Sentence kUseScissors{"USE THE SCISSORS TO CUT THE STRAP .mp3", 2.11f};
const Sentence kCutTheStrap{"CUT THE STRAP.mp3", 1.07f};
const Sentence kRemovePieces{"REMOVE THE WOOD PIECES .mp3", 1.62f};
const Sentence kCombTheFur{"LET'S COMB THE FUR .mp3", 1.33f};
const Sentence kDogHungry{"THE DOG IS HUNGRY LET'S FEED HIM .mp3", 2.19f};
const Sentence kPourMilk{"POUR SOME MILK .mp3", 1.12f};
const Sentence kSelectFlavour{"SELECT YOUR FAVORITE 1 .mp3", 1.77f};
const Sentence kThanks{"THANKS FOR YOUR HELP GOOD WORK .mp3", 2.19f};
const Sentence kPraise[5] = {{"AWW GOOD JOB .mp3", 1.17f}, {"WELL DON E.mp3", 1.07f}, {"NICE WORK .mp3", 1.12f},
                             {"SUPER JOB .mp3", 1.56f}, {"EXCELLENT .mp3", 1.09f}};
const Sentence kYummy[4] = {{"YUMMY .mp3", 0.86f}, {"DELICIOUS .mp3", 1.15f}, {"WOW .mp3", 1.15f}, {"TASTY .mp3", 0.89f}};
// The sentence after a finished tool comes this long after it (and after the praise).
const float kNextSentenceDelay = 1.2f;
// The hand on the next button waits until the thanks are said.
const float kNextHandDelay = 3.5f;

// A tuft thins by 2 for every this many points the comb's teeth travel over it, so combing
// depends on how far the finger rubs, not on how often the mouse reports; a single jump counts
// at most kMaxRub.
const float kRubStep = 6;
const float kMaxRub = 40;

const char* const kCutSound = "scissor cut.mp3";
const char* const kCombSound = "comb.mp3";
const char* const kToolComplete = "ToolComplete.plist";
const int kCutAnimationTag = 31;
const char* const kCutTimer = "ChangeTexture";
const int kToolZ = 10;

bool shown(const Node* n) { return n && n->isVisible(); }

Vec2 design(float x, float y) { return Vec2(POSX * x, POSY * y); }
Vec2 design(Vec2 p) { return design(p.x, p.y); }
Rect designRect(float x, float y, float w, float h) { return Rect(POSX * x, POSY * y, POSX * w, POSY * h); }

}  // namespace

Rect Phase3::StrapArea() { return designRect(336.18f, 340.40f, 150, 200); }
Rect Phase3::BowlArea() { return designRect(kBowlArea.origin.x, kBowlArea.origin.y, kBowlArea.size.width, kBowlArea.size.height); }
Rect Phase3::CombSoundArea() { return Rect(276.21f * POSX, 459.05f * POSY, 360, 366); }

Phase3::Phase3() = default;
Phase3::~Phase3() = default;

// ---- construction ------------------------------------------------------------------------------

bool Phase3::init() {
  if (!ScreenLayer::init()) return false;
  for (HintAnimation*& h : hints) {
    h = HintAnimation::create();
    if (h) addChild(h, 2);
  }
  buildScene();
  buildDog();
  buildTools();
  buildArrows();

  LevelFrameOptions o;            // from its row: multi-touch on, back key after 3 s, "Tindlewick_Phase3"
  o.particlesZ = 100000;
  o.levelsButtonZ = 10000;
  buildFrame(3, o);
  cutStep = 1;
  pluckerReady = true;
  TouchOn();
  return true;
}

void Phase3::buildScene() {
  zoomLayer = Layer::create();
  addChild(zoomLayer);
  Sprite* bg = createBackground(zoomLayer, "Phase3_Ipad_Bg.png", "");
  zoom = EXZoomController1::controllerWithNode(zoomLayer);
  if (zoom) {
    const Size win = Director::get().getWinSize();
    const Size bgSize = bg->getContentSize();
    zoom->setWindowRect(Rect(0, 0, win.width, win.height));
    zoom->setBoundingRect(Rect(0, 0, bgSize.width * POSX, bgSize.height * POSY));
    zoom->zoomOutLimit = zoom->getOptimalZoomOutLimit();
    zoom->zoomInLimit = 1.5f;
    addChild(zoom);
    zoom->setTouchEnabled(true);
  }
  createSprite(zoomLayer, "Dog_Shadow.png", 333.16f, 238.39f);
}

void Phase3::buildDog() {
  dog = createSkeletonAnimation(zoomLayer, "dog.json", "dog.atlas", kDogScale * POSX, kDogScale * POSY,
                                design(kDogPoint), 2);
  dog->setAnimation(1, "idle", true);
  screenMilk = createSprite(zoomLayer, "Phase3_Tool4_milk.png", 590.67f, 198.62f, 30);
  screenMilk->setScale(1.3f);
  screenMilk->setVisible(false);

  auto ride = [this](const BoneRow& row) {
    SkeletonSprite* s = SkeletonSprite::create(row.image, dog);
    if (!s) return s;
    s->AttachBone(row.bone, row.offset.x, row.offset.y);
    s->CanUpdateScaling(false);
    s->CanUpdateRotation(row.followRotation);
    s->SetOffsetRotation(row.rotation);
    if (row.z) s->setZOrder(row.z);
    return s;
  };
  for (int i = 0; i < kTuftCount; ++i) tufts[size_t(i)] = ride(kTufts[i]);
  strap = ride(kStrap);
  if (strap) strap->setScaleX(-1);
  for (int i = 0; i < kPieceCount; ++i) pieces[size_t(i)] = ride(kPieces[i]);
}

void Phase3::buildTools() {
  // What the finger carries (anchored as their rows say at pick-up).
  scissors = createSprite(this, "Scissor_1.png", kParked, kToolZ);
  plucker = createSprite(this, "Phase3_Tool2_plucker1.png", kParked, kToolZ);
  combTool = createSprite(this, "Phase3_Tool3_tool.png", kParked, kToolZ);
  bowl = createSprite(this, "Phase3_Tool4_bucket.png", kParked, kToolZ);
  const Size b = bowl->getContentSize();
  bowlMilk = createSprite(bowl, "Phase3_Tool4_milk.png", b.width / 2, b.height / 2 + 60, 30);
  bowlMilk->setScale(0);
  heldPiece = createSprite(this, "Phase3_Tool2_thron.png", kParked, 9);
  heldPiece->setVisible(false);
  dish = createSprite(this, "Phase3_Tool2_dish.png", design(kDishParked), 1);

  milkPouring = AddParticle(this, "milkPouring.plist", design(562.68f, 236.44f), false, false, 13);
  milkPouring->setVisible(false);
  hair = AddParticle(this, "HairParticle.plist", Vec2(10000, 10000), false, false, 0);
  hair->setVisible(false);
}

void Phase3::buildArrows() {
  for (int k = 0; k < kTuftCount; ++k) {
    Sprite* a = createSprite(this, "Common_hint_Arrow.png", design(kArrowBob[k][0]), 10);
    a->setVisible(false);
    a->setOpacity(0);
    const Vec2 up = design(kArrowBob[k][0]), down = design(kArrowBob[k][1]);
    a->runAction(Sequence::create({DelayTime::create(1.0f), FadeIn::create(0.3f)}));
    a->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([a, up, down] {
                                     a->runAction(RepeatForever::create(Sequence::create(
                                         {MoveTo::create(1.0f, down), MoveTo::create(1.0f, up)})));
                                   })}));
    arrows[size_t(k)] = a;
  }
}

Sprite* Phase3::getHeldTool(int tool) const {
  switch (tool) {
    case kScissors: return scissors;
    case kPlucker: return plucker;
    case kComb: return combTool;
    case kBowl: return bowl;
    case kJug: return toolPanel.tool(kJug);
    default: return nullptr;
  }
}

BookDrawingView* Phase3::getBook() const { return dynamic_cast<BookDrawingView*>(getChildByTag(kTagMainPopup)); }

// The loops must not outlive the scene.
void Phase3::onExit() {
  stopCutting();
  stopCombSound();
  ScreenLayer::onExit();
}

// ---- after the story --------------------------------------------------------------------------------

void Phase3::StoryCallBack() {
  if (board) return;   // the working state is built once
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1.0f);
  scissorsHint(2.0f);
  CreatePanel();
  CreateFruitPanel();
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  scheduleRandomAnimation();
  buildBoard();
}

void Phase3::EntryVocal() {
  sayInTurn(kHelpTheDog);
  sayInTurn(kUseScissors);
}

void Phase3::CreatePanel() {
  column = Node::create();
  addChild(column, kToolZ);
  ToolPanelCallbacks cb;
  cb.picked = [this](int tool) { pickTool(tool); };
  cb.moved = [this](int tool) { workTool(tool); };
  cb.dropped = [this](int tool) { tool == kBowl ? placeBowl() : pourMilk(); };
  cb.missed = [this](int tool) { releaseTool(tool); };
  cb.alsoHits = [this](int tool, const Vec2&) { return tool == kJug && jugOverBowl(); };
  toolPanel.build(this, PanelDef(column), Tools(), hints[0], cb);
  toolPanel.setHeldNode(kScissors, scissors);
  toolPanel.setHeldNode(kPlucker, plucker);
  toolPanel.setHeldNode(kComb, combTool);
  toolPanel.setHeldNode(kBowl, bowl);
}

void Phase3::CreateFruitPanel() {
  fruitPanel = Layer::create();
  fruitPanel->setPosition(kOffLeft, 0);
  addChild(fruitPanel, kToolZ);
  createSprite(fruitPanel, "Phase3_Sub_Panel.png", design(kPanelRest));
  doneButton = createSprite(fruitPanel, "Popup_DOne.png", design(kDonePoint));
  doneButton->setScaleX(BTN_SCALE_X);
  arrowDown = createSprite(fruitPanel, "Phase3_Next_Pre.png", design(kArrowDownPoint));
  arrowUp = createSprite(fruitPanel, "Phase3_Next_Pre.png", design(kArrowUpPoint));
  arrowUp->setRotation(180);
  arrowUp->setOpacity(kDimmed);
  for (int k = 1; k <= kFlavourCount; ++k) {
    const bool firstPage = k <= 4;
    Sprite* f = createSprite(fruitPanel, numberedName("Phase3_Sub_Panel_%d.png", k), design(kFlavourSpots[(k - 1) % 4]));
    f->setScaleY(BTN_SCALE_Y);
    if (!firstPage) f->setScale(0);
    flavours[size_t(k - 1)] = f;
  }
}

// ---- small helpers ----------------------------------------------------------------------------------

Rect Phase3::getTuftBox(int k) const {
  const SkeletonSprite* t = getTuft(k);
  if (!t) return Rect();
  const Rect w = t->getWorldBoundingBox();
  const Vec2 a = convertToNodeSpace(w.origin), b = convertToNodeSpace(Vec2(w.maxX(), w.maxY()));
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The middle of the strap as it is drawn now, kept inside the place where the scissors cut.
Vec2 Phase3::strapSpot() const {
  const Rect area = StrapArea();
  Vec2 p = design(kScissorsHint.to);
  if (strap && strap->isVisible()) {
    const Rect w = strap->getWorldBoundingBox();
    p = convertToNodeSpace(Vec2(w.midX(), w.midY()));
  }
  const float margin = 25 * POSX;
  p.x = std::clamp(p.x, area.minX() + margin, area.maxX() - margin);
  p.y = std::clamp(p.y, area.minY() + margin, area.maxY() - margin);
  return p;
}

// Scissors to the strap, and there they stay snipping until it would be cut.
void Phase3::scissorsHint(float delay) {
  ShowHintAndRubWithFinger(delay, design(kScissorsHint.from), strapSpot(), kSnipSwing * POSX, kSnips);
}

// Plucker to the first piece still on the dog.
void Phase3::pluckerHint(float delay) {
  for (SkeletonSprite* p : pieces)
    if (p && p->isVisible()) {
      ShowHintWithFinger(delay, design(kPluckerHint.from), DragPositionIn(this, p));
      return;
    }
}

// Comb to the first tuft still there, rubbing over it.
void Phase3::combHint(float delay) {
  for (int k = 0; k < kTuftCount; ++k)
    if (tufts[size_t(k)] && tufts[size_t(k)]->isVisible()) {
      const Rect box = getTuftBox(k);
      const Vec2 mid(box.midX(), box.midY());
      ShowHintAndRubWithFinger(delay, design(kCombHint.from), mid - kRubSwing * (POSX / 2), kRubSwing * POSX, kRubs,
                     kRubStroke);
      return;
    }
}

void Phase3::dogHappy() {
  dog->clearTracks();
  dog->setToSetupPose();
  dog->setAnimation(1, "happy", false);
  AudioEngine::get().playEffect("Cat_Happy.mp3");
}


void Phase3::stopCutting() {
  if (cutSoundOn && loopSound) AudioEngine::get().stopEffect(loopSound);
  if (cutSoundOn) loopSound = 0;
  cutSoundOn = false;
  if (scissors) {
    scissors->stopActionByTag(kCutAnimationTag);
    scissors->setTexture("Scissor_1.png");
  }
  // A stage in progress is only finished while the scissors stay on the strap.
  unschedule(kCutTimer);
}

void Phase3::stopCombSound() {
  if (combSoundOn && loopSound) AudioEngine::get().stopEffect(loopSound);
  if (combSoundOn) loopSound = 0;
  combSoundOn = false;
}

bool Phase3::dogHurt() const {
  for (int t : {kScissors, kPlucker, kComb})
    if (toolPanel.state(t) == ToolState::Active) return true;
  return false;
}

void Phase3::ShowHintTwoWays(float delay, Vec2 from, Vec2 to) {
  if (!hintHand) return;
  const float seconds = from.distance(to) * 0.005f;
  auto* once = Sequence::create({Place::create(from), MoveTo::create(seconds, to), DelayTime::create(0.1f),
                                 MoveTo::create(seconds, from)});
  hintHand->runAction(Sequence::create({DelayTime::create(delay), Repeat::create(once, 10000)}));
}

bool Phase3::Appreciation() {
  if (speaker()->getNumberOfRunningActions() > 0) return false;
  return sayInTurnIfQuiet(kPraise[Random::next() % 5]);
}

// ---- idle ---------------------------------------------------------------------------------------------

// While the dog is still hurt he keeps his sad idle; once healed he looks around.
void Phase3::RandomAnimation() {
  if (!dog || !dog->isLoaded()) return;
  spine::TrackEntry* current = dog->getCurrent(1);
  if (current && current->next) return;
  if (dogHurt()) {
    dog->addAnimation(1, "idle_sad_EB", false, 0);
    dog->addAnimation(1, "idle_sad", false, 0);
    return;
  }
  RandomIdleStep(dog, kIdleList, std::vector<std::string>{"idle_EB", "idle"});
}

// ---- touches: picking up -------------------------------------------------------------------------------

void Phase3::touchesBegan(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch) return;
  if (HasTaggedPopup({kTagMainPopup, kTagStoryView})) return;
  if (toolPanel.isHolding()) return;   // one tool at a time, whatever a second finger does
  // Every finger counts as the one that holds the tool.
  if (column && column->getPositionX() == 0 && column->getNumberOfRunningActions() == 0) {
    toolPanel.touchBegan(touchPoint, 0);
  } else if (fruitPanel && fruitPanel->getPositionX() == 0 && fruitPanel->getNumberOfRunningActions() == 0) {
    tapFlavourPanel(touchInNode(touch, fruitPanel));
  }
}

// The panel has taken the tool up (its carrier under the finger, its ring shown).
void Phase3::pickTool(int tool) {
  switch (tool) {
    case kScissors: pickScissors(); break;
    case kPlucker: pickPlucker(); break;
    case kComb: pickComb(); break;
    case kBowl: toolIndex = kBowl; break;
    case kJug: pickJug(); break;
    case kBook: openBook(); break;
    default: return;
  }
  hideFrame();
}

void Phase3::pickScissors() {
  toolIndex = kScissors;
  if (zoom) zoom->zoomOnPoint(Vec2(0, 0), 0.1f, 1.0f);
  // The prompt is heard once per installation, the first time the scene is quiet for it.
  if (!UserDefault::get().getBoolForKey(keys::CutTheStrap) && sayInTurnIfQuiet(kCutTheStrap))
    StoreBoolNoFlush(keys::CutTheStrap, true);
}

void Phase3::pickPlucker() {
  plucker->setTexture("Phase3_Tool2_plucker1.png");
  toolIndex = kPlucker;
  heldPiece->stopAllActions();
  heldPiece->setOpacity(255);
  heldPiece->setVisible(false);
  heldPiece->setPosition(tipOfPlucker());
  pluckerReady = true;
  for (int i = 0; i < kPieceCount; ++i)
    if (pieces[size_t(i)] && pieces[size_t(i)]->isVisible() && hints[size_t(i)])
      hints[size_t(i)]->RoundHint(DragPositionIn(this, pieces[size_t(i)]), 0);
}

void Phase3::pickComb() {
  for (Sprite* a : arrows) a->setVisible(true);
  lastCombPoint = touchPoint;
  hair->setZOrder(combTool->getZOrder() - 1);
  hair->setVisible(false);
  toolIndex = kComb;
}

void Phase3::pickJug() {
  if (hints[0]) hints[0]->setZOrder(bowl->getZOrder());
  toolIndex = kJug;
}

void Phase3::openBook() {
  BookDrawingView* book = BookDrawingView::create();
  if (!book) {
    log("Phase3: the book could not be built");
    return;
  }
  bookOpen = true;
  PopupOpenOptions o;
  o.openingButton = toolPanel.tool(kBook);
  openPopup(book, kTagMainPopup, kZPopup, o);
}

// ---- the flavour panel --------------------------------------------------------------------------------

void Phase3::tapFlavourPanel(Vec2 p) {
  for (int k = 1; k <= kFlavourCount; ++k) {
    Sprite* f = flavours[size_t(k - 1)];
    if (f->getScaleX() > 0 && f->getNumberOfRunningActions() == 0 && f->getBoundingBox().containsPoint(p)) {
      chooseFlavour(k);
      return;
    }
  }
  if (!flavourDone && doneButton->getBoundingBox().containsPoint(p)) {
    milkChosen();
    return;
  }
  auto pressable = [this, &p](const Sprite* arrow) {
    return arrow->getOpacity() == kActive && arrow->getNumberOfRunningActions() == 0 && getArrowTouchBox(arrow).containsPoint(p);
  };
  if (pressable(arrowDown))
    turnFlavourPage(true);
  else if (pressable(arrowUp))
    turnFlavourPage(false);
}

Rect Phase3::getArrowTouchBox(const Sprite* arrow) const {
  if (!arrow) return Rect();
  const Rect picture = arrow->getBoundingBox();
  Rect box = TouchBox(arrow);
  // The down arrow's box hangs below its picture's top, the up arrow's stands on its foot.
  box.origin.y = arrow == arrowDown ? picture.maxY() - box.size.height : picture.minY();
  return box;
}

void Phase3::chooseFlavour(int k) {
  Sprite* f = flavours[size_t(k - 1)];
  HideHint();
  TapSound();
  const float sx = f->getScaleX(), sy = f->getScaleY();
  f->runAction(Sequence::create({ScaleTo::create(0.2f, 0.8f * sx, 0.8f * sy), ScaleTo::create(0.2f, sx, sy)}));
  bowlMilk->setColor(kFlavourColours[k - 1]);
  screenMilk->setColor(kFlavourColours[k - 1]);
  // Chosen: the hand moves on to the tick that gives him the milk.
  if (!flavourDone) TappedHintWithFinger(convertToNodeSpace(fruitPanel->convertToWorldSpace(doneButton->getPosition())), 1.0f);
}

void Phase3::turnFlavourPage(bool toSecond) {
  Sprite* pressed = toSecond ? arrowDown : arrowUp;
  TapSound();
  SettingPanel::TappEffect(pressed, 0);
  HideHint();
  arrowDown->setOpacity(toSecond ? kDimmed : kActive);
  arrowUp->setOpacity(toSecond ? kActive : kDimmed);
  for (int k = 1; k <= kFlavourCount; ++k) {
    const bool show = (k > 4) == toSecond;
    Sprite* f = flavours[size_t(k - 1)];
    f->stopAllActions();
    f->runAction(show ? ScaleTo::create(kPageTurn, POSX, POSY * BTN_SCALE_Y) : ScaleTo::create(kPageTurn, 0));
  }
}

void Phase3::milkChosen() {
  flavourDone = true;
  HideHint();
  TapSound();
  bowl->setVisible(false);
  bowlMilk->setVisible(false);
  SettingPanel::TappEffect(doneButton, 0);
  fruitPanel->runAction(Sequence::create({DelayTime::create(0.3f), MoveBy::create(0.5f, Vec2(kOffLeft, 0))}));
  column->runAction(Sequence::create({DelayTime::create(0.3f), MoveTo::create(0.5f, Vec2(0, 0))}));

  // The dog drinks the milk in front of him.
  dog->setAnimation(1, "Drink_milk_Step_1", false);
  dog->addAnimation(1, "Drink_milk_Step_2", false, 0);
  dog->addAnimation(1, "Drink_milk_Step_3", false, 0);
  screenMilk->setVisible(true);
  dog->setAttachment("milk", "");
  screenMilk->runAction(Sequence::create({
      DelayTime::create(GetAnimationDuration(dog, "Drink_milk_Step_1")),
      ScaleTo::create(GetAnimationDuration(dog, "Drink_milk_Step_2"), 0),
      Hide::create(),
      CallFunc::create([this] { EnabledBook(); }),
  }));
}

// ---- touches: dragging -----------------------------------------------------------------------------------

void Phase3::touchesMoved(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup({kTagMainPopup, kTagStoryView}) || !toolPanel.isHolding()) return;
  hair->setPosition(touchPoint - Vec2(0, toolPanel.heldIndex() == kComb ? 50.0f : 0.0f));
  toolPanel.touchMoved(touchPoint, 0);
}

// The held tool followed the finger and is not set down yet: the tools that work under the
// finger do their work.
void Phase3::workTool(int tool) {
  switch (tool) {
    case kScissors: cutStrap(); break;
    case kPlucker: pluck(); break;
    case kComb: comb(); break;
    default: break;
  }
}

// ---- 1: the scissors and the strap ---------------------------------------------------------------------

// The scissors cut in the strap's place and wherever the strap is drawn: its right end reaches
// out of that place, and scissors on it look as if they cut.
bool Phase3::onStrap(Vec2 p) const {
  if (StrapArea().containsPoint(p)) return true;
  if (!strap || !strap->isVisible()) return false;
  const Rect w = strap->getWorldBoundingBox();
  const Vec2 a = convertToNodeSpace(w.origin), b = convertToNodeSpace(Vec2(w.maxX(), w.maxY()));
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)).containsPoint(p);
}

void Phase3::cutStrap() {
  scissors->setPosition(touchPoint);
  if (!onStrap(touchPoint)) {
    stopCutting();
    return;
  }
  if (zoom) zoom->setTouchEnabled(false);
  if (hints[0]) hints[0]->HideRoundHint();
  if (!scissors->getActionByTag(kCutAnimationTag)) {
    Animation* snip = Animation::createWithFiles({"Scissor_1.png", "Scissor_2.png"}, 0.25f);
    snip->setRestoreOriginalFrame(true);
    Action* cut = RepeatForever::create(Animate::create(snip));
    cut->setTag(kCutAnimationTag);
    scissors->runAction(cut);
  }
  armCut();
  if (!cutSoundOn) {
    loopSound = AudioEngine::get().playEffect(kCutSound, true);
    cutSoundOn = true;
  }
}

void Phase3::ChangeTexture() {
  // Only a finger on the scissors cuts: not once they are let go, nor while the level leaves.
  if (toolPanel.heldIndex() != kScissors || !isTouchEnabled()) {
    unschedule(kCutTimer);
    return;
  }
  switch (cutStep) {
    case 1: case 2: case 3: case 4:
      if (strap) strap->setTexture(numberedName("Cloth_%d.png", cutStep + 1));
      break;
    case 5: strapCut(); break;
    default: break;
  }
  ++cutStep;
}

// One stage every 0.3 s while the scissors stay on the strap, moving or held still.
void Phase3::armCut() {
  if (!isScheduled(kCutTimer)) schedule(kCutTimer, [this](float) { ChangeTexture(); }, 0.3f, kRepeatForever, 0.3f);
}

void Phase3::strapCut() {
  if (strap) strap->setVisible(false);
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(457.86f, 357.25f), 0.3f);
  stopCutting();
  toolPanel.goHome(kScissors, true);
  toolPanel.activate(kPlucker);
  if (frame.particles) frame.particles->ResetParticle(false, design(517.84f, 524.97f), 0.5f);
  Appreciation();
  pluckerHint(2.0f);
  sayInTurn(kRemovePieces, kNextSentenceDelay);
  dogHappy();
  showFrame();
  if (board) board->setToolCompleted(0);
}

// ---- 2: the plucker and the wood pieces -----------------------------------------------------------------

// The piece in the plucker rides in its grip, the round end at the foot of the picture, just
// beside the finger: a piece is taken where the finger touches it.
Vec2 Phase3::tipOfPlucker() const {
  const Size s = plucker->getContentSize();
  return convertToNodeSpace(plucker->convertToWorldSpace(Vec2(s.width / 2, s.height * 0.15f)));
}

void Phase3::pluck() {
  plucker->setPosition(touchPoint);
  if (pluckerReady) heldPiece->setPosition(tipOfPlucker());
  for (int i = 0; i < kPieceCount && pluckerReady && !holdingPiece; ++i) {
    SkeletonSprite* piece = pieces[size_t(i)];
    if (piece && piece->isVisible() && heldPiece->getBoundingBox().containsPoint(DragPositionIn(this, piece)))
      grabPiece(i);
  }
  if (holdingPiece && dish->getBoundingBox().intersectsRect(heldPiece->getBoundingBox())) putPieceInDish();
  // Nothing left to pull (pieces whose picture is missing were never there).
  if (toolPanel.isHolding() && pluckerReady && !holdingPiece && std::none_of(pieces.begin(), pieces.end(), shown)) EnabledPlucker();
}

void Phase3::grabPiece(int i) {
  SkeletonSprite* piece = pieces[size_t(i)];
  if (frame.particles) frame.particles->ResetParticle("lockDust.plist", DragPositionIn(this, piece), 0.1f);
  if (hints[size_t(i)]) hints[size_t(i)]->HideRoundHint();
  AudioEngine::get().playEffect("thorn pick.mp3");
  heldPiece->setVisible(true);
  holdingPiece = true;
  DishEntry();
  piece->setVisible(false);
  plucker->setTexture("Phase3_Tool2_plucker2.png");
}

void Phase3::DishEntry() { dish->runAction(EaseInOut::create(MoveTo::create(0.2f, design(kDishIn)), 2.0f)); }

void Phase3::DishExit() {
  dish->runAction(Sequence::create({DelayTime::create(0.3f), MoveBy::create(0.2f, Vec2(300, 0)),
                                    CallFunc::create([this] { EnabledPlucker(); })}));
}

void Phase3::putPieceInDish() {
  pluckerReady = false;
  holdingPiece = false;
  heldPiece->runAction(Sequence::create({
      JumpTo::create(0.3f, design(kDishLanding), 200, 1),
      Spawn::create({MoveBy::create(0.2f, Vec2(300, 0)), SoundAction::create("put in plate.mp3", 0.2f)}),
      Hide::create(),
  }));
  DishExit();
  plucker->setTexture("Phase3_Tool2_plucker1.png");
}

void Phase3::EnabledPlucker() {
  pluckerReady = true;
  if (toolPanel.state(kPlucker) != ToolState::Active) return;   // already done
  if (std::none_of(pieces.begin(), pieces.end(), shown)) piecesDone();
}

void Phase3::piecesDone() {
  showFrame();
  if (board) board->setToolCompleted(1);
  for (HintAnimation* h : hints)
    if (h) h->HideRoundHint();
  toolPanel.goHome(kPlucker, true);
  toolPanel.activate(kComb);
  dogHappy();
  Appreciation();
  sayInTurn(kCombTheFur, kNextSentenceDelay);
  if (frame.particles) frame.particles->ResetParticle(false, design(517.84f, 524.97f), 0.5f);
  combHint(1.2f);
}

// ---- 3: the comb and the tufts -------------------------------------------------------------------------------

void Phase3::comb() {
  combTool->setPosition(touchPoint);
  const float travel = std::min(touchPoint.distance(lastCombPoint), kMaxRub * POSX);
  lastCombPoint = touchPoint;
  const Rect teeth(touchPoint.x, touchPoint.y, 5 * POSX, 5 * POSX);
  for (int k = 0; k < kTuftCount; ++k) {
    SkeletonSprite* tuft = tufts[size_t(k)];
    if (!tuft || !tuft->isVisible()) continue;
    if (!getTuftBox(k).intersectsRect(teeth)) continue;
    HideHint();
    combRub += travel;
    int opacity = int(tuft->getOpacity());
    for (; combRub >= kRubStep * POSX && opacity > 149; combRub -= kRubStep * POSX) opacity -= 2;
    tuft->setOpacity(uint8_t(std::max(opacity, 0)));
    arrows[size_t(k)]->setVisible(false);
    hair->setVisible(true);
    if (opacity <= 149) {
      combRub = 0;
      tuft->setVisible(false);
      arrows[size_t(k)]->setScaleY(0);
      if (frame.particles) frame.particles->ResetParticle("puzzleStar.plist", arrows[size_t(k)]->getPosition(), 0.1f);
      if (std::none_of(tufts.begin(), tufts.end(), shown)) combDone();
    }
    return;
  }
  // Nothing left to comb (tufts whose picture is missing were never there).
  if (std::none_of(tufts.begin(), tufts.end(), shown)) {
    combDone();
    return;
  }
  hair->setVisible(false);
  if (combTool->getBoundingBox().intersectsRect(CombSoundArea())) {
    if (!combSoundOn) {
      loopSound = AudioEngine::get().playEffect(kCombSound, true);
      combSoundOn = true;
    }
    hair->setVisible(true);
  } else {
    stopCombSound();
    hair->setVisible(false);
  }
}

void Phase3::combDone() {
  for (Sprite* a : arrows) a->setVisible(false);
  hair->setVisible(false);
  showFrame();
  if (board) board->setToolCompleted(2);
  toolPanel.goHome(kComb, true);
  toolPanel.activate(kBowl);
  stopCombSound();
  Appreciation();
  if (frame.particles) frame.particles->ResetParticle(false, design(482.82f, 422.09f), 0.3f);
  sayInTurn(kDogHungry, kNextSentenceDelay);
  ShowHintWithFinger(1.0f, design(kBowlHint.from), design(kBowlHint.to));
  dogHappy();
}

// ---- 4: the bowl and the milk -----------------------------------------------------------------------------------

// The bowl was let down in its place: it settles before the dog and the jug comes out.
void Phase3::placeBowl() {
  bowl->runAction(JumpTo::create(0.5f, design(kBowlPlace), 100, 1));
  Sprite* icon = toolPanel.tool(kBowl);
  icon->runAction(Sequence::create({DelayTime::create(0.3f), SoundAction::create("put sound.mp3", 0.2f),
                                    CallFunc::create([this] { toolPanel.markUsed(kBowl); })}));
  if (frame.settingPanel) frame.settingPanel->ShowSettingPanel();
  sayInTurn(kPourMilk, 1.0f);
  ShowHintWithFinger(1.0f, design(kJugHint.from), design(kJugHint.to));
  toolPanel.tool(kJug)->setVisible(true);
  toolPanel.activate(kJug);
}

bool Phase3::jugOverBowl() const {
  const Sprite* jug = toolPanel.tool(kJug);
  return jug && bowl && jug->getWorldBoundingBox().intersectsRect(bowl->getWorldBoundingBox());
}

// The jug reached the bowl: it tips, pours and goes back to its slot.
void Phase3::pourMilk() {
  Sprite* jug = toolPanel.tool(kJug);
  jug->setAnchorPoint(Vec2(0.5f, 0.5f));
  if (frame.settingPanel) frame.settingPanel->ShowSettingPanel();
  milkPouring->resetSystem();
  milkPouring->runAction(Sequence::create(
      {DelayTime::create(0.3f), Show::create(), SoundAction::create("Milk pour.mp3", 2.0f), Hide::create()}));
  DragFollow(jug, this, design(kJugPour));
  jug->runAction(Sequence::create({
      RotateBy::create(0.3f, 100),
      DelayTime::create(2.0f),
      RotateBy::create(0.3f, -100),
      MoveTo::create(0.3f, toolPanel.slot(kJug)),
      CallFunc::create([this] { HideGlass(); }),
  }));
  bowlMilk->runAction(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(2.0f, 1.0f)}));
}

void Phase3::HideGlass() {
  toolPanel.markUsed(kJug);
  ShowFruitPanel();
}

void Phase3::ShowFruitPanel() {
  fruitPanel->runAction(MoveTo::create(0.5f, Vec2(0, 0)));
  column->runAction(MoveTo::create(0.5f, Vec2(kOffLeft, 0)));
  TappedHintWithFinger(design(kFlavourTapHint), 0.5f);
  sayInTurnIfQuiet(kSelectFlavour);
}

void Phase3::EnabledBook() {
  bowl->setScale(0.8f);
  bowl->setVisible(true);
  bowl->runAction(EaseBackOut::create(MoveBy::create(0.5f, Vec2(500, 0))));
  if (board) {
    board->setVisible(true);
    board->setToolCompleted(3);
  }
  if (frame.particles) frame.particles->ResetParticle(false, Vec2(570, 216), 0.1f);
  sayInTurn(kYummy[Random::next() % 4]);
  toolPanel.activate(kBook);
  TappedHintWithFinger(design(kBookTapHint), 0.2f);
}

// ---- 5: the book and the end ---------------------------------------------------------------------------------

void Phase3::DrawingCompleteAction() {
  // One report per opening.
  if (!bookOpen) return;
  bookOpen = false;
  toolPanel.markUsed(kBook);
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(10000, 10000), 3.0f);
  sayInTurn(kThanks, 1.0f);
  if (frame.settingPanel) {
    frame.settingPanel->Effect_next();
    frame.settingPanel->EnabledPanelAll();
    frame.settingPanel->ShowSettingPanel();
    // Once he is thanked, the hand shows the way on.
    if (Node* next = frame.settingPanel->getButton(SettingPanel::kNext)) {
      const Vec2 at = convertToNodeSpace(next->getParent()->convertToWorldSpace(next->getPosition()));
      ShowHintWithFinger(kNextHandDelay, at, at);
    }
  }
  unschedule("RandomAnimation");
  scheduleOnce("last_dealy", [this](float) { last_dealy(); }, 2.0f);
  if (board) {
    board->setVisible(true);
    board->setToolCompleted(4);
  }
  finished = true;
}

void Phase3::last_dealy() {
  dog->clearTracks();
  dog->setToSetupPose();
  dog->setAnimation(1, "Sleeping_Step_1", false);
  dog->addAnimation(1, "Sleeping_Step_2", true, 0);
  // The snore lasts one breath of the sleep loop; a dog without that animation snores every second.
  const float breath = GetAnimationDuration(dog, "Sleeping_Step_2");
  runAction(Sequence::create({
      DelayTime::create(GetAnimationDuration(dog, "Sleeping_Step_1")),
      CallFunc::create([this, breath] {
        runAction(RepeatForever::create(SoundAction::create("Cat_Sleeping.mp3", breath > 0 ? breath : 1.0f)));
      }),
  }));
  AddParticle(this, "zzzz.plist", design(425.01f, 639.73f), false, false, 0);
}

// ---- touches: letting go -----------------------------------------------------------------------------------------

void Phase3::touchesEnded(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup({kTagMainPopup, kTagStoryView})) return;
  toolPanel.touchEnded(touchPoint, 0);
  logTouchPoint();
}

// A tool let go before its work is done has gone back to its icon; the hand shows its way again.
void Phase3::releaseTool(int tool) {
  hair->setVisible(false);
  if (frame.settingPanel) frame.settingPanel->ShowSettingPanel();
  if (tool != kJug && board) board->setVisible(true);
  switch (tool) {
    case kScissors:
      scissorsHint(0.3f);
      stopCutting();
      break;
    case kPlucker:
      for (HintAnimation* h : hints)
        if (h) h->HideRoundHint();
      if (holdingPiece) {
        // The piece falls away; it counts as pulled out.
        heldPiece->runAction(Spawn::create({MoveBy::create(0.8f, Vec2(0, -300)), FadeOut::create(1.3f)}));
        DishExit();
      } else {
        dish->runAction(Sequence::create({DelayTime::create(0.3f), MoveBy::create(0.2f, Vec2(300, 0))}));
      }
      holdingPiece = false;
      // The next piece is shown once the one let go has gone.
      if (std::count_if(pieces.begin(), pieces.end(), shown) > 0) pluckerHint(0.6f);
      break;
    case kComb:
      for (Sprite* a : arrows) a->setVisible(false);
      stopCombSound();
      combHint(0.3f);
      break;
    case kBowl:
      ShowHintWithFinger(1.0f, design(kBowlHint.from), design(kBowlHint.to));
      break;
    case kJug:
      ShowHintWithFinger(0.3f, design(kJugHint.from), design(kJugHint.to));
      break;
    default:
      break;
  }
}
