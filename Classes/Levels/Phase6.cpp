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

// The six tools in their order: slot (design point, the panel sits 60 points lower), when each
// slides in (the second gift waits hidden on the first gift's slot), how it is held, where it
// drops, the target ring and the hand after a miss. The window tool tests the finger itself,
// the others the point the tool is drawn at (the stick two banner heights up, the rest one).
ToolPanelDef PanelDef() {
  ToolPanelDef d;
  d.panelImage = "Phase4_Main_Panel.png";
  d.panelRest = {73.590546f, 523.886902f};
  d.slotShiftY = 60;
  d.dimmedOpacity = Phase6::kDimmed;
  d.usedOpacity = Phase6::kDimmed;
  // The hand starts with its finger on the tool, and as the tools are held a banner height or
  // two above the finger, it ends where the finger must let go for the tool to land on its
  // target.
  d.handFromToolToDrop = true;
  return d;
}

std::vector<ToolDef> ToolRows() {
  std::vector<ToolDef> t(Phase6::kToolCount);
  t[0].image = "Phase_6_Main_Panel_Tool_1.png";   // window
  t[0].slot = {70.672859f, 785.614197f};
  t[0].slideDelay = 0.8f;
  t[0].fingerOffset = {0, 70};
  t[0].drop = {DropShape::Rect, Rect(300.122406f, 800.26001f, 150, 180), false, DropPoint::Finger};
  t[0].ring = Vec2(352.175598f, 912.304749f);
  t[0].missHint = ToolHint{{127.513718f, 726.612061f}, {375.084839f, 867.309387f}};

  t[1].image = "Phase_6_Main_Panel_Tool_2.png";   // blanket, sparkling while held
  t[1].slot = {67.64711f, 658.74884f};
  t[1].slideDelay = 1.3f;
  t[1].pickTurn = 180;
  t[1].pickAnchor = {1, 0};
  t[1].wand = true;
  t[1].fingerOffsetBanners = 1;
  t[1].drop = {DropShape::Rect, Rect(446.946381f, 154.570709f, 130, 40)};
  t[1].ring = Vec2(552.739563f, 180.505692f);
  t[1].missHint = ToolHint{{122.542847f, 616.820618f}, {446.946381f, 184.570709f}};

  t[2].image = "Phase_6_Main_Panel_Tool_3.png";   // magic bag
  t[2].slot = {67.64711f, 537.934998f};
  t[2].slideDelay = 1.7f;
  t[2].pickAnchor = {0.5f, 0};
  t[2].fingerOffsetBanners = 1;
  t[2].drop = {DropShape::Rect, Rect(400.954834f, 790.549194f, 100, 100), true};
  t[2].ring = Vec2(433.978882f, 804.458435f);
  t[2].missHint = ToolHint{{111.52047f, 481.958618f}, {460.886444f, 760.543701f}};

  t[3].image = "Phase_6_Main_Panel_Tool_4.png";   // magic stick, on the thought bubble
  t[3].slot = {63.648796f, 408.26004f};
  t[3].slideDelay = 2.1f;
  t[3].pickRotation = 50;
  t[3].pickAnchor = {1, 0};
  t[3].wand = true;
  t[3].wandRestart = true;
  t[3].fingerOffsetBanners = 2;
  t[3].drop.shape = DropShape::Node;
  t[3].ring = Vec2(361.144775f, 603.89447f);
  t[3].missHint = ToolHint{{112.493034f, 351.203033f}, {369.033356f, 584.875488f}};

  for (int i : {4, 5}) {                          // the two gifts, to the fairy
    t[size_t(i)].image = i == 4 ? "Phase_6_Main_Panel_Tool_5.png" : "Phase_6_Main_Panel_Tool_6.png";
    t[size_t(i)].slot = {65.593918f, 279.449554f};
    t[size_t(i)].pickAnchor = {0.5f, 0};
    t[size_t(i)].fingerOffsetBanners = 1;
    t[size_t(i)].drop = {DropShape::Rect, Rect(415.067963f, 780.0f, 100, 100)};
    t[size_t(i)].ring = Vec2(441.00296f, 830.393433f);
  }
  t[4].slideDelay = 2.5f;
  t[4].usedOpacity = Phase6::kGiftUsed;
  t[4].missHint = ToolHint{{111.52047f, 231.469818f}, {441.00296f, 830.393433f}};
  t[5].slideDelay = -1;
  t[5].missHint = ToolHint{{111.52047f, 231.469818f}, {464.884766f, 755.572815f}};
  return t;
}

// The hand at other moments: the stick's turn once the blessings end, and after the jigsaw was
// closed unsolved (from the panel, design points).
const ToolHint kHintAfterBlessings{{112.493034f, 351.203033f}, {441.00296f, 830.393433f}};
const ToolHint kHintJigsawClosed{{112.493034f, 351.203033f}, {276.207672f, 439.165894f}};

// What the level says.
const Sentence kSayCloseWindow{"IT'S RAINING HEAVILY OUT SIDE LET'S CLOSE THE WINDOW.mp3", 4.25f};
const Sentence kPraiseWindowOdd{"GREAT JOB YOU DID WELL .mp3", 2.32f};
const Sentence kSayBlanket{"COVER HER WITH A BLANKET .mp3", 1.75f};
const Sentence kSayDeepSleep{"LET'S HELP HER TO GO INTO A DEEP SLEEP .mp3", 2.68f};
const Sentence kSayMagicBag{"GIVE THE MAGIC BAG TO THE FAIRY TO SHOWER BLESSINGS .mp3", 3.86f};
const Sentence kSayMagicStick{"LET'S USE THE MAGIC STICK TO FIND OUT WHAT SHE IS THINKING .mp3", 3.65f};
const Sentence kSayChooseGift{"LET'S CHOOSE A GIFT FOR HER NOW .mp3", 2.29f};
const Sentence kSayWrong{"AW THAT'S WRONG .mp3", 1.64f};
const Sentence kSayNiceGift{"LET'S GIVE HER A NICE GIFT .mp3", 2.03f};
const Sentence kSayWellDone{"YOU DID WELL .mp3", 0.94f};

const Vec2 kFairyHome(480.878021f, 668.690613f);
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
  if (!LevelScene::init()) return false;

  buildRoom();
  buildCharacters();

  LevelFrameOptions o;
  o.particlesZ = 1000;
  o.hintAnimation = true;       // the target ring
  o.hintAnimationZ = 100;
  buildFrame(6, o);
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

Phase6_Jigshow* Phase6::getJigsaw() const { return dynamic_cast<Phase6_Jigshow*>(getChildByTag(kTagMainPopup)); }

// ---- after the story -------------------------------------------------------------------------------

void Phase6::StoryCallBack() {
  if (board) return;   // the working state is built once
  buildBoard();
  ToolPanelCallbacks cb;
  cb.dropped = [this](int i) { dropped(i); };
  buildToolPanel(PanelDef(), ToolRows(), cb);

  if (frame.hintHand) frame.hintHand->setPosition(100000, 279.449554f);
  showToolHint(0, 2.5f);
  buildBubble();
  toolPanel.setDropNode(3, bubble);
  schedule("Lightning", [this](float) { Lightning(); }, 5.0f);

  fairyDust = AddParticle(this, "dustFairyParticlestool3.plist", Vec2(10000, 10000), false, false, 0);
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  scheduleOnce("EntrySound", [this](float) { EntrySound(); }, 1.0f);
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
  say(kSayCloseWindow);
  loopSound = AudioEngine::get().playEffect(kRainSound, true);
}

// ---- small helpers ----------------------------------------------------------------------------------

void Phase6::ToolManagement(int index, bool dim) {
  if (dim) toolPanel.dim(index);
  else toolPanel.activate(index);
}

void Phase6::showToolHint(int index, float delay) {
  if (index < 0 || index >= toolPanel.count() || !toolPanel.def(index).missHint) return;
  const ToolHint& h = *toolPanel.def(index).missHint;
  ShowHintWithFinger(delay, toolPanel.slot(index), toolPanel.fingerDropPoint(index, design(h.to)));
}

void Phase6::stopLoopSound() {
  if (loopSound) AudioEngine::get().stopEffect(loopSound);
  loopSound = 0;
}

// The scene's loop must not outlive it (a leave can come before the rain's step ends).
void Phase6::onExit() {
  stopLoopSound();
  LevelScene::onExit();
}

// ---- idle and weather ---------------------------------------------------------------------------------

void Phase6::Lightning() {
  if (lightningSky)
    lightningSky->runAction(Sequence::create({FadeIn::create(0.5f), DelayTime::create(0.5f), FadeOut::create(0.3f)}));
  // Thunder only while the window is still open.
  if (toolPanel.isBuilt() && toolPanel.state(0) == ToolState::Active)
    AudioEngine::get().playEffect(oddBit() ? "lightning 1.mp3" : "lightning 2.mp3");
}

// ---- touches -------------------------------------------------------------------------------------------

void Phase6::touchesBegan(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch) return;
  if (HasTaggedPopup()) return;

  // The hanging decoration swings harder when touched, once at a time.
  if (hanging->getBoundingBox().containsPoint(touchPoint) && hanging->getNumberOfRunningActions() == 1)
    hanging->runAction(Sequence::create({RotateBy::create(1.0f, -10.0f), RotateBy::create(1.0f, 10.0f)}));

  // With the stick's turn, a tap on the thought bubble opens the jigsaw as well.
  if (toolPanel.isBuilt() && toolPanel.state(3) == ToolState::Active && bubble &&
      bubble->getBoundingBox().containsPoint(touchPoint)) {
    ExitTool(Integer::create(kStickTag));
    TouchOff();
    HideHint();
    return;
  }
  toolPanel.touchBegan(touchPoint, touch->getID());
}

void Phase6::dropped(int index) {
  switch (index) {
    case 0: dropWindow(); break;
    case 1: dropBlanket(); break;
    case 2: dropMagicBag(); break;
    case 3: dropStick(); break;
    default: dropGift(index); break;
  }
}

// ---- the window, the blanket, the magic bag ------------------------------------------------------------

void Phase6::dropWindow() {
  Sprite* tool = toolPanel.tool(0);
  if (board) board->setToolCompleted(0);
  tool->setPosition(design(351.094971f, 910.318298f));
  tool->runAction(Sequence::create({
      RotateBy::create(0.1f, -10.0f),
      RotateBy::create(0.2f, 10.0f),
      RotateBy::create(0.2f, -10.0f),
      RotateBy::create(0.2f, 10.0f),
      MoveTo::create(0.2f, toolPanel.heldHome()),
      CallFunc::create([this] { WindowCloseAction(); }),
  }));
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(313.165039f, 919.395508f), 0.5f);
  showFrame();
  TouchOff();
  praiseIfQuiet(kPraiseWindowOdd, {});
}

void Phase6::WindowCloseAction() {
  stopLoopSound();   // the rain
  if (window) window->setTexture("Phase6_window.png");
  if (curtain) curtain->stopAllActions();
  showToolHint(1, 1.5f);
  TouchOn();
  toolPanel.activate(1);
  toolPanel.markUsed(0);
  AudioEngine::get().playEffect("Door close.mp3");
  praiseIfQuiet(kSayBlanket, kSayDeepSleep);
}

void Phase6::dropBlanket() {
  Sprite* tool = toolPanel.tool(1);
  if (board) board->setToolCompleted(1);
  toolPanel.hideWand(1);
  tool->setAnchorPoint(Vec2(0.5f, 0.5f));
  tool->runAction(Sequence::create({
      RotateBy::create(0.1f, -3.0f),
      RotateBy::create(0.1f, 3.0f),
      RotateBy::create(0.1f, -3.0f),
      RotateBy::create(0.1f, 3.0f),
      RotateBy::create(0.1f, -3.0f),
      Spawn::create({MoveTo::create(0.5f, toolPanel.heldHome()), RotateTo::create(0.5f, 0.0f)}),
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

  toolPanel.markUsed(1);
  toolPanel.activate(2);
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(489.847198f, 394.211914f), 2.5f);
  showToolHint(2, 2.5f);
  say(kSayMagicBag, 2.0f);
}

void Phase6::dropMagicBag() {
  Sprite* tool = toolPanel.tool(2);
  tool->setAnchorPoint(Vec2(0.5f, 0.5f));
  if (board) board->setToolCompleted(2);

  // The fairy showers her blessings three times and once more; the bag comes back after that.
  const float d = 3 * GetAnimationDuration(fairy, "6Fly_Bag2") + GetAnimationDuration(fairy, "6Fly_Bag3");
  const float sx = POSX, sy = POSY;
  tool->runAction(Sequence::create({
      Hide::create(),
      Place::create(toolPanel.heldHome()),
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
  ShowHintWithFinger(d, toolPanel.slot(kStickTag - kFirstToolTag),
           toolPanel.fingerDropPoint(kStickTag - kFirstToolTag, design(kHintAfterBlessings.to)));
  scheduleOnce("ShowThnkingPopup", [this](float) { ShowThnkingPopup(); }, d);
  showFrame();
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(417.985657f, 835.539062f), d);
}

void Phase6::ShowThnkingPopup() {
  stopLoopSound();   // the magic bag
  toolPanel.markUsed(2);
  toolPanel.activate(3);
  if (bubble)
    bubble->runAction(Sequence::create(
        {DelayTime::create(1.4f), EaseBounceInOut::create(ScaleTo::create(0.5f, POSX, POSY))}));
  say(kSayMagicStick, 2.0f);
}

// ---- the magic stick and the cake jigsaw ------------------------------------------------------------

void Phase6::dropStick() {
  Sprite* tool = toolPanel.tool(3);
  loopSound = AudioEngine::get().playEffect(kWandSound, true);
  tool->setPosition(design(392.050659f, 620.710876f));
  auto* wave = Sequence::create({RotateBy::create(0.5f, 30.0f), RotateBy::create(0.5f, -30.0f)});
  tool->runAction(Sequence::create({
      Repeat::create(wave, 4),
      CallFuncO::create([this](Ref* tag) { ExitTool(tag); }, Integer::create(kStickTag)),
  }));
  TouchOff();
}

void Phase6::ExitTool(Ref* toolTag) {
  auto* tag = dynamic_cast<Integer*>(toolTag);
  if (!tag || tag->getValue() != kStickTag) return;

  Sprite* stick = toolPanel.tool(3);
  stick->setAnchorPoint(Vec2(0.5f, 0.5f));
  stick->runAction(Spawn::create({RotateTo::create(0.5f, 0.0f), MoveTo::create(0.5f, toolPanel.slot(3))}));
  toolPanel.dim(3);

  Phase6_Jigshow* jigsaw = Phase6_Jigshow::create();
  if (!jigsaw) {
    // Without its jigsaw the stick's step stays open.
    log("Phase6: the cake jigsaw could not be built");
    stopLoopSound();
    toolPanel.activate(3);
    TouchOn();
    return;
  }
  jigsawReporting = true;
  toolPanel.stopWand(3);
  stopAllActions();
  AudioEngine::get().stopAllEffects();
  loopSound = 0;   // the wand went with every other effect
  PopupOpenOptions o;
  o.delay = 0;
  o.tapSound = false;
  o.soundWithSlide = false;
  o.hideHint = false;
  openPopup(jigsaw, kTagMainPopup, kZPopup, o);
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
  toolPanel.markUsed(3);
  toolPanel.activate(4);
  HideHint();
  showToolHint(5, 1.5f);
  say(kSayChooseGift);
}

void Phase6::resetCakeCallBack() {
  if (!jigsawReporting) return;
  jigsawReporting = false;
  say(kSayWrong);
  toolPanel.activate(3);
  ShowHintWithFinger(1.0f, toolPanel.slot(kStickTag - kFirstToolTag),
           toolPanel.fingerDropPoint(kStickTag - kFirstToolTag, design(kHintJigsawClosed.to)));
  TouchOn();
  if (frame.settingPanel) {
    frame.settingPanel->ShowSettingPanel();
    frame.settingPanel->EnabledPanelAll();
  }
}

// ---- the two gifts ----------------------------------------------------------------------------------

void Phase6::dropGift(int index) {
  Sprite* gift = toolPanel.tool(index);
  const bool first = index == 4;
  const Vec2 end = first ? design(302.192474f, 510.130005f) : design(322.192474f, 460.130005f);
  if (first) {
    if (board) board->setToolCompleted(4);
    toolPanel.tool(5)->setVisible(true);
  }
  gift->runAction(Sequence::create({
      MoveTo::create(0.5f, design(500.869568f, 803.552551f)),
      ZorderChange::create(0),
      MoveTo::create(0.5f, design(248.32756f, 882.438171f)),
      Spawn::create({MoveTo::create(0.5f, end), ScaleTo::create(0.5f, 0.5f * POSX, 0.5f * POSY)}),
  }));

  if (first) {
    toolPanel.markUsed(4);
    toolPanel.activate(5);
    if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(302.250732f, 515.025757f), 1.5f);
    sayIfQuiet(kSayNiceGift);
    showToolHint(5, 2.0f);   // and the hand shows the second one the way
    return;
  }

  // The second gift ends the level.
  TouchOff();
  say(kSayWellDone);
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(0, 0), 1.5f);
  if (frame.settingPanel) {
    frame.settingPanel->Effect_next();
    frame.settingPanel->ShowSettingPanel();
    // The hand shows where the way on is.
    if (Node* next = frame.settingPanel->getButton(SettingPanel::kNext)) {
      const Vec2 at = convertToNodeSpace(next->getParent()->convertToWorldSpace(next->getPosition()));
      ShowHintWithFinger(2.0f, at, at);
    }
  }
  if (board) board->setVisible(true);
  finished = true;
}

// ---- back key ------------------------------------------------------------------------------------------

// The jigsaw closes by back like by its close button; one already on its way out is left alone.
bool Phase6::closeOwnPopup() {
  Node* jigsaw = getChildByTag(kTagMainPopup);
  if (!jigsaw) return false;
  if (jigsawReporting) {
    jigsaw->removeFromParent();
    resetCakeCallBack();
  }
  return true;
}
