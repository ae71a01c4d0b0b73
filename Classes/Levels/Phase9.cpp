// Level 9: the toy room, the shelf that slides in with its six silhouettes and its row of stars,
// the toys dragged onto the shelf (decoys scolded, gift boxes designed first), the praise after
// each placement and the finale when the shelf is full. Tables first, then one step per event.
#include "Levels/Phase9.h"

#include "App/Globals.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "Toolkit/TouchBox.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

// ---- the toys and the shelf ----------------------------------------------------------------------
struct ToyRow {
  Vec2 home;
  Vec2 silhouette;    // toys 1 ... 6
  Vec2 slot;          // the star's place in the progress row (toys 1 ... 6)
};
const ToyRow kToyRows[Phase9::kToys] = {
    {{217.313629f, 644.700745f}, {97.580414f, 140.697342f}, {62.568172f, 64.837486f}},
    {{701.541565f, 571.866638f}, {410.961578f, 190.622208f}, {449.864075f, 60.73111f}},     // gift box
    {{559.763611f, 513.945129f}, {633.570312f, 207.47995f}, {705.431824f, 58.785984f}},     // gift box
    {{373.139709f, 750.601929f}, {624.601074f, 127.729843f}, {560.736206f, 60.73111f}},
    {{125.568596f, 616.820618f}, {359.091614f, 148.69397f}, {311.111847f, 64.837486f}},
    {{509.838745f, 776.536926f}, {147.50528f, 200.56395f}, {202.401016f, 68.72773f}},
    {{117.571968f, 822.571533f}, {}, {}},                                                   // decoys
    {{216.34108f, 519.996643f}, {}, {}},
    {{429.980591f, 663.719727f}, {}, {}},
};
const Vec2 kShelfToys[] = {{131.512024f, 230.389191f}, {384.054016f, 225.41832f}, {633.570312f, 220.447449f}};
const Vec2 kShelfButtons[] = {{170.41452f, 312.300537f}, {437.977203f, 306.249054f}, {689.546631f, 301.278168f}};
// Where each gift box's design stands on the shelf (toys 2 and 3).
const Vec2 kDesignPoints[] = {{419.930786f, 184.570709f}, {638.541138f, 205.534821f}};

const Vec2 kHandPark(100000, 279.449554f);
const float kAboveFinger = 30;   // plus a banner height
// The hand takes the toys in this order, each from where it stands to the finger point that puts
// it on its silhouette (a toy is carried above the finger).
const int kHintOrder[Phase9::kRightToys] = {5, 1, 4, 6, 2, 3};

// ---- sounds and sentences ---------------------------------------------------------------------------
const Sentence kEntry{"THERE ARE SO MANY THINGS HERE YOU THINK THE FAIRY IS CAN USE SOMETHING HERE.mp3", 5.16f};
const Sentence kThanks{"THANKS FOR YOUR HELP HOPE YOU HAD A GOOD TIME .mp3", 3.05f};
const std::vector<Sentence> kScolds = {
    {"A AW .mp3", 0.94f},
    {"OOPS TRY 1 MORE TIME .mp3", 2.55f},
    {"THAT'S NOT THE RIGHT 1.mp3", 1.51f},
    {"THAT'S WRONG .mp3", 1.2f},
};
const std::vector<Sentence> kPraise = {
    {"AMAZING .mp3", 1.2f},   {"AWESOME .mp3", 1.12f},     {"EXCELLENT .mp3", 1.2f},         {"FANTASTIC .mp3", 1.41f},
    {"MARVELOUS .mp3", 1.28f}, {"PERFECT .mp3", 1.12f},    {"SUPER COOL .mp3", 1.62f},       {"SUPER JOB .mp3", 1.75f},
    {"THAT'S IMPRESSIVE .mp3", 1.67f}, {"THAT'S NICE .mp3", 1.22f}, {"WONDERFUL .mp3", 1.38f},
};
const char* const kPutSound = "put sound.mp3";

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }
const ToyRow& rowOf(int n) { return kToyRows[size_t(n - 1)]; }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

bool Phase9::init() {
  if (!LevelScene::init()) return false;
  createBackground(this, "Phase9_bg_Ipad.png", "");
  buildShelf();
  buildToys();
  buildFrame(9);
  TouchOn();
  return true;
}

// A design on the shelf lives here: the shared picture must not outlive the scene.
void Phase9::onExit() {
  if (imgMask && imgMask->getParent() == this) imgMask = nullptr;
  LevelScene::onExit();
}

void Phase9::buildShelf() {
  shelf = Layer::create();
  addChild(shelf, 0);
  const Size win = Director::get().getWinSize();
  AddParticle(shelf, "pendantShine.plist", Vec2(win.width / 2, win.height / 2), false, false, 0);
  for (const Vec2& p : kShelfToys) createSprite(shelf, "Phase9_Toy_10.png", p);
  for (int i = 0; i < 3; ++i) createSprite(shelf, numberedName("Bag_Button_%d.png", i + 1), kShelfButtons[i]);
  for (int n = 1; n <= kRightToys; ++n) {
    Sprite* s = createSprite(shelf, numberedName("Phase9_Shadow_%d.png", n), rowOf(n).silhouette);
    if (n == 1) s->setScaleY(BTN_SCALE_Y);
    silhouettes[size_t(n - 1)] = s;
  }
  for (int n = 1; n <= kRightToys; ++n) {
    createSprite(shelf, "Phase9_shadow.png", rowOf(n).slot);
    Sprite* star = createSprite(shelf, "Phase9_star.png", rowOf(n).slot);
    star->setScale(0);
    stars[size_t(n - 1)] = star;
  }
  shelf->setPosition(0, kShelfStartY);
}

void Phase9::buildToys() {
  for (int n = 1; n <= kToys; ++n) {
    Sprite* toy = createSprite(this, numberedName("Phase9_Toy_%d.png", n), rowOf(n).home, 1);
    toy->setScale(restScale(n).x, restScale(n).y);
    toys[size_t(n - 1)] = toy;
  }
}

// Toy 1 stands squeezed like its silhouette; the others at the canvas scale.
Vec2 Phase9::restScale(int n) const { return Vec2(POSX, n == 1 ? BTN_SCALE_Y : POSY); }

Vec2 Phase9::getToyHome(int n) const { return n >= 1 && n <= kToys ? design(rowOf(n).home) : Vec2(); }

GiftView* Phase9::getGiftView() const { return dynamic_cast<GiftView*>(getChildByTag(kTagMainPopup)); }

Rect Phase9::silhouetteBox(int n) const {
  const Sprite* s = getSilhouette(n);
  if (!s) return Rect();
  Rect r = s->getBoundingBox();
  r.origin = r.origin + shelf->getPosition();
  return r;
}

bool Phase9::silhouetteShown(int n) const {
  const Sprite* s = getSilhouette(n);
  return s && s->isVisible();
}

// ---- after the story ---------------------------------------------------------------------------------

void Phase9::StoryCallBack() {
  if (shelf->getNumberOfRunningActions() > 0 || shelf->getPosition() == Vec2(0, 0)) return;   // once
  shelf->runAction(Sequence::create({DelayTime::create(1.0f), EaseBackInOut::create(MoveTo::create(0.5f, Vec2(0, 0)))}));
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1.0f);
  if (frame.settingPanel) frame.settingPanel->EnabledPanelAll();
  if (frame.hintHand) {
    frame.hintHand->setPosition(kHandPark);
    frame.hintHand->setAnchorPoint(Vec2(0.2f, 0.8f));
  }
  showNextHint(1);
}

void Phase9::EntryVocal() { say(kEntry); }

// The hand shows the next toy that still has its silhouette to fill; none when the shelf is full
// or a gift box waits for its design.
void Phase9::showNextHint(float delay) {
  HideHint();
  if (finished || giftWaiting) return;
  for (int n : kHintOrder) {
    if (onShelf[size_t(n - 1)] || !silhouetteShown(n) || !toys[size_t(n - 1)]->isVisible()) continue;
    const Vec2 lift(0, kAboveFinger + float(I5_Height));
    ShowHintWithFinger(delay, getToyHome(n), design(rowOf(n).silhouette) - lift);
    return;
  }
}

// ---- touches ----------------------------------------------------------------------------------------------

Rect Phase9::getToyTouchBox(int n) const {
  const Sprite* toy = getToy(n);
  return toy ? TouchBox(toy) : Rect();
}

// The first toy under the point that stands still and still has somewhere to go; beside every
// picture, the nearest toy whose finger-sized box holds the point. The decoys have no silhouette
// to fill, so they can always be picked up (and are scolded when let go).
int Phase9::toyAt(Vec2 point) const {
  auto takeable = [this](int n) {
    const Sprite* toy = toys[size_t(n - 1)];
    return toy->isVisible() && toy->getNumberOfRunningActions() == 0 && (!isRight(n) || silhouetteShown(n));
  };
  for (int n = 1; n <= kToys; ++n)
    if (takeable(n) && toys[size_t(n - 1)]->getBoundingBox().containsPoint(point)) return n;
  int nearest = 0;
  float best = 0;
  for (int n = 1; n <= kToys; ++n) {
    if (!takeable(n) || !getToyTouchBox(n).containsPoint(point)) continue;
    const float d = toys[size_t(n - 1)]->getPosition().distance(point);
    if (!nearest || d < best) nearest = n, best = d;
  }
  return nearest;
}

void Phase9::touchesBegan(const TouchList& touches) {
  Touch* t = storeTouchPoint(touches);
  if (!t || HasTaggedPopup() || finished) return;
  if (dragging) return;   // one toy at a time, with the finger that took it
  const Vec2 p = touchInNode(t, this);
  if (int n = toyAt(p)) {
    finger = t->getID();
    pickUp(n);
  }
  // A tap on an empty silhouette shows where its toy is.
  for (int n = 1; n <= kRightToys; ++n) {
    const Sprite* s = silhouettes[size_t(n - 1)];
    if (!silhouetteShown(n) || s->getNumberOfRunningActions() > 0 || !silhouetteBox(n).containsPoint(p)) continue;
    if (frame.particles) frame.particles->ResetParticle("hintParticles.plist", toys[size_t(n - 1)]->getPosition(), 0.1f);
    break;
  }
}

void Phase9::pickUp(int n) {
  Sprite* toy = toys[size_t(n - 1)];
  const Vec2 s = restScale(n) * 1.2f;
  toy->setZOrder(2);
  toy->runAction(EaseBounceInOut::create(ScaleTo::create(0.3f, s.x, s.y)));
  dragged = n;
  dragging = true;
  TapSound();
  hideFrame();
  HideHint();
}

void Phase9::touchesMoved(const TouchList& touches) {
  if (!dragging) return;
  for (Touch* t : touches) {
    if (t->getID() != finger) continue;
    storeTouchPoint(t);
    if (HasTaggedPopup()) return;
    const Vec2 p = touchInNode(t, this);
    Sprite* toy = toys[size_t(dragged - 1)];
    toy->setPosition(p.x, p.y + kAboveFinger + float(I5_Height));
    // The drop is decided while moving: the toy lands as soon as it touches its silhouette.
    if (isRight(dragged) && silhouetteShown(dragged) && toy->getBoundingBox().intersectsRect(silhouetteBox(dragged)))
      dropOnShelf(dragged);
    return;
  }
}

void Phase9::touchesEnded(const TouchList& touches) {
  Touch* t = storeTouchPoint(touches);
  if (!t || HasTaggedPopup()) return;
  if (!dragging) {
    if (!finished) showFrame();
    return;
  }
  for (Touch* e : touches) {
    if (e->getID() != finger) continue;
    showFrame();
    sendHome(dragged);
    return;
  }
}

// A toy let go off its silhouette goes home; a decoy says it is not the right one.
void Phase9::sendHome(int n, bool scold) {
  Sprite* toy = toys[size_t(n - 1)];
  const Vec2 s = restScale(n);
  toy->stopAllActions();
  toy->runAction(Spawn::create({MoveTo::create(0.5f, getToyHome(n)), ScaleTo::create(0.5f, s.x, s.y)}));
  dragging = false;
  finger = -1;
  if (scold) showNextHint(1);
  if (scold && !isRight(n)) PraiseOneOfIfQuiet(speaker(), kScolds);
}

// ---- a toy on its silhouette ----------------------------------------------------------------------------

void Phase9::dropOnShelf(int n) {
  onShelf[size_t(n - 1)] = true;
  dragging = false;
  finger = -1;
  Sprite* toy = toys[size_t(n - 1)];
  toy->stopAllActions();
  stars[size_t(n - 1)]->runAction(ScaleTo::create(0.4f, POSX, POSY));
  if (isGift(n))
    openDesigner(n);
  else
    placeToy(n);
}

void Phase9::placeToy(int n) {
  Sprite* toy = toys[size_t(n - 1)];
  Sprite* silhouette = silhouettes[size_t(n - 1)];
  const Vec2 s = restScale(n);
  const float squeeze = 0.8f * (POSX + POSY) / 2;
  const Vec2 small = n == 1 ? Vec2(0.8f, 0.8f * BTN_SCALE_Y) : Vec2(squeeze, squeeze);
  const Vec2 full = n == 1 ? Vec2(POSX, POSY * BTN_SCALE_Y) : s;
  const Rect box = silhouetteBox(n);
  toy->runAction(Sequence::create({MoveTo::create(0.2f, Vec2(box.midX(), box.midY())), ScaleTo::create(0.1f, small.x, small.y),
                                   ScaleTo::create(0.2f, full.x, full.y)}));
  toy->runAction(Sequence::create({DelayTime::create(0.2f), SoundAction::create(kPutSound, 0.5f)}));
  silhouette->runAction(Sequence::create({DelayTime::create(0.2f), SoundAction::create(kPutSound, 0.2f), Hide::create(),
                                          CallFunc::create([this] { checkIsLevelCompleted(); })}));
  if (frame.particles) frame.particles->ResetParticle("ToolComplete.plist", Vec2(box.midX(), box.midY()), 0.4f);
  showFrame();
  showNextHint(1.5f);
}

// A gift box stays where it touched the shelf while its designer opens.
void Phase9::openDesigner(int n) {
  Sprite* toy = toys[size_t(n - 1)];
  toy->runAction(Sequence::create({DelayTime::create(0.2f), SoundAction::create(kPutSound, 0.5f)}));
  giftWaiting = n;
  PopupOpenOptions o;
  o.grow = true;
  o.delay = 0;
  o.tapSound = false;
  o.hideHint = false;
  o.disablePanel = false;
  openPopup(GiftView::create(), kTagMainPopup, kZPopup, o);
  if (!getGiftView()) {   // no designer could be made: the box goes on the shelf as it is
    log("Phase9: no gift box designer, toy %d placed undesigned", n);
    callBackImage(nullptr);
  }
}

// The designer is done: the gift box flies onto its silhouette and the design takes its place.
void Phase9::callBackImage(Sprite* designSprite) {
  const int n = giftWaiting;
  if (!isGift(n)) {
    log("Phase9: a gift box design with no gift box waiting");
    return;
  }
  giftWaiting = 0;
  Sprite* toy = toys[size_t(n - 1)];
  Sprite* silhouette = silhouettes[size_t(n - 1)];
  const float squeeze = 0.8f * (POSX + POSY) / 2;
  const Rect box = silhouetteBox(n);
  toy->stopAllActions();
  toy->runAction(Sequence::create({MoveTo::create(0.2f, Vec2(box.midX(), box.midY())), ScaleTo::create(0.1f, squeeze),
                                   ScaleTo::create(0.2f, POSX, POSY), CallFunc::create([silhouette, toy] {
                                     silhouette->setVisible(false);
                                     toy->setVisible(false);
                                   })}));
  silhouette->runAction(Sequence::create({DelayTime::create(0.2f), SoundAction::create(kPutSound, 0.2f), Hide::create(),
                                          CallFunc::create([this] { checkIsLevelCompleted(); })}));
  if (designSprite) {
    designSprite->removeFromParent();
    designSprite->setPosition(design(kDesignPoints[n - 2]));
    designSprite->setScale(0.2f);
    addChild(designSprite, toy->getZOrder());
    designs[size_t(n - 2)] = designSprite;
  }
  showFrame();
  showNextHint(1.5f);
}

// ---- praise and the finale ---------------------------------------------------------------------------------

void Phase9::checkIsLevelCompleted() {
  if (finished) return;
  for (int n = 1; n <= kRightToys; ++n) {
    if (silhouetteShown(n)) {
      PraiseOneOfIfQuiet(speaker(), kPraise);
      return;
    }
  }
  finished = true;
  if (frame.settingPanel) frame.settingPanel->Effect_next();
  stopAllActions();
  TouchOff();
  // A decoy still in the hand would never hear its finger lift: it goes home now, quietly.
  if (dragging) sendHome(dragged, false);
  if (frame.particles) frame.particles->ResetParticle(true, Vec2(10000, 10000), 3);
  say(kThanks);
  // The hand shows where the way on is.
  if (Node* next = frame.settingPanel ? frame.settingPanel->getButton(SettingPanel::kNext) : nullptr) {
    const Vec2 at = convertToNodeSpace(next->getParent()->convertToWorldSpace(next->getPosition()));
    ShowHintWithFinger(2.0f, at, at);
  }
}

// ---- back key ---------------------------------------------------------------------------------------------------

// The open designer accepts the design as it stands and goes at once.
bool Phase9::closeOwnPopup() { return GiftView::CloseFromLevel(this, false); }

LevelBackOptions Phase9::backOptions() const {
  LevelBackOptions o;
  o.boardStep = false;
  return o;
}
