// The wings designer: its five parts, their pictures and places as data, then the floating
// preview, the category and item pages, a choice flying onto the fairy with a sparkle and a
// praise, the same choice again taking the part off, and Done.
#include "Popups/Phase5_Popup.h"

#include <string>

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/Toolkit.h"
#include "Toolkit/TouchBox.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

// One row per part of the wings, category 1..5 (row 0 unused).
struct PartRow {
  const char* picture;     // the part on the fairy, "%d" = item number (1 = plain)
  const char* thumbnail;   // its item thumbnails
  Vec2 point;              // where it stands in the preview
};
// Indexed directly by category, so row 0 only keeps the numbering aligned. Item number 1 is the
// bare part shown while nothing is worn, which is why the items on offer start at 2.
const PartRow kParts[Phase5_Popup::kCategories + 1] = {
    {"", "", {}},
    {"p5_BottemUse%d.png", "p5_bottamTh%d.png", {383.08f, 633.89f}},
    {"p5_FirstPartUse%d.png", "p5_FirstPartTh%d.png", {383.08f, 634.76f}},
    {"p5_WingUse%d.png", "p5_WingTh%d.png", {383.08f, 612.93f}},
    {"p5_TopLastUse%d.png", "p5_TopLastTh%d.png", {383.08f, 612.93f}},
    {"p5_PatternUse%d.png", "p5_patternTh%d.png", {368.06f, 636.7f}},
};

// Category thumbnails in the category panel: 1-3 on the first page, 4-5 on the second.
const Vec2 kCategoryThumb[Phase5_Popup::kCategories + 1] = {
    {}, {150.75f, 80.55f}, {280.55f, 76.66f}, {432.25f, 79.47f}, {202.73f, 79.47f}, {357.47f, 80.55f}};
const int kFirstPageCategories = 3;
// Item slots in the item panel: items 2-4 and 5-7 share them.
const Vec2 kItemSlot[3] = {{127.75f, 67}, {252.56f, 65.05f}, {378.34f, 63.11f}};

// The floating fairy: picture, place, scale, z-order.
struct FigureRow {
  const char* picture;
  Vec2 point;
  float scale;
  int z;
};
// The z values work only inside the preview: wing parts at 1 lie under everything, eye whites at 2
// under the pupils at 3, and the face at 6 over both.
const FigureRow kBody{"p5_Body.png", {385.03f, 479.15f}, 0.9f, 3};
const FigureRow kFace{"p5_ch_Full_Happy.png", {375.085f, 837.484f}, 0.8f, 6};
const FigureRow kHair{"p5_hairnew.png", {382.109f, 909.238f}, 0.8f, 6};
const FigureRow kDress{"p5_Dress1.png", {388.052f, 550.038f}, 0.9f, 5};
const FigureRow kEyes[] = {
    {"p5_White_Part_1.png", {324.187f, 815.439f}, 1, 2}, {"p5_White_Part_2.png", {425.01f, 812.414f}, 1, 2},
    {"p5_Pupil_1.png", {321.162f, 813.494f}, 0.8f, 3},   {"p5_Pupil_2.png", {425.982f, 813.494f}, 0.8f, 3},
};
const char* const kBlinkFace = "p5_FullHappy_EB_2.png";

const Vec2 kBackdrop1(384.05f, 666.75f), kBackdrop2(384.054f, 504.003f);
const Vec2 kCategoryPanel(382.001f, 178.519f), kItemPanel(389.025f, 328.294f);
// The arrow places are in their panel's own space and are used as they stand, without design();
// the panel's scale carries them along.
const Vec2 kCategoryNext(525.08f, 88.55f), kCategoryPrev(56.95f, 91.58f);
const Vec2 kItemNext(488.13f, 73.05f), kItemPrev(37.95f, 65.05f);
const Vec2 kDone(695.49f, 939.28f);

const int kZParticles = 100, kZPreview = 2, kZPanels = 6, kZDone = 10, kZPart = 1;
// Opacity doubles as the page state of the arrows: tapArrow accepts only an arrow at exactly
// kActive, so dimming one also switches it off.
const uint8_t kActive = 255, kInactive = 150;
const float kPageIn = 0.5f;          // thumbnails of a new page grow in
const float kFlight = 0.5f;          // a flying copy reaches its part; the choice then finishes
const float kPraiseRest = 2;         // no second praise within this
const float kBlinkEvery = 5, kBlinkFor = 0.5f;
// The hand: on the first item once the sentence is said, on Done once a part is chosen.
const char* const kHandImage = "Common_Hand_Indication.png";
const int kZHand = 1000;
const float kHandAfterEntry = 2.8f, kHandAfterTap = 1;

const Sentence kEntrySentence{"LET'S DESIGN HER WINGS NOW .mp3", 2.29f};
// Picked by a random number mod 7.
const char* const kPraise[7] = {"NICE CHOICE .mp3", "LOVELY DESIGN .mp3", "GREAT.mp3", "THAT'S LOVELY .mp3",
                                "AMAZING.mp3",      "BEAUTIFUL .mp3",     "THAT'S LOVELY .mp3"};

// Turns a design point into a screen point, each axis by its own factor: with POSX 2 and POSY 1.5,
// (100, 200) becomes (200, 300).
Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }

Sprite* figure(Node* parent, const FigureRow& row) {
  Sprite* s = createSprite(parent, row.picture, design(row.point), row.z);
  s->setScale(row.scale);
  return s;
}

// Scale +0.1 and back (0.4 s each), then a 1 s rest: the node ignores taps for 1.8 s.
void Pop(Node* node) {
  // The scale read here is the one the node ends on, so it must be at rest when called. tapArrow
  // and tapItem make sure of that by testing Idle first.
  const float sx = node->getScaleX(), sy = node->getScaleY();
  node->runAction(Sequence::create({ScaleTo::create(0.4f, sx + 0.1f, sy + 0.1f), ScaleTo::create(0.4f, sx, sy),
                                    DelayTime::create(1)}));
}

// Thumbnails of closed pages are hidden by a zero x scale, not by visibility, so this is the test
// for being on the open page. Null counts as not shown.
bool Shown(const Sprite* s) { return s && s->getScaleX() > 0; }
bool Hit(const Sprite* s, Vec2 p) { return s && TouchBox(s).containsPoint(p); }
// A node that is growing, popping or pulsing is not idle. The tap methods use this to ignore
// repeated taps without keeping any flags of their own.
bool Idle(const Node* n) { return n->getNumberOfRunningActions() == 0; }

}  // namespace

// Gives null for a category or item number out of range, so callers need not know the bounds of
// the table.
Sprite* Phase5_Popup::getItemThumb(int c, int n) const {
  if (!valid(c) || n < kFirstItem || n > kLastItem) return nullptr;
  return itemThumbs[size_t(c)][size_t(n)];
}

// ---- construction ------------------------------------------------------------------------------

bool Phase5_Popup::init() {
  if (!ScreenLayer::init()) return false;
  DisabledKeyBack();
  setTouchEnabled(true);
  // The popup works with one finger. tapDone switches multi-touch on again, so another way of
  // closing the popup would have to do the same.
  demoClass::setMultiTouchOn(false);
  particles = ParticleSetup::create();
  if (particles) addChild(particles, kZParticles);

  category = 1;
  // True means the next tap on an item puts it on, false that a tap on the same item takes it off.
  // Nothing is worn yet, so all start true.
  newChoice.fill(true);

  const Size win = My_ScreenSize;
  const Vec2 centre(win.width / 2, win.height / 2);
  Sprite* bg = createSprite(this, "Complete_PopupBg.png", centre, 0);
  bg->setScale(POSX, POSY);
  createSprite(this, "p5_popupbg1.png", design(kBackdrop1), 1)->setScale(POSX, POSY);
  createSprite(this, "p5_popupbg2.png", design(kBackdrop2), 5)->setScale(POSX, POSY);

  // The preview: the whole screen, a little smaller, floating up and down for ever.
  preview = Node::create();
  preview->setContentSize(win);
  preview->setAnchorPoint(Vec2(0.5f, 0.5f));
  preview->setPosition(centre);
  preview->setScale(0.9f, 0.9f * BTN_SCALE_Y);
  addChild(preview, kZPreview);
  // The two moves cancel out, so the preview is back at its starting height every 8 seconds and
  // does not drift.
  preview->runAction(RepeatForever::create(Sequence::create(
      {MoveBy::create(4, Vec2(0, 10 * POSY)), MoveBy::create(4, Vec2(0, -10 * POSY))})));
  figure(preview, kBody);
  face = figure(preview, kFace);
  figure(preview, kHair);
  dress = figure(preview, kDress);
  // With SetDress at 0 the dress keeps the picture from its row.
  if (SetDress != 0) dress->setTexture(numberedName("p5_Dress%d.png", SetDress));
  for (const FigureRow& eye : kEyes) figure(preview, eye);
  for (int c = 1; c <= kCategories; ++c) {
    Sprite* part = createSprite(preview, numberedName(kParts[c].picture, 1), design(kParts[c].point), kZPart);
    part->setScale(1.1f * POSX, 1.1f * POSY);
    parts[size_t(c)] = part;
  }
  for (int c = 1; c <= kCategories; ++c) {
    // Each part has a hidden copy waiting 100 design units below it. WingAction flies this copy
    // up, so the part itself can go on breathing in place.
    Sprite* copy = createSprite(preview, numberedName(kParts[c].picture, 1),
                                design(kParts[c].point) - Vec2(0, 100 * POSY), kZPart);
    copy->setVisible(false);
    copies[size_t(c)] = copy;
  }

  categoryPanel = createSprite(this, "p5_panelpopup1.png", design(kCategoryPanel), kZPanels);
  categoryPanel->setScale(POSX, POSY);
  itemPanel = createSprite(this, "p5_panelpopup2.png", design(kItemPanel), kZPanels);
  itemPanel->setScale(POSX, POSY);
  categoryNext = createSprite(categoryPanel, "p5_next.png", kCategoryNext);
  categoryPrev = createSprite(categoryPanel, "p5_prev.png", kCategoryPrev);
  itemNext = createSprite(itemPanel, "p5_next.png", kItemNext);
  itemPrev = createSprite(itemPanel, "p5_prev.png", kItemPrev);
  categoryPrev->setOpacity(kInactive);
  itemPrev->setOpacity(kInactive);

  doneButton = createSprite(this, "Popup_DOne.png", design(kDone), kZDone);
  doneButton->setScale(POSX, POSY * BTN_SCALE_Y);

  for (int c = 1; c <= kCategories; ++c) {
    Sprite* thumb = createSprite(categoryPanel, numberedName("p5_panelTh%d.png", c), kCategoryThumb[c]);
    // The panel opens on its first page, so categories 4 and 5 start with no width until the next
    // arrow grows them in.
    if (c > kFirstPageCategories) thumb->setScaleX(0);
    categoryThumbs[size_t(c)] = thumb;
  }
  for (int c = 1; c <= kCategories; ++c) {
    for (int n = kFirstItem; n <= kLastItem; ++n) {
      // The slot repeats every three items: item 2 gives (2 - 2) % 3 = 0, item 4 gives 2, and item
      // 5 is back at slot 0 on the second page.
      Sprite* thumb = createSprite(itemPanel, numberedName(kParts[c].thumbnail, n),
                                   design(kItemSlot[(n - kFirstItem) % 3]));
      // Only items 2 to 4 of category 1 start visible, matching the category set above and the
      // dimmed previous arrow.
      if (c != 1 || n > kFirstItem + 2) thumb->setScaleX(0);
      itemThumbs[size_t(c)][size_t(n)] = thumb;
    }
  }

  // Each part breathes: squeezed a little, back, then two quick squeezes, for ever.
  for (int c = 1; c <= kCategories; ++c) {
    // The resting width is read before any action runs. One round takes 3.3 seconds: 1 of rest, 1
    // for the slow squeeze, 0.5 of rest and 0.4 for each quick one.
    const float s = parts[size_t(c)]->getScaleX();
    const float y = POSY;
    auto squeeze = [&](float t) {
      return Sequence::create({ScaleTo::create(t, s - 0.1f * POSX, y), ScaleTo::create(t, s, y)});
    };
    parts[size_t(c)]->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(1), squeeze(0.5f), DelayTime::create(0.5f), squeeze(0.2f), squeeze(0.2f)})));
  }

  // What an earlier visit left on the fairy stays; tapping it again takes it off.
  for (int c = 1; c <= kCategories; ++c) {
    const int worn = Wing_val[c];
    if (worn == 0) continue;
    // With Wing_val[3] at 4, handled becomes 4 and newChoice false. A tap on item 4 then matches
    // and takes the part off, while a tap on item 6 differs from handled and is put on at once.
    parts[size_t(c)]->setTexture(numberedName(kParts[c].picture, worn));
    handled[size_t(c)] = worn;
    newChoice[size_t(c)] = false;
  }

  pulse(categoryThumbs[1]);

  // The banner squeeze first, so the growing in starts from nothing on both axes.
  ScaleMyView_Init();
  setScale(0);
  runAction(ScaleTo::create(0.7f, (POSX + POSY) / 2));

  schedule("RandomAnimtion", [this](float) { RandomAnimtion(); }, kBlinkEvery);
  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_Phase5_Popup");
  scheduleEnabledKeyBack(2.0f);
  AudioEngine::get().stopAllEffects();
  Speak(this, kEntrySentence);
  scheduleScaleMyView();

  hand = createSprite(this, kHandImage, Vec2(-1000, -1000), kZHand);
  // The point near the upper left of the hand picture is what pointAt lays on the middle of the
  // target.
  hand->setAnchorPoint(Vec2(0.2f, 0.8f));
  hand->setVisible(false);
  // 2.8 seconds is later than both the sentence of 2.29 and the growing in of 0.7, so the target
  // is measured at its full size and place.
  pointLater(kHandAfterEntry);
  return true;
}

// ---- the hand ------------------------------------------------------------------------------------

void Phase5_Popup::pointAt(const Node* target) {
  if (!hand || !target) return;
  const Size s = target->getContentSize();
  // The target may sit in a scaled panel, so its middle goes through world space into the popup's
  // own space, where the hand lives. It is worked out once; the hand does not follow a target that
  // moves later.
  const Vec2 p = convertToNodeSpace(target->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
  hand->stopAllActions();
  hand->setPosition(p);
  hand->setOpacity(0);
  hand->setVisible(true);
  hand->runAction(RepeatForever::create(Sequence::create(
      {FadeIn::create(0.5f), DelayTime::create(0.5f), FadeOut::create(0.3f), DelayTime::create(0.2f)})));
}

void Phase5_Popup::hideHand() {
  // A hand still waiting for its delay is cancelled too, otherwise it would appear in the middle
  // of the next action.
  unschedule("PointLater");
  if (!hand) return;
  hand->stopAllActions();
  hand->setVisible(false);
}

// Before any choice the first item shown of the open category, after one the Done button.
void Phase5_Popup::pointLater(float delay) {
  scheduleOnce("PointLater", [this](float) {
    // The choice of target is made when the delay runs out, not when it is scheduled, so a
    // category, page or first choice changed meanwhile is taken into account.
    if (firstChoice) {
      pointAt(doneButton);
      return;
    }
    for (int n = kFirstItem; n <= kLastItem; ++n)
      if (Shown(itemThumbs[size_t(category)][size_t(n)])) {
        pointAt(itemThumbs[size_t(category)][size_t(n)]);
        return;
      }
  }, delay);
}

void Phase5_Popup::pulse(Sprite* thumb) {
  // The present scale is the top of the pulse, so the thumbnail should be at full size here. The
  // pulse never ends by itself; tapCategory and the category arrows stop it.
  const float sx = thumb->getScaleX(), sy = thumb->getScaleY();
  thumb->runAction(RepeatForever::create(
      Sequence::create({ScaleTo::create(0.5f, sx - 0.1f, sy - 0.1f), ScaleTo::create(0.5f, sx, sy)})));
}

// ---- standard operations -------------------------------------------------------------------------

void Phase5_Popup::RandomAnimtion() {
  // The eyes stay shut for half a second out of every five, after which NormalAnimation puts the
  // first face back.
  face->setTexture(kBlinkFace);
  scheduleOnce("NormalAnimation", [this](float) { NormalAnimation(); }, kBlinkFor);
}

void Phase5_Popup::NormalAnimation() { face->setTexture(kFace.picture); }

void Phase5_Popup::RandomApprecition() {
  // Of two choices finishing a second apart only the first is praised; the sparkle in
  // ItemChangeAction does not depend on this flag.
  if (praiseBusy) return;
  praiseBusy = true;
  AudioEngine::get().playEffect(kPraise[Random::next() % 7]);
  scheduleOnce("RandomEnable", [this](float) { RandomEnable(); }, kPraiseRest);
}

// ---- pages ---------------------------------------------------------------------------------------

void Phase5_Popup::hideItems() {
  for (int c = 1; c <= kCategories; ++c)
    for (int n = kFirstItem; n <= kLastItem; ++n) {
      Sprite* thumb = itemThumbs[size_t(c)][size_t(n)];
      // Actions stop before the width is cleared, or a ScaleTo still running would bring the
      // thumbnail back. All categories are cleared, so a caller need not know which one was open
      // before.
      thumb->stopAllActions();
      thumb->setScaleX(0);
    }
}

void Phase5_Popup::showItems(int from) {
  // The caller passes the first item of a page, 2 or 5, after hideItems. Scaling to 1 on both axes
  // also repairs a height left over from a Pop that was cut short.
  for (int n = from; n < from + 3; ++n) itemThumbs[size_t(category)][size_t(n)]->runAction(ScaleTo::create(kPageIn, 1, 1));
}

void Phase5_Popup::NextAction() {
  hideItems();
  // There are only two pages, so one step forward always reaches the end: next goes dim and
  // previous wakes up.
  itemNext->setOpacity(kInactive);
  itemPrev->setOpacity(kActive);
  showItems(kFirstItem + 3);
}

void Phase5_Popup::PrevAction() {
  hideItems();
  itemNext->setOpacity(kActive);
  itemPrev->setOpacity(kInactive);
  showItems(kFirstItem);
}

void Phase5_Popup::BottemThumbActon() {
  // A newly opened category starts on its first page. showItems reads category, so tapCategory has
  // to set it before calling this.
  itemNext->setOpacity(kActive);
  itemPrev->setOpacity(kInactive);
  hideItems();
  showItems(kFirstItem);
}

// ---- choices -------------------------------------------------------------------------------------

void Phase5_Popup::WingAction(int c) {
  if (!valid(c)) return;
  const size_t i = size_t(c);
  // A different item than the last one handled always counts as new. Tapping 3, 3, 3 puts it on,
  // takes it off and puts it on again; tapping 3, 5 swaps straight to 5.
  if (chosen[i] != handled[i]) {
    newChoice[i] = true;
    handled[i] = chosen[i];
  }
  if (!newChoice[i]) {
    // The part on the fairy tapped again: it comes off, quietly.
    newChoice[i] = true;
    // Zero means nothing worn, and picture 1 is the bare part. The return comes before the
    // firstChoice step, so taking off a part from an earlier visit does not count as a choice.
    Wing_val[c] = 0;
    parts[i]->setTexture(numberedName(kParts[c].picture, 1));
    return;
  }
  // Done goes up once per popup, however many choices follow, and from then on the hand points at
  // the Done button.
  if (!firstChoice) {
    firstChoice = true;
    ++Done;
  }
  newChoice[i] = false;
  Wing_val[c] = chosen[i];
  Sprite* copy = copies[i];
  const Vec2 home = design(kParts[c].point);
  copy->setTexture(numberedName(kParts[c].picture, chosen[i]));
  // The copy is hidden before the zero-length move takes it back down, so the jump is not seen and
  // the next flight starts from below again.
  copy->runAction(Sequence::create({Show::create(), MoveTo::create(kFlight, home), Hide::create(),
                                    MoveTo::create(0, home - Vec2(0, 100 * POSY))}));
  // Each choice finishes on its own, so two quick ones both sparkle.
  scheduleOnce("ItemChangeAction" + std::to_string(++pendingChanges), [this, c](float) { ItemChangeAction(c); },
               kFlight);
}

// Runs when the flying copy arrives, and only now does the part change its picture. A Wing_val of
// 0 means it was taken off meanwhile, so it stays bare. The item is read now, not at the tap:
// after 3 and then 5 within the flight, both calls set 5.
void Phase5_Popup::ItemChangeAction(int c) {
  RandomApprecition();
  if (particles) particles->ResetParticle(false, design(kParts[1].point), 0);
  // The part the choice was made for, even when the child has moved to another category since.
  if (valid(c) && Wing_val[c] != 0 && chosen[size_t(c)] != 0)
    parts[size_t(c)]->setTexture(numberedName(kParts[c].picture, chosen[size_t(c)]));
}

// ---- touches -------------------------------------------------------------------------------------

void Phase5_Popup::touchesBegan(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch) return;
  // One touch is kept in three coordinate spaces, since each tap method tests sprites in the space
  // of their own parent.
  inCategoryPanel = touchInNode(touch, categoryPanel);
  inItemPanel = touchInNode(touch, itemPanel);
  inPreview = touchInNode(touch, preview);
  RefPtr<Phase5_Popup> keep(this);   // Done takes the popup off its parent
  // Any touch hides the hand and restarts its wait: 1 second plus the flight, 1.5 in all, by which
  // time a new page has finished growing.
  hideHand();
  pointLater(kHandAfterTap + kFlight);
  // An arrow or category tap leaves the new thumbnails busy growing, so tapItem cannot pick one of
  // them with the same touch. tapDone comes last because it removes the popup.
  tapArrow();
  tapCategory();
  tapItem();
  tapDone();
}

void Phase5_Popup::touchesMoved(const TouchList& touches) {
  if (Touch* touch = storeTouchPoint(touches)) {
    inCategoryPanel = touchInNode(touch, categoryPanel);
    inItemPanel = touchInNode(touch, itemPanel);
    inPreview = touchInNode(touch, preview);
  }
}

// Lifting the finger only refreshes the stored points; every choice is made when the touch begins.
void Phase5_Popup::touchesEnded(const TouchList& touches) { touchesMoved(touches); }

bool Phase5_Popup::tapArrow() {
  auto ready = [](Sprite* arrow, Vec2 p) { return Hit(arrow, p) && Idle(arrow) && arrow->getOpacity() == kActive; };
  Sprite* arrow = nullptr;
  if (ready(categoryNext, inCategoryPanel)) {
    arrow = categoryNext;
    categoryNext->setOpacity(kInactive);
    categoryPrev->setOpacity(kActive);
  } else if (ready(categoryPrev, inCategoryPanel)) {
    arrow = categoryPrev;
    categoryPrev->setOpacity(kInactive);
    categoryNext->setOpacity(kActive);
  } else if (ready(itemNext, inItemPanel)) {
    arrow = itemNext;
  } else if (ready(itemPrev, inItemPanel)) {
    arrow = itemPrev;
  }
  if (!arrow) return false;
  AudioEngine::get().playEffect(kSoundOtherButton);
  Pop(arrow);
  if (arrow == categoryNext || arrow == categoryPrev) {
    // The page switch also stops the current category's pulse.
    for (int c = 1; c <= kCategories; ++c) {
      // The stop comes first so that neither the pulse nor an unfinished growth can widen a
      // thumbnail again after it is hidden.
      categoryThumbs[size_t(c)]->stopAllActions();
      categoryThumbs[size_t(c)]->setScaleX(0);
    }
    const bool second = arrow == categoryNext;
    for (int c = second ? kFirstPageCategories + 1 : 1; c <= (second ? kCategories : kFirstPageCategories); ++c)
      categoryThumbs[size_t(c)]->runAction(ScaleTo::create(kPageIn, 1, 1));
  } else if (arrow == itemNext) {
    NextAction();
  } else {
    PrevAction();
  }
  return true;
}

void Phase5_Popup::tapCategory() {
  for (int i = 1; i <= kCategories; ++i) {
    Sprite* thumb = categoryThumbs[size_t(i)];
    // The open category is skipped by number as well, because after a page switch its thumbnail no
    // longer pulses and would pass as idle.
    if (!Hit(thumb, inCategoryPanel) || !Idle(thumb) || !Shown(thumb) || i == category) continue;
    for (int c = 1; c <= kCategories; ++c) categoryThumbs[size_t(c)]->stopAllActions();
    pulse(thumb);
    TapSound();
    category = i;
    BottemThumbActon();
    return;
  }
}

void Phase5_Popup::tapItem() {
  for (int n = kFirstItem; n <= kLastItem; ++n)
    for (int c = 1; c <= kCategories; ++c) {
      Sprite* thumb = itemThumbs[size_t(c)][size_t(n)];
      // Each slot holds ten thumbnails, two pages for each of five categories. Shown singles out
      // the one on the open page.
      if (!Hit(thumb, inItemPanel) || !Idle(thumb) || !Shown(thumb)) continue;
      TapSound();
      // Must be stored before WingAction, which compares it with the last handled item to tell a
      // new choice from a repeated one.
      chosen[size_t(c)] = n;
      Pop(thumb);
      WingAction(c);
      return;
    }
}

void Phase5_Popup::tapDone() {
  // Without a parent the popup has already been closed, so a late touch cannot close it twice.
  if (!getParent() || !Hit(doneButton, touchPoint)) return;
  demoClass::setMultiTouchOn(true);
  // The members used after this line are still valid only because touchesBegan holds a reference
  // to the popup until it returns.
  removeFromParent();
  isWingPopup = false;
  AudioEngine::get().playEffect(kSoundOtherButton);
}
