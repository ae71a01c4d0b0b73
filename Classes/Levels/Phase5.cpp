// Level 5: the fairy's tables (her drops, hair pictures, hint arrows, tools, sentences) first,
// then one step per event: the tools' entry, each tool while it is dragged over her, a finished
// tool, the wings designer, the dress panel and the finale.
#include "Levels/Phase5.h"

#include "App/Globals.h"
#include "Bridge/demoClass.h"
#include "Popups/Phase5_Popup.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "Toolkit/EXZoomController1.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "Toolkit/TouchBox.h"
#include <algorithm>
#include <string>

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

// ---- the fairy ----------------------------------------------------------------------------------

const Vec2 kDropPoints[Phase5::kDrops] = {
    {294.25f, 661.77f}, {331.1f, 654.86f},  {323.21f, 624.82f}, {328.19f, 578.78f},  {326.13f, 532.96f},
    {390, 626.76f},     {283.23f, 599.75f}, {413.01f, 513.95f}, {416.04f, 537.93f},  {528.75f, 448.03f},
    {670.53f, 680.79f}, {645.57f, 671.72f}, {629.57f, 657.67f}, {602.66f, 645.78f},  {581.7f, 635.84f},
    {572.73f, 612.93f}, {604.72f, 627.84f}, {629.57f, 644.7f},  {668.58f, 638.87f},  {606.66f, 557.82f},
    {619.63f, 531.02f}, {647.62f, 507.03f}, {682.52f, 505.95f}, {587.64f, 466.18f},  {607.64f, 440.03f},
};

// The hair pictures the dryer and the comb show and hide, all hidden at first.
enum Overlay { kCurls = 0, kLeftLock, kRightLock, kHairBack, kHairPart, kLeftPlait, kRightPlait };
// Rows are indexed by the Overlay enum above, so the two orders must stay in step. Points are in
// design units and go through design() when the sprites are made.
struct OverlayRow {
  const char* picture;
  Vec2 point;
  int z;
};
// All three locks, z 4 and 5, lie under the hair at z 6. The dryer and comb also test the boxes of
// kRightPlait and kLeftLock, so moving those two rows moves the place where the tool works.
const OverlayRow kOverlays[7] = {
    {"Phase2_Used_Tool_EX_3.png", {493.845f, 872.322f}, 4}, {"Phase2_Used_Tool_EX_1.png", {365.14f, 718.62f}, 5},
    {"Phase2_Used_Tool_EX_2.png", {611.63f, 723.59f}, 5},   {"p5_hair-back.png", {478.933f, 608.824f}, 1},
    {"p5_hair-part.png", {451.917f, 806.578f}, 1},          {"p5_left.png", {291.228f, 790.585f}, 1},
    {"p5_right.png", {629.68f, 759.679f}, 1},
};

// Indexed by the same 1 to 5 as Wing_val and wingParts; the loops start at 1, so slot 0 is not
// read. The number of the chosen design fills %d, so Wing_val[3] = 2 gives p5_WingUse2.png.
const char* const kWingParts[6] = {"", "p5_BottemUse%d.png", "p5_FirstPartUse%d.png", "p5_WingUse%d.png",
                                   "p5_TopLastUse%d.png", "p5_PatternUse%d.png"};

const Vec2 kBodyAt(509.84f, 350.34f), kFaceAt(488.87f, 773.51f), kHairAt(485.85f, 873.36f), kDressAt(505.84f, 422.09f);
const Vec2 kStick(640, 420), kHand(610, 470);
const Vec2 kWhites[2] = {{421.98f, 743.69f}, {552.74f, 745.63f}};
const Vec2 kPupils[2] = {{421.98f, 740.66f}, {553.71f, 743.69f}};
const Vec2 kWingsPoint(488.91f, 545.08f);
const Vec2 kWetWings[2] = {{400, 560}, {580, 560}};
// Share of the finger's distance that a pupil moves from its rest point: a finger 200 units to the
// right shifts it 4 units.
const float kEyeFollow = 0.02f;

// Hint arrows: dryer, comb, wings, and two never shown.
const Vec2 kArrowPoints[5] = {{639.62f, 717.751f}, {417.013f, 837.484f}, {472.881f, 466.182f},
                              {335.102f, 481.959f}, {525.832f, 494.062f}};
const Vec2 kDryerBob(665.557f, 737.634f), kWingsBob(498.816f, 492.117f);
const Vec2 kCombStart(581.7f, 872.93f);
// Over the top of her hair and down onto the messy lock on her left, which the comb must reach.
const Vec2 kCombPath[5] = {{496.871f, 857.368f}, {417.013f, 800}, {370, 735}, {417.013f, 800}, {370, 735}};

// ---- the tools --------------------------------------------------------------------------------

const Vec2 kPanelRest(104.604f, 458.068f);
const float kOut = -500;
const Vec2 kSlots[Phase5::kToolCount] = {
    {93.582f, 758.424f}, {84.613f, 602.814f}, {87.531f, 470.065f}, {94.555f, 321.371f}, {95.611f, 162.567f}};

// Slides the panel in for 0.7 s. The tools' own delays in Tools() are counted from that time, so a
// change here needs one there and in FirstPanelEntry.
ToolPanelDef PanelDef() {
  ToolPanelDef d;
  d.panelImage = "p5_panel.png";
  d.panelRest = kPanelRest;
  d.panelSlideTime = 0.7f;
  d.enterFromX = kOut;
  d.slideTime = 0.5f;
  d.heldZ = 50;
  d.restZ = 10;
  d.activeOpacity = 255;
  d.dimmedOpacity = 150;
  d.usedOpacity = 150;
  d.returnTime = 0;            // a tool let go is back on its slot at once
  return d;
}

// One definition per tool, in tool index order. The dress gets no held settings because toolPicked
// puts it back at once and it is not dragged.
std::vector<ToolDef> Tools() {
  std::vector<ToolDef> t(Phase5::kToolCount);
  for (int i = 0; i < Phase5::kToolCount; ++i) {
    t[size_t(i)].image = numberedName("p5_Tool%d.png", i + 1);
    t[size_t(i)].slot = kSlots[i];
    // Starts after the panel's 0.7 s slide and staggers the icons: the first waits 0.8 s, the
    // second 0.9 s, the fifth 1.2 s.
    t[size_t(i)].slideDelay = 0.7f + 0.1f * float(i + 1);
  }
  ToolDef& towel = t[Phase5::kTowel];
  towel.heldImage = "p5_towel.png";
  towel.pickScale = 0.8f;
  towel.fingerOffset = Vec2(0, 40);
  towel.fingerOffsetBanners = 2;
  ToolDef& dryer = t[Phase5::kDryer];
  dryer.heldImage = "p5_dryer.png";
  dryer.pickScale = 1;
  dryer.fingerOffset = Vec2(580, -210);
  dryer.loopSound = "hair dryer.mp3";
  ToolDef& comb = t[Phase5::kComb];
  // Anchored at its bottom edge, the comb is drawn above the finger; workPoint subtracts half its
  // height for this reason.
  comb.pickAnchor = Vec2(0.5f, 0);
  comb.pickScale = 1;
  comb.fingerOffsetBanners = 1;
  ToolDef& wings = t[Phase5::kWings];
  wings.pickAnchor = Vec2(0.5f, 0);
  wings.pickScale = 1;
  // The same 30 appears in workPoint, where it is taken off again to find the finger's place;
  // change both together.
  wings.fingerOffset = Vec2(0, 30);
  return t;
}

// The dress panel's own children, in its space (170 x 800).
const Vec2 kDressIn(104.604f, 450.068f), kDressOut(kOut, 458.068f), kDressGone(kOut, 450.068f);
const Vec2 kDressNextAt(85, 745), kDressPrevAt(85, 55), kDressCloseAt(150, 785);
// Three places for more than three dresses: each page of thumbnails reuses them, and the scale in
// x decides which page is seen.
const Vec2 kDressSlots[3] = {{85, 570}, {85, 400}, {85, 230}};
const float kDressScale = 0.2f;

// ---- sentences ----------------------------------------------------------------------------------

const char* const kEntry = "AFTER ALL THIS WORK THE FAIRY IS VERY TIRED LET'S HELP HER.mp3";
// The 1.33 here is repeated in kPointAfterEntry, which adds it to the 4.67 s wait before this
// sentence; the hand then comes 6 s after the entry sound.
const Sentence kUseTowel{"USE A TOWEL .mp3", 1.33f};
const char* const kUseDryer = "USE THE HAIR DRYER .mp3";
const char* const kCombHair = "COMB HER HAIR .mp3";
const char* const kDesignWings = "LET'S DESIGN HER WINGS NOW .mp3";
const char* const kChooseDress = "CHOOSE A DRESS .mp3";
const char* const kFinale = "SHE NOW LOOKS PRETTY AND LOVELY WELL DONE .mp3";
const char* const kDressPraise[6] = {"LOVELY .mp3", "GREAT.mp3", "THAT'S LOVELY .mp3", "AMAZING.mp3",
                                     "BEAUTIFUL .mp3", "GREAT WOK .mp3"};

// The hand on the tool to take next: its slot, a moment after the sentence that names it.
const float kPointAfterEntry = 4.67f + 1.33f, kPointAfterStep = 1.5f;
// The dryer's air leaves its nozzle here (finger + this): air on the hair dries it, as the
// point above the finger does.
const Vec2 kAirOffset(-120, 80);
const Vec2 kDryerReach(0, 150);       // the point the dryer tests, above the finger

const Vec2 kCentre(384, 512);
const Rect kTowelArea(275, 412, 390, 150);
const Rect kCombArea(362.117f, 627.668f, 240, 245);
// Far outside the level, so a parked probe or air stream touches none of the boxes it is tested
// against.
const Vec2 kParked(10000, 10000);

// Turns design units into level points. With POSX 0.5, an x of 400 becomes 200. A point that has
// already been scaled must not go through it again.
Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }
Rect design(Rect r) { return Rect(POSX * r.origin.x, POSY * r.origin.y, POSX * r.size.width, POSY * r.size.height); }

// The towel rides this far above the finger (two banner heights more on a phone).
Vec2 TowelLift() { return Vec2(0, 40 + 2 * float(I5_Height)); }

void ShowAfter(Node* n, float delay) { n->runAction(Sequence::create({DelayTime::create(delay), Show::create()})); }
void HideAfter(Node* n, float delay) { n->runAction(Sequence::create({DelayTime::create(delay), Hide::create()})); }
// Expects the node to stand at a already. One round to b and back takes 1 s and repeats until the
// node's actions are stopped.
void Bob(Node* n, Vec2 a, Vec2 b) {
  n->runAction(RepeatForever::create(Sequence::create({MoveTo::create(0.5f, design(b)), MoveTo::create(0.5f, design(a))})));
}
// Scale +0.1 and back (0.4 s each), then a 1 s rest.
void Pop(Node* n) {
  // The scale found now is the one the node returns to at the end.
  const float sx = n->getScaleX(), sy = n->getScaleY();
  n->runAction(Sequence::create({ScaleTo::create(0.4f, sx + 0.1f, sy + 0.1f), ScaleTo::create(0.4f, sx, sy),
                                 DelayTime::create(1)}));
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------

bool Phase5::init() {
  if (!LevelScene::init()) return false;
  // Zero means no design chosen for that part; CheckChange then leaves the picture the part was
  // built with.
  for (int& v : Wing_val) v = 0;
  isWingPopupOpen = isGotoWingPopup = isWingPopup = isCombDone = false;
  SetDress = 0;
  Done = 0;
  PopupObj = nullptr;

  // The fairy lives in this layer so that zooming moves her and not the tools. Tools and touches
  // are in level points, and must be converted before they are compared with anything in here.
  content = Layer::create();
  addChild(content, 0);
  Sprite* bg = createSprite(content, "p5_ipadbg.png", design(kCentre));
  bg->setScale(POSX, POSY);
  content->runAction(MoveTo::create(1, Vec2(0, 0)));
  buildFairy();

  LevelFrameOptions o;
  o.hintAnimation = true;
  o.hintAnimationZ = 100;
  buildFrame(5, o);
  if (frame.settingPanel) frame.settingPanel->Buttons_Out();
  const Size bgSize = bg->getContentSize();
  zoom = EXZoomController1::controllerForScene(this, content, Size(bgSize.width * POSX, bgSize.height * POSY), 1.5f);

  // An invisible sprite that stands for the working end of the held tool. toolMoved places it, and
  // probeBox gives its box to the towel, dryer and comb tests.
  probe = createSprite(this, "close.png", kParked, 60);
  probe->setVisible(false);
  air = AddParticle(this, "blowerAir.plist", kParked, true, false, 49);
  hairSparkle = AddParticle(this, "HairParticle2.plist", kParked, false, false, 49);
  if (hairSparkle) {
    hairSparkle->setPositionType(PositionType::Grouped);
    hairSparkle->setVisible(false);   // it shows only while the comb is in the hair
  }
  AddParticle(this, "magicWand.plist", kParked, false, false, 0);
  buildDressPanel();

  // An interval of 0 runs it each frame. It reads the wings and wing parts, so it is scheduled
  // after buildFairy has made them.
  schedule("CheckChange", [this](float) { CheckChange(); }, 0);
  // Touches come on last, because the handlers use the pupils, the probe and the dress panel
  // without checking that they exist.
  TouchOn();
  return true;
}

void Phase5::buildFairy() {
  createSprite(content, "p5_Body.png", design(kBodyAt), 0);
  createSprite(content, "Stick.png", design(kStick), 0);
  createSprite(content, "Character_hand.png", design(kHand), 0);
  face = createSprite(content, "p5_ch_Tried.png", design(kFaceAt), 0);
  hair = createSprite(content, "p5_hairnew.png", design(kHairAt), 6);
  // The same index k picks the table row and the stored sprite, which is what lets the Overlay
  // names be used on overlays[].
  for (int k = 0; k < 7; ++k) {
    overlays[size_t(k)] = createSprite(content, kOverlays[k].picture, design(kOverlays[k].point), kOverlays[k].z);
    overlays[size_t(k)]->setVisible(false);
  }
  dress = createSprite(content, "p5_Dress1.png", design(kDressAt), 5);
  for (int k = 0; k < 2; ++k) {
    createSprite(content, numberedName("p5_White_Part_%d.png", k + 1), design(kWhites[k]), 2);
    pupils[size_t(k)] = createSprite(content, numberedName("p5_Pupil_%d.png", k + 1), design(kPupils[k]), 3);
    // The rest point is kept in scaled content units. Each move is computed from it and not from
    // the current position, so the pupils don't drift.
    pupilRest[size_t(k)] = pupils[size_t(k)]->getPosition();
  }
  wings = createSprite(content, "p5_Wing_1.png", design(kWingsPoint), 1);
  // The wet wings stand in for these until the towel is done; PanelToolAction(kTowel) swaps them.
  wings->setVisible(false);
  for (int k = 0; k < 2; ++k) {
    wetWings[size_t(k)] = createSprite(content, numberedName("p5_Wingd_%d.png", k + 1), design(kWetWings[k]), 1);
    wetWings[size_t(k)]->setRotation(k == 0 ? -30 : 30);
  }
  for (int i = 0; i < kDrops; ++i) drops[size_t(i)] = createSprite(content, "p5_Bubble.png", design(kDropPoints[i]), 1);
  for (int c = 1; c <= 5; ++c) {
    // Each part starts with design 1, which is what shows when the designer opens and nothing has
    // been chosen for it.
    wingParts[size_t(c)] = createSprite(content, numberedName(kWingParts[c], 1), design(kWingsPoint), 1);
    wingParts[size_t(c)]->setVisible(false);
  }
  for (int k = 0; k < 5; ++k) {
    arrows[size_t(k)] = createSprite(content, "Common_hint_Arrow.png", design(kArrowPoints[k]), 1);
    arrows[size_t(k)]->setScale(0.9f);
    arrows[size_t(k)]->setRotation(50);
    arrows[size_t(k)]->setVisible(false);
  }
  // These two bob from the start even while hidden, so showing them later takes just setVisible.
  // Arrow 1 gets its path each time from ShowIndication instead.
  Bob(arrows[0], kArrowPoints[0], kDryerBob);
  Bob(arrows[2], kArrowPoints[2], kWingsBob);
}

void Phase5::buildDressPanel() {
  dressPanel = createSprite(this, "p5_Dresspanel.png", design(kDressOut), 10);
  // The scale sits on the panel, so its children below take plain panel points and are not passed
  // through design().
  dressPanel->setScale(POSX * BTN_SCALE_X, POSY);
  dressNext = createSprite(dressPanel, "p5_Dressnext.png", kDressNextAt);
  dressPrev = createSprite(dressPanel, "p5_DressPrev.png", kDressPrevAt);
  // An opacity of 150 also means switched off: tapDressPanel accepts a page button only above 150.
  dressPrev->setOpacity(150);
  dressClose = createSprite(dressPanel, "Popup_Close.png", kDressCloseAt);
  for (int n = kFirstDress; n <= kLastDress; ++n) {
    // The remainder picks the place, so the fourth dress shares the top slot with the first.
    Sprite* thumb = createSprite(dressPanel, numberedName("p5_Dress%d.png", n), kDressSlots[(n - kFirstDress) % 3]);
    thumb->setScale(kDressScale);
    // Width 0 marks a dress as off the current page. The height stays at kDressScale, so a later
    // ScaleTo opens it sideways.
    if (n > kFirstDress + 2) thumb->setScaleX(0);
    dressThumbs[size_t(n)] = thumb;
  }
}

// Looks the picture up by its exact file name in kOverlays and gives null when no row has it.
Sprite* Phase5::getHairOverlay(const char* picture) const {
  for (int k = 0; k < 7; ++k)
    if (std::string(kOverlays[k].picture) == picture) return overlays[size_t(k)];
  return nullptr;
}

// Null both when no popup is open and when the one with this tag is of another type.
Phase5_Popup* Phase5::getWingsPopup() const { return dynamic_cast<Phase5_Popup*>(getChildByTag(kTagMainPopup)); }

// ---- after the story ---------------------------------------------------------------------------------

void Phase5::StoryCallBack() {
  // A second call would build the panel, the board and the entry sound again, so it stops once the
  // panel exists.
  if (toolPanel.isBuilt()) return;
  ToolPanelCallbacks cb;
  cb.picked = [this](int i) { toolPicked(i); };
  cb.moved = [this](int i) { toolMoved(i); };
  // The wings tool lands once it is drawn over its arrow.
  cb.alsoHits = [this](int i, const Vec2& at) { return i == kWings && wingsOnArrow(at); };
  // Just the wings finish on being let go. The towel, dryer and comb finish during the drag, from
  // toolMoved, and the dress finishes from its tap.
  cb.dropped = [this](int i) {
    if (i == kWings) PanelToolAction(kWings);
  };
  buildToolPanel(PanelDef(), Tools(), cb);
  if (Sprite* p = toolPanel.panel()) p->setScale(POSX * BTN_SCALE_X, POSY);
  scheduleOnce("EntrySound", [this](float) { EntrySound(); }, 1.0f);
  buildBoard();
}

void Phase5::EntrySound() {
  AudioEngine::get().playEffect(kEntry);
  // The 4.67 s wait puts this sentence after the entry sentence started on the line above.
  say(kUseTowel, 4.67f);
  pointAtTool(kTowel, kPointAfterEntry);
}

// The hand shows the tool the child is to take, until a tool is taken: a tool to drag slides
// from its slot to where the finger puts it to work, the dress (only tapped) blinks.
void Phase5::pointAtTool(int i, float delay) {
  unschedule("PointAtTool");   // the newest step's hand, not an older one still waiting
  scheduleOnce("PointAtTool", [this, i](float) {
    // Checked when the timer fires and not when it is set, because in the meantime the child may
    // have taken a tool or opened the designer.
    if (held >= 0 || getChildByTag(kTagMainPopup) || !frame.hint || !toolPanel.tool(i)) return;
    if (i != kDress && !toolPanel.canPick(i)) return;
    const Vec2 from = toolPanel.slot(i);
    Vec2 to;
    // False for the dress, or for the towel once no drop is left; the hand then blinks on the slot
    // instead of sliding.
    if (!workPoint(i, to)) {
      frame.hint->BlinkHintTip(from, 0);
      return;
    }
    frame.hint->OneWayHintTip(0, from, to, unsigned(-1), 1);
  }, delay);
}

// Where a finger puts tool i to work (level points): the towel over the first drop left, the
// dryer's point above the finger on the hair it dries, the comb's picture on the messy lock, the
// wings tool on its arrow. False for the dress, which is tapped.
bool Phase5::workPoint(int i, Vec2& out) const {
  // Goes through world space because content may be zoomed, so its points and the level's differ.
  auto level = [this](Vec2 contentPoint) { return convertToNodeSpace(content->convertToWorldSpace(contentPoint)); };
  switch (i) {
    case kTowel:
      for (int k = 0; k < kDrops; ++k)
        if (drops[size_t(k)]->getScaleX() > 0) {
          // toolMoved puts the probe one lift above the finger, so the finger has to go the same
          // lift below the drop.
          out = level(drops[size_t(k)]->getPosition()) - TowelLift();
          return true;
        }
      return false;
    case kDryer: {
      // The box that dryerOnHair tests. The plait is still hidden at this stage, but its box can
      // be used all the same.
      const Rect r = overlays[kRightPlait]->getBoundingBox();
      out = level(Vec2(r.midX(), r.midY())) - kDryerReach;
      return true;
    }
    case kComb: {
      const Rect r = overlays[kLeftLock]->getBoundingBox();
      const Sprite* comb = toolPanel.tool(kComb);
      // The drawn comb reaches up from its bottom edge, so its middle is half its height above
      // that edge. A comb 200 high at scale 1 needs its lower edge 100 below the lock's centre,
      // less the banner height as well.
      const float half = comb ? comb->getContentSize().height * comb->getScaleY() / 2 : 0;
      out = level(Vec2(r.midX(), r.midY())) - Vec2(0, float(I5_Height) + half);
      return true;
    }
    case kWings: {
      const Rect r = arrows[2]->getBoundingBox();
      const Sprite* tool = toolPanel.tool(kWings);
      const float half = tool ? tool->getContentSize().height * tool->getScaleY() / 2 : 0;
      // Undoes the tool's finger offset of 30 and the half height that comes from its bottom
      // anchor, so the middle of the picture lands on the arrow.
      out = level(Vec2(r.midX(), r.midY())) - Vec2(0, 30 * POSY + half);
      return true;
    }
    default: return false;
  }
}

// The tools come back after the dress panel: the panel first, then each icon in turn.
void Phase5::FirstPanelEntry() {
  if (Sprite* p = toolPanel.panel())
    p->runAction(Sequence::create({MoveTo::create(0.7f, design(kPanelRest)), SoundAction::create("Panel Entry.mp3", 1)}));
  // The same stagger as in Tools(): the first icon moves at 0.8 s, after the panel's 0.7 s slide.
  // The icons travel back from where DressPanelEntry sent them.
  for (int i = 0; i < kToolCount; ++i)
    if (Sprite* s = toolPanel.tool(i))
      s->runAction(Sequence::create({DelayTime::create(0.7f + 0.1f * float(i + 1)),
                                     MoveTo::create(0.5f, toolPanel.slot(i)), SoundAction::create("Tool entry.mp3", 1)}));
}

// ---- every frame ------------------------------------------------------------------------------------

void Phase5::CheckChange() {
  // While the flag is set, the flapping wings give way to the five parts, and choices made in
  // Wing_val show on the fairy by the next frame.
  if (isGotoWingPopup) {
    wings->setVisible(false);
    for (int c = 1; c <= 5; ++c) {
      Sprite* part = wingParts[size_t(c)];
      part->setVisible(true);
      if (Wing_val[c] == 0) continue;
      const std::string picture = numberedName(kWingParts[c], Wing_val[c]);
      // Compares first, so the texture is not set again each frame when the choice has not
      // changed.
      if (part->getFileName() != picture) part->setTexture(picture);
    }
  }
  // The designer closed by its Done button before anything was chosen: the visit still counts,
  // as leaving it by the back key does, so the level can be finished.
  if (wingsOpened && !getWingsPopup()) {
    // Cleared here so that one visit counts once. closeOwnPopup clears it too, and then this block
    // does not run for a popup closed that way.
    wingsOpened = false;
    PopupObj = nullptr;
    // Towel, dryer and comb bring Done to 3 and this makes it 4. The limit keeps the wings from
    // being counted past 4, so the finale still waits for a dress.
    if (Done <= 3) ++Done;
    pointAtTool(kDress, 0.5f);
  }
  // Five steps are needed: towel, dryer, comb, wings and a first dress. finalePlayed keeps the
  // sentence from starting again on the next frame, since Done stays above 4.
  if (Done > 4 && !finalePlayed) {
    finalePlayed = true;
    AudioEngine::get().playEffect(kFinale);
    if (frame.particles) frame.particles->ResetParticle(true, Vec2(0, 0), 1);
    if (frame.settingPanel) frame.settingPanel->Effect_next();
    // Holds back the dress praise for 4.2 s, so that quick dress changes don't talk over the
    // finale.
    praiseBusy = true;
    scheduleOnce("PraiseRest", [this](float) { praiseBusy = false; }, 4.2f);
  }
  // Brings the settings back on any frame with no designer flagged and no tool held; toolPicked
  // and PanelToolAction hide them.
  if (!isWingPopup && held < 0 && frame.settingPanel) frame.settingPanel->ShowSettingPanel();
}

void Phase5::RandomAnimtion() {
  // A change of face for half a second, started every 5 s once the dryer is done. happy is read
  // again when the normal face returns, so a mood changed in between is respected.
  face->setTexture(happy ? "p5_FullHappy_EB_2.png" : "p5_Tired_EB_2.png");
  scheduleOnce("NormalAnimation", [this](float) { face->setTexture(happy ? "p5_ch_Full_Happy.png" : "p5_ch_Tried.png"); },
               0.5f);
}

// ---- touches ----------------------------------------------------------------------------------------------

void Phase5::touchesBegan(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch || HasTaggedPopup()) return;
  // The tools are asked first. A touch that takes a tool stops here and is not read as a tap on
  // the dress panel.
  if (toolPanel.isBuilt() && toolPanel.touchBegan(touchPoint, touch->getID()) >= 0) return;
  tapDressPanel();
}

void Phase5::toolPicked(int i) {
  // Back to scale 1 before a tool is used, so the whole fairy is in view for the drag.
  if (zoom) zoom->zoomOnPoint(Vec2(0, 0), 0.3f, 1);
  // The dress is a button: it goes straight back and opens its panel, and held stays as it was, so
  // the drag code does not see it.
  if (i == kDress) {
    toolPanel.putBack(i);
    showFrame();
    PanelToolAction(kDress);
    return;
  }
  unschedule("PointAtTool");
  if (frame.hint) frame.hint->HideHint();
  // From here until endDrag, held is the tool index that the move, hint and settings code go by;
  // -1 means none.
  held = i;
  dryerSounding = i == kDryer;
  if (frame.settingPanel) frame.settingPanel->HideSettingPanel();
  if (board) board->setVisible(false);
  // The comb shows its path on each pick. Other tools show a hint when none has been shown since
  // the last touch ended, which is when hintShown is cleared.
  if (i == kComb || !hintShown) ShowIndication(i);
  hintShown = true;
}

void Phase5::ShowIndication(int i) {
  // done is read just for the first three tools, so the index is tested before the array.
  if (i < 3 && done[size_t(i)]) return;
  switch (i) {
    case kTowel:
      if (frame.hint) {
        // The whole rub at first; once some drops are gone, from the leftmost drop left to the
        // rightmost, where the finger holds the towel over them.
        int first = -1, last = -1, wiped = 0;
        // Compares the x of the drops still there. With drops left at x 303 and 690, the hand
        // sweeps between those two.
        for (int k = 0; k < kDrops; ++k) {
          if (drops[size_t(k)]->getScaleX() <= 0) {
            ++wiped;
            continue;
          }
          if (first < 0 || kDropPoints[k].x < kDropPoints[first].x) first = k;
          if (last < 0 || kDropPoints[k].x > kDropPoints[last].x) last = k;
        }
        Vec2 a(287, 473), b(643, 450);
        if (wiped > 0 && first >= 0) {
          const Vec2 lift = TowelLift();
          a = design(kDropPoints[first]) - lift;
          // With a single drop left both ends would be the same point, so the hand rubs 60 points
          // to its right and back.
          b = first == last ? a + Vec2(60, 0) : design(kDropPoints[last]) - lift;
        }
        frame.hint->TwoWayHintTip(0.1f, a, b, unsigned(-1), 1);
      }
      break;
    case kDryer:
      // Raised above the hair at z 6, which would otherwise cover the arrow.
      arrows[0]->setZOrder(8);
      arrows[0]->setVisible(true);
      break;
    case kComb: {
      Sprite* a = arrows[1];
      // Stops a path still running from an earlier pick, so that two sequences don't pull the
      // arrow at once.
      a->stopAllActions();
      a->setZOrder(10);
      a->setPosition(design(kCombStart));
      std::vector<FiniteTimeAction*> steps = {Show::create()};
      // Five moves of 0.5 s, so the arrow is seen for 2.5 s and then hides itself.
      for (const Vec2& p : kCombPath) steps.push_back(MoveTo::create(0.5f, design(p)));
      steps.push_back(Hide::create());
      a->runAction(Sequence::create(steps));
      break;
    }
    case kWings: arrows[2]->setVisible(true); break;
    default: break;
  }
}

void Phase5::touchesMoved(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch) return;
  // The pupils are placed in content space, so the finger is brought there too. The eyes follow it
  // before the next check, with or without a tool in hand.
  const Vec2 finger = content->convertToNodeSpace(convertToWorldSpace(touchPoint));
  for (int k = 0; k < 2; ++k)
    pupils[size_t(k)]->setPosition(pupilRest[size_t(k)] + (finger - pupilRest[size_t(k)]) * kEyeFollow);
  if (getChildByTag(kTagMainPopup) || held < 0) return;
  toolPanel.touchMoved(touchPoint, touch->getID());
}

// Converts two opposite corners, which is enough while content is moved or scaled but not turned.
// The result can be compared with the boxes of content's children.
Rect Phase5::probeBox() const {
  const Rect w = probe->getWorldBoundingBox();
  const Vec2 a = content->convertToNodeSpace(w.origin);
  const Vec2 b = content->convertToNodeSpace(Vec2(w.maxX(), w.maxY()));
  return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

// A bounding box is in the parent's space, so this holds just for direct children of content.
Rect Phase5::contentBox(const Node* n) const { return n->getBoundingBox(); }

// The tool as drawn in the finger, in the content layer's space; empty when nothing is held.
Rect Phase5::heldBox() const {
  Sprite* tool = held >= 0 ? toolPanel.tool(held) : nullptr;
  // An empty box a million units away, so the overlap tests in towelRub and combOnLock find
  // nothing.
  if (!tool) return Rect(-1e6f, -1e6f, 0, 0);
  const Rect w = tool->getWorldBoundingBox();
  const Vec2 a = content->convertToNodeSpace(w.origin);
  const Vec2 b = content->convertToNodeSpace(Vec2(w.maxX(), w.maxY()));
  return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

void Phase5::toolMoved(int i) {
  switch (i) {
    case kTowel:
      // The probe must be placed before towelRub, which reads its box; the dryer and comb cases
      // keep the same order.
      probe->setPosition(touchPoint + TowelLift());
      towelRub();
      break;
    case kDryer:
      probe->setPosition(touchPoint + kDryerReach);
      if (air) {
        air->setPosition(touchPoint + Vec2(-120, 80));
        // Restarted only when it has stopped, as after endDrag; a reset on each move would keep
        // starting the stream from nothing.
        if (!air->isActive()) air->resetSystem();
      }
      dryerBlow();
      break;
    case kComb:
      probe->setPosition(touchPoint);
      combHair();
      break;
    default: break;
  }
}

// The wings tool, drawn with its position at `at` (level points, as the finger holds it), over
// the arrow that shows where it goes.
bool Phase5::wingsOnArrow(const Vec2& at) const {
  const Sprite* tool = toolPanel.tool(kWings);
  if (!tool) return false;
  Rect box = tool->getWorldBoundingBox();
  // The tool may not be at `at` yet, so its current box is moved by the difference. For a tool at
  // x 100 tested at 130, the box shifts 30 to the right at world scale 1.
  const Vec2 shift = convertToWorldSpace(at) - convertToWorldSpace(tool->getPosition());
  box.origin = box.origin + shift;
  return box.intersectsRect(arrows[2]->getWorldBoundingBox());
}

void Phase5::towelRub() {
  const Rect box = probeBox();
  // One rubbing sound per 0.7 s at most, the same time after which the sound is stopped, so moves
  // don't pile sounds up.
  if (box.intersectsRect(design(kTowelArea)) && Director::get().getTotalTime() - lastRub >= 0.7) {
    lastRub = Director::get().getTotalTime();
    const unsigned id = AudioEngine::get().playEffect("towel RUB.mp3");
    scheduleOnce("StopRub", [id](float) { AudioEngine::get().stopEffect(id); }, 0.7f);
  }
  if (done[kTowel]) return;
  const Rect towel = heldBox();
  bool wiped = false;
  // A drop goes when either the probe or the drawn towel touches it, and one move can wipe
  // several.
  for (Sprite* d : drops) {
    const Rect drop = d->getBoundingBox();
    if (d->getScaleX() <= 0 || !(box.intersectsRect(drop) || towel.intersectsRect(drop))) continue;
    // Scale 0 is the record that a drop is wiped. workPoint and ShowIndication read it too, so
    // hiding a drop another way would leave it counted as still there.
    d->setScale(0);
    wiped = true;
  }
  // The search for remaining drops below runs just on moves that wiped something, so the last drop
  // triggers the finish.
  if (!wiped) return;
  face->setTexture("p5_ch_Full_Happy.png");
  happy = true;
  HideHint();
  if (frame.hint) frame.hint->HideHint();
  for (Sprite* d : drops)
    if (d->getScaleX() > 0) return;
  PanelToolAction(kTowel);
}

bool Phase5::dryerOnHair() const {
  const Rect hairBox = overlays[kRightPlait]->getBoundingBox();
  // The second way to hit: the point where the air comes out, for a finger that is beside the hair
  // instead of below it.
  const Vec2 air = content->convertToNodeSpace(convertToWorldSpace(touchPoint + design(kAirOffset)));
  return probeBox().intersectsRect(hairBox) || hairBox.containsPoint(air);
}

void Phase5::dryerBlow() {
  // stageBusy lets one stage run at a time. Without it each move over the hair would queue another
  // set of timers.
  if (done[kDryer] || stageBusy || !dryerOnHair()) return;
  arrows[0]->setVisible(false);
  stageBusy = true;
  if (stage == 0) {
    // Stops the periodic face change, which would replace the face set on the next line.
    unschedule("RandomAnimtion");
    face->setTexture("p5_ch_Weird.png");
    ShowAfter(overlays[kHairBack], 2);
    // A dryer held still over the hair goes on to the next stage without another move.
    scheduleOnce("DryerStage", [this](float) {
      // Runs even if the dryer was let go, so the first stage is kept and the next pick goes on
      // from stage 1. dryerBlow tests the position again before it continues.
      stage = 1;
      stageBusy = false;
      if (held == kDryer) dryerBlow();
    }, 3);
  } else {
    ShowAfter(hair, 2);
    for (int k : {kCurls, kLeftLock, kRightLock}) ShowAfter(overlays[size_t(k)], 2);
    // stageBusy stays true until PanelToolAction resets it, so this timer is set once. The two
    // stages take at least 3 + 3 = 6 s.
    scheduleOnce("DryerDone", [this](float) { PanelToolAction(kDryer); }, 3);
  }
}

bool Phase5::combOnLock() const {
  const Rect lock = overlays[kLeftLock]->getBoundingBox();
  // Either the finger point or the drawn comb may reach the lock, since the comb is held above the
  // finger.
  return probeBox().intersectsRect(lock) || heldBox().intersectsRect(lock);
}

void Phase5::combHair() {
  const Rect box = probeBox();
  if (hairSparkle) {
    hairSparkle->setPosition(touchPoint);
    // The sparkle follows a wider area than the lock that does the work, and is updated before the
    // check for a finished comb.
    hairSparkle->setVisible(box.intersectsRect(design(kCombArea)));
  }
  if (done[kComb] || !combOnLock()) return;
  // Spaces the comb sound at least 0.39 s apart, however often moves arrive.
  if (Director::get().getTotalTime() - lastComb >= 0.39) {
    lastComb = Director::get().getTotalTime();
    AudioEngine::get().playEffect("comb.mp3");
  }
  arrows[1]->setVisible(false);
  if (stageBusy) return;
  stageBusy = true;
  // Stage 0 puts the plaits in place of the curls after 2 s; the other branch clears the plaits
  // and locks away. PanelToolAction(kDryer) set stage back to 0 for this.
  if (stage == 0) {
    for (int k : {kLeftPlait, kRightPlait}) ShowAfter(overlays[size_t(k)], 2);
    HideAfter(overlays[kCurls], 2);
    scheduleOnce("CombStage", [this](float) {
      stage = 1;
      stageBusy = false;
      if (held == kComb) combHair();
    }, 3);
  } else {
    for (int k : {kLeftPlait, kRightPlait, kRightLock, kLeftLock}) HideAfter(overlays[size_t(k)], 2);
    for (int k : {kHairBack, kHairPart})
      overlays[size_t(k)]->runAction(Sequence::create({DelayTime::create(2), Show::create(), DelayTime::create(1), Hide::create()}));
    // Waits 4 s because the back and part pictures hide at 2 + 1 = 3 s; the finish comes after the
    // last change to her hair.
    scheduleOnce("CombDone", [this](float) { PanelToolAction(kComb); }, 4);
  }
}

void Phase5::touchesEnded(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (getChildByTag(kTagMainPopup)) return;
  if (hairSparkle) hairSparkle->setVisible(false);
  for (int k = 0; k < 2; ++k) pupils[size_t(k)]->setPosition(pupilRest[size_t(k)]);
  hintShown = false;
  if (held >= 0) {
    // Kept because touchEnded can finish the wings and endDrag clears held, while the retry hint
    // below still needs the tool.
    const int was = held;
    if (touch) toolPanel.touchEnded(touchPoint, touch->getID());
    endDrag();
    showFrame();
    // This also runs after wings that landed, but the timer's own check finds the open designer
    // and shows no hand.
    if (was == kWings || (was < 3 && !done[size_t(was)])) pointAtTool(was, 2);   // let go too early: try again
  }
  logTouchPoint();
}

// Whatever ended the drag: the tool is home, its sound and air stopped, the hints gone.
void Phase5::endDrag() {
  // May be called with nothing held, as when a tool that finished in mid drag is followed by the
  // end of the touch. The rest just hides and parks things again.
  if (held >= 0) toolPanel.putBack(held);
  held = -1;
  dryerSounding = false;
  if (air) {
    air->stopSystem();
    air->setPosition(kParked);
  }
  probe->setPosition(kParked);
  for (Sprite* a : arrows) a->setVisible(false);
  HideHint();
  if (frame.hint) frame.hint->HideHint();
  // Only the comb's arrow is stopped. Arrows 0 and 2 were set bobbing once in buildFairy and would
  // stand still from then on.
  arrows[1]->stopAllActions();
}

// ---- a tool finished -----------------------------------------------------------------------------------------

void Phase5::PanelToolAction(int i) {
  // Ends the drag first, so a finger still down moves nothing more: held is -1 and touchesMoved
  // returns. For the dress, toolPicked has already put it back.
  if (i != kDress) {
    endDrag();
    showFrame();
  }
  switch (i) {
    case kTowel:
      if (frame.particles) frame.particles->ResetParticle(false, design(kCentre), 0.1f);
      for (Sprite* w : wetWings) w->setVisible(false);
      wings->setVisible(true);
      // Four pictures of 0.2 s make a flap of 0.8 s, repeated without end. CheckChange later hides
      // this sprite when the designer opens.
      wings->runAction(RepeatForever::create(Sequence::create(
          {ImageChange::create("p5_Wing_2.png", 0.2f), ImageChange::create("p5_Wing_3.png", 0.2f),
           ImageChange::create("p5_Wing_4.png", 0.2f), ImageChange::create("p5_Wing_1.png", 0.2f)})));
      AudioEngine::get().playEffect(kUseDryer);
      if (board) board->setToolCompleted(0);
      // Each finished tool is marked used and the next one activated, which is what carries the
      // child through the steps in order.
      toolPanel.markUsed(kTowel);
      toolPanel.activate(kDryer);
      done[kTowel] = true;
      ++Done;
      pointAtTool(kDryer, kPointAfterStep);
      break;
    case kDryer:
      if (board) board->setToolCompleted(1);
      face->setTexture("p5_ch_Full_Happy.png");
      schedule("RandomAnimtion", [this](float) { RandomAnimtion(); }, 5);
      arrows[0]->setVisible(false);
      if (frame.particles) frame.particles->ResetParticle(false, design(kCentre), 0.1f);
      toolPanel.markUsed(kDryer);
      toolPanel.activate(kComb);
      // Stage and stageBusy are shared by the dryer and the comb. Without this reset the comb
      // would find stageBusy true and do nothing.
      stage = 0;
      stageBusy = false;
      done[kDryer] = true;
      ++Done;
      AudioEngine::get().playEffect(kCombHair);
      pointAtTool(kComb, kPointAfterStep);
      break;
    case kComb:
      if (board) board->setToolCompleted(2);
      isCombDone = true;
      arrows[1]->setVisible(false);
      if (frame.particles) frame.particles->ResetParticle(false, design(kCentre), 0.1f);
      done[kComb] = true;
      toolPanel.markUsed(kComb);
      toolPanel.activate(kWings);
      ++Done;
      AudioEngine::get().playEffect(kDesignWings);
      pointAtTool(kWings, kPointAfterStep);
      break;
    case kWings: {
      if (board) board->setToolCompleted(3);
      if (frame.settingPanel) frame.settingPanel->HideSettingPanel();
      isWingPopup = isGotoWingPopup = true;
      arrows[2]->setVisible(false);
      toolPanel.markUsed(kWings);
      toolPanel.activate(kDress);
      Phase5_Popup* popup = Phase5_Popup::create();
      PopupObj = popup;
      if (popup) {
        // The tag is how touches, hints and the back key know that the designer is open, so it
        // must stay kTagMainPopup.
        addChild(popup, kZWingsPopup, kTagMainPopup);
        // Lets CheckChange notice when the popup has gone; Done is raised then and not at opening.
        wingsOpened = true;
      } else {
        isWingPopup = false;   // nothing to design: the level goes on to the dress
        if (Done <= 3) ++Done;
      }
      break;
    }
    case kDress:
      if (board) board->setToolCompleted(4);
      happy = true;
      face->setTexture("p5_ch_Full_Happy.png");
      // Done is not raised here: opening the panel is no step, and DressAction counts the first
      // dress chosen.
      DressPanelEntry();
      break;
    default: break;
  }
}

// ---- the dresses ---------------------------------------------------------------------------------------------

void Phase5::DressPanelEntry() {
  AudioEngine::get().playEffect(kChooseDress);
  // Back to the first page each time. Running scale actions are stopped first, or one left from a
  // page turn could open a dress that belongs to the other page.
  for (int n = kFirstDress; n <= kLastDress; ++n) {
    dressThumbs[size_t(n)]->stopAllActions();
    dressThumbs[size_t(n)]->setScaleX(0);
    if (n <= kFirstDress + 2) dressThumbs[size_t(n)]->runAction(ScaleTo::create(0.5f, kDressScale));
  }
  dressNext->setOpacity(255);
  dressPrev->setOpacity(150);
  if (Sprite* p = toolPanel.panel()) p->runAction(MoveTo::create(0.2f, design(Vec2(kOut, kPanelRest.y))));
  for (int i = 0; i < kToolCount; ++i)
    if (Sprite* s = toolPanel.tool(i)) s->runAction(MoveTo::create(0.2f, toolPanel.slot(i) - Vec2(500, 0)));
  dressPanel->runAction(Sequence::create({MoveTo::create(0.7f, design(kDressIn)), SoundAction::create("Panel Entry.mp3", 1)}));
  // The hand on the first dress once the panel is in, until a dress is chosen.
  if (frame.hint && handledDress == 0) {
    // Worked out from the panel's final place, because it has only just begun to slide in.
    const Vec2 first = convertToNodeSpace(dressPanel->getParent()->convertToWorldSpace(design(kDressIn)));
    // 85 and 400 are the middle of the 170 x 800 panel, so the first slot at (85, 570) lies 0
    // across and 170 up, times the panel's scale.
    const Vec2 thumb = first + Vec2((kDressSlots[0].x - 85) * dressPanel->getScaleX(), (kDressSlots[0].y - 400) * dressPanel->getScaleY());
    frame.hint->BlinkHintTip(thumb, 1);
  }
}

void Phase5::tapDressPanel() {
  // Taps are ignored while the panel slides in or out.
  if (dressPanel->getNumberOfRunningActions() > 0) return;
  const Vec2 p = dressPanel->convertToNodeSpace(convertToWorldSpace(touchPoint));
  auto turnPage = [&](Sprite* pressed, Sprite* other, int from) {
    AudioEngine::get().playEffect(kSoundOtherButton);
    pressed->setOpacity(150);
    other->setOpacity(255);
    Pop(pressed);
    // Closes all thumbnails before opening up to three from `from`; the min in the next loop keeps
    // a short last page inside the array.
    for (int n = kFirstDress; n <= kLastDress; ++n) {
      dressThumbs[size_t(n)]->stopAllActions();
      dressThumbs[size_t(n)]->setScaleX(0);
    }
    for (int n = from; n <= std::min(from + 2, int(kLastDress)); ++n)
      dressThumbs[size_t(n)]->runAction(ScaleTo::create(0.5f, kDressScale));
  };
  if (dressNext->getOpacity() > 150 && TouchBox(dressNext).containsPoint(p)) {
    turnPage(dressNext, dressPrev, kFirstDress + 3);
    return;
  }
  if (dressPrev->getOpacity() > 150 && TouchBox(dressPrev).containsPoint(p)) {
    turnPage(dressPrev, dressNext, kFirstDress);
    return;
  }
  // A close button still animating is skipped, so its enlarged scale is not taken as the normal
  // one and the tools are not sent in twice.
  if (dressClose->getNumberOfRunningActions() == 0 && TouchBox(dressClose).containsPoint(p)) {
    AudioEngine::get().playEffect(kSoundOtherButton);
    const float sx = dressClose->getScaleX(), sy = dressClose->getScaleY();
    dressClose->runAction(Sequence::create({ScaleTo::create(0.4f, sx + 0.1f, sy + 0.1f), ScaleTo::create(0.4f, sx, sy)}));
    dressPanel->runAction(MoveTo::create(0.2f, design(kDressGone)));
    FirstPanelEntry();
    return;
  }
  for (int n = kFirstDress; n <= kLastDress; ++n) {
    Sprite* thumb = dressThumbs[size_t(n)];
    // Skips dresses off this page, and those still scaling, whose size at that moment would
    // otherwise become the one they return to.
    if (thumb->getScaleX() <= 0 || thumb->getNumberOfRunningActions() > 0 || !TouchBox(thumb).containsPoint(p))
      continue;
    TapSound();
    if (frame.hint) frame.hint->HideHint();
    selectedDress = n;
    const float sx = thumb->getScaleX(), sy = thumb->getScaleY();
    thumb->runAction(Sequence::create({EaseBackInOut::create(ScaleTo::create(0.25f, sx + 0.1f, sy + 0.1f)),
                                       EaseBackInOut::create(ScaleTo::create(0.25f, sx, sy))}));
    DressAction();
    return;
  }
}

void Phase5::DressAction() {
  // handledDress is the dress she wears, with 0 for none. Taking it off leaves Done as it is, so
  // the step stays counted.
  if (selectedDress == handledDress) {
    // The dress she wears chosen again comes off; choosing it next time puts it on again.
    handledDress = 0;
    SetDress = 0;
    dress->setTexture("p5_Dress1.png");
    return;
  }
  handledDress = selectedDress;
  // Counts the first dress once, however many are tried after it. With the other four steps done,
  // Done goes from 4 to 5 and CheckChange plays the finale on its next run.
  if (!firstDress) {
    firstDress = true;
    ++Done;
  }
  // The dress that finishes the level is praised by the finale's own sentence, not over it.
  if (Done <= 4 || finalePlayed) RandomApprecition();
  SetDress = selectedDress;
  if (frame.particles)
    frame.particles->ResetParticle(false, content->convertToWorldSpace(dress->getPosition()), 0);
  dress->setTexture(numberedName("p5_Dress%d.png", selectedDress));
}

void Phase5::RandomApprecition() {
  // Shares praiseBusy with the finale, so a dress chosen within 3 s of the last praise changes her
  // without another word.
  if (praiseBusy) return;
  praiseBusy = true;
  // The 6 must match the length of kDressPraise.
  AudioEngine::get().playEffect(kDressPraise[Random::next() % 6]);
  scheduleOnce("PraiseRest", [this](float) { praiseBusy = false; }, 3);
}

// ---- back key ---------------------------------------------------------------------------------------------------

bool Phase5::closeOwnPopup() {
  // Returns false with nothing open, so the caller can tell whether a popup was closed.
  Node* popup = getChildByTag(kTagMainPopup);
  if (!popup) return false;
  popup->removeFromParent();
  PopupObj = nullptr;
  // Cleared along with the removal, or CheckChange would find the popup gone and count the visit a
  // second time.
  wingsOpened = false;
  demoClass::setMultiTouchOn(true);
  isWingPopup = false;
  // Stops CheckChange from updating the wing parts. Nothing here hides them, so her wings keep the
  // last pictures shown.
  isGotoWingPopup = false;
  // The same limit as in CheckChange: leaving the designer lifts Done to 4 at most, and the finale
  // still needs a dress.
  if (Done <= 3) ++Done;
  pointAtTool(kDress, 0.5f);
  return true;
}
