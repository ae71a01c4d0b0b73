// The gift box designer: its layout and option tables, the choices and their flight onto the box,
// the praise, the stickers under one or two fingers, deleting them, and Done, which cuts the
// design out in the shape of the box and hands it to the level.
#include "Popups/GiftView.h"

#include <algorithm>
#include <cmath>

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/MaskedSprite.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "Toolkit/TouchBox.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/touch.h"

using namespace eng;

namespace {

// One category: its button, the pictures of its option buttons and of what lands on the box, and
// the sparkle sound of its feedback.
struct CategoryRow {
  // The row's position in kCategoryRows is the category number, so icon and pictures are found by
  // the same index that the category buttons carry in their tags.
  const char* icon;
  Vec2 iconPoint;
  // A printf pattern: numberedName puts the option number, counted from 1, in place of %d. For
  // stickers the option picture and the placed picture are the same file.
  const char* optionImage;
  const char* placedImage;
  const char* sparkleSound;
};
// The rows must stay in the order of kBox, kBow, kPattern and kSticker, because the choosers index
// the table with those constants while the panels walk it by plain number.
const CategoryRow kCategoryRows[GiftView::kCategories] = {
    {"Icon_1.png", {194.404388f, 197.538208f}, "Panel_Box_%d.png", "User_Box_%d.png", "Sparkle For Box.mp3"},
    {"Icon_2.png", {322.134247f, 192.567322f}, "Panel_Bow_%d.png", "Use_Bow_%d.png", "Sparkle For Bow.mp3"},
    {"Icon_3.png", {454.943024f, 192.567322f}, "Panel_Pattern_%d.png", "Used_Pattern_%d.png", "Sparkle For Pattern.mp3"},
    {"Icon_4.png", {584.726074f, 196.457581f}, "Sticker_%d.png", "Sticker_%d.png", "Sparkle For Sticker.mp3"},
};

// Option buttons: options 1 and 4, 2 and 5, 3 and 6 share a place.
const Vec2 kOptionPoints[3] = {{262.267609f, 345.367676f}, {401.019836f, 345.367676f}, {534.801208f, 345.367676f}};

// Where each box and each bow comes to rest. The sixth box has no place of its own and rests
// where the first one stands.
const Vec2 kBoxPoints[GiftView::kOptions] = {
    {414.9599f, 688.790222f},  {417.985657f, 687.709595f}, {418.958221f, 687.709595f},
    {418.958221f, 690.735352f}, {426.954834f, 689.654724f}, {414.9599f, 688.790222f},
};
// Indexed by option number minus one, like kBoxPoints: bow 2 rests at the second point.
const Vec2 kBowPoints[GiftView::kOptions] = {
    {503.895325f, 728.55719f}, {374.112274f, 800.526794f}, {474.93457f, 749.521301f},
    {516.862793f, 747.576172f}, {505.840454f, 763.569458f}, {321.161682f, 680.793579f},
};
const Vec2 kPatternPoint(393.995789f, 680.752197f);   // patterns and new stickers
const Vec2 kSparklePoint(386.107208f, 686.628967f);
const Vec2 kCutPanelPoint(382.108917f, 687.709595f);
const Vec2 kNextPoint(619.688477f, 347.312805f);
const Vec2 kPreviousPoint(161.445343f, 345.367676f);
const Vec2 kDonePoint(688.574097f, 949.220764f);
const Vec2 kDeletePoint(679.496826f, 440.030396f);
// Limits where the finger may carry a sticker, which means the sticker's centre. The picture
// itself may reach past the edge. In design units it spans about 207 to 547 across and 581 to 841
// up.
const Rect kStickerArea(207.371887f, 580.943848f, 340, 260);   // design units

// The gift as level 4 lays it by the pillow.
const Vec2 kGiftAbovePillow(412.042206f, 808.523438f);
const Vec2 kGiftByPillow(307.221619f, 505.948486f);

// Appreciation draws a number from 0 to 9 and speaks for those below 8, so the 8 there must follow
// the length of this table.
const Sentence kPraise[8] = {
    {"GREAT COLOR .mp3", 1.28f}, {"GOOD PATTERN .mp3", 1.2f}, {"GOOD CHOICE .mp3", 1.09f},
    {"WHAT A CHOICE.mp3", 1.04f}, {"GREAT WORK .mp3", 1.28f}, {"GOOD WORK .mp3", 1.2f},
    {"SUPER JOB .mp3", 1.49f},    {"WONDERFUL JOB .mp3", 1.22f},
};
const Sentence kStickerPrompt{"LET'S SELECT SOME NICE STICKER.mp3", 1.82f};

const uint8_t kDim = 150;
const uint8_t kLit = 255;
// Touches beyond this many are not remembered, and so take no part in dragging or pinching.
const size_t kMaxFingers = 10;
// Shared by the flight of a new item and the wait of the one it replaces. If the two times
// differed, the old item would vanish too early or linger after the landing.
const float kFlight = 0.3f;
const float kHandAtFirst = 4.0f;       // seconds of waiting before the hand shows an option
const float kHandAfterChoice = 5.0f;   // ... and, once something is chosen, Done

// Turns a design point into layer points. The tables above hold design units, so their points must
// pass through here before they reach setPosition or MoveTo.
Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }

// Dims and disables together, so a button that looks dead also refuses touches. A null item is
// ignored.
void setButtonLit(MenuItem* item, bool lit) {
  if (!item) return;
  item->setOpacity(lit ? kLit : kDim);
  item->setEnabled(lit);
}

}  // namespace

GiftView::GiftView() = default;
GiftView::~GiftView() = default;

// ---- construction ------------------------------------------------------------------------------

bool GiftView::init() {
  if (!ScreenLayer::init()) return false;
  setTouchEnabled(true);
  demoClass::setMultiTouchOn(true);
  // Pinching sets one scale for both axes, so its limits are taken from the mean of the two screen
  // factors. With POSX 1.0 and POSY 1.2 the mean is 1.1, giving limits of 0.88 and 1.65.
  const float a = (POSX + POSY) / 2;
  scaleLow = 0.8f * a;
  scaleHigh = 1.5f * a;

  createSprite(this, "popup.png", 385.026581f, 524.967468f);
  buildPanels();
  buildPageButtons();

  // The box is there from the start and carries the tag of the first box, so Done has an outline
  // to cut to even when no box is chosen.
  createSprite(this, "User_Box_1.png", design(kBoxPoints[0]))->setTag(kFirstBoxTag);
  // At order 5 the panel stays above the settled box and pattern (2) and the bow and stickers (3).
  cutPanel = createSprite(this, "Panel_Cut_1.png", design(kCutPanelPoint), 5);

  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_GiftView");

  doneButton = MenuItemImage::create("Popup_DOne.png", "Popup_DOne.png", [this](MenuItem*) { DoneAction(); });
  doneButton->setPosition(design(kDonePoint));
  doneButton->setScale(POSX * BTN_SCALE_X, POSY);
  Menu* doneMenu = Menu::create({doneButton});
  // With the menu at the origin, an item's position is also a point of the layer. showWaitingHand
  // and the choosers rely on this when they use getPosition of a button directly.
  doneMenu->setPosition(0, 0);
  addChild(doneMenu, 1);

  deleteButton = MenuItemImage::create("Sticker_delete.png", "Sticker_delete.png", [this](MenuItem* i) { DeleteAction(i); });
  deleteButton->setPosition(design(kDeletePoint));
  deleteButton->setScale(POSX, POSY * BTN_SCALE_Y);
  setDeleteShown(false);   // no sticker yet
  Menu* deleteMenu = Menu::create({deleteButton});
  deleteMenu->setPosition(0, 0);
  addChild(deleteMenu, 100);

  // Parked far off the screen until the first choice calls moveSparkle. The hand below waits out
  // of sight in the same way.
  sparkle = AddParticle(this, "ToolCompleteParticle.plist", Vec2(10000, 10000), true, false, 100);
  hand = createSprite(this, "Common_Hand_Indication.png", 10000, 10000, 1000);
  setHintHand(hand);
  // update counts the idle time for the hand and keeps the delete button in step with
  // stickerCount, so neither works without this.
  scheduleUpdate();
  return true;
}

// Builds the category icons and the option buttons of all categories at once. Later changes of
// category or page just scale existing buttons up or down, and nothing is created again.
void GiftView::buildPanels() {
  createSprite(this, "Gift_Panel.png", 385.999146f, 199.483322f);
  std::vector<MenuItem*> bottom;
  for (int c = 0; c < kCategories; ++c) {
    const CategoryRow& row = kCategoryRows[c];
    auto* button = MenuItemImage::create(row.icon, row.icon, [this](MenuItem* i) { BottomButtonAction(i); });
    button->setPosition(design(row.iconPoint));
    button->setScale(POSX, POSY * BTN_SCALE_Y);
    // The tag carries the category number; BottomButtonAction subtracts kButtonTagBase to get it
    // back.
    button->setTag(kButtonTagBase + c);
    // Squeezed flat, and pulsing smaller when open, the icons take a touch by a finger's box.
    button->setLeastTouchSize(Size(kFingerSide * POSX, kFingerSide * POSY));
    categoryButtons[size_t(c)] = button;
    bottom.push_back(button);
  }
  Menu* bottomMenu = Menu::createWithArray(bottom);
  bottomMenu->setPosition(0, 0);
  addChild(bottomMenu, 1);
  ScaleInOutEffect(categoryButtons[kBox]);

  createSprite(this, "Gift_Panel_2.png", 389.024902f, 347.312805f);
  std::vector<MenuItem*> options;
  for (int c = 0; c < kCategories; ++c) {
    for (int n = 1; n <= kOptions; ++n) {
      const std::string file = numberedName(kCategoryRows[c].optionImage, n);
      auto* button = MenuItemImage::create(file, file, [this](MenuItem* i) { TopButtonAction(i); });
      button->setPosition(design(kOptionPoints[(n - 1) % 3]));
      // The tag holds the option number from 1 but not the category. TopButtonAction takes that
      // from the open category, which works because the options of the others are scaled to
      // nothing.
      button->setTag(kButtonTagBase + n);
      // Scale 0 is how an option is hidden. Options of all categories share the same three places,
      // so those not on show must stay at 0.
      button->setScale(0);
      optionButtons[size_t(c)][size_t(n - 1)] = button;
      options.push_back(button);
    }
  }
  Menu* optionMenu = Menu::createWithArray(options);
  optionMenu->setPosition(0, 0);
  addChild(optionMenu, 1);
  showOptions(kBox, 0, false);
}

void GiftView::buildPageButtons() {
  nextButton = MenuItemImage::create("Gift_next.png", "Gift_next.png", [this](MenuItem* i) { NextPreviousAction(i); });
  nextButton->setPosition(design(kNextPoint));
  nextButton->setScale(POSX, POSY);
  nextButton->setTag(kNextTag);
  previousButton = MenuItemImage::create("Gift_next.png", "Gift_next.png", [this](MenuItem* i) { NextPreviousAction(i); });
  previousButton->setPosition(design(kPreviousPoint));
  previousButton->setScale(POSX, POSY);
  // Both page buttons use one picture, and the half turn makes it point the other way.
  previousButton->setRotation(180);
  previousButton->setTag(kPreviousTag);
  Menu* pageMenu = Menu::create({nextButton, previousButton});
  pageMenu->setPosition(0, 0);
  addChild(pageMenu, 1);
  setPageButtons(0);
}

// ---- read access ------------------------------------------------------------------------------------

MenuItem* GiftView::getCategoryButton(int c) const {
  return c >= 0 && c < kCategories ? categoryButtons[size_t(c)] : nullptr;
}
// The option number n counts from 1, while the array counts from 0. Numbers outside either range
// give null.
MenuItem* GiftView::getOptionButton(int c, int n) const {
  return c >= 0 && c < kCategories && n >= 1 && n <= kOptions ? optionButtons[size_t(c)][size_t(n - 1)] : nullptr;
}
// A replaced box keeps its older tag until it is removed, so during a change this already finds
// the new box and not the one about to go.
Sprite* GiftView::getBoxOnShow() const { return dynamic_cast<Sprite*>(getChildByTag(boxTag)); }
// Tags below kFirstStickerTag give null. That covers selectedSticker being 0, which stands for no
// sticker held.
Sprite* GiftView::getSticker(int tag) const {
  return tag >= kFirstStickerTag ? dynamic_cast<Sprite*>(getChildByTag(tag)) : nullptr;
}

std::vector<Sprite*> GiftView::getStickers() const {
  std::vector<Sprite*> out;
  for (Node* n : getChildren())
    if (n->getTag() >= kFirstStickerTag)
      if (auto* s = dynamic_cast<Sprite*>(n)) out.push_back(s);
  // Highest tag first. touchesEnded gives a handled sticker a fresh, higher tag, so where stickers
  // overlap the one handled last is found first.
  std::sort(out.begin(), out.end(), [](Sprite* a, Sprite* b) { return a->getTag() > b->getTag(); });
  return out;
}

// Walks from the sticker to its menu to the item, as addSticker nests them, and returns the first
// button found, whether or not its menu is visible.
MenuItem* GiftView::getStickerCloseButton(const Sprite* sticker) const {
  if (!sticker) return nullptr;
  for (Node* n : sticker->getChildren())
    if (auto* menu = dynamic_cast<Menu*>(n))
      for (Node* item : menu->getChildren())
        if (auto* button = dynamic_cast<MenuItem*>(item)) return button;
  return nullptr;
}

Rect GiftView::getStickerArea() const {
  return Rect(POSX * kStickerArea.origin.x, POSY * kStickerArea.origin.y, POSX * kStickerArea.size.width,
              POSY * kStickerArea.size.height);
}

// ---- categories and pages ------------------------------------------------------------------------

void GiftView::setPageButtons(int page) {
  // Of the two pages, 0 can only go forward and 1 can only go back, so exactly one of the buttons
  // is lit.
  setButtonLit(previousButton, page == 1);
  setButtonLit(nextButton, page == 0);
}

// Page 0 shows options 1 to 3 and page 1 shows 4 to 6: for page 1 and k = 2 the button is 3 * 1 +
// 2 = 5. The page must be 0 or 1, as the button is used without a null check.
void GiftView::showOptions(int c, int page, bool animated) {
  for (int k = 1; k <= 3; ++k) {
    MenuItem* button = getOptionButton(c, 3 * page + k);
    if (animated)
      button->runAction(EaseBackIn::create(ScaleTo::create(0.2f, POSX, POSY)));
    else
      button->setScale(POSX, POSY);
  }
}

// Covers both pages of the category. The actions are stopped first because a scaling still under
// way would go on setting the scale and bring the button back.
void GiftView::hideOptions(int c) {
  for (MenuItem* button : optionButtons[size_t(c)]) {
    button->stopAllActions();
    button->setScale(0);
  }
}

void GiftView::BottomButtonAction(MenuItem* item) {
  if (!item || done) return;
  noteActivity();
  const int c = item->getTag() - kButtonTagBase;
  // Pressing the open category changes nothing, though it has already counted as activity and put
  // the hand away.
  if (c < 0 || c >= kCategories || c == category) return;
  TapSound();
  // The pulse leaves the icon at some scale in between, so the resting scale from buildPanels is
  // passed along to restore it.
  stopScaleEffect(categoryButtons[size_t(category)], POSX, POSY * BTN_SCALE_Y);
  hideOptions(category);
  category = c;
  ScaleInOutEffect(categoryButtons[size_t(c)]);
  // Spoken at most once per view, and only if the view runs no action at that moment. When it is
  // busy the flag stays false, so the next opening of the stickers tries again.
  if (c == kSticker && !stickerPromptSpoken && getNumberOfRunningActions() == 0) {
    Speak(this, kStickerPrompt);
    stickerPromptSpoken = true;
  }
  // Each category remembers its own page, so coming back shows the options that were left there.
  showOptions(c, pages[size_t(c)], true);
  setPageButtons(pages[size_t(c)]);
}

void GiftView::NextPreviousAction(MenuItem* item) {
  if (!item || done) return;
  noteActivity();
  TapSound();
  SettingPanel::TappEffect(item, 0);
  // A reference into pages, so the assignment at the end is what stores the new page for this
  // category.
  int& page = pages[size_t(category)];
  const bool next = item->getTag() == kNextTag;
  // Next counts only on page 0 and previous only on page 1. This keeps the page within 0 and 1
  // even if a press gets through.
  if (next ? page != 0 : page != 1) return;
  // Going forward, leaving is 0: options 1 to 3 shrink, 3 * (1 - 0) + k makes 4 to 6 grow, and the
  // page becomes 1. Going back, leaving is 1 and the two groups change roles.
  const int leaving = next ? 0 : 1;
  for (int k = 1; k <= 3; ++k) {
    getOptionButton(category, 3 * leaving + k)->runAction(EaseBackIn::create(ScaleTo::create(0.2f, 0)));
    getOptionButton(category, 3 * (1 - leaving) + k)->runAction(EaseBackIn::create(ScaleTo::create(0.2f, POSX, POSY)));
  }
  page = 1 - leaving;
  setPageButtons(page);
}

// ---- choices ----------------------------------------------------------------------------------------

void GiftView::TopButtonAction(MenuItem* item) {
  if (!item || done) return;
  const int n = item->getTag() - kButtonTagBase;
  if (n < 1 || n > kOptions) return;
  noteActivity();
  // Set before the chooser decides whether to accept the press, so even a repeated choice moves
  // the waiting hand on to Done and lengthens its wait to kHandAfterChoice.
  chose = true;
  switch (category) {
    case kBox: chooseBox(item, n); break;
    case kBow: chooseBow(item, n); break;
    case kPattern: choosePattern(item, n); break;
    default: addSticker(item, n); break;
  }
}

// Only places the particles over the box. They are restarted later by ResetSystem.
void GiftView::moveSparkle() {
  if (sparkle) sparkle->setPosition(design(kSparklePoint));
}

// The item a choice replaces stays until the new one has landed, then goes with the feedback.
void GiftView::retireAfterFlight(Node* old) {
  // The sequence runs on the old item itself, so RemoveSelf has to come last: the feedback must be
  // called while that item is still there to run it.
  old->runAction(Sequence::create({DelayTime::create(kFlight), CallFunc::create([this] { ResetSystem(); }), RemoveSelf::create()}));
}

void GiftView::chooseBox(MenuItem* item, int n) {
  Node* shown = getBoxOnShow();
  // Refuses the box already chosen, and any box while the one on show is still flying or waiting
  // to leave. Quick taps therefore cannot start two changes at once.
  if (n == choices[kBox] || (shown && shown->getNumberOfRunningActions() > 0)) return;
  SettingPanel::TappEffect(item, 0);
  TapSound();
  if (shown) retireAfterFlight(shown);
  // The new box gets the next tag instead of taking over the old one, and getBoxOnShow follows
  // boxTag. It must rise before the new sprite is tagged below.
  ++boxTag;
  choices[kBox] = n;
  // The flight starts at the pressed button and at order 5, above the items already placed, until
  // ZorderChange lowers the box on landing.
  Sprite* box = createSprite(this, numberedName(kCategoryRows[kBox].placedImage, n), item->getPosition(), 5);
  box->setTag(boxTag);
  box->setScale(0.2f);
  // Once down, the box goes under the pattern, the bow and the stickers that are already there.
  box->runAction(Sequence::create({
      Spawn::create({MoveTo::create(kFlight, design(kBoxPoints[n - 1])), ScaleTo::create(kFlight, POSX, POSY)}),
      ZorderChange::create(2),
      CallFunc::create([this] {
        if (Node* pattern = getChildByTag(kPatternTag)) reorderChild(pattern, pattern->getZOrder());
      }),
  }));
  // The cut panel changes its picture after the same flight time, so its outline switches when the
  // new box arrives and not while it is still in the air.
  if (cutPanel)
    cutPanel->runAction(Sequence::create({DelayTime::create(kFlight), ImageChange::create(numberedName("Panel_Cut_%d.png", n))}));
  moveSparkle();
}

void GiftView::chooseBow(MenuItem* item, int n) {
  Node* bow = getChildByTag(kBowTag);
  // The same rule as for boxes: no repeat of the current bow, and no new one while the tagged bow
  // is still moving.
  if (n == choices[kBow] || (bow && bow->getNumberOfRunningActions() > 0)) return;
  SettingPanel::TappEffect(item, 0);
  TapSound();
  if (bow) {
    bow->setTag(0);   // the new bow takes the tag while the old one waits to go
    retireAfterFlight(bow);
  }
  moveSparkle();
  choices[kBow] = n;
  // Flies at order 5 and settles at 3, above the box and the pattern, which rest at 2.
  Sprite* fresh = createSprite(this, numberedName(kCategoryRows[kBow].placedImage, n), item->getPosition(), 5);
  fresh->setTag(kBowTag);
  fresh->setScale(0.2f);
  fresh->runAction(Sequence::create({
      Spawn::create({MoveTo::create(kFlight, design(kBowPoints[n - 1])), ScaleTo::create(kFlight, POSX, POSY)}),
      ZorderChange::create(3),
  }));
}

void GiftView::choosePattern(MenuItem* item, int n) {
  Node* pattern = getChildByTag(kPatternTag);
  if (n == choices[kPattern] || (pattern && pattern->getNumberOfRunningActions() > 0)) return;
  moveSparkle();
  SettingPanel::TappEffect(item, 0);
  TapSound();
  if (pattern) {
    // Gives up the tag so that getChildByTag finds the new pattern, while this one stays visible
    // until the flight is over.
    pattern->setTag(0);
    retireAfterFlight(pattern);
  }
  choices[kPattern] = n;
  // Patterns fly at their final order 2, so unlike boxes and bows they need no change of order on
  // landing.
  Sprite* fresh = createSprite(this, numberedName(kCategoryRows[kPattern].placedImage, n), item->getPosition(), 2);
  fresh->setTag(kPatternTag);
  fresh->setScale(0.2f);
  fresh->runAction(Spawn::create({ScaleTo::create(kFlight, POSX, POSY), MoveTo::create(kFlight, design(kPatternPoint))}));
}

// Unlike the other choosers it replaces nothing and refuses no repeats: the same picture may be
// added again and again, each copy with its own tag and close button.
void GiftView::addSticker(MenuItem* item, int n) {
  SettingPanel::TappEffect(item, 0);
  TapSound();
  moveSparkle();
  const int tag = nextStickerTag++;
  Sprite* sticker = createSprite(this, numberedName(kCategoryRows[kSticker].placedImage, n), item->getPosition(), 3);
  sticker->setTag(tag);
  sticker->setScale(0.2f);
  // The three actions run side by side, so the feedback comes as the sticker sets off and not when
  // it lands.
  sticker->runAction(Spawn::create({ScaleTo::create(kFlight, POSX, POSY * BTN_SCALE_Y),
                                    MoveTo::create(kFlight, design(kPatternPoint)),
                                    CallFunc::create([this] { ResetSystem(); })}));

  const Size s = sticker->getContentSize();
  auto* close = MenuItemImage::create("close.png", "close.png", [this](MenuItem* i) { StickerCloseAction(i); });
  // In the sticker's own coordinates, near the top right corner: a picture 110 wide puts the
  // button at x = 100. As a child of the sticker, the button moves, turns and scales with it.
  close->setPosition(s.width / 1.1f, s.height);
  close->setTag(tag);
  Menu* closeMenu = Menu::create({close});
  closeMenu->setPosition(0, 0);
  closeMenu->setTag(tag);
  // Hidden until DeleteAction shows the close buttons; StickerCloseAction also refuses presses
  // while this menu is hidden.
  closeMenu->setVisible(false);
  sticker->addChild(closeMenu);
  // update reads this count to bring the delete button out, so it must change whenever a sticker
  // comes or goes.
  ++stickerCount;
}

// ---- feedback ----------------------------------------------------------------------------------------

void GiftView::ResetSystem() {
  Appreciation();
  if (sparkle) sparkle->resetSystem();
  // The sound is that of the category open at this moment.
  AudioEngine::get().playEffect(kCategoryRows[category].sparkleSound);
}

void GiftView::Appreciation() {
  // While the view runs an action, no praise is started.
  if (getNumberOfRunningActions() > 0) return;
  // Gives 0 to 9; for 8 and 9 nothing is said, so about one choice in five passes without praise.
  const unsigned r = Random::next() % 10;
  if (r < 8) Speak(this, kPraise[r]);
}

// ---- stickers under the fingers ---------------------------------------------------------------------

bool GiftView::stickerHit(const Sprite* sticker, Vec2 p) const {
  // A turned sticker's bounding box has empty corners, so the point must also lie in the unturned
  // rectangle around its centre. A 200 by 100 sticker turned by 90 degrees has a box of 100 by
  // 200; together the tests leave the middle 100 by 100.
  if (!sticker->getBoundingBox().containsPoint(p)) return false;
  const Size s = sticker->getContentSize();
  const float w = s.width * sticker->getScaleX(), h = s.height * sticker->getScaleY();
  const Vec2 c = sticker->getPosition();
  return Rect(c.x - w / 2, c.y - h / 2, w, h).containsPoint(p);
}

void GiftView::touchesBegan(const TouchList& touches) {
  storeTouchPoint(touches);
  if (done) return;
  noteActivity();
  for (Touch* t : touches)
    if (fingers.size() < kMaxFingers) fingers.emplace_back(t);
  if (fingers.size() != 1) return;   // a second finger never picks a sticker

  // The first hit wins, and getStickers lists the sticker handled last first.
  for (Sprite* sticker : getStickers()) {
    if (!stickerHit(sticker, touchPoint)) continue;
    TapSound();
    selectedSticker = sticker->getTag();
    reorderChild(sticker, sticker->getZOrder());   // drawn over the other stickers
    break;
  }
  // A tap beside all stickers ends the deleting: the close buttons go and the delete button is lit
  // again.
  if (!selectedSticker) HideCloseButton();
}

void GiftView::touchesMoved(const TouchList& touches) {
  storeTouchPoint(touches);
  if (done) return;
  Sprite* sticker = getSticker(selectedSticker);
  if (!sticker) return;
  if (fingers.size() == 1) {
    // The sticker's centre jumps to the finger. Outside the area nothing is set, so the sticker
    // waits at its last place inside until the finger returns.
    if (getStickerArea().containsPoint(touchPoint)) sticker->setPosition(touchPoint);
  } else if (fingers.size() >= 2) {
    pinch();
  }
}

// Two fingers turn the sticker by the change of the line between them (measured from the vertical,
// clockwise) and scale it by the change of their distance, within its limits.
void GiftView::pinch() {
  Sprite* sticker = getSticker(selectedSticker);
  if (!sticker) return;
  const Vec2 p0 = fingers[0]->getLocation(), p1 = fingers[1]->getLocation();
  const Vec2 q0 = fingers[0]->getPreviousLocation(), q1 = fingers[1]->getPreviousLocation();
  // With the first finger straight above the second the angle is 0, and with it to the right the
  // angle is 90.
  const float angle = std::atan2(p0.x - p1.x, p0.y - p1.y) * 180.0f / float(M_PI);
  // The first move of a pinch only records the angle, otherwise the sticker would jump by the
  // whole slant of the fingers. After that, going from 10 to 25 degrees turns it by 15. A wrap
  // from 179 to -179 subtracts 358, which looks the same as turning on by 2.
  if (rotating) sticker->setRotation(sticker->getRotation() + angle - previousAngle);
  rotating = true;
  previousAngle = angle;

  const float before = std::hypot(q0.x - q1.x, q0.y - q1.y);
  // Two fingers that were on one point have no distance to compare with, and the division below
  // would fail.
  if (before <= 0) return;
  // Fingers moving from 100 to 110 apart take a scale of 1.0 to 1.1. Only the x scale is read but
  // both axes are set, so the first accepted step makes the two scales equal.
  const float scale = sticker->getScaleX() * std::hypot(p0.x - p1.x, p0.y - p1.y) / before;
  // A step that would reach or cross a limit is dropped whole, not cut down to the limit.
  if (scale > scaleLow && scale < scaleHigh) sticker->setScale(scale);
}

void GiftView::touchesEnded(const TouchList& touches) {
  storeTouchPoint(touches);
  // Lifted fingers are forgotten even after Done, since this method does not stop at the done
  // flag.
  for (Touch* t : touches)
    fingers.erase(std::remove_if(fingers.begin(), fingers.end(), [t](const RefPtr<Touch>& f) { return f.get() == t; }),
                  fingers.end());
  if (Sprite* sticker = getSticker(selectedSticker)) {
    // The sticker handled last is tested first next time.
    const int tag = nextStickerTag++;
    sticker->setTag(tag);
    for (Node* menu : sticker->getChildren()) {
      menu->setTag(tag);
      for (Node* button : menu->getChildren()) button->setTag(tag);
    }
  }
  // Lifting any finger lets the sticker go. After a pinch, the finger still down cannot drag it,
  // because a sticker is picked only by a touch that begins as the single finger.
  selectedSticker = 0;
  rotating = false;
}

// ---- deleting stickers -------------------------------------------------------------------------------

void GiftView::DeleteAction(MenuItem* item) {
  if (done) return;
  noteActivity();
  TapSound();
  SettingPanel::TappEffect(item ? item : deleteButton, 0);
  // Shows the close buttons of all stickers now on the box. One added afterwards starts with its
  // own hidden.
  for (Sprite* sticker : getStickers())
    for (Node* menu : sticker->getChildren()) menu->setVisible(true);
  // Dimmed but still visible. update looks at visibility alone, so it does not light the button
  // again; HideCloseButton does that.
  deleteButton->setOpacity(kDim);
  deleteButton->setEnabled(false);
}

void GiftView::StickerCloseAction(MenuItem* item) {
  if (!item || done) return;
  Node* menu = item->getParent();
  Node* sticker = menu ? menu->getParent() : nullptr;
  // Acts only on a close button that is on show and whose sticker still belongs to this view, so a
  // sticker already removed is not counted down twice.
  if (!menu || !menu->isVisible() || !item->isVisible() || !sticker || sticker->getParent() != this) return;
  if (sticker->getTag() == selectedSticker) selectedSticker = 0;
  RefPtr<Node> keep(sticker);   // the button's menu goes with it
  sticker->removeFromParent();
  TapSound();
  --stickerCount;
}

void GiftView::HideCloseButton() {
  for (Sprite* sticker : getStickers())
    for (Node* menu : sticker->getChildren()) menu->setVisible(false);
  // Shows the button even when no sticker exists; the next update then hides it, because
  // stickerCount is 0.
  setDeleteShown(true);
}

void GiftView::setDeleteShown(bool shown) {
  deleteButton->setVisible(shown);
  deleteButton->setEnabled(shown);
  if (shown) deleteButton->setOpacity(kLit);
}

// The hand, when the child waits: first on an option of the open category, once something is
// chosen on Done.
void GiftView::noteActivity() {
  idle = 0;
  if (!handShown) return;
  handShown = false;
  HideHint();
}

void GiftView::showWaitingHand() {
  MenuItem* target = doneButton;
  if (!chose) {
    // The index of the first option on the open page: page 1 gives 3, which is option 4.
    const int first = pages[size_t(category)] * 3;
    target = optionButtons[size_t(category)][size_t(first)];
  }
  if (!target) return;
  // Keeps update from starting the hint again each frame. noteActivity clears it and restarts the
  // wait.
  handShown = true;
  TappedHintWithFinger(target->getPosition(), 0);
}

void GiftView::update(float dt) {
  if (!done) {
    idle += dt;
    if (!handShown && idle > (chose ? kHandAfterChoice : kHandAtFirst)) showWaitingHand();
  }
  // Runs after Done as well, and touches the button only when its visibility disagrees with the
  // count. A button dimmed by DeleteAction is therefore left as it is.
  if (stickerCount == 0 && deleteButton->isVisible()) {
    deleteButton->setVisible(false);
    deleteButton->setEnabled(false);
  } else if (stickerCount >= 1 && !deleteButton->isVisible()) {
    setDeleteShown(true);
  }
}

// ---- done ------------------------------------------------------------------------------------------------

void GiftView::DoneAction() {
  // One design per view: a second press (or the back key while it slides out) changes nothing.
  if (done) return;
  // Raised before anything else, because the touch and button handlers check it: the design can no
  // longer change while it is photographed and the view slides away.
  done = true;
  noteActivity();   // no hand in the picture
  // Must come before the photograph, or open close buttons would be in the picture.
  HideCloseButton();
  selectedSticker = 0;
  rotating = false;

  const Size win = Director::get().getWinSize();
  doneButton->setEnabled(false);
  SettingPanel::TappEffect(doneButton, 0);
  TapSound();

  // Photograph the view and cut the photograph to the outline of the box on show.
  Sprite* photo = photographLayer(this);
  Sprite* box = getBoxOnShow();
  // Null when no box is found; deliver has to cope with that.
  imgMask = box ? maskedSpriteWithSprite(photo, box, 0, 0) : nullptr;
  if (!imgMask) log("GiftView: no box to cut the design to");
  photo->removeFromParent();

  // Waits 0.3 seconds, slides down by a full window height in 0.5, then removes the view. deliver
  // does not wait for this, so the level gets the design while the view is still leaving.
  runAction(Sequence::create({
      DelayTime::create(0.3f),
      Spawn::create({SoundAction::create(kSoundPopupExit, 0.5f), EaseBackInOut::create(MoveTo::create(0.5f, Vec2(0, -win.height)))}),
      RemoveSelf::create(),
  }));
  deliver();
}

// Hands the design to the level that opened the view.
void GiftView::deliver() {
  Node* parent = getParent();
  // The parent is looked at in two ways: as a screen whose touches can be turned on again, and as
  // the receiver of the design. Either may be missing.
  auto* level = dynamic_cast<ScreenLayer*>(parent);
  auto* owner = dynamic_cast<GiftViewParent*>(parent);
  if (!owner) {
    log("%s: parent is not a GiftViewParent, nobody to tell", getClassName().c_str());
    // Touches are given back even with nobody to tell, so the level does not stay deaf.
    if (level) level->TouchOn();
    return;
  }
  RefPtr<GiftView> keep(this);   // the level may take the view away from its callback
  if (RunningLevel == 4) {
    // Without a picture the flight to the pillow is skipped, but touches still return and the
    // level's popup is still shown.
    if (imgMask) {
      parent->addChild(imgMask, 3);
      imgMask->setPosition(design(kGiftAbovePillow));
      imgMask->setScale(0.5f * POSX, 0.5f * POSY);
      imgMask->runAction(Sequence::create({
          DelayTime::create(1.0f),
          Spawn::create({ScaleTo::create(0.5f, 0.2f * POSX, 0.2f * POSY), MoveTo::create(0.5f, design(kGiftByPillow))}),
          ZorderChange::create(0),
      }));
    }
    if (level) level->TouchOn();
    owner->ShowThnkingPopup();
  } else if (RunningLevel == 9) {
    if (level) level->TouchOn();
    // The picture may be null here, when there was no box to cut to.
    owner->callBackImage(imgMask);
  } else {
    log("GiftView: level %d does not take a gift box", RunningLevel);
    if (level) level->TouchOn();
  }
}

// Returns true when a view was there to deal with, and false when the level has none. Closing this
// way counts as Done, so the design is still delivered.
bool GiftView::CloseFromLevel(Node* level, bool waitWhileBusy) {
  auto* view = level ? dynamic_cast<GiftView*>(level->getChildByTag(kTagMainPopup)) : nullptr;
  if (!view) return false;
  // True here means the request was taken by the view, though it stays open; the caller can ask
  // again once its actions are over.
  if (waitWhileBusy && view->getNumberOfRunningActions() > 0) return true;
  RefPtr<GiftView> keep(view);
  view->DoneAction();
  // Cuts the slide started by DoneAction short. If Done was pressed earlier, DoneAction returns at
  // once and this only takes the view away.
  view->removeFromParent();
  return true;
}
