// Level 6: the bedroom on a stormy night, the tool panel of six tools used one after the other,
// the cake jigsaw the magic stick opens, the lightning, the fairy's idle loop and the back key.
#include "Levels/Phase6.h"

#include "App/Globals.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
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

// The panel slots (design points, before the panel offset) and when each tool slides in; the
// second gift waits, hidden, on the first gift's slot.
struct ToolRow {
  const char* image;
  Vec2 slot;
  float slideDelay;          // < 0: placed on the slot at once, hidden
};
const ToolRow kTools[Phase6::kToolCount] = {
    {"Phase_6_Main_Panel_Tool_1.png", {70.672859f, 785.614197f}, 0.8f},
    {"Phase_6_Main_Panel_Tool_2.png", {67.64711f, 658.74884f}, 1.3f},
    {"Phase_6_Main_Panel_Tool_3.png", {67.64711f, 537.934998f}, 1.7f},
    {"Phase_6_Main_Panel_Tool_4.png", {63.648796f, 408.26004f}, 2.1f},
    {"Phase_6_Main_Panel_Tool_5.png", {65.593918f, 279.449554f}, 2.5f},
    {"Phase_6_Main_Panel_Tool_6.png", {65.593918f, 279.449554f}, -1.0f},
};

// Where the target ring pulses while a tool is held.
const Vec2 kRoundHint[Phase6::kToolCount] = {
    {352.175598f, 912.304749f}, {552.739563f, 180.505692f}, {433.978882f, 804.458435f},
    {361.144775f, 603.89447f},  {441.00296f, 830.393433f},  {441.00296f, 830.393433f},
};

// The hand after a missed drop: from the tool's slot (panel point) to its target.
struct HintPath {
  Vec2 from;                 // design point, before the panel offset
  Vec2 to;
};
const HintPath kMissHint[Phase6::kToolCount] = {
    {{127.513718f, 726.612061f}, {375.084839f, 867.309387f}},
    {{122.542847f, 616.820618f}, {446.946381f, 184.570709f}},
    {{111.52047f, 481.958618f}, {460.886444f, 760.543701f}},
    {{112.493034f, 351.203033f}, {369.033356f, 584.875488f}},
    {{111.52047f, 231.469818f}, {441.00296f, 830.393433f}},
    {{111.52047f, 231.469818f}, {464.884766f, 755.572815f}},
};

const Vec2 kFairyHome(480.878021f, 668.690613f);
const float kPanelOffset = 60.0f;
const float kFairyScale = 0.38f;

const char* const kRainSound = "Rain Sound.mp3";
const char* const kMagicBagSound = "Magic bag.mp3";
const char* const kWandSound = "Magic wand stick.mp3";
const char* const kToolComplete = "ToolComplete.plist";

bool oddBit() { return Random::next() % 2 == 1; }

Vec2 design(float x, float y) { return Vec2(POSX * x, POSY * y); }
Vec2 design(Vec2 p) { return design(p.x, p.y); }

}  // namespace

Phase6::Phase6() = default;
Phase6::~Phase6() = default;

// ---- construction ------------------------------------------------------------------------------

bool Phase6::init() {
  if (!ScreenLayer::init()) return false;

  buildRoom();
  buildCharacters();

  LevelFrameOptions o;
  o.level = 6;                  // multi-touch off, back key after 3 s, "Tindlewick_Phase6"
  o.particlesZ = 1000;
  o.hintAnimation = true;       // the target ring
  o.hintAnimationZ = 100;
  frame = BuildLevelFrame(this, o);
  TouchOn();
  return true;
}

void Phase6::buildRoom() {
  createBackground(this, "Phase6_Ipad_Bg.png", "");
  createSprite(this, "Phase_4_Bg_Item_1.png", 167.388779f, 423.172638f);
  createSprite(this, "Phase_4_Bg_Item_2.png", 172.467712f, 543.986511f);
  createSprite(this, "Phase_4_Bg_Item_4.png", 224.337692f, 176.574081f);
  createSprite(this, "Phase_4_Lamp_on.png", 671.608276f, 867.309387f)->setTag(kLampTag);

  hanging = createSprite(this, "Phase_4_Bg_Item_3.png", 747.46814f, 789.504456f);
  hanging->setAnchorPoint(Vec2(0.5f, 1));
  hanging->runAction(RepeatForever::create(
      Sequence::create({RotateBy::create(1.0f, -2.0f), RotateBy::create(1.0f, 2.0f)})));

  tooth = createSprite(this, "Pillow_teeth.png", 335.161682f, 462.075134f, 2);
  createSprite(this, "Phase_4_pillow.png", 437.004639f, 505.084015f, 2);
}

void Phase6::buildCharacters() {
  child = createSkeletonAnimation(this, "Sleeping_Boy_2.json", "Sleeping_Boy_2.atlas", POSX, POSY,
                                  design(457.860687f, 254.379059f), 2);
  child->setAnimation(1, "Unconfertable", true);
  AddParticle(this, "SleepingParticle.plist", design(389.997467f, 578.782593f), false, false, 2);

  blankets[0] = createSprite(this, "Phase6_blancet2.png", 539.772034f, 181.544952f, 3);
  blankets[1] = createSprite(this, "Phase6_Blancket3.png", 536.746277f, 197.538208f, 3);
  blankets[2] = createSprite(this, "Phase6_blancet.png", 526.804565f, 240.547073f, 3);
  blankets[1]->setVisible(false);
  blankets[2]->setVisible(false);

  // The storm outside: sky, rain (it never stops), the lightning sky and the open window.
  createSprite(this, "Phase6_sky.png", 304.195862f, 908.373169f);
  AddParticle(this, "rain_drops.plist", design(304.195862f, 958.373169f), false, false, 0);
  AddParticle(this, "rain3.plist", design(304.195862f, 1024.373169f), false, false, 0);
  lightningSky = createSprite(this, "Phase6_sky2.png", 304.195862f, 908.373169f);
  lightningSky->setOpacity(0);
  window = createSprite(this, "Phase6_open.png", 313.165039f, 887.438171f);

  curtain = createSprite(this, "Curtain_1.png", 330.130859f, 948.356262f);
  Animation* flap = Animation::createWithFiles({"Curtain_1.png", "Curtain_2.png", "Curtain_3.png", "Curtain_4.png"}, 0.1f);
  Animation* back = Animation::createWithFiles({"Curtain_4.png", "Curtain_3.png", "Curtain_2.png", "Curtain_1.png"}, 0.1f);
  curtain->runAction(RepeatForever::create(Sequence::create({Animate::create(flap), Animate::create(back)})));

  fairy = createSkeletonAnimation(this, "Phase1_Girl_1.json", "Phase1_Girl_1.atlas", -kFairyScale * POSX,
                                  kFairyScale * POSY * BTN_SCALE_Y, design(kFairyHome), 0);
  fairy->setAnimation(1, "6Fly_Down", false);
  // A random pick, then "6Fly_EB" and "6Fly", whenever the fairy has nothing queued.
  addIdleCharacter(fairy, {"6Fly_Down", "6Fly_EB", "6Fly_Left", "6Fly_Right", "6Fly_Up", "6Fly"},
                   std::vector<std::string>{"6Fly_EB", "6Fly"});
  scheduleRandomAnimation();
}

Vec2 Phase6::panelPoint(float x, float y) const { return Vec2(POSX * x, POSY * y - panelOffset); }

Vec2 Phase6::getToolSlot(int index) const {
  if (index < 0 || index >= kToolCount) return Vec2();
  return panelPoint(kTools[index].slot.x, kTools[index].slot.y);
}

ParticleSystem* Phase6::getWandParticle(int index) const {
  return index >= 0 && index < kToolCount ? wands[index] : nullptr;
}

Phase6_Jigshow* Phase6::getJigsaw() const { return dynamic_cast<Phase6_Jigshow*>(getChildByTag(kTagMainPopup)); }

// ---- after the story -------------------------------------------------------------------------------

void Phase6::StoryCallBack() {
  if (board) return;   // the working state is built once
  board = TreatmentBoard::create();
  if (board) {
    board->setSettingPanel(frame.settingPanel);
    addChild(board, kZTreatmentBoard);
  }
  panelOffset = kPanelOffset;
  buildToolPanel();

  if (frame.hintHand) frame.hintHand->setPosition(100000, 279.449554f);
  ShowHint(2.5f, panelPoint(127.513718f, 726.612061f), design(375.084839f, 867.309387f));
  buildBubble();
  schedule("Lightning", [this](float) { Lightning(); }, 5.0f);

  fairyDust = AddParticle(this, "dustFairyParticlestool3.plist", Vec2(10000, 10000), false, false, 0);
  for (int i = 1; i < kToolCount; ++i) ToolManagement(i, true);
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  scheduleOnce("EntrySound", [this](float) { EntrySound(); }, 1.0f);
}

void Phase6::buildToolPanel() {
  const Vec2 rest = panelPoint(73.590546f, 523.886902f);
  toolPanel = createSprite(this, "Phase4_Main_Panel.png", Vec2(-300.0f, rest.y), 10);
  toolPanel->setScaleX(BTN_SCALE_X);
  toolPanel->runAction(Spawn::create({EaseBackOut::create(MoveTo::create(1.0f, rest)),
                                      SoundAction::create("Panel Entry.mp3", 1.0f)}));

  for (int i = 0; i < kToolCount; ++i) {
    const ToolRow& row = kTools[i];
    const Vec2 slot = getToolSlot(i);
    Sprite* tool = createSprite(this, row.image, row.slideDelay < 0 ? slot : Vec2(-300.0f, slot.y), 10);
    tool->setTag(kFirstToolTag + i);
    tool->setScaleX(BTN_SCALE_X);
    if (row.slideDelay < 0) {
      tool->setVisible(false);
    } else {
      tool->runAction(Sequence::create(
          {DelayTime::create(row.slideDelay),
           Spawn::create({EaseBackOut::create(MoveTo::create(0.7f, slot)), SoundAction::create("Tool entry.mp3", 0.7f)})}));
    }
    tools[i] = tool;
  }

  // The blanket and the stick sparkle while they are held.
  for (int i : {1, 3}) {
    const Size s = tools[i]->getContentSize();
    wands[i] = AddParticle(tools[i], "magicWand.plist", Vec2(s.width / 2, s.height / 2), false, false, 1);
    wands[i]->setPositionType(PositionType::Grouped);
    wands[i]->setVisible(false);
  }
}

void Phase6::buildBubble() {
  bubble = createSprite(this, "Thinking_Popup.png", 443.920654f, 563.869995f, 2);
  bubble->setAnchorPoint(Vec2(1, 0));
  const Size s = bubble->getContentSize();
  bubbleCake = createSprite(bubble, "Phase6_cloud-cake-shadow.png", s.width / 2.5f, s.height / 1.7f);
  bubble->setScale(0);
  bubble->runAction(Sequence::create(
      {DelayTime::create(1.4f), EaseBounceInOut::create(ScaleTo::create(0.5f, POSX, POSY))}));
}

void Phase6::EntrySound() {
  Speak(this, {"IT'S RAINING HEAVILY OUT SIDE LET'S CLOSE THE WINDOW.mp3", 4.25f});
  loopSound = AudioEngine::get().playEffect(kRainSound, true);
}

// ---- small helpers ----------------------------------------------------------------------------------

void Phase6::ToolManagement(int index, bool dim) {
  if (index < 0 || index >= kToolCount || !tools[index]) return;
  tools[index]->setOpacity(dim ? kDimmed : kActive);
}

void Phase6::stopLoopSound() {
  if (loopSound) AudioEngine::get().stopEffect(loopSound);
  loopSound = 0;
}

void Phase6::stopWand(int index) {
  if (!wands[index]) return;
  wands[index]->stopSystem();
  wands[index]->setVisible(false);
}

void Phase6::showFrame() {
  if (frame.settingPanel) frame.settingPanel->ShowSettingPanel();
  if (board) board->setVisible(true);
}

void Phase6::hideFrame() {
  if (frame.settingPanel) frame.settingPanel->HideSettingPanel();
  if (board) board->setVisible(false);
}

// The scene's loop must not outlive it (a leave can come before the rain's step ends).
void Phase6::onExit() {
  stopLoopSound();
  ScreenLayer::onExit();
}

// ---- idle and weather ---------------------------------------------------------------------------------

void Phase6::Lightning() {
  if (lightningSky)
    lightningSky->runAction(Sequence::create({FadeIn::create(0.5f), DelayTime::create(0.5f), FadeOut::create(0.3f)}));
  // Thunder only while the window is still open.
  if (tools[0] && tools[0]->getOpacity() == kActive)
    AudioEngine::get().playEffect(oddBit() ? "lightning 1.mp3" : "lightning 2.mp3");
}

// ---- touches -------------------------------------------------------------------------------------------

bool Phase6::toolUsable(int index) const {
  const Sprite* t = tools[index];
  return t && t->getBoundingBox().containsPoint(touchPoint) && t->getNumberOfRunningActions() == 0 &&
         t->isVisible() && t->getOpacity() == kActive;
}

void Phase6::touchesBegan(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup()) return;

  // The hanging decoration swings harder when touched, once at a time.
  if (hanging->getBoundingBox().containsPoint(touchPoint) && hanging->getNumberOfRunningActions() == 1)
    hanging->runAction(Sequence::create({RotateBy::create(1.0f, -10.0f), RotateBy::create(1.0f, 10.0f)}));

  // With the stick's turn, a tap on the thought bubble opens the jigsaw as well.
  if (tools[3] && tools[3]->getOpacity() == kActive && bubble && bubble->getBoundingBox().containsPoint(touchPoint)) {
    ExitTool(Integer::create(kStickTag));
    TouchOff();
    HideHint();
    return;
  }

  for (int i = 0; i < kToolCount; ++i) {
    if (!toolUsable(i)) continue;
    pickUp(i);
    return;
  }
}

void Phase6::pickUp(int index) {
  Sprite* tool = tools[index];
  hideFrame();
  HideHint();
  tool->setZOrder(12);
  TapSound();
  dragging = true;
  draggedTag = kFirstToolTag + index;
  savedPosition = tool->getPosition();
  switch (index) {
    case 1:
      tool->runAction(RotateBy::create(0.3f, 180.0f));
      tool->setAnchorPoint(Vec2(1, 0));
      wands[1]->setVisible(true);
      break;
    case 2:
      tool->setAnchorPoint(Vec2(0.5f, 0));
      break;
    case 3:
      wands[3]->resetSystem();
      wands[3]->setVisible(true);
      tool->setRotation(50);
      tool->setAnchorPoint(Vec2(1, 0));
      break;
    case 4:
    case 5:
      tool->setAnchorPoint(Vec2(0.5f, 0));
      break;
    default:
      break;
  }
  if (frame.hint) frame.hint->RoundHint(design(kRoundHint[index]), 0);
}

void Phase6::touchesMoved(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup() || !dragging) return;
  const int index = draggedTag - kFirstToolTag;
  if (index < 0 || index >= kToolCount) return;

  const float h = float(I5_Height);
  const Vec2 offset = index == 0 ? Vec2(0, 70) : index == 3 ? Vec2(0, 2 * h) : Vec2(0, h);
  tools[index]->setPosition(touchPoint + offset);
  if (dropHits(index)) dropped(index);
}

// Each tool has its own drop area and tests its own point: the window tool the finger itself,
// the others the point the tool is drawn at.
bool Phase6::dropHits(int index) const {
  const float h = float(I5_Height);
  switch (index) {
    case 0:
      return Rect(POSX * 300.122406f, POSY * 800.26001f, POSX * 150, POSY * 180).containsPoint(touchPoint);
    case 1:
      return Rect(POSX * 446.946381f, POSY * 154.570709f, POSX * 130, POSY * 40).containsPoint(touchPoint + Vec2(0, h));
    case 2:
      return Rect(POSX * 400.954834f, POSY * 790.549194f, 100, 100).containsPoint(touchPoint + Vec2(0, h));
    case 3:
      return bubble && bubble->getBoundingBox().containsPoint(touchPoint + Vec2(0, 2 * h));
    case 4:
    case 5:
      return Rect(POSX * 415.067963f, POSY * 780.0f, POSX * 100, POSY * 100).containsPoint(touchPoint + Vec2(0, h));
    default:
      return false;
  }
}

void Phase6::dropped(int index) {
  if (frame.hint) frame.hint->HideRoundHint();
  dragging = false;
  switch (index) {
    case 0: dropWindow(); break;
    case 1: dropBlanket(); break;
    case 2: dropMagicBag(); break;
    case 3: dropStick(); break;
    default: dropGift(index); break;
  }
}

void Phase6::dropWindow() {
  Sprite* tool = tools[0];
  if (board) board->setToolCompleted(0);
  tool->setPosition(design(351.094971f, 910.318298f));
  tool->runAction(Sequence::create({
      RotateBy::create(0.1f, -10.0f),
      RotateBy::create(0.2f, 10.0f),
      RotateBy::create(0.2f, -10.0f),
      RotateBy::create(0.2f, 10.0f),
      MoveTo::create(0.2f, savedPosition),
      CallFunc::create([this] { WindowCloseAction(); }),
  }));
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(313.165039f, 919.395508f), 0.5f);
  showFrame();
  TouchOff();
  PraiseIfQuiet(this, {"GREAT JOB YOU DID WELL .mp3", 2.32f}, {});
}

void Phase6::WindowCloseAction() {
  stopLoopSound();   // the rain
  if (window) window->setTexture("Phase6_window.png");
  if (curtain) curtain->stopAllActions();
  ShowHint(1.5f, panelPoint(122.542847f, 616.820618f), design(446.946381f, 184.570709f));
  TouchOn();
  ToolManagement(1, false);
  ToolManagement(0, true);
  AudioEngine::get().playEffect("Door close.mp3");
  PraiseIfQuiet(this, {"COVER HER WITH A BLANKET .mp3", 1.75f}, {"LET'S HELP HER TO GO INTO A DEEP SLEEP .mp3", 2.68f});
}

void Phase6::dropBlanket() {
  Sprite* tool = tools[1];
  if (board) board->setToolCompleted(1);
  wands[1]->setVisible(false);
  tool->setAnchorPoint(Vec2(0.5f, 0.5f));
  tool->runAction(Sequence::create({
      RotateBy::create(0.1f, -3.0f),
      RotateBy::create(0.1f, 3.0f),
      RotateBy::create(0.1f, -3.0f),
      RotateBy::create(0.1f, 3.0f),
      RotateBy::create(0.1f, -3.0f),
      Spawn::create({MoveTo::create(0.5f, savedPosition), RotateTo::create(0.5f, 0.0f)}),
  }));

  // The fairy flies down, pulls the blanket up and goes back to her place.
  fairy->setZOrder(3);
  fairy->runAction(Sequence::create({
      MoveTo::create(1.0f, design(542.797791f, 138.536087f)),
      SetAnimation::create(fairy, "6Fly_Tooth", false, 1),
      DelayTime::create(0.2f),
      MoveTo::create(0.8f, design(458.941315f, 329.37442f)),
      MoveTo::create(0.8f, design(kFairyHome)),
      ZorderChange::create(0),
  }));
  blankets[0]->runAction(Sequence::create({DelayTime::create(1.5f), Hide::create()}));
  blankets[1]->runAction(Sequence::create({DelayTime::create(1.5f), Show::create(), DelayTime::create(0.3f), Hide::create()}));
  blankets[2]->runAction(Sequence::create({DelayTime::create(1.8f), Show::create()}));
  blankets[2]->runAction(Sequence::create({DelayTime::create(1.5f), SoundAction::create("bed-sheet pull.mp3", 3.0f)}));

  ToolManagement(1, true);
  ToolManagement(2, false);
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(489.847198f, 394.211914f), 2.5f);
  ShowHint(2.5f, panelPoint(111.52047f, 481.958618f), design(460.886444f, 760.543701f));
  Speak(this, {"GIVE THE MAGIC BAG TO THE FAIRY TO SHOWER BLESSINGS .mp3", 3.86f}, 2.0f);
}

void Phase6::dropMagicBag() {
  Sprite* tool = tools[2];
  tool->setAnchorPoint(Vec2(0.5f, 0.5f));
  if (board) board->setToolCompleted(2);

  // The fairy showers her blessings three times and once more; the bag comes back after that.
  const float d = 3 * GetAnimationDuration(fairy, "6Fly_Bag2") + GetAnimationDuration(fairy, "6Fly_Bag3");
  const float sx = POSX, sy = POSY;
  tool->runAction(Sequence::create({
      Hide::create(),
      Place::create(savedPosition),
      DelayTime::create(d),
      Show::create(),
      CallFunc::create([tool] { tool->setScale(0); }),
      ScaleTo::create(0.2f, sx, sy),
  }));
  child->setAnimation(1, "animation", true);
  loopSound = AudioEngine::get().playEffect(kMagicBagSound, true);
  fairy->clearTracks();
  fairy->setAnimation(1, "6Fly_Bag2", false);
  fairy->addAnimation(1, "6Fly_Bag2", false, 0);
  fairy->addAnimation(1, "6Fly_Bag2", false, 0);
  fairy->addAnimation(1, "6Fly_Bag3", false, 0);

  if (fairyDust) {
    fairyDust->setPosition(design(430.922333f, 795.614197f));
    fairyDust->resetSystem();
    fairyDust->setZOrder(15);
    fairyDust->setVisible(true);
    fairyDust->runAction(Sequence::create({DelayTime::create(d), Hide::create()}));
  }
  ShowHint(d, panelPoint(112.493034f, 351.203033f), design(441.00296f, 830.393433f));
  scheduleOnce("ShowThnkingPopup", [this](float) { ShowThnkingPopup(); }, d);
  showFrame();
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(417.985657f, 835.539062f), d);
}

void Phase6::ShowThnkingPopup() {
  stopLoopSound();   // the magic bag
  ToolManagement(2, true);
  ToolManagement(3, false);
  if (bubble)
    bubble->runAction(Sequence::create(
        {DelayTime::create(1.4f), EaseBounceInOut::create(ScaleTo::create(0.5f, POSX, POSY))}));
  Speak(this, {"LET'S USE THE MAGIC STICK TO FIND OUT WHAT SHE IS THINKING .mp3", 3.65f}, 2.0f);
}

void Phase6::dropStick() {
  Sprite* tool = tools[3];
  loopSound = AudioEngine::get().playEffect(kWandSound, true);
  tool->setPosition(design(392.050659f, 620.710876f));
  auto* wave = Sequence::create({RotateBy::create(0.5f, 30.0f), RotateBy::create(0.5f, -30.0f)});
  tool->runAction(Sequence::create({
      Repeat::create(wave, 4),
      CallFuncO::create([this](Ref* tag) { ExitTool(tag); }, Integer::create(kStickTag)),
  }));
  TouchOff();
}

// ---- the cake jigsaw ------------------------------------------------------------------------------

void Phase6::ExitTool(Ref* toolTag) {
  auto* tag = dynamic_cast<Integer*>(toolTag);
  if (!tag || tag->getValue() != kStickTag) return;

  Sprite* stick = tools[3];
  stick->setAnchorPoint(Vec2(0.5f, 0.5f));
  stick->runAction(Spawn::create({RotateTo::create(0.5f, 0.0f), MoveTo::create(0.5f, getToolSlot(3))}));
  ToolManagement(3, true);

  Phase6_Jigshow* jigsaw = Phase6_Jigshow::create();
  if (!jigsaw) {
    // Without its jigsaw the stick's step stays open.
    log("Phase6: the cake jigsaw could not be built");
    stopLoopSound();
    ToolManagement(3, false);
    TouchOn();
    return;
  }
  addChild(jigsaw, kZPopup, kTagMainPopup);
  jigsawReporting = true;
  jigsaw->setPositionY(Director::get().getWinSize().height);
  jigsaw->runAction(EaseBackInOut::create(MoveTo::create(1.0f, Vec2(0, 0))));
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
  stopWand(3);
  stopAllActions();
  AudioEngine::get().stopAllEffects();
  loopSound = 0;   // the wand went with every other effect
  AudioEngine::get().playEffect(kSoundPopupEntry);
}

void Phase6::CakeCallback() {
  // One report per opening: a jigsaw on its way out has already told us how it ended.
  if (!jigsawReporting) return;
  jigsawReporting = false;
  if (board) {
    board->setToolCompleted(3);
    board->setVisible(true);
  }
  if (frame.settingPanel) {
    frame.settingPanel->EnabledPanelAll();
    frame.settingPanel->ShowSettingPanel();
  }
  if (bubbleCake) bubbleCake->setTexture("Phase6_cloud-cake.png");
  if (bubble)
    bubble->runAction(Sequence::create({DelayTime::create(1.0f), EaseBounceInOut::create(ScaleTo::create(0.2f, 0.0f))}));
  // The fairy takes the tooth from under the pillow.
  tooth->runAction(Sequence::create({
      DelayTime::create(1.2f),
      ZorderChange::create(5),
      MoveTo::create(1.0f, design(430.953156f, 845.480774f)),
      Hide::create(),
      CallFunc::create([this] { TouchOn(); }),
  }));
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(307.221619f, 497.087372f), 1.2f);
  ToolManagement(4, false);
  HideHint();
  ShowHint(1.5f, panelPoint(111.52047f, 231.469818f), design(464.884766f, 755.572815f));
  Speak(this, {"LET'S CHOOSE A GIFT FOR HER NOW .mp3", 2.29f});
}

void Phase6::resetCakeCallBack() {
  if (!jigsawReporting) return;
  jigsawReporting = false;
  Speak(this, {"AW THAT'S WRONG .mp3", 1.64f});
  ToolManagement(3, false);
  ShowHint(1.0f, panelPoint(112.493034f, 351.203033f), design(276.207672f, 439.165894f));
  TouchOn();
  if (frame.settingPanel) {
    frame.settingPanel->ShowSettingPanel();
    frame.settingPanel->EnabledPanelAll();
  }
}

// ---- the two gifts ----------------------------------------------------------------------------------

void Phase6::dropGift(int index) {
  Sprite* gift = tools[index];
  const bool first = index == 4;
  const Vec2 end = first ? design(302.192474f, 510.130005f) : design(322.192474f, 460.130005f);
  if (first) {
    if (board) board->setToolCompleted(4);
    tools[5]->setVisible(true);
  }
  gift->runAction(Sequence::create({
      MoveTo::create(0.5f, design(500.869568f, 803.552551f)),
      ZorderChange::create(0),
      MoveTo::create(0.5f, design(248.32756f, 882.438171f)),
      Spawn::create({MoveTo::create(0.5f, end), ScaleTo::create(0.5f, 0.5f * POSX, 0.5f * POSY)}),
  }));

  if (first) {
    gift->setOpacity(kGiftUsed);
    ToolManagement(5, false);
    if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(302.250732f, 515.025757f), 1.5f);
    SpeakIfQuiet(this, {"LET'S GIVE HER A NICE GIFT .mp3", 2.03f});
    return;
  }

  // The second gift ends the level.
  TouchOff();
  Speak(this, {"YOU DID WELL .mp3", 0.94f});
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(0, 0), 1.5f);
  if (frame.settingPanel) {
    frame.settingPanel->Effect_next();
    frame.settingPanel->ShowSettingPanel();
  }
  if (board) board->setVisible(true);
  finished = true;
}

// ---- a missed drop ----------------------------------------------------------------------------------

void Phase6::touchesEnded(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  if (HasTaggedPopup()) return;
  showFrame();
  if (dragging) failedDrop();
  logTouchPoint();
}

void Phase6::failedDrop() {
  const int index = draggedTag - kFirstToolTag;
  if (frame.hint) frame.hint->HideRoundHint();
  dragging = false;
  if (index < 0 || index >= kToolCount) return;
  if (wands[1]) wands[1]->setVisible(false);
  Sprite* tool = tools[index];
  tool->stopAllActions();
  tool->runAction(Sequence::create({MoveTo::create(0.5f, savedPosition), ZorderChange::create(12)}));
  tool->setAnchorPoint(Vec2(0.5f, 0.5f));
  tool->setRotation(0);
  stopWand(3);
  const HintPath& hint = kMissHint[index];
  ShowHint(1.0f, panelPoint(hint.from.x, hint.from.y), design(hint.to));
}

// ---- back key ------------------------------------------------------------------------------------------

// The jigsaw closes by back like by its close button; one already on its way out is left alone.
bool Phase6::closeJigsawByBack() {
  Node* jigsaw = getChildByTag(kTagMainPopup);
  if (!jigsaw) return false;
  if (jigsawReporting) {
    jigsaw->removeFromParent();
    resetCakeCallBack();
  }
  return true;
}

void Phase6::keyBackClicked() {
  LevelBackKey(this, frame.settingPanel, board, [this] { return closeJigsawByBack(); });
}
