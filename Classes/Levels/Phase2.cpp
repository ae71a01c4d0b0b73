// Level 2: the fairy's room, the tool column of five tools used in turn (drink, comb, toothbrush,
// bag, magic stick), the three popups they open, the eyes that follow the finger, the idle loop
// and the back key.
#include "Levels/Phase2.h"

#include <algorithm>

#include "App/Globals.h"
#include "Levels/DragHelper.h"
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

struct ToolRow {
  const char* image;
  Vec2 slot;                 // design point of its rest place
  float slideDelay;          // after the story
  const char* carried;       // the sprite carried instead of the tool; null: the tool itself
  Vec2 ring;                 // design point of the target ring while held
  Vec2 hintFrom, hintTo;     // the hand after a miss (design points)
};
const ToolRow kTools[Phase2::kToolCount] = {
    {"Phase2_Tool_1.png", {90.56f, 759.68f}, 0.8f, nullptr, {485.85f, 642.76f}, {109.58f, 740.66f}, {511.78f, 632.81f}},
    {"Phase2_Tool_2.png", {92.61f, 607.74f}, 1.3f, "Phase2_Used_Tool_2.png", {481.85f, 816.35f}, {112.49f, 595.86f}, {524.86f, 797.50f}},
    {"Phase2_Tool_3.png", {86.56f, 459.05f}, 1.7f, "Phase2_Used_Tool_3.png", {405.08f, 521.88f}, {106.55f, 438.09f}, {502.81f, 633.89f}},
    {"Phase2_Tool_4.png", {104.50f, 310.36f}, 2.1f, nullptr, {488.87f, 515.91f}, {107.52f, 297.39f}, {506.81f, 515.03f}},
    {"Phase2_Tool_5.png", {92.50f, 156.69f}, 2.5f, "Phase2_Used_Tool_5.png", {530.80f, 444.14f}, {93.58f, 146.53f}, {646.54f, 578.78f}},
};
enum Tool { kDrink = 0, kComb, kBrush, kBag, kStick };
const Vec2 kPanelRest(109.58f, 449.11f);
const Vec2 kFirstHint(109.58f, 740.66f);      // the hand pulses on the drink
const Vec2 kCarriedStart(-300, 156.69f);
const int kToolZ = 10;

// Drop areas: design rectangles for the drink and the bag; the stick's square is in layer points
// around its point.
const Rect kMouth(429.01f, 516.94f, 250, 180);
const Rect kBagTarget(439.92f, 453.04f, 300, 300);
const Vec2 kStickTarget(530.80f, 444.14f);
const float kStickSquare = 150, kStickSquareInset = 70;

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

// The toothbrush: its head against the teeth.
const Rect kTeeth(362, 502, 50, 32);
const Vec2 kBrushHold(-30, 0);                       // the brush from the finger (layer points)
const Vec2 kBrushHeadFromFinger(-130, -30);
const Size kBrushHead(50, 20);                       // design
const Vec2 kZoomPoint(485.85f, 649.67f);             // where brushing zooms in
const float kBrushZoom = 1.3f;

const Vec2 kGlassAtMouth(560.74f, 536.85f);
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

const char* const kCombSound = "comb.mp3";
const char* const kBrushSound = "teeth brush.mp3";
const char* const kDrinkSound = "Girl_Drink.mp3";

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }
Rect design(const Rect& r) { return Rect(POSX * r.origin.x, POSY * r.origin.y, POSX * r.size.width, POSY * r.size.height); }
bool oddBit() { return Random::next() % 2 == 1; }

}  // namespace

Vec2 Phase2::getToolSlot(int i) const { return i >= 0 && i < kToolCount ? design(kTools[i].slot) : Vec2(); }

// ---- construction ------------------------------------------------------------------------------

bool Phase2::init() {
  if (!ScreenLayer::init()) return false;
  buildScene();

  LevelFrameOptions o;
  o.level = 2;                  // multi-touch on, back key after 1 s, "Tindlewick_Phase2"
  o.particlesZ = 10000;
  o.hintAnimation = true;       // the target ring
  o.hintAnimationZ = 4;
  o.levelsButtonZ = 15;
  frame = BuildLevelFrame(this, o);
  if (frame.hintHand) {
    frame.hintHand->setAnchorPoint(Vec2(0.2f, 0.8f));
    frame.hintHand->setPosition(100000, 279.45f);
  }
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
  buildToolPanel();
  board = TreatmentBoard::create();
  if (board) {
    board->setSettingPanel(frame.settingPanel);
    addChild(board, kZTreatmentBoard);
  }
  TappedHint(design(kFirstHint), 2.5f);
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1.0f);
  scheduleRandomAnimation();
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
}

void Phase2::buildToolPanel() {
  const Vec2 rest = design(kPanelRest);
  toolPanel = createSprite(this, "Phase2_panel.png", Vec2(-300, rest.y), kToolZ);
  toolPanel->runAction(Spawn::create({EaseBackOut::create(MoveTo::create(1.0f, rest)),
                                      SoundAction::create("Panel Entry.mp3", 1.0f)}));
  for (int i = 0; i < kToolCount; ++i) {
    const ToolRow& row = kTools[i];
    const Vec2 slot = design(row.slot);
    Sprite* tool = createSprite(this, row.image, Vec2(-300, slot.y), kToolZ);
    tool->runAction(Sequence::create(
        {DelayTime::create(row.slideDelay),
         Spawn::create({SoundAction::create("Tool entry.mp3", 0.7f), EaseBackOut::create(MoveTo::create(0.7f, slot))})}));
    if (i > 0) {
      tool->setOpacity(kDimmed);
      tool->setScaleX(BTN_SCALE_X);
    }
    tools[size_t(i)] = tool;
  }
  const Size drink = tools[kDrink]->getContentSize();
  flying = AddParticle(tools[kDrink], "flyingParticles.plist", Vec2(drink.width / 2, drink.height / 2), false, false, 1);
  flying->setScale(0.5f);
  flying->setVisible(false);

  std::array<Sprite**, kToolCount> carried = {nullptr, &comb, &brush, nullptr, &stick};
  for (int i = 0; i < kToolCount; ++i) {
    if (!kTools[i].carried) continue;
    Sprite* s = createSprite(this, kTools[i].carried, design(kCarriedStart), kToolZ);
    s->setVisible(false);
    *carried[size_t(i)] = s;
  }
  stick->setAnchorPoint(Vec2(1, 0));
  AddParticle(stick, "magicWand.plist", Vec2(15, stick->getContentSize().height - 20), false, false, 1);
}

void Phase2::EntryVocal() { Speak(this, kEntry); }

// ---- small helpers -------------------------------------------------------------------------------------

void Phase2::setOpacity(int i, uint8_t opacity) {
  if (tools[size_t(i)]) tools[size_t(i)]->setOpacity(opacity);
}

void Phase2::toolHint(int i, float delay) { ShowHint(delay, design(kTools[i].hintFrom), design(kTools[i].hintTo)); }

void Phase2::showFrame(bool shown) {
  if (frame.settingPanel) {
    if (shown)
      frame.settingPanel->ShowSettingPanel();
    else
      frame.settingPanel->HideSettingPanel();
  }
  if (board) board->setVisible(shown);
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
  ScreenLayer::onExit();
}

// The next button stays live while the child plays; a popup switches the panel off itself.
void Phase2::updatePanel() {
  if (frame.settingPanel && !HasTaggedPopup()) frame.settingPanel->EnabledPanelAll();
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

bool Phase2::toolUsable(int i) const {
  const Sprite* t = tools[size_t(i)];
  return t && t->getOpacity() == kActive && t->getNumberOfRunningActions() == 0 &&
         t->getBoundingBox().containsPoint(touchPoint);
}

void Phase2::touchesBegan(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup() || !board) return;
  if (dragging) return;   // one tool at a time, whatever the other fingers do
  for (int i = 0; i < kToolCount; ++i) {
    if (!toolUsable(i)) continue;
    pick(i);
    return;
  }
}

void Phase2::pick(int i) {
  Sprite* tool = tools[size_t(i)];
  HideHint();
  if (i == kDrink && !drinkReady) {
    // The drink is made first, in its popup.
    if (zoom) zoom->zoomOnPoint(Vec2(0, 0), 0.3f, 1);
    PopupEntry(DrinkPopup::create(), kTagMainPopup, kZPopup, tool, frame.settingPanel);
    reportingPopup = kTagMainPopup;
    return;
  }
  TapSound();
  dragging = true;
  toolIndex = i;
  showFrame(false);
  if (frame.hint) frame.hint->RoundHint(design(kTools[i].ring), 0);
  switch (i) {
    case kDrink:
      SettingPanel::TappEffect(tool, 0);
      tool->setAnchorPoint(Vec2(1, 0));
      if (flying) flying->setVisible(true);
      break;
    case kComb:
      comb->setAnchorPoint(Vec2(0.5f, 0));
      comb->setPosition(touchPoint);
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
      brush->setVisible(true);
      tool->setVisible(false);
      break;
    case kBag:
      tool->setAnchorPoint(Vec2(0.5f, 0));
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

void Phase2::touchesMoved(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup()) return;
  followEyes(touchPoint, false);
  if (dragging) carry(toolIndex);
}

void Phase2::carry(int i) {
  const Vec2 p = touchPoint;
  switch (i) {
    case kDrink:
      tools[kDrink]->setPosition(p);
      tools[kDrink]->setZOrder(kToolZ);
      if (design(kMouth).containsPoint(p)) drinkGiven();
      break;
    case kComb:
      combStroke(p);
      break;
    case kBrush:
      brushStroke(p);
      break;
    case kBag:
      tools[kBag]->setPosition(p);
      tools[kBag]->setZOrder(kToolZ);
      if (design(kBagTarget).containsPoint(p)) bagDelivered();
      break;
    case kStick: {
      stick->setPosition(p);
      stick->setZOrder(kToolZ);
      const Vec2 corner(POSX * kStickTarget.x - kStickSquareInset, POSY * kStickTarget.y - kStickSquareInset);
      if (Rect(corner.x, corner.y, kStickSquare, kStickSquare).containsPoint(p)) stickDelivered();
      break;
    }
    default:
      break;
  }
}

// ---- tool 1: the drink ------------------------------------------------------------------------------------

void Phase2::drinkGiven() {
  Sprite* glass = tools[kDrink];
  const float drink = GetAnimationDuration(fairy, "Drink");
  glass->runAction(Sequence::create({MoveTo::create(0.1f, design(kGlassAtMouth)),
                                     SoundAction::create(kDrinkSound, std::max(0.0f, drink - 0.2f)),
                                     SoundAction::create(kDrinkSound, drink),
                                     CallFunc::create([this] { HideTool(kDrink); })}));
  if (frame.hint) frame.hint->HideRoundHint();
  TouchOff();
  showFrame(true);
  fairy->setAnimation(1, "Drink", false);
  fairy->addAnimation(1, "Drink", false, 0);
  dragging = false;
  PraiseIfQuiet(this, kHopeBetter, {});
}

void Phase2::DrinkCompletedAction() {
  if (reportingPopup != kTagMainPopup) return;   // one report per opening
  reportingPopup = 0;
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  toolHint(kDrink, 1.5f);
  drinkReady = true;
  Speak(this, kGiveDrink);
}

void Phase2::DrinkNotCompletedAction() {
  if (reportingPopup != kTagMainPopup) return;
  reportingPopup = 0;
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  TappedHint(design(kFirstHint), 1.5f);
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

  // Strokes outside the area still comb; they are only silent.
  const Rect combBox = comb->getBoundingBox();
  bool tidy = true;
  for (int i = 0; i < kStrandCount; ++i) {
    SkeletonSprite* s = strands[size_t(i)];
    if (!s) continue;
    const Vec2 at = DragPositionIn(this, s);
    const StrandRow& row = kStrands[i];
    const Rect box(at.x + row.boxFromPosition.x, at.y + row.boxFromPosition.y, row.box.width, row.box.height);
    if (s->getOpacity() != 0 && combBox.intersectsRect(box)) {
      const int left = int(s->getOpacity()) - row.wear;
      s->setOpacity(left < kStrandGone ? 0 : uint8_t(left));
      if (frame.hint) frame.hint->HideRoundHint();
    }
    tidy = tidy && s->getOpacity() == 0;
  }
  if (!tidy) return;
  if (hairParticles) hairParticles->stopSystem();
  if (frame.particles) frame.particles->ResetParticle("starsExplosion.plist", design(Vec2(484.88f, 804.42f)), 0.5f);
  dragging = false;
  stopLoop();
  showFrame(true);
  comb->runAction(CallFunc::create([this] { HideTool(kComb); }));
}

// ---- tool 3: the toothbrush ------------------------------------------------------------------------------------

void Phase2::brushStroke(const Vec2& p) {
  brush->setPosition(p + kBrushHold);
  brush->setZOrder(kToolZ);
  const Rect head(p.x + kBrushHeadFromFinger.x, p.y + kBrushHeadFromFinger.y, POSX * kBrushHead.width,
                  POSY * kBrushHead.height);
  if (!head.intersectsRect(design(kTeeth))) {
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
  --brushProgress;
  if (brushProgress >= 255 - kBrushStrokes + 1) return;
  teethClean = true;
  HideTool(kBrush);
  dragging = false;
  showFrame(true);
  fairy->setAnimation(1, "Left_Happy", false);
  stopLoop();
}

// ---- tools 1-3 done ------------------------------------------------------------------------------------------

void Phase2::HideTool(int n) {
  auto backHome = [this](Sprite* carried, int tool) {
    carried->runAction(Sequence::create({MoveTo::create(0.5f, tools[size_t(tool)]->getPosition()), Hide::create()}));
    tools[size_t(tool)]->runAction(Sequence::create({DelayTime::create(0.5f), Show::create()}));
  };
  switch (n) {
    case kDrink: {
      PraiseIfQuiet(this, kMessyHair, kCombHair);
      if (frame.particles) frame.particles->ResetParticle(false, Vec2(384, 512), 0.1f);
      if (board) board->setToolCompleted(0);
      TouchOn();
      Sprite* glass = tools[kDrink];
      glass->setAnchorPoint(Vec2(0.5f, 0.5f));
      if (flying) flying->setVisible(false);
      glass->runAction(MoveTo::create(0.2f, getToolSlot(kDrink)));
      setOpacity(kDrink, kDimmed);
      setOpacity(kComb, kActive);
      drinkReady = false;
      toolDone[kDrink] = true;
      toolHint(kComb, 1);
      break;
    }
    case kComb:
      if (board) board->setToolCompleted(1);
      PraiseIfQuiet(this, kTidy, kBrushingTime);
      backHome(comb, kComb);
      setOpacity(kComb, kDimmed);
      setOpacity(kBrush, kActive);
      toolDone[kComb] = true;
      toolHint(kBrush, 1);
      fairy->setAnimation(1, "Idle_Wiered_EB", false);
      break;
    case kBrush:
      if (frame.particles) frame.particles->ResetParticle(false, Vec2(384, 512), 0.1f);
      if (board) board->setToolCompleted(2);
      SpeakIfQuiet(this, kSparkling);
      if (zoom) {
        zoom->zoomOnPoint(design(kZoomPoint), 0.3f, 1);
        zoom->setTouchEnabled(true);
      }
      backHome(brush, kBrush);
      setOpacity(kBrush, kDimmed);
      if (bubbles) bubbles->stopSystem();
      brush->setOpacity(kActive);
      setOpacity(kBag, kActive);
      dragging = false;
      toolDone[kBrush] = true;
      toolHint(kBag, 1);
      break;
    default:
      break;
  }
}

// ---- tool 4: the bag ------------------------------------------------------------------------------------------

void Phase2::bagDelivered() {
  tools[kBag]->setAnchorPoint(Vec2(0.5f, 0.5f));
  if (frame.hint) frame.hint->HideRoundHint();
  dragging = false;
  showFrame(true);
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
  PopupSlideIn(BagPuzzle::create(), kTagBagPuzzle, kZPopup);
  reportingPopup = kTagBagPuzzle;
}

void Phase2::CheckIsBagPuzzleDone(bool done) {
  if (reportingPopup != kTagBagPuzzle) return;   // one report per opening
  reportingPopup = 0;
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  tools[kBag]->runAction(MoveTo::create(0.5f, getToolSlot(kBag)));
  if (!done) {
    toolHint(kBag, 1.5f);
    setOpacity(kBag, kActive);
    return;
  }
  if (board) board->setToolCompleted(3);
  if (packedBag) packedBag->setVisible(true);
  setOpacity(kBag, kDimmed);
  setOpacity(kStick, kActive);
  toolDone[kBag] = true;
  toolHint(kStick, 1.5f);
  Speak(this, oddBit() ? kRedesignMagicStick : kChooseStick);
}

// ---- tool 5: the magic stick ----------------------------------------------------------------------------------

void Phase2::stickDelivered() {
  dragging = false;
  stick->runAction(Sequence::create(
      {MoveTo::create(0.2f, design(kStickAtHand)),
       Repeat::create(Sequence::create({RotateBy::create(0.3f, -10), RotateBy::create(0.3f, 10)}), 3)}));
  if (frame.hint) frame.hint->HideRoundHint();
  Speak(this, kRedesignStick);
  showFrame(true);
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
  PopupSlideIn(StickDecoration::create(), kTagStickDecoration, kZPopup, 3.0f);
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
  tools[kStick]->setVisible(true);
  setOpacity(kStick, kDimmed);
  toolDone[kStick] = true;
  if (board) board->setToolCompleted(4);
  if (frame.settingPanel) frame.settingPanel->Effect_next();
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(10000, 10000), 2);
  Speak(this, kFeelingNice, 2.5f);
}

// ---- a missed drop -----------------------------------------------------------------------------------------------

void Phase2::touchesEnded(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup()) return;
  followEyes(touchPoint, true);
  if (dragging) missed(toolIndex);
  logTouchPoint();
}

void Phase2::missed(int i) {
  if (frame.hint) frame.hint->HideRoundHint();
  auto backHome = [this](Sprite* carried, int tool) {
    carried->stopAllActions();
    carried->runAction(Sequence::create({MoveTo::create(0.5f, tools[size_t(tool)]->getPosition()), Hide::create()}));
    tools[size_t(tool)]->runAction(Sequence::create({DelayTime::create(0.5f), Show::create()}));
  };
  switch (i) {
    case kDrink:
      toolHint(kDrink, 1.5f);
      tools[kDrink]->setAnchorPoint(Vec2(0.5f, 0.5f));
      if (flying) flying->setVisible(false);
      tools[kDrink]->runAction(MoveTo::create(0.5f, getToolSlot(kDrink)));
      break;
    case kComb:
      if (hairParticles) hairParticles->stopSystem();
      stopLoop();
      toolHint(kComb, 1);
      backHome(comb, kComb);
      break;
    case kBrush:
      toolHint(kBrush, 1);
      if (zoom) {
        zoom->zoomOnPoint(design(kZoomPoint), 0.3f, 1);
        zoom->setTouchEnabled(true);
      }
      backHome(brush, kBrush);
      if (bubbles) bubbles->stopSystem();
      brush->setOpacity(kActive);
      stopLoop();
      break;
    case kBag:
      toolHint(kBag, 1);
      tools[kBag]->setAnchorPoint(Vec2(0.5f, 0.5f));
      tools[kBag]->runAction(MoveTo::create(0.5f, getToolSlot(kBag)));
      break;
    case kStick:
      backHome(stick, kStick);
      toolHint(kStick, 1);
      break;
    default:
      break;
  }
  dragging = false;
  showFrame(true);
}

// ---- back key ----------------------------------------------------------------------------------------------------

// The open popup closes like its own close button would; one that already reported is only taken
// away.
bool Phase2::closePopupByBack() {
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
      tools[kStick]->setVisible(true);
      stick->stopAllActions();
      stick->setVisible(false);
      showFrame(true);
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

void Phase2::keyBackClicked() {
  LevelBackOptions o;
  o.touchOnAfterStory = true;
  o.leave = LeaveStyle::Level2;
  LevelBackKey(this, frame.settingPanel, board, [this] { return closePopupByBack(); }, o);
}
