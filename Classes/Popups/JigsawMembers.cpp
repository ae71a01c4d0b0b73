// The three jigsaws' data and their own touches: the cake of level 6, the vase of level 8 and
// the necklace of level 10.
#include "Popups/JigsawPuzzle.h"

#include "App/Globals.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/particle.h"
#include "engine/sprite.h"

using namespace eng;

namespace {
const Vec2 kWindowCentre(-1, -1);
const Vec2 kNoHint(0, 0);
const Vec2 kParkedRaw(10000, 10000);
const Vec2 kSparkleCentre(384, 512);   // raw layer point
}  // namespace

// Piece rows read: tray picture and point, board picture, target, z-order when created / picked
// up / placed (-1 keeps it), hint path.

// ---- the cake (level 6) ----------------------------------------------------------------------------

const JigsawDesign& Phase6_Jigshow::design() const {
  // Tray picture 2 goes with board picture 3 and tray 3 with board 2: that is how the art pairs.
  static const JigsawDesign d{
      "Tindlewick_Phase6_Jigshow",
      "PLACE ALL THE ITEMS IN THE RIGHT PLACE .mp3",
      /*rotatedBackdrop=*/true,
      /*multiTouchOff=*/false,
      {{"Phase6_popup.png", kWindowCentre},
       {"Phase6_panel.png", {384.054016f, 303.439423f}},
       {"Phase6_Popup_shadow.png", {380.055725f, 679.712952f}}},
      {{"Phase6_Panel_0.png", {220.339386f, 303.439423f}, "Phase6_Use_0.png", {380.055725f, 610.769104f}, 2, -1, 2,
        {271.236816f, 250.488815f}, {429.008026f, 614.875488f}},
       {"Phase6_Panel_1.png", {350.122406f, 299.333038f}, "Phase6_Use_1.png", {391.078094f, 686.628967f}, 2, -1, 3,
        {396.048981f, 253.514557f}, {430.953156f, 637.784729f}},
       {"Phase6_Panel_2.png", {459.913879f, 304.303925f}, "Phase6_Use_3.png", {386.107208f, 784.533569f}, 1, 3, 1,
        {503.787262f, 255.459686f}, {372.059082f, 753.627686f}},
       {"Phase6_Panel_3.png", {563.761902f, 299.333038f}, "Phase6_Use_2.png", {387.079773f, 815.439453f}, 1, 3, 1,
        {611.633606f, 239.466446f}, {433.978882f, 757.517944f}}},
      /*boardStartsAtTarget=*/true,
      {271.236816f, 250.488815f},
      {429.008026f, 614.875488f},
      /*closeButton=*/true,
      /*dragZ=*/5,
  };
  return d;
}

Vec2 Phase6_Jigshow::dragOffset() const { return Vec2(0, float(I5_Height)); }

void Phase6_Jigshow::buildEffect() {
  sparkle = AddParticle(this, "ToolCompleteParticle.plist", kParkedRaw, true, false, 100);
}

void Phase6_Jigshow::placedFeedback(int, Vec2 target) {
  if (sparkle) {
    sparkle->setPosition(target);
    sparkle->resetSystem();
  }
  AudioEngine::get().playEffect("particle1.mp3");
}

void Phase6_Jigshow::completionFeedback() {
  runAction(SoundAction::create("HMM THE CAKE LOOKS YUMMY .mp3", 3.15f));
}

void Phase6_Jigshow::hintAt(int piece, float delay) {
  const JigsawPiece& p = design().pieces[size_t(piece)];
  ShowHint(delay, p.hintFrom, p.hintTo);
}

// After a placement the hand shows the first piece still in the tray.
void Phase6_Jigshow::afterPlaced(int, bool complete) {
  if (complete) return;
  for (int i = 0; i < getPieceCount(); ++i) {
    if (!isPlaced(i)) {
      hintAt(i, 1.2f);
      return;
    }
  }
}

void Phase6_Jigshow::afterDropped(int piece) { hintAt(piece, 0.3f); }

void Phase6_Jigshow::tellParentDone() {
  if (auto* p = parentAs<CakeJigsawParent>("CakeJigsawParent")) p->CakeCallback();
}
void Phase6_Jigshow::tellParentClosed() {
  if (auto* p = parentAs<CakeJigsawParent>("CakeJigsawParent")) p->resetCakeCallBack();
}

void Phase6_Jigshow::scaleCloseButton() { closeButton->setScaleX(BTN_SCALE_X); }

FiniteTimeAction* Phase6_Jigshow::closePressAnimation() {
  return Sequence::create({ScaleTo::create(0.2f, POSX, POSY * BTN_SCALE_Y), ScaleTo::create(0.2f, POSX, POSY * BTN_SCALE_Y)});
}

// ---- the vase (level 8) ------------------------------------------------------------------------------

const JigsawDesign& Phase8_Jigshow::design() const {
  static const JigsawDesign d{
      "Tindlewick_Phase8_Jigshow",
      "PUT THE PIECES IN THE RIGHT PLACE .mp3",
      /*rotatedBackdrop=*/true,
      /*multiTouchOff=*/true,
      {{"Phase6_popup.png", kWindowCentre},
       {"Phase6_panel.png", {384.054016f, 303.439423f}},
       {"Phase8_vase-shadow.png", {380.055725f, 679.712952f}}},
      {{"Phase8_vasSmall1.png", {170, 300}, "Phase8_vasBig1.png", {213, 688}, 2, -1, -1, kNoHint, kNoHint},
       {"Phase8_vasSmall2.png", {252, 301}, "Phase8_vasBig2.png", {307, 782}, 2, -1, -1, kNoHint, kNoHint},
       {"Phase8_vasSmall3.png", {347, 303}, "Phase8_vasBig3.png", {334, 618}, 2, 3, -1, kNoHint, kNoHint},
       {"Phase8_vasSmall4.png", {587, 306}, "Phase8_vasBig4.png", {427, 765}, 2, 3, -1, kNoHint, kNoHint},
       {"Phase8_vasSmall5.png", {511, 301}, "Phase8_vasBig5.png", {446, 617}, 2, -1, -1, kNoHint, kNoHint},
       {"Phase8_vasSmall6.png", {420, 303}, "Phase8_vasBig6.png", {535, 694}, 2, -1, -1, kNoHint, kNoHint}},
      /*boardStartsAtTarget=*/false,
      {271.236816f, 250.488815f},
      {429.008026f, 614.875488f},
      /*closeButton=*/true,
      /*dragZ=*/2,
  };
  return d;
}

Vec2 Phase8_Jigshow::dragOffset() const { return Vec2(0, 30.0f + float(I5_Height)); }

// The vase's hand points with its fingertip and shows every piece in turn: the first piece still
// in the tray, from where it lies to where the finger sets it on its spot (a piece rides above
// the finger), again after each placement and after a piece let go elsewhere.
bool Phase8_Jigshow::init() {
  if (!JigsawPopup::init()) return false;
  HideHint();
  hintAt(0, 1.2f);
  return true;
}

void Phase8_Jigshow::hintAt(int piece, float delay) {
  if (piece < 0 || piece >= getPieceCount()) return;
  const Vec2 spot = targets[size_t(piece)] + Vec2(kSnapSize / 2, kSnapSize / 2);
  ShowHintWithFinger(delay, trayItems[size_t(piece)]->getPosition(), spot - dragOffset());
}

void Phase8_Jigshow::afterPlaced(int, bool complete) {
  if (complete) return;
  for (int i = 0; i < getPieceCount(); ++i) {
    if (!isPlaced(i)) {
      hintAt(i, 1.2f);
      return;
    }
  }
}

void Phase8_Jigshow::afterDropped(int piece) { hintAt(piece, 0.3f); }

void Phase8_Jigshow::placedFeedback(int, Vec2 target) {
  AudioEngine::get().playEffect("particle1.mp3");
  AddParticle(this, "ToolComplete.plist", target, false, true, 20);
  AudioEngine::get().playEffect("Vase Parts put.mp3");
}

void Phase8_Jigshow::completionFeedback() {
  AddParticle(this, "successSparkle_fullScreen.plist", kSparkleCentre, false, true, 0);
  runAction(SoundAction::create("THE VASE IS READY GREAT WORK .mp3", 3.05f));
}

void Phase8_Jigshow::tellParentDone() {
  if (auto* p = parentAs<VaseJigsawParent>("VaseJigsawParent")) p->vasCallback();
}
void Phase8_Jigshow::tellParentClosed() {
  if (auto* p = parentAs<VaseJigsawParent>("VaseJigsawParent")) p->resetCakeCallBack();
}

void Phase8_Jigshow::scaleCloseButton() { closeButton->setScaleY(BTN_SCALE_Y); }

FiniteTimeAction* Phase8_Jigshow::closePressAnimation() {
  return Sequence::create({ScaleTo::create(0.3f, 0.8f, 0.8f * BTN_SCALE_Y), ScaleTo::create(0.3f, POSX, POSY * BTN_SCALE_Y)});
}

// ---- the necklace (level 10) ---------------------------------------------------------------------------

const JigsawDesign& Phase10_Jigshow_Bracelet::design() const {
  // Every piece rides at z 3 once picked; placed, the two lower beads go under the others.
  static const JigsawDesign d{
      "Tindlewick_Phase10_Jigshow_Bracelet",
      /*entrySentence=*/nullptr,
      /*rotatedBackdrop=*/false,
      /*multiTouchOff=*/false,
      {{"Phase10_Jigsow_popup.png", {388.052338f, 489.955261f}},
       {"Phase10_Jigsow_panel.png", {393.023224f, 237.521317f}},
       {"Neckless_shadow_Back.png", {396.048981f, 600.930359f}},
       {"Phase10_Jigsow_Used_shadow.png", {396.048981f, 612.930359f}}},
      {{"Phase10_Jigsow_Panel_1.png", {188.35289f, 238.385818f}, "Phase10_Jigsow_Used_1.png", {538.7995f, 515.890259f},
        2, 3, -1, kNoHint, kNoHint},
       {"Phase10_Jigsow_Panel_2.png", {385.026581f, 238.385818f}, "Phase10_Jigsow_Used_2.png", {397.99408f, 458.184875f},
        2, 3, -1, kNoHint, kNoHint},
       {"Phase10_Jigsow_Panel_3.png", {604.609558f, 237.521317f}, "Phase10_Jigsow_Used_3.png", {253.298431f, 513.945129f},
        2, 3, 1, kNoHint, kNoHint},
       {"Phase10_Jigsow_Panel_4.png", {287.230042f, 235.576187f}, "Phase10_Jigsow_Used_4.png", {314.137604f, 695.706177f},
        1, 3, 1, kNoHint, kNoHint},
       {"Phase10_Jigsow_Panel_5.png", {496.871246f, 235.576187f}, "Phase10_Jigsow_Used_5.png", {483.903748f, 694.62561f},
        1, 3, 2, kNoHint, kNoHint}},
      /*boardStartsAtTarget=*/false,
      {225.310257f, 175.493454f},
      {583.645447f, 444.13678f},
      /*closeButton=*/false,
      /*dragZ=*/-1,
  };
  return d;
}

Vec2 Phase10_Jigshow_Bracelet::dragOffset() const { return Vec2(0, 100); }

void Phase10_Jigshow_Bracelet::buildEffect() {
  particles = ParticleSetup::create();
  if (particles) addChild(particles, 100);
}

void Phase10_Jigshow_Bracelet::placedFeedback(int, Vec2 target) {
  if (particles) particles->ResetParticle("ToolComplete.plist", target, 0.4f);
  // Praise only when the last one has finished.
  PraiseIfQuiet(this, {"EXCELLENT .mp3", 1.09f}, {"VERY GOOD .mp3", 1.07f});
}

void Phase10_Jigshow_Bracelet::completionFeedback() {
  if (particles) particles->ResetParticle(false, kSparkleCentre, 1.0f);
}

// The hand shows each piece in turn: from where it waits in the tray to the point the finger
// has to reach (the piece rides above the finger), its fingertip on both.
void Phase10_Jigshow_Bracelet::hintAt(int piece, float delay) {
  ShowHintWithFinger(delay, trayItems[size_t(piece)]->getPosition(), targets[size_t(piece)] - dragOffset());
}

// After a placement the hand shows the first piece still in the tray; after a drop elsewhere,
// that piece again.
void Phase10_Jigshow_Bracelet::afterPlaced(int, bool complete) {
  if (complete) return;
  for (int i = 0; i < getPieceCount(); ++i)
    if (!isPlaced(i)) {
      hintAt(i, 1.2f);
      return;
    }
}

void Phase10_Jigshow_Bracelet::afterDropped(int piece) { hintAt(piece, 0.3f); }

void Phase10_Jigshow_Bracelet::tellParentDone() {
  if (auto* p = parentAs<NecklaceJigsawParent>("NecklaceJigsawParent")) p->NecklessJigshowDone(true);
}
