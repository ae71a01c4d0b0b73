// Level 4: the night bedroom, its six tools in turn, the window lock the first one opens, the gift
// box designer the fifth one opens, and the car that ends the level.
#include "Levels/Phase4.h"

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
#include "engine/particle.h"
#include "engine/sprite.h"
#include "spine/skeleton_animation.h"
#include "spine/skeleton_data.h"

using namespace eng;

namespace {

// ---- the tool panel ---------------------------------------------------------------------------

const float kPanelOffset = 60;   // the panel and every slot sit this much lower

// Settings shared by the whole panel; what differs from tool to tool comes from Tools(). Both are
// handed to buildToolPanel together in StoryCallBack.
ToolPanelDef PanelDef() {
  ToolPanelDef d;
  d.panelImage = "Phase4_Main_Panel.png";
  d.panelRest = Vec2(73.590546f, 523.886902f);
  d.slotShiftY = kPanelOffset;
  d.wandParticle = "handParticles.plist";
  return d;
}

// Fills one entry of the table in Tools(). Slot, drop box, ring and hint are all given in design
// points, and wand sparkles and pick-up rotation are left for the caller to set afterwards.
ToolDef Tool(const char* image, Vec2 slot, float slideDelay, Vec2 anchor, ToolDrop drop, Vec2 ring, ToolHint miss) {
  ToolDef t;
  t.image = image;
  t.slot = slot;
  t.slideDelay = slideDelay;
  t.pickAnchor = anchor;
  t.fingerOffsetBanners = 1;   // drawn, and tested, one banner height above the finger
  t.drop = drop;
  t.ring = ring;
  t.missHint = miss;
  return t;
}

ToolDrop RectDrop(float x, float y, float w, float h) { return {DropShape::Rect, Rect(x, y, w, h)}; }
ToolDrop NodeDrop() {
  ToolDrop d;
  d.shape = DropShape::Node;   // the level hands the node over once it is built
  return d;
}

// Where each tool goes (design points): the lock drawn on the window (the middle of its drop
// box), the lamp, the fairy, the tooth on the pillow, and the window area where the gift box and
// the car are taken in.
const Vec2 kLockPoint(393.023224f, 889.354187f);
const Vec2 kLampPoint(671.608276f, 867.309387f);
const Vec2 kBagPoint(425.954834f, 815.549194f);
const Vec2 kWandPoint(235.397629f, 501.987762f);
const Vec2 kWindowArea(500, 850);

// Each hand starts on its tool and ends where the finger drops it (tools are drawn, and tested,
// one banner height above the finger), on the thing it goes to.
std::vector<ToolDef> Tools() {
  // showToolHint passes the target through design(), which multiplies y by POSY. Dividing by POSY
  // here cancels that, so the finger ends exactly I5_Height below the target on screen.
  const float up = float(I5_Height) / POSY;   // one banner height, in design units
  auto hint = [up](Vec2 slot, Vec2 target) { return ToolHint{slot, Vec2(target.x, target.y - up)}; };
  // There are five slots for six tools: the gift box and the car both use giftSlot, and
  // dropGiftBox swaps which of the two is visible.
  const Vec2 lockSlot(70.672859f, 785.614197f), lampSlot(67.64711f, 658.74884f), bagSlot(67.64711f, 537.934998f),
      wandSlot(63.648796f, 408.26004f), giftSlot(65.593918f, 279.449554f);
  // The order must follow the Tool enum, because the level reaches tools by index. The drop boxes
  // are centred on the hint points: the lock's starts at 373.02, 869.35 and is 40 wide and high,
  // so its middle is 393.02, 889.35, which is kLockPoint. Move a box and its point together, or
  // the hand will point beside the place that counts.
  std::vector<ToolDef> t = {
      Tool("Phase_4_Main_Panel_Tool_1.png", lockSlot, 0.5f, {1, 0.5f}, RectDrop(373.023224f, 869.354187f, 40, 40),
           {328.18573f, 925.230896f}, hint(lockSlot, kLockPoint)),
      Tool("Phase_4_Main_Panel_Tool_2.png", lampSlot, 0.7f, {0.8f, 0.1f}, NodeDrop(),
           {695.490051f, 875.30603f}, hint(lampSlot, kLampPoint)),
      Tool("Phase_4_Main_Panel_Tool_3.png", bagSlot, 0.9f, {0.5f, 0}, RectDrop(400.954834f, 790.549194f, 50, 50),
           {418.958221f, 787.44281f}, hint(bagSlot, kBagPoint)),
      Tool("Phase_4_Main_Panel_Tool_4.png", wandSlot, 1.1f, {1, 0}, RectDrop(210.397629f, 476.987762f, 50, 50),
           {238.277756f, 479.032501f}, hint(wandSlot, kWandPoint)),
      Tool("Phase_4_Main_Panel_Tool_5.png", giftSlot, 1.3f, {0.5f, 0}, RectDrop(400, 750, 200, 200),
           {421.011383f, 781.607422f}, hint(giftSlot, kWindowArea)),
      Tool("Phase_4_Main_Panel_Tool_51.png", giftSlot, -1, {0.5f, 0}, RectDrop(400, 750, 200, 200),
           {421.011383f, 781.607422f}, hint(giftSlot, kWindowArea)),
  };
  t[Phase4::kWandTool].pickRotation = 50;
  // These are the two tools for which StoryCallBack later fetches a sparkle with
  // toolPanel.wand(i), so keep both lists the same.
  for (int i : {Phase4::kLampTool, Phase4::kWandTool}) {
    t[size_t(i)].wand = true;          // hand sparkles while held
    t[size_t(i)].wandRestart = true;
  }
  return t;
}

// ---- points and sentences ------------------------------------------------------------------------

const Vec2 kFairyHome(385.026581f, 659.829468f);
const char* const kToolComplete = "ToolComplete.plist";

// The text is the name of the sound asset and has to match it letter for letter, spaces included;
// the number is passed to SoundAction along with it.
const Sentence kEntryFirst{"VEDU APPEARS TO BE FAST ASLEEP LET'S CHECK ON HER IF SHE SLEEPING WELL .mp3", 4.67f};
const Sentence kEntrySecond{"OPEN THE WINDWO S.mp3", 1.3f};

// The magic bag comes next after the lamp, so that is what is asked for (the wand comes after it).
const Sentence kSayBag{"GIVE THE MAGIC BAG TO THE FAIRY TO SHOWER BLESSINGS .mp3", 3.86f};

// Scales each axis by its own factor. Use it for points given straight to setPosition, MoveTo or
// the particle calls, which would otherwise take design numbers as screen positions.
Vec2 design(float x, float y) { return Vec2(POSX * x, POSY * y); }
Vec2 design(Vec2 p) { return design(p.x, p.y); }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

bool Phase4::init() {
  // The room is set up here without its tools. The panel, the dream bubble, the bag dust and the
  // board are added by StoryCallBack.
  if (!LevelScene::init()) return false;
  buildRoom();
  buildCharacters();
  LevelFrameOptions o;
  o.particlesZ = 100000;
  o.hintAnimation = true;       // the target ring
  o.hintAnimationZ = 8;
  buildFrame(4, o);
  if (frame.hintHand) {
    // Parks the hand far off to the side, so it is out of sight until a hint places it; only x
    // changes.
    frame.hintHand->setPosition(100000, frame.hintHand->getPositionY());
    frame.hintHand->setAnchorPoint(kHandFingertip);   // the fingertip is where the hand points
  }
  TouchOn();
  return true;
}

// The gift the designer handed over lives here: the shared picture must not outlive the scene.
void Phase4::onExit() {
  // The parent test limits this to a picture that hangs on this level. One that belongs to another
  // node keeps its pointer. It runs before the base class leaves the scene, while the parent can
  // still be compared.
  if (imgMask && imgMask->getParent() == this) imgMask = nullptr;
  LevelScene::onExit();
}

// Keeps pointers only to the pieces that later steps change: the decoration that swings, the lamp
// that goes dark, the night overlay, the tooth and the pillow.
void Phase4::buildRoom() {
  createBackground(this, "Phase4_Ipad_Bg.png", "");
  createSprite(this, "Phase_4_Bg_Item_1.png", 167.388779f, 423.172638f);
  createSprite(this, "Phase_4_Bg_Item_2.png", 172.467712f, 543.986511f);
  hanging = createSprite(this, "Phase_4_Bg_Item_3.png", 747.46814f, 789.504456f);
  // With the anchor at the top centre, the decoration turns about the point it hangs from instead
  // of its middle.
  hanging->setAnchorPoint(Vec2(0.5f, 1));
  // The two turns cancel out (-2 then +2 degrees), so the sway doesn't drift however long it runs.
  // This endless action is the one that touchesBegan expects to find when it counts running
  // actions.
  hanging->runAction(RepeatForever::create(Sequence::create({RotateBy::create(1.0f, -2.0f), RotateBy::create(1.0f, 2.0f)})));
  createSprite(this, "Phase_4_Bg_Item_4.png", 224.337692f, 176.574081f);
  lamp = createSprite(this, "Phase_4_Lamp_on.png", 671.608276f, 867.309387f);
  lamp->setTag(kLampTag);

  const Size win = Director::get().getWinSize();
  // The picture is turned and blown up ten times around the middle of the window to serve as a
  // dark overlay. It stays hidden until dropOnLamp shows it as the light goes off.
  night = createSprite(this, "Complete_PopupBg.png", Vec2(win.width / 2, win.height / 2), 3);
  night->setRotation(-90);
  night->setScale(10);
  night->setVisible(false);

  tooth = createSprite(this, "Pillow_teeth.png", 310.252441f, 500.113129f, 2);
  pillow = createSprite(this, "Phase_4_pillow.png", 437.004639f, 505.084015f, 2);
}

// Builds both skeletons and the window around them. The window back is added before the fairy and
// the closed window after her, and OpenAfterWindowPopup later brings her forward.
void Phase4::buildCharacters() {
  child = createSkeletonAnimation(this, "Sleeping_Boy_2.json", "Sleeping_Boy_2.atlas", POSX, POSY,
                                  design(405.990723f, 256.540314f), 2);
  // The names are read from the skeleton itself, so the idle moves follow whatever animations the
  // file holds. Without skeleton data the list stays empty and no first animation is set.
  std::vector<std::string> childNames;
  if (spine::SkeletonData* data = child->getSkeletonData())
    for (const spine::Animation* a : data->getAnimations()) childNames.push_back(a->getName());
  if (!childNames.empty()) child->setAnimation(1, childNames.front(), false);
  AddParticle(this, "SleepingParticle.plist", design(399.997467f, 578.782593f), false, false, 2);
  createSprite(this, "Phase_4_blanket.png", 523.778809f, 249.408188f, 3);

  createSprite(this, "Phase4_Window_back.png", 304.195862f, 908.373169f);
  fairy = createSkeletonAnimation(this, "Phase1_Girl_1.json", "Phase1_Girl_1.atlas", 0.25f * POSX * BTN_SCALE_X,
                                  0.25f * POSY, design(381.02829f, 775.456299f), 0);
  const Size fs = fairy->getContentSize();
  // The trail is a child of the fairy, so it follows her flights and scaling without any code of
  // its own; z -1 puts it behind her.
  Node* trail = AddParticle(fairy, "fingerFollower.plist", Vec2(fs.width / 2 + 100, 450), false, false, -1);
  trail->setScale(3);
  fairy->setAnimation(1, "6Fly_Down", false);
  window = createSprite(this, "Phase4_Window_close.png", 315.218231f, 887.409058f);
  createSprite(this, "Curtain_1.png", 330.130859f, 948.356262f);
  // The lock the key opens, drawn on the window (over the curtain's hem) where the key counts.
  windowLock = createSprite(this, "Phase4_Window_lock.png", kLockPoint.x, kLockPoint.y, 1);

  // Both pick their next move at random whenever they have nothing queued; no idles in between.
  addIdleCharacter(fairy, {"6Fly_Down", "6Fly_EB", "6Fly_Left", "6Fly_Right", "6Fly_Up", "6Fly"}, std::vector<std::string>{});
  addIdleCharacter(child, childNames, std::vector<std::string>{});
}

// The bubble is anchored at its bottom right corner and starts with no height, so it unfolds from
// that corner when ShowThnkingPopup scales it. The car inside is its child and grows and shrinks
// with it.
void Phase4::buildBubble() {
  bubble = createSprite(this, "Thinking_Popup.png", 443.920654f, 563.869995f, 2);
  bubble->setAnchorPoint(Vec2(1, 0));
  bubble->setScaleY(0);
  const Size s = bubble->getContentSize();
  bubbleCar = createSprite(bubble, "Phase_4_Main_Panel_Tool_51.png", Vec2(s.width / 2.5f, s.height / 1.7f), 2);
  bubbleCar->setScale(0.6f * POSX, 0.6f * POSY * BTN_SCALE_Y);
}

// Popups are found by tag instead of being kept in a member, so there is no pointer to clear when
// one closes. The result is null while no such popup is a child of the level.
WindowLockPopup* Phase4::getWindowLock() const { return dynamic_cast<WindowLockPopup*>(getChildByTag(kTagWindowPopup)); }
GiftView* Phase4::getGiftView() const { return dynamic_cast<GiftView*>(getChildByTag(kTagMainPopup)); }

// ---- after the story ---------------------------------------------------------------------------------

void Phase4::StoryCallBack() {
  if (toolPanel.isBuilt()) return;   // the working state is built once
  // The panel decides when a tool has been dropped on target and reports its index here. alsoHits
  // widens the drop boxes from the table with the pictures tested in alsoOnTarget.
  ToolPanelCallbacks cb;
  cb.dropped = [this](int i) { toolDropped(i); };
  cb.alsoHits = [this](int i, const Vec2& p) { return alsoOnTarget(i, p); };
  buildToolPanel(PanelDef(), Tools(), cb);
  // The lamp tool is the one entry made with NodeDrop(), so its target has to be supplied here,
  // after the panel exists.
  toolPanel.setDropNode(kLampTool, lamp);
  // The hand sparkles sit behind their tools; the wand's a little above its middle.
  for (int i : {int(kLampTool), int(kWandTool)})
    if (ParticleSystem* w = toolPanel.wand(i)) w->setZOrder(-1);
  if (ParticleSystem* w = toolPanel.wand(kWandTool)) w->setPositionY(w->getPositionY() + 20);

  // Must follow buildToolPanel, as the hint's start and end are read from the panel's tool
  // definitions.
  showToolHint(kLockTool, 1);
  buildBubble();
  // Created once and kept far outside the screen; dropBag moves it into place and restarts it.
  bagDust = AddParticle(this, "dustFairyParticlestool3.plist", Vec2(10000, 10000), false, false, 0);
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1.0f);
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  scheduleRandomAnimation();
  buildBoard();
}

void Phase4::EntryVocal() {
  // The sentences run as an action on the level itself, so the stopAllActions in CloseWindowPopup
  // and DoorIsNotOpen also ends them if the player is quicker than the voice.
  runAction(Sequence::create({SoundAction::create(kEntryFirst.file, kEntryFirst.seconds), DelayTime::create(0.4f),
                              SoundAction::create(kEntrySecond.file, kEntrySecond.seconds)}));
}

// ---- small helpers ------------------------------------------------------------------------------------

void Phase4::ToolManagement(int index, bool dim) {
  // Indexes outside the panel are ignored, so ChangeTool may ask for the tool after the last one:
  // with six tools, number 5 would dim the car and the request for 6 would do nothing.
  if (index < 0 || index >= toolPanel.count()) return;
  if (dim)
    toolPanel.markUsed(index);
  else
    toolPanel.activate(index);
}

void Phase4::ChangeTool(int number) {
  ToolManagement(number, true);
  ToolManagement(number + 1, false);
}

// Scheduled by dropBag for the moment the fairy's bag animations end. Board steps count from 0
// like the tools, so the bag is step 2, and ChangeTool then lights the wand.
void Phase4::EnabledTool() {
  if (board) board->setToolCompleted(2);
  ChangeTool(kBagTool);
}

// What the child sees as the target counts as well as the drop box: the lock on the window, the
// fairy the bag is for, the tooth and the pillow under the wand, the window the gift box is
// taken in at, and the dream bubble the car is for.
bool Phase4::alsoOnTarget(int index, const Vec2& p) const {
  // Missing and hidden pictures don't count. That takes the lock out once OpenAfterWindowPopup
  // hides it, and the tooth once ExitTool has sent it away.
  auto on = [&p](const Node* n) { return n && n->isVisible() && n->getBoundingBox().containsPoint(p); };
  switch (index) {
    case kLockTool: return on(windowLock);
    case kBagTool: return on(fairy);
    case kWandTool: return on(tooth) || on(pillow);
    case kGiftTool: return on(window);
    // The bubble exists from StoryCallBack on but is folded flat, so its height has to be tested
    // too. Until it unfolds, the car can only be dropped in its own box.
    case kCarTool: return bubble && bubble->getScaleY() > 0 && on(bubble);
    default: return false;
  }
}

// The hand from a tool to where it goes: the same way as after a missed drop.
void Phase4::showToolHint(int index, float delay) {
  // A tool without a missHint, or an index outside the panel, shows no hand.
  if (index < 0 || index >= toolPanel.count() || !toolPanel.def(index).missHint) return;
  const ToolHint& h = *toolPanel.def(index).missHint;
  // The start is a slot, so the panel converts it; the end is a point in the room and only needs
  // design().
  ShowHint(delay, toolPanel.designPoint(h.from), design(h.to));
}

// The single test for whether the room takes touches. touchesBegan calls it directly, and
// touchesBlocked passes the same answer on, so a new popup only needs its tag added here.
bool Phase4::popupOpen() const { return HasTaggedPopup({kTagStoryView, kTagMainPopup, kTagWindowPopup}); }

// ---- touches ----------------------------------------------------------------------------------------------

void Phase4::touchesBegan(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch || popupOpen()) return;
  // The hanging decoration swings wider when touched, once at a time.
  if (hanging->getBoundingBox().containsPoint(touchPoint) && hanging->getNumberOfRunningActions() == 1) {
    // At rest only the endless sway runs, so the count is 1. During this swing it is 2, and a
    // second touch falls through to the tools. The turns of -10 and +10 degrees cancel, leaving
    // the sway where it was.
    hanging->runAction(Sequence::create({RotateBy::create(1.0f, -10.0f), RotateBy::create(1.0f, 10.0f)}));
    return;
  }
  toolPanel.touchBegan(touchPoint, touch->getID());
}

void Phase4::touchesEnded(const TouchList& touches) {
  LevelScene::touchesEnded(touches);
  // Stops the wand's sparkles whenever a touch ends with no popup open, whether or not the wand
  // was dropped on target. The isBuilt test covers touches made before StoryCallBack.
  if (!touchesBlocked() && toolPanel.isBuilt()) toolPanel.stopWand(kWandTool);
}

// The car has no case of its own: any index not listed, which in this table is only 5, ends in
// dropCar.
void Phase4::toolDropped(int index) {
  showFrame();
  switch (index) {
    case kLockTool: dropOnLock(); break;
    case kLampTool: dropOnLamp(); break;
    case kBagTool: dropBag(); break;
    case kWandTool: dropWand(); break;
    case kGiftTool: dropGiftBox(); break;
    default: dropCar(); break;
  }
}

// ---- tool 1: the window lock --------------------------------------------------------------------------

void Phase4::dropOnLock() {
  // Touches, the board's button and the settings panel are all turned off while the key wiggles
  // and the lock popup is up. DoorIsNotOpen turns all three back on when the lock is left shut.
  Sprite* tool = toolPanel.tool(kLockTool);
  if (board) board->DisabledTreamentButton();
  TouchOff();
  tool->setPosition(design(420.023224f, 920.354187f));
  tool->setRotation(-20);
  auto* wiggle = Sequence::create({RotateBy::create(0.2f, -10.0f), RotateBy::create(0.2f, 10.0f)});
  // One wiggle takes 0.2 + 0.2 seconds, so the popup opens after 3 x 0.4 = 1.2 seconds. The pin
  // sounds run as a separate action beside it.
  tool->runAction(Sequence::create({Repeat::create(wiggle, 3), CallFunc::create([this] { CreateWindowOpenPopup(); })}));
  const char* pin = "Lock Pin Pull  Up.mp3";
  tool->runAction(Sequence::create({SoundAction::create(pin, 0.2f), SoundAction::create(pin, 0.2f), SoundAction::create(pin, 0.2f)}));
  if (frame.settingPanel) frame.settingPanel->DisabledPanel();
}

void Phase4::CreateWindowOpenPopup() {
  WindowLockPopup* lock = WindowLockPopup::create();
  // If the popup can't be created, the step is treated as a lock left shut. That gives touches
  // back and lets the player try again instead of leaving the level stuck.
  if (!lock) {
    DoorIsNotOpen();
    return;
  }
  // The tag is what getWindowLock, popupOpen and the back key rely on to find the popup.
  addChild(lock, kZPopup, kTagWindowPopup);
  lock->Open();
}

void Phase4::putLockToolBack() {
  Sprite* tool = toolPanel.tool(kLockTool);
  if (!tool) return;
  // Any wiggle still running would go on turning the tool after the reset, so it is stopped first.
  // The anchor goes back to the middle because the key is held by its edge, and with that anchor
  // it would sit half its width beside the slot.
  tool->stopAllActions();
  tool->setPosition(toolPanel.slot(kLockTool));
  tool->setRotation(0);
  tool->setAnchorPoint(Vec2(0.5f, 0.5f));
}

void Phase4::CloseWindowPopup() {
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  // Clears the entry sentences before the next ones. OpenAfterWindowPopup starts its own voice on
  // this same level, so it has to run after this, or its sentences would be cut off.
  stopAllActions();
  AudioEngine::get().stopAllEffects();
  if (board) board->setToolCompleted(0);
  ChangeTool(kLockTool);
  putLockToolBack();
}

void Phase4::OpenAfterWindowPopup() {
  runAction(Sequence::create({SoundAction::create("WOW THE WINDOW IS OPEN NOW .mp3", 2.24f),
                              SoundAction::create("SWITCH OFF THE LIGHT .mp3", 1.22f)}));
  window->setTexture("Phase4_Window_Open.png");
  if (windowLock) windowLock->setVisible(false);
  if (board) board->EnabledTreamentButton();
  // She starts tiny at the window and grows while flying to kFairyHome, both over 0.5 seconds,
  // which makes her seem to come in from outside. Her z is raised first, so the whole flight is
  // drawn at the new depth.
  fairy->setScale(0.1f);
  fairy->setPosition(design(331.211487f, 809.387939f));
  fairy->runAction(Sequence::create({ZorderChange::create(3),
                                     Spawn::create({ScaleTo::create(0.5f, 0.39f * POSX, 0.39f * POSY * BTN_SCALE_Y),
                                                    MoveTo::create(0.5f, design(kFairyHome))})}));
  showToolHint(kLampTool, 1.5f);
}

// The counterpart of CloseWindowPopup: the key is lit again instead of being marked used, no board
// step is completed, and the hand repeats the same hint.
void Phase4::DoorIsNotOpen() {
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  stopAllActions();
  AudioEngine::get().stopAllEffects();
  ToolManagement(kLockTool, false);
  TouchOn();
  putLockToolBack();
  showToolHint(kLockTool, 1);
  if (board) board->EnabledTreamentButton();
}

// ---- tool 2: the lamp ----------------------------------------------------------------------------------

void Phase4::dropOnLamp() {
  Sprite* tool = toolPanel.tool(kLampTool);
  tool->setPosition(design(758.382446f, 838.348694f));
  // The tool waits until just after the light has gone off at 1.2 seconds, then glides back,
  // arriving at 1.8.
  tool->runAction(Sequence::create({DelayTime::create(1.3f), MoveTo::create(0.5f, toolPanel.heldHome())}));
  tool->setAnchorPoint(Vec2(0.5f, 0.5f));
  toolPanel.stopWand(kLampTool);

  // The fairy flies over to the lamp and back while the light goes off.
  fairy->runAction(Sequence::create({MoveTo::create(1.0f, design(614.659363f, 705.647949f)),
                                     SetAnimation::create(fairy, "6Fly_Tooth", false, 1), DelayTime::create(0.3f),
                                     MoveTo::create(1.0f, design(kFairyHome))}));
  fairy->runAction(Sequence::create({DelayTime::create(1.0f), SoundAction::create("Cat_6Fly.mp3", 2.0f)}));
  lamp->runAction(Sequence::create({DelayTime::create(1.2f), CallFunc::create([this] {
                                      lamp->setTexture("Phase_4_Lamp_off.png");
                                      night->setVisible(true);
                                    }),
                                    SoundAction::create("light on off.mp3", 1.0f)}));
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(695.490051f, 889.354187f), 1.2f);
  // The switch to the bag waits for the same 1.2 seconds as the light, so the next tool lights up
  // as the room goes dark.
  runAction(Sequence::create({DelayTime::create(1.2f), CallFunc::create([this] { ChangeTool(kLampTool); }),
                              SoundAction::create(kSayBag.file, kSayBag.seconds)}));
  showToolHint(kBagTool, 1.5f);
  if (board) board->setToolCompleted(1);
}

// ---- tool 3: the magic bag -------------------------------------------------------------------------------

void Phase4::dropBag() {
  Sprite* tool = toolPanel.tool(kBagTool);
  tool->setAnchorPoint(Vec2(0.5f, 0.5f));
  tool->setVisible(false);
  tool->setPosition(toolPanel.heldHome());
  // The length of the animations queued below: 6Fly_Bag2 three times, then 6Fly_Bag3 once. If they
  // lasted 1 and 2 seconds, d would be 5. The bag's return, the dust, the touches, the voice, the
  // hint and EnabledTool all wait for d, so it must change along with the queue.
  const float d = 3 * GetAnimationDuration(fairy, "6Fly_Bag2") + GetAnimationDuration(fairy, "6Fly_Bag3");
  const float sx = POSX, sy = POSY;
  // The bag is moved home while hidden, then shown and shrunk to nothing, and pops up to full size
  // in 0.2 seconds.
  tool->runAction(Sequence::create({DelayTime::create(d), Show::create(), CallFunc::create([tool] { tool->setScale(0); }),
                                    ScaleTo::create(0.2f, sx, sy)}));
  tool->runAction(Sequence::create({SoundAction::create("Magic bag.mp3", 3.31f), SoundAction::create("Magic bag.mp3", 3.31f)}));
  // setAnimation replaces what the track is playing, and the addAnimation calls line up behind it;
  // another setAnimation would cut the first one short.
  fairy->setAnimation(1, "6Fly_Bag2", false);
  fairy->addAnimation(1, "6Fly_Bag2", false, 0);
  fairy->addAnimation(1, "6Fly_Bag2", false, 0);
  fairy->addAnimation(1, "6Fly_Bag3", false, 0);
  if (bagDust) {
    bagDust->setPosition(design(439.922333f, 785.614197f));
    bagDust->resetSystem();
    bagDust->setZOrder(15);
    bagDust->setVisible(true);
    bagDust->runAction(Sequence::create({DelayTime::create(d), Hide::create()}));
  }
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(417.013092f, 809.387939f), d);
  // Touches stay off for the whole blessing, so no tool can be picked up before EnabledTool has
  // lit the wand.
  TouchOff();
  runAction(Sequence::create({DelayTime::create(d), CallFunc::create([this] { TouchOn(); }),
                              SoundAction::create("USE THE MAGIC WOND TO GET THE TOOTH .mp3", 2.74f)}));
  scheduleOnce("EnabledTool", [this](float) { EnabledTool(); }, d);
  showToolHint(kWandTool, d);
}

// ---- tool 4: the wand --------------------------------------------------------------------------------------

void Phase4::dropWand() {
  Sprite* tool = toolPanel.tool(kWandTool);
  tool->setPosition(design(210.397629f, 476.987762f));
  auto* wave = Sequence::create({RotateBy::create(0.3f, 30.0f), RotateBy::create(0.3f, -30.0f)});
  // Four waves of 0.6 seconds pass before ExitTool, so the tooth leaves after 2.4 seconds. Each
  // wave turns by 30 degrees and back, leaving the angle unchanged.
  tool->runAction(Sequence::create({Repeat::create(wave, 4), CallFunc::create([this] { ExitTool(kWandToolTag); })}));
  AudioEngine::get().playEffect("Magic wand stick.mp3");
}

void Phase4::ExitTool(int toolTag) {
  if (toolTag != kWandToolTag) return;
  Sprite* tool = toolPanel.tool(kWandTool);
  toolPanel.stopWand(kWandTool);
  tool->setAnchorPoint(Vec2(0.5f, 0.5f));
  // RotateTo brings the wand to an absolute 0, which also undoes the 50 degrees it is given when
  // picked up.
  tool->runAction(Spawn::create({RotateTo::create(0.5f, 0.0f), MoveTo::create(0.5f, toolPanel.slot(kWandTool))}));
  tooth->runAction(Sequence::create({MoveTo::create(0.5f, design(381.02829f, 795.555908f)), Hide::create()}));
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(313.165039f, 481.094147f), 0);
  showToolHint(kGiftTool, 1);
  ChangeTool(kWandTool);
  runAction(Sequence::create({DelayTime::create(1.0f), SoundAction::create("LET'S DESIGN THE GIFT BOX .mp3", 2.08f)}));
  if (board) board->setToolCompleted(3);
}

// ---- tool 5: the gift box designer -------------------------------------------------------------------------

void Phase4::dropGiftBox() {
  PopupOpenOptions o;
  o.delay = 0;
  o.tapSound = false;
  o.hideHint = false;
  openPopup(GiftView::create(), kTagMainPopup, kZPopup, o);
  // The car takes over the gift box's place in the shared slot. ChangeTool below already lights
  // it, but popupOpen keeps touches from the room while the designer is open.
  toolPanel.tool(kGiftTool)->setVisible(false);
  toolPanel.tool(kCarTool)->setVisible(true);
  TouchOff();
  if (board) board->DisabledTreamentButton();
  ChangeTool(kGiftTool);
}

void Phase4::ShowThnkingPopup() {
  showToolHint(kCarTool, 1);
  // The bubble starts to open at 1.4 seconds, together with the voice, and is full size at 1.9.
  if (bubble) bubble->runAction(Sequence::create({DelayTime::create(1.4f), EaseBounceInOut::create(ScaleTo::create(0.5f, POSX, POSY))}));
  runAction(Sequence::create({DelayTime::create(1.4f),
                              SoundAction::create("SHE IS DREAMING ABOUT A CAR LET'S HELP HER GET IT .mp3", 3.39f)}));
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  if (board) {
    board->EnabledTreamentButton();
    board->setToolCompleted(4);
  }
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(302.250732f, 513.945129f), 1);
}

// ---- tool 6: the car ------------------------------------------------------------------------------------------

void Phase4::dropCar() {
  Sprite* car = toolPanel.tool(kCarTool);
  if (board) board->setToolCompleted(5);
  // Three moves of 0.5 seconds: to the window, across it, then down to the pillow while shrinking
  // to half size. The z change comes between the first two, so the car goes behind the nearer
  // pictures only once it has reached the window.
  car->runAction(Sequence::create({
      MoveTo::create(0.5f, design(500.869568f, 803.552551f)),
      ZorderChange::create(0),
      MoveTo::create(0.5f, design(248.32756f, 882.438171f)),
      Spawn::create({MoveTo::create(0.5f, design(322.192474f, 460.130005f)), ScaleTo::create(0.5f, 0.5f * POSX, 0.5f * POSY)}),
  }));
  if (bubble) bubble->runAction(EaseBounceInOut::create(ScaleTo::create(0.2f, 0)));
  TouchOff();
  if (frame.particles) frame.particles->ResetParticle(kToolComplete, design(322.134247f, 475.042633f), 0.1f);
  // Completion is called at 1.2 seconds, during the car's last move, and the thanks are spoken
  // after it.
  runAction(Sequence::create({DelayTime::create(1.2f), CallFunc::create([this] { CallLevelCompleted(); }),
                              SoundAction::create("THANKS FOR YOUR HELP FANTASTIC JOB .mp3", 2.79f)}));
}

void Phase4::CallLevelCompleted() {
  // The flag makes a second call harmless, so the closing particles and Effect_next run once per
  // level.
  if (finished) return;
  finished = true;
  // The car is the last tool, so it is only dimmed; there is no next one for ChangeTool to light.
  ToolManagement(kCarTool, true);
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(0, 0), 0.5f);
  if (frame.settingPanel) frame.settingPanel->Effect_next();
}

// ---- back key ---------------------------------------------------------------------------------------------------

bool Phase4::closeOwnPopup() {
  // The gift designer is tried first, then the lock. True means the back key has been used up by a
  // popup of this level, false that neither was open to take it.
  if (GiftView::CloseFromLevel(this, true)) return true;
  if (WindowLockPopup* lock = getWindowLock()) {
    lock->CloseByBack();
    return true;
  }
  return false;
}
