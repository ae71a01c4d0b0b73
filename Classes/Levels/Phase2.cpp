// Level 2: the fairy's room, the tool column of five tools used in turn (drink, comb, toothbrush,
// bag, magic stick), the three popups they open, the eyes that follow the finger, the idle loop
// and the back key.
#include "Levels/Phase2.h"

#include <algorithm>
#include <cmath>

#include "App/Globals.h"
#include "Levels/DragHelper.h"
#include "Levels/ToolPanel.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "SkeletonSprite.h"
#include "Toolkit/EXZoomController1.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

using namespace eng;

namespace {

// ---- the tools ------------------------------------------------------------------------------------

// The five tools in their order: slot, when each slides in, how it is held, where it drops and
// the target ring (the hand that shows each tool's way is the level's own, toolHint). The comb,
// the toothbrush and the stick are carried as bigger pictures of their own while the tool waits
// hidden; comb and brush have no drop of their own (they work by rubbing), the others test the
// finger itself.
ToolPanelDef PanelDef() {
  ToolPanelDef d;
  d.panelImage = "Phase2_panel.png";
  d.panelRest = {109.58f, 449.11f};
  d.scaleXByButtonScale = false;         // tools 2 to 5 are widened after the panel is built
  d.z = d.heldZ = d.restZ = 10;
  d.dimmedOpacity = Phase2::kDimmed;
  d.usedOpacity = Phase2::kDimmed;
  d.wandParticle = "flyingParticles.plist";   // the drink sparkles on its way to her mouth
  return d;
}

std::vector<ToolDef> ToolRows() {
  std::vector<ToolDef> t(Phase2::kToolCount);
  t[0].image = "Phase2_Tool_1.png";      // drink (mixed first in its popup)
  t[0].slot = {90.56f, 759.68f};
  t[0].slideDelay = 0.8f;
  t[0].pickAnchor = {1, 0};
  t[0].wand = true;
  t[0].drop = {DropShape::Rect, Rect(429.01f, 516.94f, 250, 180), false, DropPoint::Finger};
  t[0].ring = Vec2(485.85f, 642.76f);

  t[1].image = "Phase2_Tool_2.png";      // comb
  t[1].slot = {92.61f, 607.74f};
  t[1].slideDelay = 1.3f;
  t[1].ring = Vec2(481.85f, 816.35f);

  t[2].image = "Phase2_Tool_3.png";      // toothbrush
  t[2].slot = {86.56f, 459.05f};
  t[2].slideDelay = 1.7f;
  t[2].ring = Vec2(405.08f, 521.88f);

  t[3].image = "Phase2_Tool_4.png";      // bag
  t[3].slot = {104.50f, 310.36f};
  t[3].slideDelay = 2.1f;
  t[3].pickAnchor = {0.5f, 0};
  t[3].drop = {DropShape::Rect, Rect(439.92f, 453.04f, 300, 300), false, DropPoint::Finger};
  t[3].ring = Vec2(488.87f, 515.91f);

  t[4].image = "Phase2_Tool_5.png";      // magic stick: a 150-point square around her hand
  t[4].slot = {92.50f, 156.69f};
  t[4].slideDelay = 2.5f;
  t[4].drop = {DropShape::Rect, Rect(530.80f - 70, 444.14f - 70, 150, 150), true, DropPoint::Finger};
  t[4].ring = Vec2(530.80f, 444.14f);
  return t;
}
const char* const kCarried[Phase2::kToolCount] = {nullptr, "Phase2_Used_Tool_2.png", "Phase2_Used_Tool_3.png", nullptr,
                                                  "Phase2_Used_Tool_5.png"};
enum Tool { kDrink = 0, kComb, kBrush, kBag, kStick };
const Vec2 kCarriedStart(-300, 156.69f);
const int kToolZ = 10;

// The comb: sound and hair particles only inside this area (origin design, size layer points);
// each strand wears down where the comb's box meets a box around it.
const Vec2 kCombAreaOrigin(262.27f, 579.90f);
const Size kCombAreaSize(600, 500);
struct StrandRow {
  const char* image;
  const char* bone;
  Vec2 offset;
  Vec2 boxFromPosition;      // the box's origin, from the strand's position
  Size box;
  uint8_t wear;              // opacity lost per overlapping move
};
const StrandRow kStrands[Phase2::kStrandCount] = {
    {"Phase2_Used_Tool_EX_2.png", "27", {30, -60}, {-50, -50}, {100, 100}, 1},
    {"Phase2_Used_Tool_EX_1.png", "30", {-10, -60}, {-100, -50}, {120, 100}, 2},
    {"Phase2_Used_Tool_EX_3.png", "bone37", {-20, -20}, {-100, -50}, {120, 100}, 2},
};
const uint8_t kStrandGone = 200;   // below this a strand vanishes
// Comb and brush wear by the way they rub, whatever rate the mouse or finger reports at: one
// step of wear per kRubStep points, a single jump counting at most kLongestRubMove.
const float kRubStep = 6;
const float kLongestRubMove = 40;
// The hand's rubbing: a little more than the longest-lasting strand and the teeth need.
const Vec2 kCombRub(60, 0);
const int kCombRubs = 4;
const Vec2 kScrub(30, 0);
const int kScrubs = 7;
const float kRubStrokeSeconds = 0.2f;

// The toothbrush: its head against the teeth.
const Rect kTeeth(362, 502, 50, 32);
const Vec2 kBrushHold(-30, 0);                       // the brush from the finger (layer points)
const Vec2 kBrushHeadFromFinger(-130, -30);
const Size kBrushHead(50, 20);                       // design
const Vec2 kZoomPoint(485.85f, 649.67f);             // where brushing zooms in
const float kBrushZoom = 1.3f;

// While she drinks the can stands under her mouth with its straw's tip in it: the tip is on the
// top edge of the can's picture, two thirds across; the middle of her mouth moves little while
// she drinks.
const Vec2 kMouthWhileDrinking(466, 502);
const Vec2 kStrawTip(0.67f, 1);
const Vec2 kStickAtHand(530, 444);

// ---- the fairy ------------------------------------------------------------------------------------

const Vec2 kFairyAt(493.90f, 61.81f);
const float kFairyScale = 0.9f;
const std::vector<std::string> kIdleList = {"Down", "Idle_EB", "Idle", "Left", "Right", "Up"};
const std::vector<std::string> kUnwellIdles = {"Idle_Wiered_Yellow", "Idle_Wiered_Yellow_EB", "Idle_Wiered_Yellow"};
const std::vector<std::string> kIdleTail = {"Idle", "Idle_EB", "Idle"};
struct EyeRow {
  const char* image;
  const char* slot;          // also its bone
};
const EyeRow kEyes[2] = {{"eye boll L.png", "L_Eye_Ball"}, {"eye boll R.png", "R_Eye_Ball"}};
const float kEyeFollow = 0.02f;

// ---- sentences ------------------------------------------------------------------------------------

const Sentence kEntry{"THE FAIRY IS NOT FEELING TOO GOOD LET'S HER HER OUT.mp3", 3.99f};
const Sentence kHopeBetter{"HOPE SHE FEELS BETTER AND ENJOY THE DRINKS .mp3", 2.81f};
const Sentence kMessyHair{"AWW HER HAIR LOOKS IN A MESS LET'S MAKE IT TIDY .mp3", 3.34f};
const Sentence kCombHair{"COMB HER HAIR .mp3", 1.07f};
const Sentence kTidy{"HER HAIR LOOKS NICE AND TIDY WELL DONE .mp3", 2.89f};
const Sentence kBrushingTime{"BRUSHING TIME .mp3", 1.15f};
const Sentence kSparkling{"OH WOW TEETH ARE SPARKLING NOW .mp3", 2.76f};
const Sentence kGiveDrink{"LET'S GIVE IT TO THE FAIRY .mp3", 1.46f};
const Sentence kRedesignMagicStick{"LET'S REDESIGN THE FAIRY'S MAGIC STICK .mp3", 2.84f};
const Sentence kChooseStick{"YOU CAN CHOOSE YOUR FAVORITE STICK DESIGN .mp3", 2.42f};
const Sentence kRedesignStick{"LET'S REDESIGN THE FAIRY'S STICK .mp3", 2.14f};
const Sentence kFeelingNice{"HOPE NOW THE FAIRY IS FEELING NICE AND GOOS .mp3", 2.74f};

const Sentence kMissed{"AWW WRONG 1 .mp3", 1.3f};   // the drink, the bag or the stick let go elsewhere

const char* const kCombSound = "comb.mp3";
const char* const kBrushSound = "teeth brush.mp3";
const char* const kDrinkSound = "Girl_Drink.mp3";

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }
Rect design(const Rect& r) { return Rect(POSX * r.origin.x, POSY * r.origin.y, POSX * r.size.width, POSY * r.size.height); }
bool oddBit() { return Random::next() % 2 == 1; }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

bool Phase2::init() {
  if (!LevelScene::init()) return false;
  buildScene();

  LevelFrameOptions o;
  o.particlesZ = 10000;
  o.hintAnimation = true;       // the target ring
  o.hintAnimationZ = 4;
  o.levelsButtonZ = 15;
  buildFrame(2, o);             // multi-touch on, back key after 1 s, "Tindlewick_Phase2"
  if (frame.hintHand) frame.hintHand->setPosition(100000, 279.45f);
  schedule("UpdatePanel", [this](float) { updatePanel(); }, 0);
  TouchOn();
  return true;
}

void Phase2::buildScene() {
  // The room, the fairy and the brushing bubbles sit on one layer the zoom controller moves.
  zoomLayer = Layer::create();
  addChild(zoomLayer);
  Sprite* background = createBackground(zoomLayer, "Phase2_Ipad_Bg.png", "");
  createSprite(zoomLayer, "Character_shadow.png", design(Vec2(499.79f, 107.63f)));
  fairy = createSkeletonAnimation(zoomLayer, "Girl_2.json", "Girl_2.atlas", -POSX * BTN_SCALE_X * kFairyScale,
                                  kFairyScale * POSY, design(kFairyAt), 2);
  fairy->setAnimation(1, "Idle", false);
  bubbles = AddParticle(zoomLayer, "toothbrushBubbles.plist", design(Vec2(488.87f, 630)), true, false, 10);

  zoom = EXZoomController1::controllerWithNode(zoomLayer);
  if (zoom) {
    const Size win = Director::get().getWinSize();
    const Size bg = background ? background->getContentSize() : win;
    zoom->setWindowRect(Rect(0, 0, win.width, win.height));
    zoom->setBoundingRect(Rect(0, 0, bg.width * POSX, bg.height * POSY));
    zoom->zoomOutLimit = zoom->getOptimalZoomOutLimit();
    zoom->zoomInLimit = 1.5f;
    addChild(zoom);
    zoom->setTouchEnabled(true);
  }

  // Messy hair on her head, the packed bag waiting hidden on her side.
  for (int i = 0; i < kStrandCount; ++i) {
    SkeletonSprite* s = SkeletonSprite::create(kStrands[i].image, fairy);
    if (!s) continue;
    s->CanUpdateScaling(false);
    s->CanUpdateRotation(false);
    s->AttachBone(kStrands[i].bone, kStrands[i].offset.x, kStrands[i].offset.y);
    s->setZOrder(-1);
    strands[size_t(i)] = s;
  }
  packedBag = SkeletonSprite::create("Phase2_Used_Tool_4_2.png", fairy);
  if (packedBag) {
    packedBag->CanUpdateScaling(false);
    packedBag->CanUpdateRotation(false);
    packedBag->AttachBone("bone4", -10, -30);
    packedBag->setZOrder(10);
    packedBag->setScale(1.5f, 1.2f);
    packedBag->setRotation(-5);
    packedBag->setVisible(false);
  }

  hairParticles = AddParticle(this, "Phase2Hair.plist", Vec2(10000, 10000), true, false, 0);
  addIdleCharacter(fairy, kIdleList, kIdleTail);
}

// ---- after the story ---------------------------------------------------------------------------------

void Phase2::StoryCallBack() {
  if (board) return;   // the working state is built once
  buildTools();
  buildBoard();
  TappedHintWithFinger(toolPanel.slot(kDrink), 2.5f);   // the hand pulses on the drink
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1.0f);
  scheduleRandomAnimation();
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
}

void Phase2::buildTools() {
  ToolPanelCallbacks cb;
  cb.canPick = [this](int i) { return i != kDrink || drinkReady; };   // the drink is mixed first
  cb.picked = [this](int i) { picked(i); };
  cb.moved = [this](int i) { moved(i); };
  cb.dropped = [this](int i) { dropped(i); };
  cb.missed = [this](int i) { missed(i); };
  cb.alsoHits = [this](int i, const Vec2& finger) { return i == kDrink && glassAtMouth(finger); };
  buildToolPanel(PanelDef(), ToolRows(), cb);
  for (int i = 1; i < kToolCount; ++i) toolPanel.tool(i)->setScaleX(BTN_SCALE_X);
  if (ParticleSystem* flying = toolPanel.wand(kDrink)) flying->setScale(0.5f);

  std::array<Sprite**, kToolCount> carried = {nullptr, &comb, &brush, nullptr, &stick};
  for (int i = 0; i < kToolCount; ++i) {
    if (!kCarried[i]) continue;
    Sprite* s = createSprite(this, kCarried[i], design(kCarriedStart), kToolZ);
    s->setVisible(false);
    *carried[size_t(i)] = s;
  }
  stick->setAnchorPoint(Vec2(1, 0));
  AddParticle(stick, "magicWand.plist", Vec2(15, stick->getContentSize().height - 20), false, false, 1);
}

void Phase2::EntryVocal() { say(kEntry); }

// ---- small helpers -------------------------------------------------------------------------------------

// The hand's fingertip from the tool on its slot to where the finger makes it work: the drink
// with the glass on her mouth, the bag and the stick into their drop areas; the comb's rubs over the first
// strand still messy, the brush's scrubs with the brush's head on her teeth as they are drawn
// once brushing has zoomed in.
void Phase2::toolHint(int i, float delay) {
  const Vec2 from = toolPanel.slot(i);
  if (i == kComb) {
    for (int k = 0; k < kStrandCount; ++k) {
      if (!strands[size_t(k)] || strands[size_t(k)]->getOpacity() == 0) continue;
      const Rect box = strandBox(k);
      // The comb hangs from the finger by its bottom edge: it rubs the top of the strand's box,
      // where the strand shows above her head.
      const float combHeight = comb ? comb->getContentSize().height * comb->getScaleY() : 0;
      const Vec2 finger(box.midX() - kCombRub.x / 2, box.maxY() - combHeight / 2);
      ShowHintAndRubWithFinger(delay, from, finger, kCombRub, kCombRubs, kRubStrokeSeconds);
      return;
    }
    return;
  }
  if (i == kBrush) {
    const Rect teeth = teethWhenBrushing();
    const Vec2 headMid = kBrushHeadFromFinger + Vec2(POSX * kBrushHead.width, POSY * kBrushHead.height) / 2;
    const Vec2 finger = Vec2(teeth.midX(), teeth.midY()) - headMid - kScrub / 2;
    ShowHintAndRubWithFinger(delay, from, finger, kScrub, kScrubs, kRubStrokeSeconds);
    return;
  }
  if (i == kDrink) {
    // The glass's middle on her mouth.
    const Sprite* glass = toolPanel.tool(kDrink);
    const Size s = glass->getContentSize();
    const Rect mouth = teethNow();
    const Vec2 finger(mouth.midX() + s.width * std::fabs(glass->getScaleX()) / 2,
                      mouth.midY() - s.height * std::fabs(glass->getScaleY()) / 2);
    ShowHintWithFinger(delay, from, finger);
    return;
  }
  ShowHintWithFinger(delay, from, toolPanel.fingerDropPoint(i, from));
}

// The glass hangs from the finger by its lower right corner; drawn over her mouth it is given,
// wherever the finger is then.
bool Phase2::glassAtMouth(const Vec2& finger) const {
  const Sprite* glass = toolPanel.tool(kDrink);
  if (!glass) return false;
  const Size s = glass->getContentSize();
  const float w = s.width * std::fabs(glass->getScaleX()), h = s.height * std::fabs(glass->getScaleY());
  return Rect(finger.x - w, finger.y, w, h).intersectsRect(teethNow());
}

// Rub steps made by the finger's way since the last move; only rubbing that `counts` adds up.
int Phase2::rubSteps(const Vec2& p, float& rub, bool counts) {
  const float travel = std::min(p.distance(lastRubPoint), kLongestRubMove * POSX);
  lastRubPoint = p;
  if (!counts) return 0;
  rub += travel;
  const int steps = int(rub / (kRubStep * POSX));
  rub -= float(steps) * kRubStep * POSX;
  return steps;
}

// The box around strand i that the comb must meet (the level's space).
Rect Phase2::strandBox(int i) const {
  const Vec2 at = DragPositionIn(this, strands[size_t(i)]);
  const StrandRow& row = kStrands[i];
  return Rect(at.x + row.boxFromPosition.x, at.y + row.boxFromPosition.y, row.box.width, row.box.height);
}

// Her teeth where they are drawn now (the room zooms while she is brushed), in the level's space.
Rect Phase2::teethNow() const {
  const Rect t = design(kTeeth);
  if (!zoomLayer) return t;
  const Vec2 a = convertToNodeSpace(zoomLayer->convertToWorldSpace(t.origin));
  const Vec2 b = convertToNodeSpace(zoomLayer->convertToWorldSpace(Vec2(t.maxX(), t.maxY())));
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// Her teeth where they are drawn once the room has zoomed in for brushing.
Rect Phase2::teethWhenBrushing() {
  if (!zoom || !zoomLayer) return teethNow();
  const Vec2 position = zoomLayer->getPosition();
  const float sx = zoomLayer->getScaleX(), sy = zoomLayer->getScaleY();
  zoomLayer->setScale(kBrushZoom);
  zoom->centerOnPoint(design(kZoomPoint));
  const Rect teeth = teethNow();
  zoomLayer->setScale(sx, sy);
  zoomLayer->setPosition(position);
  return teeth;
}

void Phase2::startLoop(const char* file) {
  if (loopSoundOn) return;
  loopSoundId = AudioEngine::get().playEffect(file, true);
  loopSoundOn = true;
}

void Phase2::stopLoop() {
  if (loopSoundOn) AudioEngine::get().stopEffect(loopSoundId);
  loopSoundOn = false;
  loopSoundId = 0;
}

void Phase2::onExit() {
  stopLoop();
  LevelScene::onExit();
}

// The next button stays live while the child plays; a popup switches the panel off itself.
void Phase2::updatePanel() {
  if (frame.settingPanel && !HasTaggedPopup()) frame.settingPanel->EnabledPanelAll();
}

// A carried picture goes back to its tool's slot and hides; the tool shows there 0.5 s later.
void Phase2::putAway(Sprite* carried, int tool, bool stop) {
  Sprite* t = toolPanel.tool(tool);
  t->setPosition(toolPanel.slot(tool));
  if (stop) carried->stopAllActions();
  carried->runAction(Sequence::create({MoveTo::create(0.5f, toolPanel.slot(tool)), Hide::create()}));
  t->runAction(Sequence::create({DelayTime::create(0.5f), Show::create()}));
}

// ---- the idle loop ------------------------------------------------------------------------------------

void Phase2::RandomAnimation() {
  if (!fairy || !fairy->isLoaded()) return;
  spine::TrackEntry* current = fairy->getCurrent(1);
  if (current && current->next) return;
  // Unwell until her teeth are clean: the yellow idles first, sometimes a flap of the wings.
  if (!toolDone[kDrink] || !toolDone[kComb] || !toolDone[kBrush]) {
    for (const std::string& name : kUnwellIdles) fairy->addAnimation(1, name, false, 0);
    if (Random::next() % 3 == 1) fairy->addAnimation(1, "Idle_Wing", false, 0);
  }
  fairy->addAnimation(1, kIdleList[Random::next() % kIdleList.size()], false, 0);
  for (const std::string& name : kIdleTail) fairy->addAnimation(1, name, false, 0);
  if (Random::next() % 7 == 4) fairy->addAnimation(1, "Idle_Wing", false, 0);
}

// ---- the eyes ------------------------------------------------------------------------------------------

void Phase2::followEyes(const Vec2& touchInLevel, bool centre) {
  if (!fairy || !fairy->isLoaded()) return;
  const Vec2 inFairy = fairy->convertToNodeSpace(convertToWorldSpace(touchInLevel));
  for (const EyeRow& eye : kEyes) {
    Vec2 d;
    if (!centre) {
      spine::Bone* bone = fairy->getSkeleton()->findBone(eye.slot);
      if (!bone) continue;
      d = (inFairy - Vec2(bone->getWorldX(), bone->getWorldY())) * kEyeFollow;
    }
    fairy->EyeRotation_setTexture(eye.image, eye.slot, d.x, d.y);
  }
}

// ---- touches -------------------------------------------------------------------------------------------

bool Phase2::drinkTapped() const {
  const Sprite* t = toolPanel.tool(kDrink);
  return !drinkReady && !toolPanel.isHolding() && toolPanel.state(kDrink) == ToolState::Active && t->isVisible() &&
         t->getNumberOfRunningActions() == 0 && t->getBoundingBox().containsPoint(touchPoint);
}

void Phase2::touchesBegan(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch || HasTaggedPopup() || !toolPanel.isBuilt()) return;
  if (drinkTapped()) {
    openDrink();
    return;
  }
  toolPanel.touchBegan(touchPoint, touch->getID());
}

void Phase2::touchesMoved(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch || HasTaggedPopup()) return;
  followEyes(touchPoint, false);
  toolPanel.touchMoved(touchPoint, touch->getID());
}

void Phase2::touchesEnded(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch || HasTaggedPopup()) return;
  followEyes(touchPoint, true);
  toolPanel.touchEnded(touchPoint, touch->getID());
  logTouchPoint();
}

// The panel has taken the tool up (sound, ring, frame aside); what each tool adds.
void Phase2::picked(int i) {
  Sprite* tool = toolPanel.tool(i);
  switch (i) {
    case kDrink:
      SettingPanel::TappEffect(tool, 0);
      break;
    case kComb:
      comb->setAnchorPoint(Vec2(0.5f, 0));
      comb->setPosition(touchPoint);
      lastRubPoint = touchPoint;
      comb->setVisible(true);
      tool->setVisible(false);
      if (hairParticles) {
        hairParticles->setZOrder(tool->getZOrder() - 1);
        hairParticles->stopSystem();
      }
      break;
    case kBrush:
      if (zoom) {
        zoom->setTouchEnabled(false);
        zoom->zoomOnPoint(design(kZoomPoint), 0.3f, kBrushZoom);
      }
      brush->setPosition(touchPoint + kBrushHold);
      lastRubPoint = touchPoint;
      brush->setVisible(true);
      tool->setVisible(false);
      break;
    case kStick:
      stick->setPosition(touchPoint);
      stick->setVisible(true);
      tool->setVisible(false);
      break;
    default:
      break;
  }
}

// The held tool followed the finger without a drop: the carried pictures follow too.
void Phase2::moved(int i) {
  switch (i) {
    case kComb: combStroke(touchPoint); break;
    case kBrush: brushStroke(touchPoint); break;
    case kStick: stick->setPosition(touchPoint); break;
    default: break;
  }
}

void Phase2::dropped(int i) {
  switch (i) {
    case kDrink: drinkGiven(); break;
    case kBag: bagDelivered(); break;
    case kStick:
      stick->setPosition(touchPoint);
      stickDelivered();
      break;
    default: break;
  }
}

// ---- tool 1: the drink ------------------------------------------------------------------------------------

void Phase2::openDrink() {
  HideHint();
  if (zoom) zoom->zoomOnPoint(Vec2(0, 0), 0.3f, 1);
  PopupOpenOptions o;
  o.openingButton = toolPanel.tool(kDrink);
  openPopup(DrinkPopup::create(), kTagMainPopup, kZPopup, o);
  reportingPopup = kTagMainPopup;
}

void Phase2::drinkGiven() {
  Sprite* glass = toolPanel.tool(kDrink);
  const float drink = GetAnimationDuration(fairy, "Drink");
  const Size s = glass->getContentSize();
  const Vec2 tip((kStrawTip.x - glass->getAnchorPoint().x) * s.width * glass->getScaleX(),
                 (kStrawTip.y - glass->getAnchorPoint().y) * s.height * glass->getScaleY());
  glass->runAction(Sequence::create({MoveTo::create(0.1f, design(kMouthWhileDrinking) - tip),
                                     SoundAction::create(kDrinkSound, std::max(0.0f, drink - 0.2f)),
                                     SoundAction::create(kDrinkSound, drink),
                                     CallFunc::create([this] { HideTool(kDrink); })}));
  TouchOff();
  showFrame();
  fairy->setAnimation(1, "Drink", false);
  fairy->addAnimation(1, "Drink", false, 0);
  praiseIfQuiet(kHopeBetter, {});
}

void Phase2::DrinkCompletedAction() {
  if (reportingPopup != kTagMainPopup) return;   // one report per opening
  reportingPopup = 0;
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  toolHint(kDrink, 1.5f);
  drinkReady = true;
  say(kGiveDrink);
}

void Phase2::DrinkNotCompletedAction() {
  if (reportingPopup != kTagMainPopup) return;
  reportingPopup = 0;
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  TappedHintWithFinger(toolPanel.slot(kDrink), 1.5f);
  drinkReady = false;
}

// ---- tool 2: the comb ----------------------------------------------------------------------------------------

void Phase2::combStroke(const Vec2& p) {
  comb->setPosition(p);
  comb->setZOrder(kToolZ);
  if (hairParticles) hairParticles->setPosition(p);
  const Rect area(POSX * kCombAreaOrigin.x, POSY * kCombAreaOrigin.y, kCombAreaSize.width, kCombAreaSize.height);
  if (area.containsPoint(p)) {
    startLoop(kCombSound);
    if (hairParticles && !hairParticles->isActive()) hairParticles->resetSystem();
  } else {
    stopLoop();
    if (hairParticles) hairParticles->stopSystem();
  }

  // Strokes outside the area still comb; they are only silent. A strand wears by how far the
  // comb has rubbed over it.
  const Rect combBox = comb->getBoundingBox();
  auto combing = [&](int i) {
    return strands[size_t(i)] && strands[size_t(i)]->getOpacity() != 0 && combBox.intersectsRect(strandBox(i));
  };
  bool onHair = false;
  for (int i = 0; i < kStrandCount; ++i) onHair = onHair || combing(i);
  const int steps = rubSteps(p, combRub, onHair);
  bool tidy = true;
  for (int i = 0; i < kStrandCount; ++i) {
    SkeletonSprite* s = strands[size_t(i)];
    if (!s) continue;
    if (combing(i)) {
      const int left = int(s->getOpacity()) - kStrands[i].wear * steps;
      s->setOpacity(left < kStrandGone ? 0 : uint8_t(left));
      if (frame.hint) frame.hint->HideRoundHint();
    }
    tidy = tidy && s->getOpacity() == 0;
  }
  if (!tidy) return;
  toolPanel.release();
  if (hairParticles) hairParticles->stopSystem();
  if (frame.particles) frame.particles->ResetParticle("starsExplosion.plist", design(Vec2(484.88f, 804.42f)), 0.5f);
  stopLoop();
  showFrame();
  comb->runAction(CallFunc::create([this] { HideTool(kComb); }));
}

// ---- tool 3: the toothbrush ------------------------------------------------------------------------------------

void Phase2::brushStroke(const Vec2& p) {
  brush->setPosition(p + kBrushHold);
  brush->setZOrder(kToolZ);
  const Rect head(p.x + kBrushHeadFromFinger.x, p.y + kBrushHeadFromFinger.y, POSX * kBrushHead.width,
                  POSY * kBrushHead.height);
  // Her teeth as drawn, wherever the zoom has them; the brush cleans by the way it scrubs.
  const bool onTeeth = head.intersectsRect(teethNow());
  const int steps = rubSteps(p, brushRub, onTeeth);
  if (!onTeeth) {
    stopLoop();
    if (bubbles) bubbles->stopSystem();
    brush->setOpacity(kActive);
    return;
  }
  startLoop(kBrushSound);
  if (frame.hint) frame.hint->HideRoundHint();
  // The brush's opacity marks whether the bubbles run (254) or wait for the next stroke (255).
  if (brush->getOpacity() == kActive) {
    if (bubbles) bubbles->resetSystem();
    brush->setOpacity(254);
  }
  brushProgress -= steps;
  if (brushProgress >= 255 - kBrushStrokes + 1) return;
  teethClean = true;
  toolPanel.release();
  HideTool(kBrush);
  showFrame();
  fairy->setAnimation(1, "Left_Happy", false);
  stopLoop();
}

// ---- tools 1-3 done ------------------------------------------------------------------------------------------

void Phase2::HideTool(int n) {
  switch (n) {
    case kDrink: {
      praiseIfQuiet(kMessyHair, kCombHair);
      if (frame.particles) frame.particles->ResetParticle(false, Vec2(384, 512), 0.1f);
      if (board) board->setToolCompleted(0);
      TouchOn();
      Sprite* glass = toolPanel.tool(kDrink);
      glass->setAnchorPoint(Vec2(0.5f, 0.5f));
      toolPanel.hideWand(kDrink);
      glass->runAction(MoveTo::create(0.2f, toolPanel.slot(kDrink)));
      toolPanel.markUsed(kDrink);
      toolPanel.activate(kComb);
      drinkReady = false;
      toolDone[kDrink] = true;
      toolHint(kComb, 1);
      break;
    }
    case kComb:
      if (board) board->setToolCompleted(1);
      praiseIfQuiet(kTidy, kBrushingTime);
      putAway(comb, kComb, false);
      toolPanel.markUsed(kComb);
      toolPanel.activate(kBrush);
      toolDone[kComb] = true;
      toolHint(kBrush, 1);
      fairy->setAnimation(1, "Idle_Wiered_EB", false);
      break;
    case kBrush:
      if (frame.particles) frame.particles->ResetParticle(false, Vec2(384, 512), 0.1f);
      if (board) board->setToolCompleted(2);
      sayIfQuiet(kSparkling);
      if (zoom) {
        zoom->zoomOnPoint(design(kZoomPoint), 0.3f, 1);
        zoom->setTouchEnabled(true);
      }
      putAway(brush, kBrush, false);
      toolPanel.markUsed(kBrush);
      if (bubbles) bubbles->stopSystem();
      brush->setOpacity(kActive);
      toolPanel.activate(kBag);
      toolDone[kBrush] = true;
      toolHint(kBag, 1);
      break;
    default:
      break;
  }
}

// ---- tool 4: the bag ------------------------------------------------------------------------------------------

void Phase2::bagDelivered() {
  toolPanel.tool(kBag)->setAnchorPoint(Vec2(0.5f, 0.5f));
  showFrame();
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
  PopupOpenOptions o;
  o.tapSound = false;
  o.hideHint = false;
  o.disablePanel = false;
  openPopup(BagPuzzle::create(), kTagBagPuzzle, kZPopup, o);
  reportingPopup = kTagBagPuzzle;
}

void Phase2::CheckIsBagPuzzleDone(bool done) {
  if (reportingPopup != kTagBagPuzzle) return;   // one report per opening
  reportingPopup = 0;
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  toolPanel.tool(kBag)->runAction(MoveTo::create(0.5f, toolPanel.slot(kBag)));
  if (!done) {
    toolHint(kBag, 1.5f);
    toolPanel.activate(kBag);
    return;
  }
  if (board) board->setToolCompleted(3);
  if (packedBag) packedBag->setVisible(true);
  toolPanel.markUsed(kBag);
  toolPanel.activate(kStick);
  toolDone[kBag] = true;
  toolHint(kStick, 1.5f);
  say(oddBit() ? kRedesignMagicStick : kChooseStick);
}

// ---- tool 5: the magic stick ----------------------------------------------------------------------------------

void Phase2::stickDelivered() {
  stick->runAction(Sequence::create(
      {MoveTo::create(0.2f, design(kStickAtHand)),
       Repeat::create(Sequence::create({RotateBy::create(0.3f, -10), RotateBy::create(0.3f, 10)}), 3)}));
  say(kRedesignStick);
  showFrame();
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
  PopupOpenOptions o;
  o.delay = 3.0f;
  o.tapSound = false;
  o.hideHint = false;
  o.disablePanel = false;
  openPopup(StickDecoration::create(), kTagStickDecoration, kZPopup, o);
  reportingPopup = kTagStickDecoration;
}

void Phase2::StickerDecorationClose(Sprite* designed) {
  if (reportingPopup != kTagStickDecoration) return;
  reportingPopup = 0;
  fairy->setAttachment("Stick", "");
  if (designed) {
    stickInHand = SkeletonSprite::create(designed, fairy);
    if (stickInHand) {
      stickInHand->CanUpdateScaling(false);
      stickInHand->CanUpdateRotation(false);
      stickInHand->AttachBone("bone8", 24, 18);
      stickInHand->setZOrder(10);
      stickInHand->setScale(0.4f);
      stickInHand->setRotation(90);
    }
  }
  // Her hand closes over the stick.
  if (SkeletonSprite* hand = SkeletonSprite::create("Stick_Hand_Top.png", fairy)) {
    hand->CanUpdateScaling(false);
    hand->CanUpdateRotation(false);
    hand->AttachBone("bone8", 39, -10);
    hand->setZOrder(10);
  }
  stick->setVisible(false);
  Sprite* tool = toolPanel.tool(kStick);
  tool->setPosition(toolPanel.slot(kStick));
  tool->setVisible(true);
  toolPanel.markUsed(kStick);
  toolDone[kStick] = true;
  if (board) board->setToolCompleted(4);
  if (frame.settingPanel) frame.settingPanel->Effect_next();
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(10000, 10000), 2);
  say(kFeelingNice, 2.5f);
}

// ---- a missed drop -----------------------------------------------------------------------------------------------

// The panel has sent the (possibly hidden) tool home with the hand; what each tool adds.
void Phase2::missed(int i) {
  HideHint();
  toolHint(i, i == kDrink ? 1.5f : 1.0f);
  // Comb and brush are let go between strokes; the others missed where they go.
  if (i == kDrink || i == kBag || i == kStick) sayIfQuiet(kMissed);
  switch (i) {
    case kComb:
      if (hairParticles) hairParticles->stopSystem();
      stopLoop();
      putAway(comb, kComb, true);
      break;
    case kBrush:
      if (zoom) {
        zoom->zoomOnPoint(design(kZoomPoint), 0.3f, 1);
        zoom->setTouchEnabled(true);
      }
      putAway(brush, kBrush, true);
      if (bubbles) bubbles->stopSystem();
      brush->setOpacity(kActive);
      stopLoop();
      break;
    case kStick:
      putAway(stick, kStick, true);
      break;
    default:
      break;
  }
}

// ---- back key ----------------------------------------------------------------------------------------------------

// The open popup closes like its own close button would; one that already reported is only taken
// away.
bool Phase2::closeOwnPopup() {
  const bool reporting = reportingPopup != 0;
  if (Node* drink = getChildByTag(kTagMainPopup)) {
    if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
    drink->removeFromParent();
    if (reporting) DrinkNotCompletedAction();
    return true;
  }
  if (Node* designer = getChildByTag(kTagStickDecoration)) {
    if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
    designer->removeFromParent();
    if (reporting) {
      reportingPopup = 0;
      Sprite* tool = toolPanel.tool(kStick);
      tool->setPosition(toolPanel.slot(kStick));
      tool->setVisible(true);
      stick->stopAllActions();
      stick->setRotation(0);
      stick->setVisible(false);
      showFrame();
      toolHint(kStick, 1.5f);
    }
    return true;
  }
  if (Node* bag = getChildByTag(kTagBagPuzzle)) {
    if (board) board->DisabledTreamentButton();
    if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
    bag->removeFromParent();
    if (reporting) CheckIsBagPuzzleDone(false);
    return true;
  }
  return false;
}

LevelBackOptions Phase2::backOptions() const {
  LevelBackOptions o;
  o.touchOnAfterStory = true;
  o.leave = LeaveStyle::Level2;
  return o;
}
