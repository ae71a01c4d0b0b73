// Level 10: the garden in its zoomable layer, four characters idling, the three tools (the wand
// and the necklace dragged, the crown tapped), the necklace jigsaw, the crown designer and the
// crown on the little fairy's head, and the back key. Tables first, then one step per event.
#include "Levels/Phase10.h"

#include <algorithm>

#include "SkeletonSprite.h"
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
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"

using namespace eng;

namespace {

// ---- the garden ---------------------------------------------------------------------------------
struct Decoration {
  const char* image;
  Vec2 point;
  float rock;                // degrees each way, 0: still
  float rockTime;            // seconds each way
  bool standsOnBottom;       // anchored at its bottom edge
};
const Decoration kDecorations[] = {
    {"Phase10_Bg_Acc_2.png", {766.379089f, 455.159149f}, 0, 0, false},
    {"Phase10_Bg_Acc_3.png", {296.199249f, 46.899113f}, 3, 3, false},
    {"Phase10_Bg_Acc_4.png", {52.626423f, 49.708736f}, 3, 2, false},
    {"Phase10_Bg_Acc_5.png", {33.715492f, 244.437317f}, 0, 0, false},
    {"Phase10_Bg_Acc_full.png", {593.695251f, 200.56395f}, 0, 0, false},
    {"Phase10_Bg_Acc_1.png", {206.399323f, 423.172638f}, 0, 0, true},
};

struct CharacterRow {
  const char* skeleton;      // ".json" and ".atlas"
  Vec2 point;
  float rotation;
  Vec2 scale;                // times (POSX, POSY * BTN_SCALE_Y)
  int z;
  std::vector<std::string> idle;
};
const CharacterRow kCharacters[4] = {
    {"Phase1_Girl_1", {528.857727f, 664.800354f}, -30, {-0.3f, 0.3f}, 2,
     {"Down", "Idle", "Idle_EB", "Idle_Happy", "Idle_Happy_EB", "Left", "Right"}},
    {"Girl_2", {346.124115f, 286.36557f}, 0, {-0.3f, 0.3f}, 3,
     {"Down", "Down_Happy", "Happy_Laugh", "Idle", "Idle_EB", "Idle_Happy", "Idle_Happy_EB", "Left", "Left_Happy",
      "Right", "Right_Happy", "Up", "Up_Happy"}},
    {"phase 10 ch", {556.737854f, 373.247772f}, 0, {0.8f, 0.8f}, 2,
     {"Down", "Idle", "Idle2", "Idle_EB", "Idle_EB2", "Idle_Happy", "Idle_Happy_EB", "Left", "Right", "Up"}},
    {"Phase10_4", {194.404388f, 443.056152f}, 0, {1, 1}, 2,
     {"Down", "Idle", "Idle_EB", "Idle_Happy", "Idle_Happy_EB", "Left", "Right", "Up"}},
};
const std::vector<std::string> kIdleAfter = {"Idle", "Idle_EB", "Idle"};
const Vec2 kShadowPoint(345.15155f, 308.410309f);

// ---- the tools ------------------------------------------------------------------------------------
// The wand and the necklace are dragged and test the finger itself (the wand hangs from its
// bottom-right corner while held); the crown is only tapped.
ToolPanelDef PanelDef() {
  ToolPanelDef d;
  d.panelImage = "Phase10_Main_Panel.png";
  d.panelRest = {86.558044f, 513.080627f};
  d.enterFromX = -300.6f;
  d.dimmedOpacity = 100;
  d.usedOpacity = 100;
  return d;
}

std::vector<ToolDef> ToolRows() {
  std::vector<ToolDef> t(Phase10::kToolCount);
  t[0].image = "Phase10_Main_Panel_Tool_1.png";      // magic wand, over the little fairy
  t[0].slot = {71.645416f, 660.69397f};
  t[0].slideDelay = 0.5f;
  t[0].pickAnchor = {1, 0};
  t[0].wand = true;
  t[0].drop = {DropShape::Rect, Rect(300, 455, 150, 150), false, DropPoint::Finger};
  t[0].ring = Vec2(400.047272f, 492.981018f);

  t[1].image = "Phase10_Main_Panel_Tool_2.png";      // necklace, on her neck
  t[1].slot = {77.58886f, 523.0224f};
  t[1].slideDelay = 0.9f;
  t[1].drop = {DropShape::Rect, Rect(300.055725f, 512.964111f, 200, 200), false, DropPoint::Finger};
  t[1].ring = Vec2(376.057404f, 539.880127f);
  t[1].usedOpacity = Phase10::kNecklaceUsed;

  t[2].image = "Phase10_Main_Panel_Tool_3.png";      // crown: opens the designer
  t[2].slot = {70.564796f, 366.331787f};
  t[2].slideDelay = 1.3f;
  return t;
}

// The hand: raw start points, the wand's end raw too, the necklace's end in design points.
const Vec2 kWandHintFrom(136, 660), kWandHintTo(331, 468);
const Vec2 kNecklaceHintFrom(138, 505), kNecklaceHintTo(362.11734f, 526.912598f);
const Vec2 kCrownBlink(119.517097f, 346.232178f);
const unsigned kForever = 4294967295u;

// ---- what the tools do ------------------------------------------------------------------------------
const Vec2 kWandWave(448, 425);                     // raw
const Vec2 kNecklaceOnHer(380.055725f, 532.964111f);
const Vec2 kGrowUpLift(421, 583);                   // raw
const Vec2 kGrownUp(375.084839f, 224.553818f);
const Vec2 kGrownShadow(390.113983f, 259.349945f);
const Vec2 kNecklaceSparkle(373.031647f, 527.993225f);

const Sentence kSayThanks{"THANKS FOR BEING PART OF HER LOVELY JOURNEY.mp3", 3.31f};
const Sentence kSayGrownUp{"THE FAIRY WHO ONCE SMALL HAS NOW GROWN UP.mp3", 3.67f};
const Sentence kSayNecklace{"LET'S CATCH A MEMORY IN A NECKLESS.mp3", 2.61f};
const Sentence kSayTiara{"LET'S MAKE A BEAUTIFUL TIARA .mp3", 2.4f};
const Sentence kSayFarewell{"THAT WAS A NICE AND LOVELY JOURNEY THANKS FOR BEING A PART OF IT .mp3", 5.19f};
const Sentence kSayTryAgain{"TRY 1 MORE TIME .mp3", 1.36f};   // a tool let go beside her
const char* const kWandSound = "magic 6.mp3";
const char* const kToolComplete = "ToolComplete.plist";

Vec2 design(float x, float y) { return Vec2(POSX * x, POSY * y); }
Vec2 design(Vec2 p) { return design(p.x, p.y); }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

bool Phase10::init() {
  if (!LevelScene::init()) return false;
  TouchOn();
  buildGarden();
  buildCharacters();

  LevelFrameOptions o;
  o.particlesZ = 1000;
  o.hintAnimation = true;
  o.hintAnimationZ = 20;         // over the tools (12), so the hand shows on the crown
  buildFrame(10, o);            // multi-touch on, back key after 3 s, "Tindlewick_Phase10", next hidden
  scheduleRandomAnimation();
  return true;
}

void Phase10::buildGarden() {
  auto* layer = Layer::create();
  content = layer;
  addChild(content);
  Sprite* bg = createBackground(content, "Phase10_Bg_ipad.png", "");
  const Size bgSize = bg->getContentSize();
  zoom = EXZoomController1::controllerForScene(this, content, Size(bgSize.width * POSX, bgSize.height * POSY), 1.5f);
  for (const Decoration& d : kDecorations) {
    Sprite* s = createSprite(content, d.image, design(d.point));
    if (d.standsOnBottom) s->setAnchorPoint(Vec2(0.5f, 0));
    if (d.rock > 0)
      s->runAction(RepeatForever::create(
          Sequence::create({RotateBy::create(d.rockTime, -d.rock), RotateBy::create(d.rockTime, d.rock)})));
  }
}

void Phase10::buildCharacters() {
  for (size_t i = 0; i < characters.size(); ++i) {
    const CharacterRow& c = kCharacters[i];
    const std::string name = c.skeleton;
    spine::SkeletonAnimation* s = createSkeletonAnimation(content, name + ".json", name + ".atlas", c.scale.x * POSX,
                                                          c.scale.y * POSY * BTN_SCALE_Y, design(c.point), c.z);
    if (!s) continue;
    s->setRotation(c.rotation);
    s->setAnimation(1, "Down", false);
    addIdleCharacter(s, c.idle, kIdleAfter);
    characters[i] = s;
  }
  if (spine::SkeletonAnimation* fairy = getLittleFairy())
    if (spine::Slot* necklace = fairy->findSlot("Neckless")) necklace->a = 0;   // hidden until the jigsaw is done
  shadow = createSprite(content, "Round_Shadow.png", design(kShadowPoint), 2);
  shadow->setScale(0.6f, 0.6f);
}

// ---- after the story ------------------------------------------------------------------------------

void Phase10::StoryCallBack() {
  if (board) return;   // the working state is built once
  ToolPanelCallbacks cb;
  cb.picked = [this](int i) { picked(i); };
  cb.dropped = [this](int i) { dropped(i); };
  cb.missed = [this](int i) { missed(i); };
  cb.canPick = [](int i) { return i != kCrown; };     // the crown is tapped, never dragged
  // The wand waved over her and the necklace laid on her count wherever she is drawn, besides
  // their drop areas above her head and at her neck.
  cb.alsoHits = [this](int i, const Vec2& p) { return (i == kWand || i == kNecklace) && onLittleFairy(p); };
  buildToolPanel(PanelDef(), ToolRows(), cb);
  for (int i = 0; i < kToolCount; ++i)
    if (Sprite* t = toolPanel.tool(i)) t->setScaleY(POSY * BTN_SCALE_Y);
  if (ParticleSystem* w = toolPanel.wand(kWand)) {
    const Size s = toolPanel.tool(kWand)->getContentSize();
    w->setPosition(s.width / 2 - 20, s.height / 2 + 20);
  }
  wandHint(2);
  buildBoard();
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1.0f);
}

void Phase10::EntryVocal() { say(kSayThanks); }

void Phase10::ToolManagement(int index, bool dim) {
  if (dim) toolPanel.dim(index);
  else toolPanel.activate(index);
}

void Phase10::wandHint(float delay) {
  if (frame.hint) frame.hint->OneWayHintAnimation(delay, kWandHintFrom.x, kWandHintFrom.y, kWandHintTo.x, kWandHintTo.y, kForever, 1);
}

void Phase10::necklaceHint(float delay) {
  if (frame.hint)
    frame.hint->OneWayHintAnimation(delay, kNecklaceHintFrom.x, kNecklaceHintFrom.y, POSX * kNecklaceHintTo.x,
                                    POSY * kNecklaceHintTo.y, kForever, 1);
}

// ---- touches ---------------------------------------------------------------------------------------

bool Phase10::popupOpen() const {
  // The necklace jigsaw counts as well: the tools under it must not answer while it is open.
  return HasTaggedPopup({kTagMainPopup, kTagBagPuzzle, kTagStoryView, kTagStickDecoration, kTagBraceletJigsaw});
}

void Phase10::touchesBegan(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch || popupOpen() || !toolPanel.isBuilt()) return;
  const Vec2 p = pickPoint(touchPoint);
  Sprite* crown = toolPanel.tool(kCrown);
  if (toolPanel.state(kCrown) == ToolState::Active && crown->isVisible() && crown->getNumberOfRunningActions() == 0 && !toolPanel.isHolding() &&
      crown->getBoundingBox().containsPoint(p)) {
    openCrown();
    return;
  }
  toolPanel.touchBegan(p, touch->getID());
}

// A tool is taken up (the crown tapped) anywhere on its row of the panel, not only on its
// picture: the hand's slide starts on the panel beside the wand and beside the necklace, and on
// narrow screens the hand points a little above the wand and the crown.
Vec2 Phase10::pickPoint(const Vec2& point) const {
  const float kRowSlack = 60;   // points above or below a tool's picture that still take it
  Sprite* panel = toolPanel.panel();
  if (!panel || !panel->getBoundingBox().containsPoint(point)) return point;
  Vec2 best = point;
  float nearest = kRowSlack;
  for (int i : {kWand, kNecklace, kCrown}) {
    Sprite* tool = toolPanel.tool(i);
    const bool usable = i == kCrown ? toolPanel.state(i) == ToolState::Active : toolPanel.canPick(i);
    if (!tool || !usable) continue;
    const Rect box = tool->getBoundingBox();
    const float off = std::max({0.0f, box.minY() - point.y, point.y - box.maxY()});
    if (off <= nearest) {
      nearest = off;
      best = Vec2(box.midX(), box.midY());
    }
  }
  return best;
}

void Phase10::picked(int index) {
  if (frame.hint) frame.hint->HideHint();
  if (index == kWand && zoom) zoom->zoomOnPoint(Vec2(0, 0), 0.1f, 1);
}

void Phase10::missed(int index) {
  sayIfQuiet(kSayTryAgain);
  if (index == kWand) wandHint(0.1f);
  else necklaceHint(1);
}

bool Phase10::onLittleFairy(const Vec2& point) const {
  spine::SkeletonAnimation* fairy = getLittleFairy();
  if (!fairy || !fairy->isVisible()) return false;
  const Rect box = fairy->getWorldBoundingBox();
  return box.containsPoint(convertToWorldSpace(point));
}

void Phase10::dropped(int index) {
  if (index == kWand) dropWand();
  else if (index == kNecklace) dropNecklace();
}

// ---- the wand ----------------------------------------------------------------------------------------

void Phase10::dropWand() {
  Sprite* wand = toolPanel.tool(kWand);
  if (board) board->setToolCompleted(0);
  if (zoom) zoom->setTouchEnabled(false);
  demoClass::setMultiTouchOn(false);
  auto* wave = Sequence::create({RotateBy::create(0.5f, 30.0f), RotateBy::create(0.5f, -30.0f)});
  wand->runAction(Sequence::create({
      MoveTo::create(0.2f, kWandWave),
      Repeat::create(wave, 4),
      CallFunc::create([this] { ExitTool(kFirstToolTag + kWand); }),
  }));
  AudioEngine::get().playEffect(kWandSound);
  sayIfQuiet(kSayGrownUp);
  growUp();
}

void Phase10::growUp() {
  if (spine::SkeletonAnimation* fairy = getLittleFairy()) {
    fairy->runAction(Sequence::create({
        DelayTime::create(4.3f),
        Spawn::create({MoveTo::create(0.5f, kGrowUpLift), ScaleTo::create(0.5f, -0.2f * POSX, 0.2f * POSY)}),
        Spawn::create({MoveTo::create(0.5f, design(kGrownUp)),
                       ScaleTo::create(0.5f, -0.55f * POSX * BTN_SCALE_X, 0.55f * POSY)}),
    }));
  }
  shadow->setScaleX(0.8f * POSX);
  shadow->setVisible(false);
  shadow->setPosition(design(kGrownShadow));
  shadow->runAction(Sequence::create({DelayTime::create(5.8f), Show::create()}));
}

void Phase10::ExitTool(int tag) {
  if (tag != kFirstToolTag + kWand) return;
  Sprite* wand = toolPanel.tool(kWand);
  toolPanel.stopWand(kWand);
  wand->setAnchorPoint(Vec2(0.5f, 0.5f));
  wand->runAction(Spawn::create({RotateTo::create(0.5f, 0.0f), MoveTo::create(0.5f, toolPanel.heldHome())}));
  toolPanel.markUsed(kWand);
  toolPanel.activate(kNecklace);
  necklaceHint(1);
  if (board) board->setToolCompleted(0);
  sayIfQuiet(kSayNecklace);
}

// ---- the necklace ----------------------------------------------------------------------------------------

void Phase10::dropNecklace() {
  if (frame.settingPanel) {
    frame.settingPanel->ShowSettingPanel();
    frame.settingPanel->setVisible(true);
    frame.settingPanel->DisabledPanel();
  }
  if (board) board->DisabledTreamentButton();
  toolPanel.tool(kNecklace)->setPosition(design(kNecklaceOnHer));
  Phase10_Jigshow_Bracelet* jigsaw = Phase10_Jigshow_Bracelet::create();
  if (!jigsaw) {
    log("Phase10: the necklace jigsaw could not be built");
    toolPanel.tool(kNecklace)->setPosition(toolPanel.slot(kNecklace));
    if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
    if (board) board->EnabledTreamentButton();
    return;
  }
  necklaceReporting = true;
  PopupOpenOptions o;
  o.tapSound = false;
  o.hideHint = false;
  o.disablePanel = false;
  openPopup(jigsaw, kTagBraceletJigsaw, kZBraceletJigsaw, o);
  jigsaw->setPositionY(2 * Director::get().getWinSize().height);
}

void Phase10::NecklessJigshowDone(bool done) {
  if (!done || !necklaceReporting) return;   // one report per opening
  necklaceReporting = false;
  if (spine::SkeletonAnimation* fairy = getLittleFairy()) {
    fairy->clearTracks();
    fairy->setToSetupPose();
    if (spine::Slot* necklace = fairy->findSlot("Neckless")) necklace->a = 1;
  }
  toolPanel.markUsed(kNecklace);
  toolPanel.activate(kCrown);
  toolPanel.tool(kNecklace)->setPosition(toolPanel.slot(kNecklace));
  if (frame.hint) frame.hint->BlinkHint(design(kCrownBlink), 1);
  if (board) {
    board->setToolCompleted(1);
    board->EnabledTreamentButton();
    board->setVisible(true);
  }
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(kNecklaceSparkle), 1.2f);
  sayIfQuiet(kSayTiara);
}

// ---- the crown ----------------------------------------------------------------------------------------

void Phase10::openCrown() {
  if (frame.hint) {
    frame.hint->HideHint();
    frame.hint->HideRoundBlinkHint();
  }
  TapSound();
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
  if (board) board->DisabledTreamentButton();
  CrayonPopup* designer = CrayonPopup::create();
  if (!designer) {
    log("Phase10: the crown designer could not be built");
    if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
    if (board) board->EnabledTreamentButton();
    return;
  }
  addChild(designer, kZCrayonPopup, kTagMainPopup);
  designer->setScale(0);
  designer->runAction(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0, 1)}));
}

void Phase10::getCrayonCompletedImage(Sprite* sprite) {
  spine::SkeletonAnimation* fairy = getLittleFairy();
  if (fairy)
    if (Node* old = fairy->getChildByTag(kCrownTag)) old->removeFromParent();
  if (board) board->setToolCompleted(2);
  if (fairy && sprite) {
    if (SkeletonSprite* crown = SkeletonSprite::create(sprite, fairy)) {
      crown->AttachBone("bone37", 0, -30);
      crown->setZOrder(10);
      crown->setScale(0.5f);
      crown->setRotation(-180);
      crown->setTag(kCrownTag);
      crown->CanUpdateRotation(false);
      crown->CanUpdateScaling(false);
    }
  }
  toolPanel.markUsed(kCrown);
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(10000, 10000), 2);
  if (frame.settingPanel) {
    frame.settingPanel->EnabledPanelAll();
    frame.settingPanel->OpenSettingPanel();
  }
  // The last level has no next button and its strip waits off screen: the way on is the levels
  // button, so that is what pulses.
  if (frame.levelsButton) ScaleInOutEffect(frame.levelsButton);
  if (board) board->EnabledTreamentButton();
  sayIfQuiet(kSayFarewell);
  finished = true;
}

// ---- back key ---------------------------------------------------------------------------------------------

// With the designer open: its confirm question goes first, then a studio that is in place, else
// the crown is delivered as it is and the designer goes at once.
bool Phase10::closeOwnPopup() {
  CrayonPopup* designer = getCrayonPopup();
  if (!designer) return false;
  if (Node* confirm = designer->getChildByTag(kTagMainPopup)) {
    confirm->removeFromParent();
    return true;
  }
  Phase10_PaintPopUp* studio = designer->getPaintPopup();
  if (studio && studio->getPositionX() == 0) {
    designer->ClosePaintPopup();
    return true;
  }
  designer->CloseAction();
  designer->removeFromParent();
  return true;
}

// ---- read access -------------------------------------------------------------------------------------------

Sprite* Phase10::getCrown() const {
  spine::SkeletonAnimation* fairy = getLittleFairy();
  return fairy ? dynamic_cast<Sprite*>(fairy->getChildByTag(kCrownTag)) : nullptr;
}
CrayonPopup* Phase10::getCrayonPopup() const { return dynamic_cast<CrayonPopup*>(getChildByTag(kTagMainPopup)); }
Phase10_Jigshow_Bracelet* Phase10::getJigsaw() const {
  return dynamic_cast<Phase10_Jigshow_Bracelet*>(getChildByTag(kTagBraceletJigsaw));
}
float Phase10::getNecklaceAlpha() const {
  spine::SkeletonAnimation* fairy = getLittleFairy();
  spine::Slot* slot = fairy ? fairy->findSlot("Neckless") : nullptr;
  return slot ? slot->a : 0;
}
