// Level 8: the night bedroom in its zoomable layer, the accident after the story, the six tools in
// turn (each picked from the panel and dragged as its own picture), the vase jigsaw, the objects
// circling over the bed and the finale. Tables first, then one step per event.
#include "Levels/Phase8.h"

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

// ---- the room (content layer) ----------------------------------------------------------------------
struct RoomSprite {
  const char* image;
  Vec2 point;
  int z;
};
const RoomSprite kRoom[] = {
    {"Phase8_blancet.png", {520, 244}, 3},   {"Phase8_table.png", {188, 428}, 3},  {"Phase8_lamp-off.png", {657, 913}, 3},
    {"Phase8_window.png", {337, 886}, 3},    {"Phase8_back-window.png", {329, 903}, 1}, {"Phase8_pollow.png", {443, 528}, 0},
};
const Vec2 kVaseOnTable(191, 492), kVaseMended(233, 278), kTooth(330, 502), kWater(212, 262);
const Vec2 kCurtain(330.130859f, 948.356262f);
const Vec2 kPiecePoints[Phase8::kPieces] = {{218, 315}, {209, 242}, {243, 241}, {184, 283}, {221, 275}, {264, 271}, {217, 220}};
const Vec2 kPieceHeap(230, 286);
const Vec2 kRestingToys[2] = {{298, 533}, {309, 500}};
const Vec2 kParked(-10000, 10000);
const int kVaseSparkleTag = 7;

// ---- the tools ----------------------------------------------------------------------------------------
// Each tool is carried by a picture of its own (the mop held by the top of its handle, the glue
// smaller with its wand, the net in two parts around what it catches); its icon waits at scale 0.
struct ToolRow {
  const char* image;
  Vec2 slot;
  const char* dragImage;
  Vec2 dragAnchor;
  float dragScale;        // times the canvas scale; 0: unscaled
};
const ToolRow kToolRows[Phase8::kTools] = {
    {"Phase8_PanaItem_1.png", {85, 715}, "Phase8_mop.png", {0.1f, 1}, 0},
    {"Phase8_PanaItem_2.png", {85, 587}, "Phase8_glue.png", {1, 0.5f}, 0.8f},
    {"Phase8_PanaItem_3.png", {85, 459}, "Phase8_PanaItem_3.png", {0.5f, 0}, 0},
    {"Phase8_PanaItem_4.png", {85, 331}, "Phase8_net.png", {1, 0}, 0},
    {"Phase8_PanaItem_5.png", {85, 203}, "Phase8_PanaItem_5.png", {0.5f, 0}, 0},
    {"Phase8_PanaItem_6.png", {85, 203}, "Phase8_PanaItem_6.png", {0.5f, 0}, 0},   // on tool 5's slot
};
const int kDragZ = 210, kNetZ = 208, kNetTopZ = 211;
const Vec2 kNetCopies[Phase8::kObjects] = {{113, 144}, {96, 156}, {111, 129}, {98, 136}, {96, 114}};

// How each dragged picture follows the finger: raised by a banner height or not, and where the
// probe sits from the finger (times the canvas scale; the mop, the glue and the net test with it).
struct Follow {
  bool imageBanner;
  Vec2 probe;
  bool probeBanner;
};
const Follow kFollow[Phase8::kTools] = {
    {false, {85, -327}, false}, {true, {-200, 30}, true}, {true, {}, false},
    {false, {51, 156}, false},  {false, {}, false},       {false, {}, false},
};

ToolPanelDef PanelDef() {
  ToolPanelDef d = CarriedToolsPanelDef("Phase8_panelTool.png", {95, 450}, kParked, 100, Phase8::kInactive);
  d.firstActive = false;              // the mop lights after the accident
  return d;
}

std::vector<ToolDef> Tools() {
  std::vector<ToolDef> out;
  for (int k = 1; k <= Phase8::kTools; ++k) {
    const ToolRow& row = kToolRows[k - 1];
    ToolDef t;
    t.image = row.image;
    t.slot = row.slot;
    t.slideDelay = k == Phase8::kSecondToy ? -1 : 0.7f + 0.1f * float(k);   // the second toy waits on tool 5's slot
    t.pickAnchor = row.dragAnchor;
    t.fingerOffsetBanners = kFollow[k - 1].imageBanner ? 1.0f : 0.0f;
    t.drop.point = DropPoint::Finger;   // the level tests the finger (Phase8::reaches)
    out.push_back(t);
  }
  return out;
}

// Drop areas (design rectangles).
const Rect kWaterArea(157, 188, 134, 166), kPiecesArea(210, 267, 50, 50), kFairyArea(340, 830, 120, 90);
const Rect kChildArea(360, 757, 80, 150);

// ---- hints -------------------------------------------------------------------------------------------
// Every hand starts on its tool and ends where the finger puts the tool's working end on its
// target: the mop's head and the glue's nozzle are the probe, the net's hoop sweeps the middle
// of the loop, the bag and the toys are carried above the finger onto the fairy and the child.
const float kMopHintDelay = 6, kGlueHintDelay = 1, kBagHintDelay = 3, kToyHintDelay = 1.5f, kAgainDelay = 1;
const Vec2 kMopScrub[2] = {{146, 533}, {191, 667}};   // the finger, the head on the water
const Vec2 kNetSweep[2] = {{314, 468}, {509, 468}};   // the finger, the hoop across the loop
const Vec2 kPiecesRing(231, 280), kFairyRing(396, 858), kChildRing(412, 839);
const int kRubStrokes = 3;        // a rubbing hand's strokes out and back before it starts over
const float kRubStrokeSeconds = 1;
const float kShowAgain = 1.5f;   // a rubbing hand comes back after this long without progress
const float kMopStride = 20;     // the mop wipes once for each this many points it travels on the water

// ---- sentences and sounds ------------------------------------------------------------------------
const Sentence kOpening{"LET'S MAKE SURE SHE GETS A NICE SLEEP .mp3", 2.81f};
const Sentence kVaseFell{"OH THE VASE FELL DOWN LET'S CLEAN IT .mp3", 3.41f};
const Sentence kUseGlue{"USE GLUE ON THE BROKEN PART .mp3", 2.08f};
const Sentence kCollect{"LET'S COLLECT THE OBJECTS THAT SHE WANTS .mp3", 2.76f};
const Sentence kThanks{"THANKS FOR YOUR HELP I AM SURE SHE WILL SLEEP WELL .mp3", 2.66f};
const char* const kGiveToys = "GIVE HER FAVORITE TOYS.mp3";
const char* const kToyPut = "Ball Put sparkle.mp3";

const std::vector<std::string> kFairyIdle = {"6Fly_Down", "6Fly_EB", "6Fly_Left", "6Fly_Right", "6Fly_Up", "6Fly"};

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }
Rect design(const Rect& r) { return Rect(r.origin.x * POSX, r.origin.y * POSY, r.size.width * POSX, r.size.height * POSY); }
float average() { return (POSX + POSY) / 2; }

}  // namespace

// A smooth closed loop over the bed: it leaves (457, 678) to the left along the top, swings down
// to y 571 and comes back along the top to (458, 678), 189 points in all.
const std::vector<Vec2>& Phase8::FlightLoop() {
  static const std::vector<Vec2> loop = [] {
    const std::vector<Vec2> head = {{457, 678}, {455, 678}, {453, 676}, {450, 676}, {448, 676}};
    const std::vector<Vec2> tail = {{463, 677}, {462, 677}, {461, 677}, {458, 678}};
    const float cx = 462.5f, cy = 624.5f, rx = 97.5f, ry = 53.5f;
    const float pi = 3.14159265f;
    const float from = std::acos((448 - cx) / rx), to = 2 * pi + std::acos((463 - cx) / rx);
    std::vector<Vec2> points = head;
    const int inner = 189 - int(head.size()) - int(tail.size());
    for (int i = 1; i <= inner; ++i) {
      const float a = from + (to - from) * float(i) / float(inner + 1);
      points.push_back(Vec2(std::round(cx + rx * std::cos(a)), std::round(cy + ry * std::sin(a))));
    }
    points.insert(points.end(), tail.begin(), tail.end());
    return points;
  }();
  return loop;
}

// ---- construction ------------------------------------------------------------------------------

bool Phase8::init() {
  if (!LevelScene::init()) return false;
  TouchOn();
  buildRoom();
  buildCharacters();
  buildObjects();
  buildDragImages();
  LevelFrameOptions o;
  o.particlesZ = 300;
  o.hintAnimation = true;
  o.hintAnimationZ = 200;
  buildFrame(8, o);             // multi-touch on, back key after 1.5 s
  setSpeaker(background);       // sentences wait for the room to be quiet
  scheduleRandomAnimation();
  return true;
}

void Phase8::buildRoom() {
  content = Layer::create();
  addChild(content);
  background = createBackground(content, "Phase8_Ipad_bg.png", "");
  const Size bg = background->getContentSize();
  zoom = EXZoomController1::controllerForScene(this, content, Size(bg.width * POSX, bg.height * POSY), 2);
  for (const RoomSprite& r : kRoom) createSprite(content, r.image, design(r.point), r.z);
  vase = createSprite(content, "Phase8_pot-on-bg.png", design(kVaseOnTable), 3);
  tooth = createSprite(content, "Pillow_teeth.png", design(kTooth), 0);
  Sprite* curtain = createSprite(content, "Curtain_1.png", design(kCurtain), 3);
  curtain->runAction(RepeatForever::create(Sequence::create({RotateTo::create(3, -1), RotateTo::create(3, 1)})));
  for (int i = 0; i < kPieces; ++i) {
    Sprite* p = createSprite(content, numberedName("Phase8_Break vase_%d.png", i + 1), design(kPiecePoints[i]), 0);
    p->setTag(kFree);
    p->setOpacity(0);
    pieces[size_t(i)] = p;
  }
  // The spilt water lies over the broken pieces: between the tool panel and the bed only a narrow
  // strip of floor shows, and the pieces fill it; under the water they still show, in the puddle.
  water = createSprite(content, "Phase8_water.png", design(kWater), 0);
  water->setOpacity(0);
}

void Phase8::buildCharacters() {
  child = createSkeletonAnimation(content, "Sleeping_Boy_2.json", "Sleeping_Boy_2.atlas", -0.9f * POSX, 0.9f * POSY,
                                  design(Vec2(480, 265)), 2);
  child->setAnimation(1, "Unconfertable", true);
  fairy = createSkeletonAnimation(content, "Phase1_Girl_1.json", "Phase1_Girl_1.atlas", -0.1f * POSX,
                                  0.1f * POSY * BTN_SCALE_Y, design(Vec2(425, 885)), 2);
  fairy->setVisible(false);
  Node* trail = AddParticle(fairy, "fingerFollower.plist", Vec2(-10, 413), false, false, -1);
  trail->setScale(3);
  addIdleCharacter(fairy, kFairyIdle, std::vector<std::string>{"6Fly_EB", "6Fly"});
  fairy->setAnimation(1, "6Fly_Down", false);
}

// The five objects circle one behind the other from the start of the level, flapping.
void Phase8::buildObjects() {
  const std::vector<Vec2>& loop = FlightLoop();
  std::vector<Vec2> path;
  for (const Vec2& p : loop) path.push_back(design(p));
  for (int k = 1; k <= kObjects; ++k) {
    Sprite* o = createSprite(this, numberedName("phase8_Sticker_%d.png", k), path.front(), 209);
    o->setScale(0.5f * average());
    o->setTag(kFree);
    o->setVisible(false);
    o->runAction(RepeatForever::create(
        Sequence::create({FlipX::create(true), DelayTime::create(0.2f), FlipX::create(false), DelayTime::create(0.2f)})));
    o->runAction(Sequence::create({DelayTime::create(0.4f * float(k)), Show::create(), CallFunc::create([o, path] {
                                     o->runAction(RepeatForever::create(CardinalSplineTo::create(2, path, 0)));
                                   })}));
    objects[size_t(k - 1)] = o;
  }
}

void Phase8::buildDragImages() {
  probe = createSprite(this, "dumyImage.png", kParked, -1);
  for (int k = 1; k <= kTools; ++k) {
    const ToolRow& t = kToolRows[k - 1];
    Sprite* s = createSprite(this, t.dragImage, kParked, k == kNet ? kNetZ : kDragZ);
    s->setAnchorPoint(t.dragAnchor);   // its test box is read before it is first taken
    if (t.dragScale > 0) s->setScale(t.dragScale * POSX, t.dragScale * POSY);
    if (k >= kFirstToy) s->setTag(kFree);
    dragImages[size_t(k - 1)] = s;
  }
  const Size glue = dragImages[kGlue - 1]->getContentSize();
  AddParticle(dragImages[kGlue - 1], "magicWand.plist", Vec2(glue.width / 2 - 80, glue.height / 2 + 20), false, false, 0);
  Sprite* net = dragImages[kNet - 1];
  net->setRotation(50);
  netTop = createSprite(this, "Phase8_netUp.png", kParked, kNetTopZ);
  netTop->setAnchorPoint(Vec2(1, 0));
  netTop->setRotation(50);
  netSparkle = AddParticle(netTop, "handParticles.plist", Vec2(56, 138), false, false, 0);
  netSparkle->setVisible(false);
  for (int i = 0; i < kObjects; ++i) {
    Sprite* c = createSprite(net, numberedName("phase8_Sticker_%d.png", i + 1), kNetCopies[i], 0);
    c->setScale(0.3f);
    c->setVisible(false);
    netCopies[size_t(i)] = c;
  }
  for (int i = 0; i < 2; ++i) {
    Sprite* t = createSprite(content, kToolRows[kFirstToy - 1 + i].image, design(kRestingToys[i]), 210);
    t->setScale(0.5f);
    t->setVisible(false);
    restingToys[size_t(i)] = t;
  }
  fairyDust = AddParticle(this, "dustFairyParticlestool3.plist", kParked, false, false, 0);
  fairyDust->setVisible(false);
}

Vec2 Phase8::getToolSlot(int k) const { return k >= 1 && k <= kTools ? design(kToolRows[k - 1].slot) : Vec2(); }

Phase8_Jigshow* Phase8::getJigsaw() const { return dynamic_cast<Phase8_Jigshow*>(getChildByTag(kTagMainPopup)); }

// A tool can be taken when it is lit and shown on its slot (a tool in use is hidden by scale 0).
bool Phase8::isActive(int k) const {
  const Sprite* t = getTool(k);
  return t && t->getOpacity() == kActive && t->getScaleX() != 0 && t->getScaleY() != 0;
}

// ---- hints -------------------------------------------------------------------------------------------------

// Where the finger takes tool k so that it works: its working end on its target.
Vec2 Phase8::hintTarget(int k) const {
  const float banner = float(I5_Height);
  const float half = getDragImage(k) ? getDragImage(k)->getBoundingBox().size.height / 2 : 0;
  auto middle = [](const Rect& r) { return Vec2(r.midX(), r.midY()); };
  switch (k) {
    case kMop: return middle(design(kWaterArea)) - design(kFollow[kMop - 1].probe);
    case kGlue: return middle(design(kPiecesArea)) - design(kFollow[kGlue - 1].probe) - Vec2(0, banner);
    case kBag: return middle(design(kFairyArea)) - Vec2(0, banner + half);
    case kNet: return design(kNetSweep[0]);
    default: return middle(design(kChildArea)) - Vec2(0, half);
  }
}

// The hand's fingertip from tool k on its slot to where it works.
void Phase8::showToolHint(int k, float delay) { ShowHintWithFinger(delay, getToolSlot(k), hintTarget(k)); }

// The hand's fingertip rubbing the mop over the water, or sweeping the net through the loop.
void Phase8::showRubHint(int k, float delay) {
  const Vec2* ends = k == kMop ? kMopScrub : kNetSweep;
  const Vec2 a = design(ends[0]), b = design(ends[1]);
  ShowHintAndRubWithFinger(delay, a, a, b - a, kRubStrokes, kRubStrokeSeconds);
}

// The rubbing hand comes back when the tool is held without doing anything for a while.
void Phase8::rubAgainLater(int k) {
  unschedule("rubAgain");
  scheduleOnce("rubAgain", [this, k](float) {
    if (getDragState() == k) showRubHint(k, 0);
  }, kShowAgain);
}

// A node of the room (in the zoomable content layer) as a box of this layer.
Rect Phase8::boxInLayer(const Node* n) const {
  if (!n || !n->isVisible() || !content) return Rect();
  const Rect b = n->getBoundingBox();
  const Vec2 lo = convertToNodeSpace(content->convertToWorldSpace(b.origin));
  const Vec2 hi = convertToNodeSpace(content->convertToWorldSpace(Vec2(b.maxX(), b.maxY())));
  return Rect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y));
}

void Phase8::sayAfter(const char* file, float seconds, float delay) { sayIfQuiet({Sentence{file, seconds}}, delay); }

// ---- after the story: the panel and the accident -------------------------------------------------

void Phase8::StoryCallBack() {
  if (toolPanel.isBuilt()) return;   // the working state is built once
  buildPanel();
  playAccident();
  buildBoard();
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
}

void Phase8::buildPanel() {
  ToolPanelCallbacks cb;
  cb.picked = [this](int i) { pick(i + 1); };
  cb.moved = [this](int i) { work(i + 1); };
  cb.dropped = [this](int i) { setDown(i + 1); };
  cb.missed = [this](int i) { missed(i + 1); };
  cb.alsoHits = [this](int i, const Vec2& finger) { return i + 1 != kMop && i + 1 != kNet && reaches(i + 1, finger); };
  toolPanel.build(this, PanelDef(), Tools(), nullptr, cb);
  for (int k = 1; k <= kTools; ++k) toolPanel.setHeldNode(k - 1, dragImages[size_t(k - 1)], k == kNet ? netTop : nullptr);
  toolPanel.activate(kSecondToy - 1);   // lit, shown once the first toy is given
  lightTool(kMop, 6);
  showToolHint(kMop, kMopHintDelay);
}

void Phase8::playAccident() {
  background->runAction(Sequence::create({DelayTime::create(1), SoundAction::create(kOpening.file, kOpening.seconds)}));
  background->runAction(Sequence::create({DelayTime::create(4.7f), SoundAction::create(kVaseFell.file, kVaseFell.seconds)}));
  runAction(Sequence::create({DelayTime::create(4.9f), SoundAction::create("Flower Pot Fall.mp3", 0.86f)}));
  water->runAction(Sequence::create({DelayTime::create(5), FadeTo::create(0.1f, 255)}));
  for (Sprite* p : pieces) p->runAction(Sequence::create({DelayTime::create(5), FadeTo::create(0.1f, 255)}));
  vase->runAction(Sequence::create({DelayTime::create(4.7f),
                                    Spawn::create({MoveBy::create(0.2f, Vec2(0, -100 * POSY)), RotateTo::create(0.2f, 50)}),
                                    Hide::create()}));
  if (frame.particles) frame.particles->ResetParticle("dustVaseBroken.plist", design(Vec2(231, 275)), 5.2f);

  // The fairy comes in through the window, looks round the room and settles by the bed.
  const float s = 0.34f;
  fairy->runAction(Sequence::create({
      DelayTime::create(1), Show::create(), MoveTo::create(0.3f, design(Vec2(361, 796))), ZorderChange::create(3),
      Spawn::create({ScaleTo::create(1, -s * POSX, s * POSY * BTN_SCALE_Y),
                     EaseSineIn::create(MoveTo::create(1, design(Vec2(385.026581f, 659.829468f))))}),
      DelayTime::create(0.2f), EaseSineIn::create(MoveTo::create(1, design(Vec2(2, 420)))), Place::create(Vec2(2, 366)),
      DelayTime::create(0.5f), MoveTo::create(0.3f, Vec2(200, 366)), EaseSineIn::create(MoveTo::create(1, design(Vec2(343, 749)))),
  }));
}

void Phase8::lightTool(int k, float after) {
  if (Sprite* t = getTool(k))
    t->runAction(Sequence::create({DelayTime::create(after), CallFunc::create([this, k] { toolPanel.activate(k - 1); })}));
}

// ---- touches ----------------------------------------------------------------------------------------------

void Phase8::touchesBegan(const TouchList& touches) {
  Touch* t = storeTouchPoint(touches);
  if (!t || HasTaggedPopup()) return;
  toolPanel.touchBegan(touchInNode(t, this), t->getID());
}

// The panel has the tool's picture under the finger.
void Phase8::pick(int k) {
  switch (k) {
    case kMop: showRubHint(kMop, 0.1f); break;
    case kNet: showRubHint(kNet, 0.1f); break;
    default:
      if (HintAnimation* h = frame.hint) h->RoundHint(design(k == kGlue ? kPiecesRing : k == kBag ? kFairyRing : kChildRing), 0.2f);
      break;
  }
  mopTravel = 0;
  mopFrom.reset();
  if (zoom) zoom->zoomOnPoint(Vec2(0, 0), 0.3f, 1);
  hideFrame();
}

void Phase8::touchesMoved(const TouchList& touches) {
  if (!toolPanel.isHolding() || HasTaggedPopup()) return;
  for (Touch* e : touches) {
    if (e->getID() != toolPanel.heldFinger()) continue;
    storeTouchPoint(e);
    toolPanel.touchMoved(touchInNode(e, this), e->getID());
    return;
  }
}

// Tool k followed the finger and is not set down: the probe goes with the working end, the mop
// wipes on the water and the net catches what it passes.
void Phase8::work(int k) {
  const Vec2 p = touchPoint;
  const Follow& f = kFollow[k - 1];
  if (k == kMop || k == kGlue || k == kNet)
    probe->setPosition(p + design(f.probe) + Vec2(0, f.probeBanner ? float(I5_Height) : 0));
  switch (k) {
    case kMop:
      if (reaches(kMop, p))
        wipe(probe->getPosition());
      else
        mopFrom.reset();
      break;
    case kNet: net(); break;
    default: break;
  }
}

void Phase8::setDown(int k) {
  switch (k) {
    case kGlue: glue(); break;
    case kBag: bag(); break;
    default: giveToy(k); break;
  }
}

// The box that tool k tests with the finger at `finger`: the probe's for the mop, the glue and
// the net, the carried picture's for the bag and the toys.
Rect Phase8::testBoxAt(int k, Vec2 finger) const {
  if (k < kMop || k > kTools) return Rect();
  const Follow& f = kFollow[k - 1];
  const float banner = float(I5_Height);
  const bool byProbe = k == kMop || k == kGlue || k == kNet;
  const Node* n = byProbe ? static_cast<const Node*>(probe) : dragImages[size_t(k - 1)];
  if (!n) return Rect();
  const Vec2 at = finger + (byProbe ? design(f.probe) + Vec2(0, f.probeBanner ? banner : 0) : Vec2(0, f.imageBanner ? banner : 0));
  Rect box = n->getBoundingBox();
  box.origin = box.origin + (at - n->getPosition());
  return box;
}

// Whether tool k held with the finger at `finger` is on its target. The bag counts on the fairy
// it is for and the toys on the child, as well as on their areas; the net on any object still
// flying.
bool Phase8::reaches(int k, Vec2 finger) const {
  const Rect box = testBoxAt(k, finger);
  switch (k) {
    case kMop: return box.intersectsRect(design(kWaterArea));
    case kGlue: return box.intersectsRect(design(kPiecesArea));
    case kBag: return box.intersectsRect(design(kFairyArea)) || box.intersectsRect(boxInLayer(fairy));
    case kNet:
      for (const Sprite* o : objects)
        if (o->getTag() == kFree && o->isVisible() && box.intersectsRect(o->getBoundingBox())) return true;
      return false;
    case kFirstToy:
    case kSecondToy: return box.intersectsRect(design(kChildArea)) || box.intersectsRect(boxInLayer(child));
    default: return false;
  }
}

void Phase8::touchesEnded(const TouchList& touches) {
  Touch* t = storeTouchPoint(touches);
  if (!t || HasTaggedPopup()) return;
  Touch* held = nullptr;
  if (toolPanel.isHolding()) {
    for (Touch* e : touches)
      if (e->getID() == toolPanel.heldFinger()) held = e;
    if (!held) return;   // another finger lifted; the tool stays in hand
  }
  if (board) board->setVisible(true);
  if (frame.settingPanel) frame.settingPanel->ShowSettingPanel();
  if (held) toolPanel.touchEnded(touchInNode(held, this), held->getID());
}

// Let go before its work was done, the tool has gone home: the hand shows the way again.
void Phase8::missed(int k) {
  endHold(k);
  if (toolPanel.state(k - 1) == ToolState::Active) showToolHint(k, kAgainDelay);
}

void Phase8::toolEndMethod() {
  const int k = getDragState();
  if (k == kNone) return;
  sendHome(k);
}

// Tool k goes home from wherever it is, its work done or not.
void Phase8::sendHome(int k) {
  toolPanel.goHome(k - 1);
  endHold(k);
}

// What the hold left behind: the probe, the rubbing hand's return, the ring or the hand.
void Phase8::endHold(int k) {
  if (k == kMop || k == kGlue || k == kNet) probe->setPosition(kParked);
  unschedule("rubAgain");
  if (k == kMop || k == kNet)
    HideHint();
  else if (frame.hint)
    frame.hint->HideRoundHint();
}

// ---- 1: the mop ----------------------------------------------------------------------------------------------

void Phase8::soundStart() {
  AudioEngine::get().stopEffect(mopSound);
  mopSoundPlaying = false;
}

// The mop wipes by the way it travels over the water, not by how often the finger reports: one
// wipe for each stride (the first touch of the water wipes at once).
void Phase8::wipe(Vec2 probePoint) {
  const float stride = kMopStride * average();
  mopTravel += mopFrom ? probePoint.distance(*mopFrom) : stride;
  mopFrom = probePoint;
  while (getDragState() == kMop && mopTravel >= stride - 0.01f) {
    mopTravel -= stride;
    mop();
  }
}

void Phase8::mop() {
  if (!mopSoundPlaying) {
    mopSound = AudioEngine::get().playEffect("Viper.mp3");
    mopSoundPlaying = true;
    scheduleOnce("soundStart", [this](float) { soundStart(); }, 0.6f);
  }
  HideHint();
  rubAgainLater(kMop);
  Sprite* mopImage = dragImages[kMop - 1];
  if (mopImage->getNumberOfRunningActions() == 0)
    mopImage->runAction(Sequence::create({RotateTo::create(0.5f, 5), RotateTo::create(0.5f, -5)}));
  if (water->getOpacity() <= 5) {
    floorClean();
    return;
  }
  water->setOpacity(uint8_t(water->getOpacity() - 5));
  if (water->getOpacity() > 99) return;
  // Two thirds of the water gone: the broken pieces gather in a heap.
  for (Sprite* p : pieces) {
    if (p->getTag() != kFree) continue;
    p->setTag(kTaken);
    p->runAction(MoveTo::create(0.2f, design(kPieceHeap)));
  }
}

void Phase8::floorClean() {
  if (board) board->setToolCompleted(0);
  toolEndMethod();
  toolPanel.markUsed(kMop - 1);
  lightTool(kGlue, 0.5f);
  if (frame.particles) frame.particles->ResetParticle(false, design(Vec2(234, 290)), 0.3f);
  showToolHint(kGlue, kGlueHintDelay);
  sayAfter(kUseGlue.file.c_str(), kUseGlue.seconds, 1);
}

// ---- 2: the glue and the vase jigsaw --------------------------------------------------------------------------

void Phase8::glue() {
  if (frame.hint) frame.hint->HideRoundHint();
  toolPanel.markUsed(kGlue - 1);
  sendHome(kGlue);
  PopupOpenOptions o;
  o.tapSound = false;
  o.hideHint = false;
  openPopup(Phase8_Jigshow::create(), kTagMainPopup, 10000, o);
}

void Phase8::vasCallback() {
  if (board) {
    board->setToolCompleted(1);
    board->EnabledTreamentButton();
  }
  demoClass::setMultiTouchOn(true);   // the jigsaw turned it off
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  showFrame();

  vase->stopAllActions();
  vase->setVisible(true);
  vase->setRotation(0);
  vase->setZOrder(5);
  vase->setPosition(design(kVaseMended));
  for (Sprite* p : pieces) p->setPosition(kParked);
  const Size vs = vase->getContentSize();
  // It may remove itself when it has finished: it is found again by its tag.
  AddParticle(vase, "1successSparkle_small.plist", Vec2(vs.width / 2, vs.height / 2), false, true, 1)->setTag(kVaseSparkleTag);
  scheduleOnce("removeVasParticle", [this](float) { removeVasParticle(); }, 3);
  vase->runAction(Sequence::create({DelayTime::create(1.5f), MoveTo::create(0.5f, design(kVaseOnTable))}));

  // The fairy carries the vase back to the table.
  fairy->stopAllActions();
  fairy->runAction(Sequence::create({
      MoveTo::create(1, design(Vec2(330, 120))), SetAnimation::create(fairy, "6Fly2_1", false, 1),
      Spawn::create({DelayTime::create(0.5f), SetAnimation::create(fairy, "6Fly2_2", false, 1)}),
      MoveTo::create(0.5f, design(Vec2(317, 340))), DelayTime::create(0.3f), SetAnimation::create(fairy, "6Fly2_3", false, 1),
      MoveTo::create(1, design(Vec2(459, 706))),
  }));
  showToolHint(kBag, kBagHintDelay);
  lightTool(kBag, 3);
}

void Phase8::removeVasParticle() {
  if (Node* sparkle = vase->getChildByTag(kVaseSparkleTag)) sparkle->removeFromParent();
}

void Phase8::resetCakeCallBack() {
  demoClass::setMultiTouchOn(true);   // the jigsaw turned it off
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  showFrame();
  if (board) board->EnabledTreamentButton();
  toolPanel.activate(kGlue - 1);
  showToolHint(kGlue, kAgainDelay);
}

// ---- 3: the magic bag -----------------------------------------------------------------------------------------

void Phase8::bag() {
  const float T = 3 * GetAnimationDuration(fairy, "6Fly_Bag2") + GetAnimationDuration(fairy, "6Fly_Bag3") + 1;
  if (board) board->setToolCompleted(2);
  if (frame.hint) frame.hint->HideRoundHint();
  toolPanel.markUsed(kBag - 1);
  Sprite* bagImage = dragImages[kBag - 1];
  bagImage->runAction(Sequence::create({DelayTime::create(0.5f), Spawn::create({MoveTo::create(0.5f, design(Vec2(425, 855))),
                                                                                ScaleTo::create(0.5f, 0)})}));
  fairy->runAction(Sequence::create({DelayTime::create(1), SetAnimation::create(fairy, "6Fly_Bag2", false, 1),
                                     AddAnimation::create(fairy, "6Fly_Bag2", false, 1),
                                     AddAnimation::create(fairy, "6Fly_Bag2", false, 1),
                                     AddAnimation::create(fairy, "6Fly_Bag3", false, 1)}));
  fairyDust->setPosition(design(Vec2(402, 817)));
  fairyDust->resetSystem();
  fairyDust->setZOrder(15);
  fairyDust->runAction(Sequence::create({DelayTime::create(0.5f), Show::create(), DelayTime::create(T - 0.5f), Hide::create()}));
  runAction(Sequence::create({DelayTime::create(0.5f), SoundAction::create("Magic bag.mp3", 3.31f),
                              SoundAction::create("Magic bag.mp3", 3.31f)}));
  Sprite* tool = getTool(kBag);
  tool->runAction(Sequence::create({DelayTime::create(T), ScaleTo::create(0.2f, BTN_SCALE_X, POSY)}));
  lightTool(kNet, T);
  showToolHint(kNet, T + 1);
  sayAfter(kCollect.file.c_str(), kCollect.seconds, T);
  if (frame.particles) frame.particles->ResetParticle(false, design(Vec2(425, 643)), T);
  tooth->runAction(Sequence::create({DelayTime::create(T), MoveBy::create(0.2f, Vec2(-10, 0)), ZorderChange::create(20),
                                     MoveTo::create(1, design(Vec2(412, 858))), Hide::create()}));
}

// ---- 4: the net -------------------------------------------------------------------------------------------------

void Phase8::net() {
  const Rect probeBox = probe->getBoundingBox();
  for (int i = 0; i < kObjects; ++i) {
    Sprite* o = objects[size_t(i)];
    if (o->getTag() != kFree || !probeBox.intersectsRect(o->getBoundingBox())) continue;
    HideHint();
    rubAgainLater(kNet);
    AudioEngine::get().playEffect("Net Pick.mp3");
    o->setTag(kTaken);
    o->setVisible(false);
    netCopies[size_t(i)]->setVisible(true);
  }
  for (Sprite* o : objects)
    if (o->getTag() != kTaken) return;
  // All five caught. The net goes home first: its hand goes with it, and the toy's must stay.
  toolEndMethod();
  toolPanel.markUsed(kNet - 1);
  lightTool(kFirstToy, 1);
  showToolHint(kFirstToy, kToyHintDelay);
  if (frame.particles) frame.particles->ResetParticle(false, design(Vec2(464, 575)), 0.5f);
  netSparkle->setVisible(true);
  if (board) board->setToolCompleted(3);
  AudioEngine::get().playEffect(kGiveToys);
}

// ---- 5 and 6: the toys ---------------------------------------------------------------------------------------------

void Phase8::giveToy(int k) {
  const bool first = k == kFirstToy;
  Sprite* toy = dragImages[size_t(k - 1)];
  const float avg = average();
  if (frame.hint) frame.hint->HideRoundHint();
  toolPanel.markUsed(k - 1);
  toy->runAction(Sequence::create({
      Spawn::create({ScaleTo::create(0.5f, 0), MoveTo::create(0.5f, design(Vec2(415, 868)))}),
      Spawn::create({MoveTo::create(0.3f, design(Vec2(318, 836))), ScaleTo::create(0.3f, avg)}),
      first ? Spawn::create({MoveTo::create(0.5f, design(Vec2(298, 533))), ScaleTo::create(0.45f, 0.45f * avg)})
            : Spawn::create({MoveTo::create(0.5f, design(Vec2(309, 525))), ScaleTo::create(0.5f, 0.5f * avg)}),
      Hide::create(),
  }));
  restingToys[first ? 0 : 1]->runAction(Sequence::create({DelayTime::create(1.3f), Show::create()}));
  runAction(Sequence::create({DelayTime::create(1.3f), SoundAction::create(kToyPut, 2.27f)}));
  if (first) {
    Sprite* second = getTool(kSecondToy);
    second->runAction(Sequence::create({DelayTime::create(1.5f), ScaleTo::create(0.1f, BTN_SCALE_X, POSY)}));
    showToolHint(kSecondToy, kToyHintDelay);
    if (board) board->setToolCompleted(4);
    return;
  }
  getTool(kSecondToy)->runAction(Sequence::create({DelayTime::create(1.3f), ScaleTo::create(0.2f, BTN_SCALE_X, POSY)}));
  sayAfter(kThanks.file.c_str(), kThanks.seconds, 2);
  scheduleOnce("viewDone", [this](float) { viewDone(); }, 3);
}

void Phase8::viewDone() {
  if (finished) return;
  finished = true;
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(-10000, 10000), 2);
  if (!frame.settingPanel) return;
  frame.settingPanel->Effect_next();
  // The hand shows where the way on is.
  if (Node* next = frame.settingPanel->getButton(SettingPanel::kNext)) {
    const Vec2 at = convertToNodeSpace(next->getParent()->convertToWorldSpace(next->getPosition()));
    ShowHintWithFinger(2.0f, at, at);
  }
}

// ---- back key ---------------------------------------------------------------------------------------------------

// The open jigsaw is taken away at once and the glue is offered again; one on its way out
// reports by itself.
bool Phase8::closeOwnPopup() {
  Phase8_Jigshow* jigsaw = getJigsaw();
  if (!jigsaw) return false;
  if (!jigsaw->isClosing()) {
    jigsaw->removeFromParent();
    resetCakeCallBack();
  }
  return true;
}
