// Level 7: the fairy tired at her table. Five tools in order: the drink (mixed in the drink
// popup, then given), the body massager, the food panel and the meal, the towel over the sweat
// drops and the perfume; the fairy's two copies, her mood-driven idle loop and the back key.
#include "Levels/Phase7.h"

#include <cmath>

#include "App/Globals.h"
#include "Bridge/demoClass.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "Toolkit/EXZoomController1.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "Toolkit/TouchBox.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/layer.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

using namespace eng;

namespace {

using HandPath = Phase7::HandPath;

// ---- the tools ------------------------------------------------------------------------------------

// Tool n (1 ... 5) and the picture dragged in its place; tool 3 (the food) is only tapped, and so
// is tool 1 until the drink is made. The tools are taken as they come in and as they slide aside
// for the food panel.
struct ToolRow {
  const char* image;
  Vec2 slot;                 // design point, panel in
  const char* dragImage;     // null: none
  Vec2 dragAnchor;
  float dragRotation;
  float dragScale;
};
const ToolRow kTools[Phase7::kToolCount] = {
    {"Phase7_PanaItem_1.png", {85, 715}, "phase7_moveTool_1.png", {0.5f, 0}, -30, 1},
    {"Phase7_PanaItem_2.png", {85, 587}, "phase7_moveTool_2_1.png", {0.2f, 0.7f}, 0, 1},
    {"Phase7_PanaItem_3.png", {85, 459}, nullptr, {0.5f, 0.5f}, 0, 1},
    {"Phase7_PanaItem_4.png", {85, 331}, "phase7_moveTool_4.png", {0.5f, 0}, 0, 0.7f},
    {"Phase7_PanaItem_5.png", {85, 203}, "phase7_moveTool_5.png", {0.5f, 0}, 0, 1},
};
const float kPanelIn = 300;       // the tool panel slides in from this far left
const float kFoodShift = 320;     // the food panel and the tool panel swap places by this much
const int kToolZ = 101, kDragZ = 220;
const Vec2 kParked(10000, 10000);

// Where each dragged tool tests its drop (raw layer rectangles; the probe's or the image's box
// must meet them, the plate food tests the finger itself).
const Vec2 kGlassProbeOffset(-64, 94);
const Rect kMouthForGlass(390, 670, 50, 50);
const Vec2 kMassagerOffset(-50, 128);
const Rect kBodyForMassager(341, 560, 150, 150);
const Rect kRubArea(300, 626, 300, 400);
const Vec2 kWipeCorner(-50, 50);      // the towel wipes a 100 x 100 square from here
const float kWipeSide = 100;
const Rect kPerfumeArea(470, 500, 100, 100);
const Rect kMouthForFood(374, 631, 73, 50);
// A drop shows as a short trickle running down from its point; the towel wipes it when its
// picture covers the trickle, or when the drop lies in the square above the finger.
const Rect kTrickle(-20, -100, 40, 110);

ToolPanelDef PanelDef() {
  ToolPanelDef d = CarriedToolsPanelDef("Phase8_panelTool.png", {95, 450}, kParked, kToolZ - 1, Phase7::kUsed);
  d.enterFromX = (kTools[0].slot.x - kPanelIn) * POSX;
  d.panelEnterFromX = (95 - kPanelIn) * POSX;
  d.takenWhileBusy = true;
  d.tapSoundOnPick = false;           // the level's own, after the massager's loop
  return d;
}

std::vector<ToolDef> Tools() {
  std::vector<ToolDef> out;
  for (int n = 1; n <= Phase7::kToolCount; ++n) {
    const ToolRow& row = kTools[n - 1];
    ToolDef t;
    t.image = row.image;
    t.slot = row.slot;
    t.slideDelay = 0.7f + 0.1f * float(n);
    t.pickAnchor = row.dragAnchor;
    t.fingerOffset = n == Phase7::kMassager ? kMassagerOffset : Vec2();
    t.drop.point = DropPoint::Finger;   // the level tests (Phase7::dragHits)
    t.tap = !row.dragImage;
    out.push_back(t);
  }
  out[0].tap = true;                    // until the drink is made: a tap opens the drink popup
  out[0].activeOpacity = Phase7::kDrinkToMake;
  return out;
}

// ---- the hand's paths (raw layer points, from -> to) ------------------------------------------------
// Each starts on its tool and ends where the finger must be for the tool to count: the glass's rim on the mouth ring,
// the massager's head on the neck ring, the plate food's finger in the mouth, and the towel
// rubbing across the drops so that its picture passes over every one of them.
const HandPath kHandGlass{113, 701, 481, 590};
const HandPath kHandMassager{112, 586, 461, 480};
const HandPath kHandPlateFood{478, 266, 410, 656};
const HandPath kHandTowel{133, 339, 240, 660};   // beside her face: the rubbing hand takes over
const HandPath kHandRub{300, 680, 520, 705};
const HandPath kHandPerfume{120, 225, 462, 574};
const Vec2 kDrinkToolHint(120, 700), kFoodToolHint(120, 444);   // on the tools

// ---- the scene -------------------------------------------------------------------------------------

const Vec2 kFairyPoint(390, 35);
const std::array<Vec2, Phase7::kDropCount> kSmellPoints = {{{386, 968}, {281, 923}, {550, 910}, {517, 647}, {299, 648}}};
const std::array<Vec2, Phase7::kDropCount> kSweatPoints = {{{308, 817}, {418, 745}, {339, 696}, {503, 711}, {509, 841}}};
const float kFoodX = 79;
const std::array<float, Phase7::kFoodCount> kFoodY = {676, 568, 428, 295, 186, 76};
const float kFoodDrop = 30;           // raw, taken off every food's y
const Vec2 kPlatePoint(445, 190);
const char* const kFrontSlots[] = {"5_7", "6_7", "3_7"};

// ---- the fairy's animations ------------------------------------------------------------------------

const char* const kHappyIdles[] = {"Idle_EB2", "Idle2", "Right2", "Right_Happy2"};
const char* const kMoodIdles[] = {"Idle_Tired2", "Idle_Cry", "Idle_Sad2"};   // by mood 0, 1, 2

// ---- the massage path: absolute moves, turns and scales of the massager, 5.7 s in all --------------

struct MassageStep {
  Vec2 to;                   // x < 0: tool 2's slot
  float seconds;
  float scale;               // < 0: unchanged
  float rotation;            // NAN: unchanged
  bool mirror;
};
const float kKeep = NAN;
const MassageStep kMassage[] = {
    {{539, 630}, 0.5f, -1, kKeep, false}, {{460, 632}, 0.4f, 0.6f, -20, false},
    {{468, 612}, 0.4f, -1, -50, false},   {{460, 632}, 0.4f, -1, -20, false},
    {{468, 612}, 0.4f, -1, -50, false},   {{460, 632}, 0.4f, -1, -20, false},
    {{539, 630}, 0.4f, 1, 0, false},      {{263, 593}, 0.3f, -1, kKeep, true},
    {{299, 616}, 0.4f, 0.6f, 30, false},  {{294, 597}, 0.4f, -1, 60, false},
    {{299, 616}, 0.4f, -1, 30, false},    {{294, 597}, 0.4f, -1, 60, false},
    {{299, 616}, 0.4f, -1, 30, false},    {{-1, -1}, 0.5f, -1, kKeep, false},
};
const float kMassageTime = 5.7f;
const float kMassageFairyTime = 5.2f;

// ---- sentences -------------------------------------------------------------------------------------

const Sentence kOpening{"REFRESHMENT TIME.mp3", 1.64f};
const Sentence kUseMassager{"USE THE MASAGER.mp3", 1.41f};
const Sentence kFeelsGood{"HOPE SHE FEELS GOOD .mp3", 1.59f};
const Sentence kNiceFoods{"LET'S TREAT THE FAIRY TO SOME NICE FOODS.mp3", 3.15f};
const Sentence kChooseFood{"CHOOSE THE RIGHT FOOD FOR HER .mp3", 2.42f};
const Sentence kFavorite{"FAVORITE .mp3", 2.42f};
const Sentence kFantastic{"FANTASTIC .mp3", 2.02f};
const Sentence kUsePerfume{"USE SOME PERFUME .mp3", 1.85f};
const Sentence kFragrance{"THAT'S A GREAT FREGRENCE .mp3", 2.03f};
const Sentence kRelax{"HOPE THE FAIRY FEELS NICE AND RELAX NOW YOU DID A FANTASTIC JOB .mp3", 6};
const Sentence kHaveADrink{"MAKE THE FAIRY HAVE A DRINK .mp3", 1.88f};
const char* const kUseATowel = "USE A TOWEL .mp3";

Vec2 design(float x, float y) { return Vec2(POSX * x, POSY * y); }
Vec2 design(Vec2 p) { return design(p.x, p.y); }
float designAverage() { return (POSX + POSY) / 2; }
bool meets(const Rect& a, const Rect& b) { return a.intersectsRect(b); }
bool Idle(const Node* n) { return n->getNumberOfRunningActions() == 0; }

}  // namespace

Phase7::Phase7() = default;
Phase7::~Phase7() = default;

// ---- construction ------------------------------------------------------------------------------

bool Phase7::init() {
  if (!ScreenLayer::init()) return false;

  buildContent();
  setSpeaker(background);       // sentences run on the background, one at a time
  probe = createSprite(this, "dumyImage.png", kParked, 10000);
  probe->setVisible(false);
  buildFoods();
  buildDragImages();
  showbone();
  schedule("showbone", [this](float) { showbone(); }, 0);

  LevelFrameOptions o;          // the rest from the level's row: multi-touch on, back key after 1.5 s
  o.particlesZ = 300;
  o.hintHandImage = "";         // one hint object for hand and ring
  o.hintAnimation = true;
  o.hintAnimationZ = 200;
  buildFrame(7, o);
  TouchOn();
  return true;
}

// The hand's fingertip slides along the path.
void Phase7::slideHand(float delay, const HandPath& p) {
  if (frame.hint) frame.hint->OneWayHintTip(delay, Vec2(p.fromX, p.fromY), Vec2(p.toX, p.toY), 4294967295u, 1);
}

void Phase7::buildContent() {
  content = Layer::create();
  addChild(content);
  background = createBackground(content, "Phase7_Ipad_bg.png", "");

  const Size win = Director::get().getWinSize();
  zoom = EXZoomController1::controllerWithNode(content);
  if (zoom) {
    zoom->setWindowRect(Rect(0, 0, win.width, win.height));
    const Size c = content->getContentSize();
    zoom->setBoundingRect(Rect(0, 0, c.width * POSX, c.height * POSY));
    zoom->zoomOutLimit = zoom->getOptimalZoomOutLimit();
    zoom->zoomInLimit = 2.0f;
    addChild(zoom);
    zoom->setTouchEnabled(true);
  }

  const float sx = POSX * BTN_SCALE_X, sy = POSY;
  fairyBack = createSkeletonAnimation(content, "Girl_2_Phase7.json", "Girl_2_Phase7.atlas", sx, sy, design(kFairyPoint), 2);
  createSprite(content, "phase7_table.png", design(387, 233), 3);
  createSprite(content, "phase7_plate.png", design(444, 238), 3);
  fairyFront = createSkeletonAnimation(content, "Girl_2_Phase7.json", "Girl_2_Phase7.atlas", sx, sy, design(kFairyPoint), 5);

  for (int i = 0; i < kDropCount; ++i) {
    Sprite* s = createSprite(content, "phase7_badSmell_1.png", design(kSmellPoints[size_t(i)]), 6);
    std::vector<FiniteTimeAction*> loop;
    for (int k = 2; k <= 6; ++k) loop.push_back(ImageChange::create(numberedName("phase7_badSmell_%d.png", k), 0.1f));
    loop.push_back(ImageChange::create("phase7_badSmell_1.png", 0.1f));
    s->runAction(RepeatForever::create(Sequence::create(loop)));
    smells[size_t(i)] = s;
  }
  for (int i = 0; i < kDropCount; ++i) {
    sweat[size_t(i)] = AddParticle(content, "sweat_drops1.plist", design(kSweatPoints[size_t(i)]), false, false, 5);
    sweat[size_t(i)]->setTag(kSweatTag);
  }

  bothCopies([](spine::SkeletonAnimation* s) { s->setAnimation(1, "Idle_Tired2", false); });
  resumeIdleEveryFrame();
}

void Phase7::buildFoods() {
  const float shift = kFoodShift * POSX;
  foodPanel = createSprite(this, "phase7_panel.png", design(95, 430), 100);
  foodPanel->setPositionX(foodPanel->getPositionX() - shift);
  foodClose = createSprite(this, "Popup_Close.png", Vec2(160 * POSX - kFoodShift, 836 * POSY), 100);
  foodClose->setScaleY(BTN_SCALE_Y);

  for (int i = 0; i < kFoodCount; ++i) {
    const std::string image = numberedName("phase7_food_%d.png", i + 1);
    const Vec2 at = design(kFoodX, kFoodY[size_t(i)]) - Vec2(0, kFoodDrop);
    Sprite* food = createSprite(this, image, Vec2(at.x - shift, at.y), kDragZ);
    food->setAnchorPoint(Vec2(0.5f, 0));
    foods[size_t(i)] = food;
    Sprite* copy = createSprite(this, image, Vec2(at.x - shift + kFoodShift, at.y), kDragZ);
    copy->setAnchorPoint(Vec2(0.5f, 0));
    copy->setVisible(false);
    foodCopies[size_t(i)] = copy;
    Sprite* onPlate = createSprite(this, image, design(kPlatePoint), 230);
    onPlate->setAnchorPoint(Vec2(0.5f, 0));
    onPlate->setVisible(false);
    plateFoods[size_t(i)] = onPlate;
  }
}

void Phase7::buildDragImages() {
  for (int n = 1; n <= kToolCount; ++n) {
    const ToolRow& row = kTools[n - 1];
    if (!row.dragImage) continue;
    Sprite* img = createSprite(this, row.dragImage, kParked, kDragZ);
    img->setAnchorPoint(row.dragAnchor);
    img->setRotation(row.dragRotation);
    if (row.dragScale != 1) img->setScale(row.dragScale);
    dragImages[size_t(n - 1)] = img;
  }
  if (Sprite* glass = dragImages[0]) {
    ParticleSystem* fly = AddParticle(glass, "flyingParticles.plist", Vec2(40, 96), false, false, 221);
    fly->setScale(0.5f);
    fly->setPositionType(PositionType::Grouped);
  }
  if (Sprite* bottle = dragImages[4]) {
    createSprite(bottle, "phase7_moveTool_51.png", 54, 56, 220);
    nozzle = createSprite(bottle, "phase7_moveTool_52.png", 89, 45, 220);
    spray = AddParticle(bottle, "perfumeSpray.plist", Vec2(36, 102), true, false, 0);
  }
}

// ---- after the story -------------------------------------------------------------------------------

void Phase7::StoryCallBack() {
  if (board) return;   // the working state is built once
  buildToolPanel();
  if (frame.hint) frame.hint->BlinkHintTip(design(kDrinkToolHint), 1.7f);
  sayIfQuiet({kOpening}, 1);
  buildBoard();
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
}

void Phase7::buildToolPanel() {
  ToolPanelCallbacks cb;
  cb.picked = [this](int i) { takeTool(i + 1); };
  cb.moved = [this](int i) { if (i + 1 == kTowel) rub(); };
  cb.alsoHits = [this](int i, const Vec2& finger) { return dragHits(i + 1, finger); };
  cb.dropped = [this](int i) { toolDropped(i + 1); };
  cb.missed = [this](int i) { afterTool(i + 1); };
  toolPanel.build(this, PanelDef(), Tools(), nullptr, cb);
  for (int n = 1; n <= kToolCount; ++n)
    if (Sprite* img = getDragImage(n)) toolPanel.setHeldNode(n - 1, img);
  toolRestScale = Vec2(getTool(1)->getScaleX(), getTool(1)->getScaleY());
  getTool(1)->setTag(kDrinkToolTag);
}

// ---- small helpers ---------------------------------------------------------------------------------

Sprite* Phase7::getTool(int n) const { return toolPanel.tool(n - 1); }
Vec2 Phase7::getToolSlot(int n) const { return n >= 1 && n <= kToolCount ? design(kTools[n - 1].slot) : Vec2(); }
Sprite* Phase7::getDragImage(int n) const { return n >= 1 && n <= kToolCount ? dragImages[size_t(n - 1)] : nullptr; }
Sprite* Phase7::getFood(int n) const { return n >= 1 && n <= kFoodCount ? foods[size_t(n - 1)] : nullptr; }
Sprite* Phase7::getFoodCopy(int n) const { return n >= 1 && n <= kFoodCount ? foodCopies[size_t(n - 1)] : nullptr; }
Sprite* Phase7::getPlateFood(int n) const { return n >= 1 && n <= kFoodCount ? plateFoods[size_t(n - 1)] : nullptr; }
DrinkPopup* Phase7::getDrinkPopup() const { return dynamic_cast<DrinkPopup*>(getChildByTag(kTagMainPopup)); }

void Phase7::fadeInTool(int n, float delay) {
  if (Sprite* t = getTool(n))
    t->runAction(Sequence::create({DelayTime::create(delay), CallFunc::create([this, n] { toolPanel.activate(n - 1); })}));
}

// A tool given its work is back at the scale it rests at after a while.
void Phase7::restoreTool(int n, float delay) {
  Sprite* t = getTool(n);
  if (!t) return;
  t->runAction(Sequence::create({DelayTime::create(delay), ScaleTo::create(0, toolRestScale.x, toolRestScale.y)}));
}

void Phase7::parkProbe() { probe->setPosition(kParked); }

void Phase7::HideHint() {
  if (frame.hint) frame.hint->HideHint();
}

void Phase7::zoomReset() {
  if (zoom) zoom->zoomOnPoint(Vec2(0, 0), 0.3f, 1);
}

template <class F>
void Phase7::bothCopies(F f) {
  for (spine::SkeletonAnimation* s : {fairyBack, fairyFront})
    if (s) f(s);
}

void Phase7::clearBoth() {
  bothCopies([](spine::SkeletonAnimation* s) { s->clearTracks(); });
}

void Phase7::resumeIdleEveryFrame() { schedule("RandomAnimation", [this](float) { RandomAnimation(); }, 0); }

void Phase7::resumeIdleEverySecond(float firstAfter) {
  unschedule("RandomAnimation");
  schedule("RandomAnimation", [this](float) { RandomAnimation(); }, 1, kRepeatForever, firstAfter);
}

// The looped sound of the held tool must not outlive the scene.
void Phase7::onExit() {
  soundStart();
  ScreenLayer::onExit();
}

// ---- the fairy ----------------------------------------------------------------------------------------

void Phase7::RandomAnimation() {
  if (!fairyBack) return;
  spine::TrackEntry* current = fairyBack->getCurrent(1);
  if (current && current->next) return;
  if (happy) {
    const char* name = kHappyIdles[Random::next() % 4];
    bothCopies([name](spine::SkeletonAnimation* s) { s->addAnimation(1, name, false, 0); });
    return;
  }
  const char* name = kMoodIdles[mood >= 0 && mood <= 2 ? mood : 0];
  bothCopies([name](spine::SkeletonAnimation* s) {
    for (int k = 0; k < 3; ++k) s->addAnimation(1, name, false, 0);
  });
}

void Phase7::showbone() {
  if (!fairyFront || !fairyFront->getSkeleton()) return;
  for (spine::Slot& slot : fairyFront->getSkeleton()->getSlots()) {
    bool front = false;
    for (const char* name : kFrontSlots) front = front || slot.getName() == name;
    slot.a = front ? 1 : 0;
  }
}

// ---- touches -------------------------------------------------------------------------------------------

void Phase7::touchesBegan(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup() || finished) return;

  toolPanel.touchBegan(touchPoint, 0);   // every finger is the one that holds
  if (foodPanelOpen && TouchBox(foodClose).containsPoint(touchPoint)) closeFoodPanel();
  if (chooseFoodAtTouch()) return;
  takePlateFoodAtTouch();
  if (getDragState() != kNothing) {
    TapSound();
    zoomReset();
    hideFrame();
  }
}

// The panel took tool n: the drink popup or the food panel opens, or its picture is under the
// finger.
void Phase7::takeTool(int n) {
  switch (n) {
    case kGlass:
      if (getDragState() == kGlass) takeGlass();
      else openDrinkPopup();
      break;
    case kMassager: takeMassager(); break;
    case 3: openFoodPanel(); break;   // the food
    case kTowel: takeTowel(); break;
    case kPerfume: takePerfume(); break;
    default: break;
  }
}

void Phase7::takeGlass() {
  if (frame.hint) frame.hint->RoundHint(design(417, 684), 0.2f);
}

void Phase7::takeMassager() {
  soundHandle = AudioEngine::get().playEffect("Body massager.mp3", true);
  unschedule("RandomAnimation");
  bothCopies([](spine::SkeletonAnimation* s) {
    s->clearTracks();
    s->setToSetupPose();
    s->setAnimation(1, "Idle_Wonderfull2", true);
  });
  if (frame.hint) frame.hint->RoundHint(design(411, 608), 0.2f);
}

void Phase7::takeTowel() {
  // the hand first leaves, then shows the rubbing over the sweat
  if (frame.hint) frame.hint->RubHintTip(0.2f, Vec2(kHandRub.fromX, kHandRub.fromY), Vec2(kHandRub.toX, kHandRub.toY));
  unschedule("RandomAnimation");
  bothCopies([](spine::SkeletonAnimation* s) {
    s->clearTracks();
    s->setAnimation(1, "Idle_Cry", true);
  });
}

void Phase7::takePerfume() {
  unschedule("RandomAnimation");
  bothCopies([](spine::SkeletonAnimation* s) {
    s->clearTracks();
    s->setAnimation(1, "Idle_Wonderfull2", true);
  });
}

// A food of the panel tapped (once its last flight to the plate is over).
bool Phase7::chooseFoodAtTouch() {
  for (int n = 1; n <= kFoodCount; ++n) {
    if (foods[size_t(n - 1)]->getBoundingBox().containsPoint(touchPoint) && Idle(foodCopies[size_t(n - 1)])) {
      chooseFood(n);
      return true;
    }
  }
  return false;
}

// A food on the plate can be taken to her mouth, with the panel open or not.
void Phase7::takePlateFoodAtTouch() {
  for (int n = 1; n <= kFoodCount; ++n) {
    Sprite* onPlate = plateFoods[size_t(n - 1)];
    if (onPlate->isVisible() && Idle(onPlate) && Idle(foodCopies[size_t(n - 1)]) &&
        onPlate->getBoundingBox().containsPoint(touchPoint)) {
      HideHint();
      zoomReset();
      dragState = kFirstPlateFood - 1 + n;
      return;
    }
  }
}

void Phase7::touchesMoved(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup() || getDragState() == kNothing) return;
  if (toolPanel.isHolding()) {
    toolPanel.touchMoved(touchPoint, 0);
    return;
  }
  const int n = dragState - kFirstPlateFood + 1;
  if (n < 1 || n > kFoodCount) return;
  plateFoods[size_t(n - 1)]->setPosition(touchPoint);
  if (foodReachesMouth(touchPoint)) eat(n);
}

bool Phase7::foodReachesMouth(const Vec2& finger) const { return kMouthForFood.containsPoint(finger); }

// Whether tool n, its picture following the finger, reaches its target: the glass's rim and the
// massager's head by the probe (which goes with them), the perfume by its picture.
bool Phase7::dragHits(int n, const Vec2& finger) {
  switch (n) {
    case kGlass:
      probe->setPosition(finger + kGlassProbeOffset);
      return meets(probe->getBoundingBox(), kMouthForGlass);
    case kMassager:
      probe->setPosition(finger + kMassagerOffset);
      return meets(probe->getBoundingBox(), kBodyForMassager);
    case kPerfume: return meets(dragImages[4]->getBoundingBox(), kPerfumeArea);
    default: return false;
  }
}

void Phase7::toolDropped(int n) {
  switch (n) {
    case kGlass: giveDrink(); break;
    case kMassager: massage(); break;
    case kPerfume: sprayPerfume(); break;
    default: break;
  }
}

void Phase7::touchesEnded(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  logTouchPoint();
  if (HasTaggedPopup()) return;
  showFrame();
  if (toolPanel.isHolding())
    toolPanel.touchEnded(touchPoint, 0);
  else
    toolEndMethod();
}

// The held tool or plate food goes back.
void Phase7::toolEndMethod() {
  if (toolPanel.isHolding()) {
    const int n = getDragState();
    toolPanel.goHome(n - 1);
    afterTool(n);
    return;
  }
  if (dragState == kNothing) return;
  HideHint();
  if (frame.hint) frame.hint->HideRoundHint();
  const int n = dragState - kFirstPlateFood + 1;
  if (n >= 1 && n <= kFoodCount) plateFoods[size_t(n - 1)]->runAction(MoveTo::create(0.5f, design(kPlatePoint)));
  dragState = kNothing;
}

// Tool n is on its way home (its picture glides onto the icon, which comes back after it): the
// hand, the ring, the loop, the probe and her idle go back too.
void Phase7::afterTool(int n) {
  HideHint();
  if (frame.hint) frame.hint->HideRoundHint();
  if (soundHandle) AudioEngine::get().stopEffect(soundHandle);
  parkProbe();
  if (n != kGlass) {
    clearBoth();
    resumeIdleEveryFrame();
  }
  if (n == kTowel && sweatLeft() > 0 && frame.hint)   // let go with drops still on her: the towel again
    slideHand(1, kHandTowel);
}

void Phase7::soundStart() {
  if (soundHandle) AudioEngine::get().stopEffect(soundHandle);
  soundHandle = 0;
  towelSoundOn = false;
}

// ---- 1: the drink ------------------------------------------------------------------------------------

void Phase7::openDrinkPopup() {
  zoomReset();
  HideHint();
  DrinkPopup* popup = DrinkPopup::create();
  openPopup(popup, kTagMainPopup);   // tap sound, panel off, the slide in after 0.3 s
}

void Phase7::DrinkCompletedAction() {
  sayIfQuiet({kHaveADrink}, 0.2f);
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  slideHand(1, kHandGlass);
  demoClass::setMultiTouchOn(true);
  toolPanel.setTap(0, false);   // the drink exists: the glass is carried to her
  toolPanel.activate(0);
}

void Phase7::DrinkNotCompletedAction() {
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  demoClass::setMultiTouchOn(true);
}

void Phase7::giveDrink() {
  const float d = std::floor(GetAnimationDuration(fairyBack, "Drink2"));
  if (frame.hint) frame.hint->HideRoundHint();
  AudioEngine::get().playEffect("Girl_Drink.mp3");
  dragImages[0]->runAction(Sequence::create({MoveTo::create(0.3f, design(492, 589)), DelayTime::create(d),
                                             MoveTo::create(0.5f, getToolSlot(1)), Place::create(kParked)}));
  toolPanel.markUsed(0);
  restoreTool(1, d + 0.8f);
  fadeInTool(2, d + 0.8f);
  slideHand(d + 1, kHandMassager);
  if (frame.particles) frame.particles->ResetParticle(false, design(422, 672), d + 1);
  bothCopies([](spine::SkeletonAnimation* s) {
    s->clearTracks();
    s->runAction(Sequence::create({DelayTime::create(0.3f), SetAnimation::create(s, "Drink2", false, 1),
                                   AddAnimation::create(s, "Idle_Happy2", false, 1)}));
  });
  sayIfQuiet({kUseMassager}, d);
  parkProbe();
  mood = 1;
  if (board) board->setToolCompleted(0);
}

// ---- 2: the massage ------------------------------------------------------------------------------------

void Phase7::massage() {
  if (frame.hint) frame.hint->HideRoundHint();
  const float e = std::floor(GetAnimationDuration(fairyBack, "Idle_Happy2"));
  resumeIdleEverySecond(e + kMassageFairyTime);
  bothCopies([](spine::SkeletonAnimation* s) {
    s->runAction(Sequence::create({DelayTime::create(kMassageFairyTime), SetAnimation::create(s, "Idle_Happy2", false, 1)}));
  });

  Sprite* massager = dragImages[1];
  massager->runAction(RepeatForever::create(Sequence::create(
      {ImageChange::create("phase7_moveTool_2_2.png", 0.1f), ImageChange::create("phase7_moveTool_2_1.png", 0.1f)})));
  std::vector<FiniteTimeAction*> path;
  for (const MassageStep& step : kMassage) {
    std::vector<FiniteTimeAction*> together = {MoveTo::create(step.seconds, step.to.x < 0 ? getToolSlot(2) : design(step.to))};
    if (step.scale > 0) together.push_back(ScaleTo::create(step.seconds, step.scale));
    if (!std::isnan(step.rotation)) together.push_back(RotateTo::create(step.seconds, step.rotation));
    if (step.mirror) together.push_back(FlipX::create(true));
    path.push_back(Spawn::create(together));
  }
  // Parked at the end, the buzzing stops with its sound. The sound goes first: stopping the
  // massager's actions also stops this very sequence, so nothing after it would run.
  path.push_back(CallFunc::create([this, massager] {
    soundStart();
    massager->stopAllActions();
    massager->setTexture("phase7_moveTool_2_1.png");
    massager->setPosition(kParked);
  }));
  massager->runAction(Sequence::create(path));

  if (frame.particles) frame.particles->ResetParticle(false, design(422, 672), kMassageFairyTime);
  if (frame.hint) frame.hint->BlinkHintTip(design(kFoodToolHint), 6.2f);
  toolPanel.markUsed(1);
  restoreTool(2, kMassageTime);
  fadeInTool(3, kMassageTime);
  sayIfQuiet({kFeelsGood, kNiceFoods}, kMassageTime);
  mood = 2;
  if (board) board->setToolCompleted(1);
  parkProbe();
}

// ---- 3: the food ----------------------------------------------------------------------------------------

void Phase7::openFoodPanel() {
  TapSound();
  HideHint();
  toolPanel.markUsed(2);
  sayIfQuiet({kChooseFood}, 0);
  slideFoodPanel(0.1f, kFoodShift * POSX);
  foodPanelOpen = true;
  // On the first food where it comes to rest once the panel is in.
  if (frame.hint) {
    const Sprite* first = foods[0];
    const Vec2 rest = design(kFoodX, kFoodY[0]) - Vec2(0, kFoodDrop);
    frame.hint->BlinkHintTip(rest + Vec2(0, first->getBoundingBox().size.height / 2), 0.6f);
  }
}

// The food panel with its close button and foods moves by dx, the tool panel with its tools the
// other way.
void Phase7::slideFoodPanel(float delay, float dx) {
  auto move = [delay](float by) {
    return Sequence::create({DelayTime::create(delay), MoveBy::create(0.5f, Vec2(by, 0))});
  };
  foodPanel->runAction(move(dx));
  for (Sprite* f : foods) f->runAction(move(dx));
  if (dx > 0) foodClose->runAction(move(dx));   // going out, the button leaves by its own press
  toolPanel.panel()->runAction(move(-dx));
  for (int n = 1; n <= kToolCount; ++n) getTool(n)->runAction(move(-dx));
}

// Taken only once it stands still, so a second tap cannot send it off twice.
void Phase7::closeFoodPanel() {
  if (!Idle(foodClose)) return;
  TapSound();
  if (!foodEaten) {
    toolPanel.activate(2);
  } else {
    toolPanel.activate(3);
    slideHand(1, kHandTowel);
    AudioEngine::get().playEffect(kUseATowel);
  }
  const float shift = kFoodShift * POSX;
  foodClose->runAction(Sequence::create({ScaleTo::create(0.1f, 0.8f * POSX, POSY * BTN_SCALE_Y),
                                         ScaleTo::create(0.1f, POSX, POSY * BTN_SCALE_Y),
                                         MoveBy::create(0.5f, Vec2(-shift, 0)), ImageChange::create("Popup_Close.png", 0)}));
  // The panel goes out with the button's move: the shift happens once per opening.
  foodPanelOpen = false;
  slideFoodPanel(0.2f, -shift);
}

void Phase7::chooseFood(int n) {
  zoomReset();
  HideHint();
  slideHand(0.5f, kHandPlateFood);
  foodClose->setTexture("Popup_DOne.png");
  TapSound();
  Sprite* food = foods[size_t(n - 1)];
  food->runAction(Sequence::create({ScaleTo::create(0.2f, 0.8f * designAverage()), ScaleTo::create(0.2f, designAverage())}));
  Sprite* copy = foodCopies[size_t(n - 1)];
  copy->runAction(Sequence::create({Show::create(), MoveTo::create(0.5f, design(kPlatePoint)),
                                    Place::create(copy->getPosition()), Hide::create()}));
  runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this, n] {
                                for (int k = 1; k <= kFoodCount; ++k) plateFoods[size_t(k - 1)]->setVisible(k == n);
                              })}));
}

void Phase7::eat(int n) {
  if (board) board->setToolCompleted(2);
  toolPanel.markUsed(2);
  toolPanel.activate(3);
  foodEaten = true;
  Sprite* onPlate = plateFoods[size_t(n - 1)];
  const float avg = designAverage();
  onPlate->runAction(Sequence::create({Spawn::create({MoveTo::create(0.5f, design(405, 678)), ScaleTo::create(0.5f, 0)}),
                                       Hide::create(), Place::create(design(kPlatePoint)), ScaleTo::create(0, avg)}));
  if (frame.particles) frame.particles->ResetParticle("EatingView_OrangeFruit.plist", design(405, 678), 0.5f);

  bothCopies([](spine::SkeletonAnimation* s) {
    s->setToSetupPose();
    s->clearTracks();
  });
  resumeIdleEverySecond(GetAnimationDuration(fairyBack, "Eat_EB2"));
  bothCopies([](spine::SkeletonAnimation* s) { s->addAnimation(1, "Eat_EB2", false, 0); });
  if (Idle(speaker())) sayIfQuiet({(Random::next() & 1u) ? kFavorite : kFantastic}, 0.5f);
  runAction(SoundAction::create("eating.mp3", 0.94f));
  dragState = kNothing;
  pointAfterMeal();
}

// The hand moves on from the empty plate: to the Done button while the panel is open, else
// straight to the towel, as the button would.
void Phase7::pointAfterMeal() {
  if (!frame.hint) return;
  if (foodPanelOpen) {
    frame.hint->BlinkHintTip(foodClose->getPosition(), 1);
    return;
  }
  slideHand(1, kHandTowel);
  AudioEngine::get().playEffect(kUseATowel);
}

// ---- 4: the towel -----------------------------------------------------------------------------------------

void Phase7::rub() {
  Sprite* towel = dragImages[3];
  if (meets(towel->getBoundingBox(), kRubArea)) {
    if (!towelSoundOn) {
      soundHandle = AudioEngine::get().playEffect("towel.mp3");
      towelSoundOn = true;
      scheduleOnce("soundStart", [this](float) { soundStart(); }, 0.7f);
    }
  }
  wipeDrops();
}

int Phase7::sweatLeft() const {
  int left = 0;
  for (const ParticleSystem* drop : sweat) left += drop && drop->getTag() == kSweatTag ? 1 : 0;
  return left;
}

// Each drop is wiped once: parked and tagged, it stays wiped across drags.
void Phase7::wipeDrops() {
  const Vec2 corner = dragImages[3]->getPosition() + kWipeCorner;
  const Rect square(corner.x, corner.y, kWipeSide, kWipeSide);
  const Rect towel = dragImages[3]->getBoundingBox();
  auto under = [&](const ParticleSystem* drop) {
    const Vec2 p = drop->getPosition();
    const Rect trickle(p.x + kTrickle.origin.x, p.y + kTrickle.origin.y, kTrickle.size.width, kTrickle.size.height);
    return square.containsPoint(p) || meets(towel, trickle);
  };
  for (ParticleSystem* drop : sweat) {
    if (!drop || drop->getTag() != kSweatTag || !under(drop)) continue;
    drop->setPosition(kParked);
    drop->setTag(kWipedTag);
    ++wiped;
    HideHint();   // the rubbing hand stays until the towel takes a drop
  }
  if (wiped == kDropCount) towelDone();
}

void Phase7::towelDone() {
  wiped = 0;
  toolEndMethod();
  toolPanel.markUsed(3);
  fadeInTool(5, 0.5f);
  bothCopies([](spine::SkeletonAnimation* s) {
    s->clearTracks();
    s->setAnimation(1, "Right_Happy2", false);
  });
  if (frame.particles) frame.particles->ResetParticle(false, design(379, 790), 0.2f);
  slideHand(0.2f, kHandPerfume);
  happy = true;
  sayIfQuiet({kUsePerfume}, 0.2f);
  if (board) board->setToolCompleted(3);
}

// ---- 5: the perfume -----------------------------------------------------------------------------------------

void Phase7::sprayPerfume() {
  happy = true;
  Sprite* bottle = dragImages[4];
  bottle->runAction(Sequence::create({MoveTo::create(0.3f, design(515, 510)), RotateTo::create(0.2f, -15),
                                      DelayTime::create(1), MoveBy::create(0.2f, Vec2(0, 15)), DelayTime::create(1.1f),
                                      MoveTo::create(0.5f, getToolSlot(5)), Place::create(kParked)}));
  if (nozzle) {
    auto press = [this] {
      return Sequence::create({ImageChange::create("phase7_moveTool_53.png", 0.1f),
                               CallFunc::create([this] { resetparticalSpra(); }),
                               ImageChange::create("phase7_moveTool_52.png", 0.1f)});
    };
    nozzle->runAction(Sequence::create({DelayTime::create(0.5f), press(), DelayTime::create(0.8f), press(),
                                        DelayTime::create(0.3f), press()}));
  }
  toolPanel.markUsed(4);
  restoreTool(5, 3.3f);
  runAction(Sequence::create({DelayTime::create(3.8f), CallFunc::create([this] { ViewDone(); })}));
  if (frame.particles) frame.particles->ResetParticle(false, design(415, 571), 2.8f);
  resumeIdleEverySecond(2.8f);
  for (Sprite* s : smells) s->runAction(Sequence::create({DelayTime::create(2.8f), Hide::create()}));
  sayIfQuiet({kFragrance, kRelax}, 2.8f, 0.2f);
  if (board) board->setToolCompleted(4);
  finished = true;
}

void Phase7::resetparticalSpra() {
  AudioEngine::get().playEffect("spray.mp3");
  if (spray) spray->resetSystem();
}

void Phase7::ViewDone() {
  if (frame.particles) frame.particles->ResetParticle(true, kParked, 0.3f);
  if (frame.settingPanel) frame.settingPanel->Effect_next();
}

// ---- back key ------------------------------------------------------------------------------------------------

bool Phase7::closeOwnPopup() {
  Node* popup = getChildByTag(kTagMainPopup);
  if (!popup) return false;
  AudioEngine::get().stopAllEffects();
  popup->removeFromParent();
  DrinkNotCompletedAction();
  return true;
}

// The drink popup is closed before the treatment board.
LevelBackOptions Phase7::backOptions() const {
  LevelBackOptions o;
  o.popupBeforeBoard = true;
  return o;
}
