// The crown designer: its offer tables, the category and page switches, the crown's parts placed
// by shape every frame, reset through the confirm popup, the painting studio's picture on the
// crown, and the crown cut out of the popup's photograph.
#include "Popups/CrayonPopup.h"

#include <string>

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/MaskedSprite.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particle.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

const Vec2 kIconPoints[5] = {{180.356262f, 171.60321f}, {289.175171f, 168.577454f}, {394.968353f, 167.496841f},
                             {501.842133f, 166.632339f}, {607.635315f, 173.54834f}};
const Vec2 kShapeItemPoints[4] = {{214.39595f, 324.403534f}, {344.070923f, 323.322906f},
                                  {467.910522f, 322.24231f}, {596.612915f, 323.322906f}};
// Categories 1 ... 3: ten offers, two pages of five sharing the five places.
const float kItemX0 = 217.313629f, kItemStep = 90, kItemY = 316.406921f;
// Offers per category. Each row of items has twelve slots, so the slots past these counts stay
// null. The 4 must match the entries of kShapeItemPoints and kPlaces, which are indexed by shape.
const int kItemCounts[CrayonPopup::kCategoryCount] = {4, 10, 10, 10};

// buildMenus() tints the colour offers from this table and TopPanelAction() tints the crown from
// it, so an offer shows the colour it gives.
const Color3B kColours[10] = {{244, 48, 48},  {19, 178, 158}, {216, 60, 178}, {137, 51, 193}, {206, 103, 227},
                              {59, 170, 45},  {36, 120, 219}, {222, 148, 38}, {222, 173, 46}, {120, 120, 193}};

// Where the parts sit for each crown shape (before the lift).
struct ShapePlaces {
  Vec2 ornament[2];
  Vec2 gem[2];
  Vec2 painted;
};
// Indexed by shape - 1, because shapes count from 1.
const ShapePlaces kPlaces[4] = {
    {{{228.336014f, 609.904602f}, {593.695251f, 607.743347f}}, {{325.159973f, 624.8172f}, {502.814697f, 625.897827f}},
     {409.016449f, 685.764465f}},
    {{{228.336014f, 609.904602f}, {593.695251f, 607.743347f}}, {{325.159973f, 624.8172f}, {502.814697f, 625.897827f}},
     {413.014771f, 642.755615f}},
    {{{255.243561f, 605.798218f}, {567.760254f, 602.772461f}}, {{326.132538f, 620.710876f}, {494.818054f, 618.765747f}},
     {409.989014f, 670.635681f}},
    {{{263.240173f, 590.88562f}, {576.729431f, 590.88562f}}, {{323.214844f, 650.752197f}, {501.842133f, 649.67157f}},
     {409.989014f, 678.632324f}},
};

const Vec2 kCrownPoint(407.07135f, 653.777954f);
const Vec2 kSparklePoint(401.992401f, 640.810486f);
const char* const kSparkleSound = "particle1.mp3";

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }
// The lift is added after the scaling, so it is the same 30 points at any screen scale: with POSY
// 2, a y of 100 becomes 230, not 260.
Vec2 lifted(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y + CrayonPopup::kLift); }
// An offer on show has the top bar's button scale, whether its category or its page brought it.
ScaleTo* growOffer() { return ScaleTo::create(0.2f, POSX, POSY * BTN_SCALE_Y); }
// An invisible node is never hit, which is how the hidden arrows of category 0 stay dead to
// touches.
bool hit(const Node* n, Vec2 p) { return n && n->isVisible() && n->getBoundingBox().containsPoint(p); }

// k counts from 0 and the picture names from 1, so k = 0 gives "Panel_Crown_1_1.png". The colour
// offers share one picture and differ by the tint buildMenus() gives them.
std::string offerImage(int category, int k) {
  switch (category) {
    case 0: return numberedName("Panel_Crown_1_%d.png", k + 1);
    case 1: return numberedName("Used_Crown_4_%d.png", k + 1);
    case 2: return numberedName("Used_Crown_5_%d.png", k + 1);
    default: return "Used_Crown_2_1.png";
  }
}

}  // namespace

// An index out of range gives white, the tint ResetCrayon() uses for an uncoloured crown.
Color3B CrayonPopup::ColourEntry(int index) { return index >= 0 && index < 10 ? kColours[index] : Color3B(255, 255, 255); }
// A shape outside 1 to 4 falls back to the place of shape 1. The lift is left out here;
// placeParts() adds it on the next frame.
Vec2 CrayonPopup::PaintedPicturePlace(int s) { return design(kPlaces[(s >= 1 && s <= 4 ? s : 1) - 1].painted); }

// ---- construction ------------------------------------------------------------------------------

namespace {
const int kZHint = 5000;                 // over the crown and the bars, under the confirm popup
const float kFirstHintDelay = 2.0f;
const float kHintDelay = 3.0f;          // after each choice
}  // namespace

bool CrayonPopup::init() {
  if (!ScreenLayer::init()) return false;
  TouchOn();
  const Size win = Director::get().getWinSize();
  const Vec2 centre(win.width / 2, win.height / 2);

  Sprite* backdrop = createSprite(this, "Complete_PopupBg.png", centre);
  // The divisors swap with the orientation: a 1536 x 2048 window gives 2 by 2, and so does 2048 x
  // 1536.
  backdrop->setScaleX(win.width / (win.width < win.height ? 768.0f : 1024.0f));
  backdrop->setScaleY(win.height / (win.width > win.height ? 768.0f : 1024.0f));

  createSprite(this, "Phase10_Crownpopup.png", 389.024902f, 491.035889f);
  doneButton = createSprite(this, "Popup_DOne.png", 701.541565f, 909.237671f);
  doneButton->setScaleX(BTN_SCALE_X);
  resetButton = createSprite(this, "Setting_Panel_8.png", 87.638664f, 906.42804f);
  resetButton->setScaleX(BTN_SCALE_X);
  createSprite(this, "Phase10_panel_down.png", 389.997467f, 171.60321f);
  createSprite(this, "Phase10_panel2_2.png", 397.021515f, 318.352051f);

  buildMenus();
  buildCrown();

  scheduleEnabledKeyBack(3.0f);
  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_CrayonPopup");
  // No showCategory() is needed at the start: buildMenus() already leaves the shape offers at full
  // size and the others at scale 0.
  category = 0;
  // From here update() runs each frame and uses the arrows and crown parts without null checks, so
  // both build methods must have run before.
  scheduleUpdate();
  ScaleInOutEffect(icons[0]);
  hint = HintAnimation::create();
  if (hint) addChild(hint, kZHint);
  showTheWayLater(kFirstHintDelay);
  return true;
}

// Each call cancels the pending hint and starts the wait again, so the hand appears only after a
// whole delay without another choice or touch.
void CrayonPopup::showTheWayLater(float delay) {
  hideTheWay();
  scheduleOnce("showTheWay", [this](float) {
    Phase10_PaintPopUp* studio = getPaintPopup();
    // Tested when the timer fires, not when it is set, since the confirm popup or the studio may
    // have opened meanwhile. A studio that has been used can remain a child while out of sight, so
    // its x position tells whether it is on show.
    if (!hint || delivered || isConfirmOpen() || (studio && studio->getPositionX() == 0)) return;
    // The hand points at the second shape, because the crown starts with the first. Once something
    // was chosen, or another category is open, it points at done instead.
    MenuItemImage* offer = items[0][1];
    if (!changed && category == 0 && offer) hint->BlinkHintTip(offer->getPosition(), 0);
    else hint->BlinkHintTip(doneButton->getPosition(), 0);
  }, delay);
}

// Drops the timer as well as the hand; hiding alone would let a pending hint bring the hand back.
void CrayonPopup::hideTheWay() {
  unschedule("showTheWay");
  if (hint) hint->HideHint();
}

void CrayonPopup::buildMenus() {
  std::vector<MenuItem*> bottom;
  for (int i = 0; i < 5; ++i) {
    MenuItemImage* icon = MenuItemImage::create(numberedName("Phase10_Crown_Icon_%d.png", i + 1), "",
                                                [this](MenuItem* it) { BottomPanelAction(it); });
    icon->setTag(kFirstIconTag + i);
    icon->setScale(POSX, POSY * BTN_SCALE_Y);
    icon->setPosition(design(kIconPoints[i]));
    icons[i] = icon;
    bottom.push_back(icon);
  }
  bottomMenu = Menu::createWithArray(bottom);
  // With the menu at the origin an item's position is also a layer point, which showTheWayLater()
  // needs when it places the hand on an offer.
  bottomMenu->setPosition(0, 0);
  addChild(bottomMenu);

  std::vector<MenuItem*> top;
  for (int c = 0; c < kCategoryCount; ++c)
    for (int k = 0; k < kItemCounts[c]; ++k) {
      MenuItemImage* item = MenuItemImage::create(offerImage(c, k), "", [this](MenuItem* it) { TopPanelAction(it); });
      // The tag tells only the index, so offers of different categories share tags.
      // TopPanelAction() therefore compares the item itself too.
      item->setTag(kFirstItemTag + k);
      if (c == 0) {
        item->setPosition(design(kShapeItemPoints[k]));
        item->setScale(POSX, POSY * BTN_SCALE_Y);
      } else {
        // Offers k and k + 5 share a place: k = 7 lands on place 2, that is 180 points right of
        // the first. Only the starting x is scaled, not the step.
        item->setPosition(POSX * kItemX0 + kItemStep * float(k % 5), POSY * kItemY);
        // Scale x 0 is the mark of an offer not on show; TopPanelAction() refuses such an item.
        item->setScaleX(0);
        if (c == 3) item->setColor(kColours[k]);
      }
      items[c][k] = item;
      top.push_back(item);
    }
  topMenu = Menu::createWithArray(top);
  topMenu->setPosition(0, 0);
  addChild(topMenu);

  nextArrow = createSprite(this, "Phase2_Popup_4_next.png", 670.527649f, 316.406921f, 5);
  prevArrow = createSprite(this, "Phase2_Popup_4_next.png", 127.513718f, 316.406921f, 5);
  prevArrow->setRotation(180);
}

void CrayonPopup::buildCrown() {
  base = createSprite(this, "Used_Crown_1_1.png", lifted(kCrownPoint), 5);
  // Placed without the lift, so the outline stays exactly kLift below the base. deliver() counts
  // on that distance when it cuts the crown.
  outline = createSprite(this, "Used_Crown_1_1_1.png", design(kCrownPoint), -1);
  for (int side = 0; side < 2; ++side) {
    ornaments[side] = createSprite(this, "Used_Crown_4_1.png", lifted(kPlaces[0].ornament[side]), 5);
    ornaments[side]->setVisible(false);
    gems[side] = createSprite(this, "Used_Crown_5_1.png", lifted(kPlaces[0].gem[side]), 5);
    gems[side]->setVisible(false);
  }
  sparkle = AddParticle(this, "puzzleExplosion2.plist", design(kSparklePoint), true, false, 100);
  shape = 1;
}

// ---- every frame -------------------------------------------------------------------------------

void CrayonPopup::update(float) {
  // Visibility follows the category each frame, so a category switch has to set only the arrows'
  // opacity.
  nextArrow->setVisible(category != 0);
  prevArrow->setVisible(category != 0);
  placeParts();
}

// Runs every frame, so choosing a shape only has to set the number and the parts follow. A
// position given to these sprites elsewhere lasts until the next update. The painted picture is
// looked up anew each time because it may have been replaced or removed.
void CrayonPopup::placeParts() {
  const ShapePlaces& at = kPlaces[shape - 1];
  for (int side = 0; side < 2; ++side) {
    ornaments[side]->setPosition(lifted(at.ornament[side]));
    gems[side]->setPosition(lifted(at.gem[side]));
  }
  if (Sprite* painted = getPaintedPicture()) painted->setPosition(lifted(at.painted));
}

// ---- categories and pages ----------------------------------------------------------------------

void CrayonPopup::BottomPanelAction(MenuItem* item) {
  if (!item || isConfirmOpen()) return;
  TapSound();
  showTheWayLater(kHintDelay);
  if (item->getTag() == kPaintIconTag) {
    hideTheWay();
    // Menus and touches stay off while the studio is open; getPaintImage() turns both on again.
    setMenusEnabled(false);
    TouchOff();
    SettingPanel::TappEffect(item, 0);
    // A studio from an earlier visit is moved back into view rather than built again. The action
    // runs on the studio itself, so the pointer in the callback is the node running it.
    if (Phase10_PaintPopUp* studio = getPaintPopup()) {
      studio->runAction(Sequence::create({DelayTime::create(0.3f), CallFunc::create([studio] {
                                            studio->setPosition(0, 0);
                                            studio->touchOn();
                                          })}));
      return;
    }
    Phase10_PaintPopUp* studio = Phase10_PaintPopUp::create();
    if (!studio) return;
    addChild(studio, kZPaintPopup, kTagBagPuzzle);
    // Scale 0 keeps the new studio out of sight for 0.3 s while the icon's tap effect plays; the
    // ScaleTo of no duration then shows it at once.
    studio->setScale(0);
    studio->runAction(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0, 1)}));
    return;
  }
  const int chosen = item->getTag() - kFirstIconTag;
  if (chosen < 0 || chosen >= kCategoryCount) return;
  // Brings each icon back to its resting scale before the chosen one starts to pulse, so only one
  // pulses.
  for (MenuItem* icon : icons) stopScaleEffect(icon, POSX, POSY * BTN_SCALE_Y);
  ScaleInOutEffect(item);
  showCategory(chosen);
}

void CrayonPopup::showCategory(int newCategory) {
  // The old offers must start shrinking before the new ones grow. When the open category is chosen
  // again both loops meet the same items, and the stopAllActions() below cancels the shrinking for
  // the page on show.
  for (MenuItemImage* old : items[category])
    if (old) old->runAction(ScaleTo::create(0.2f, 0));
  category = newCategory;
  // Each category keeps its own page, so coming back to one shows the page it was left on.
  const int page = pages[category];
  for (int k = 0; k < kItemCounts[category]; ++k) {
    // Five offers to a page: k = 7 gives 7 / 5 = 1, the second page. Category 0 has no pages and
    // shows all its offers.
    if (category != 0 && k / 5 != page) continue;
    items[category][k]->stopAllActions();
    items[category][k]->runAction(growOffer());
  }
  if (category != 0) {
    prevArrow->setOpacity(page == 0 ? kArrowGreyed : kArrowUsable);
    nextArrow->setOpacity(page == 0 ? kArrowUsable : kArrowGreyed);
  }
}

void CrayonPopup::showPage(int page) {
  pages[category] = page;
  // The opacity is also the arrow's state: touchesBegan() accepts an arrow only at kArrowUsable,
  // so these values may not be changed for looks alone.
  prevArrow->setOpacity(page == 0 ? kArrowGreyed : kArrowUsable);
  nextArrow->setOpacity(page == 0 ? kArrowUsable : kArrowGreyed);
  for (int k = 0; k < kItemCounts[category]; ++k) {
    MenuItemImage* item = items[category][k];
    // Stops a scaling still under way, so that a quick page change does not leave two actions
    // pulling one offer to different sizes.
    item->stopAllActions();
    item->runAction(k / 5 == page ? growOffer() : ScaleTo::create(0.2f, 0));
  }
}

void CrayonPopup::setMenusEnabled(bool on) {
  for (MenuItem* icon : icons) icon->setEnabled(on);
  for (auto& row : items)
    for (MenuItemImage* item : row)
      if (item) item->setEnabled(on);
}

// ---- offers ------------------------------------------------------------------------------------

void CrayonPopup::TopPanelAction(MenuItem* item) {
  // An offer still growing, shrinking or playing its tap effect is refused until its actions end.
  if (!item || isConfirmOpen() || item->getNumberOfRunningActions() != 0) return;
  // Only what the top bar shows now: an offer of another category or page sits at scale 0.
  const int index = item->getTag() - kFirstItemTag;
  // The tag gives the index and the pointer comparison proves the category: with gems open, an
  // ornament tagged 10002 has a valid index but is not items[2][2].
  if (index < 0 || index >= kItemCounts[category] || items[category][index] != item || item->getScaleX() == 0) return;
  TapSound();
  changed = true;
  showTheWayLater(kHintDelay);
  if (category != 3) SettingPanel::TappEffect(item, 0);
  const int n = index + 1;
  switch (category) {
    case 0:
      // placeParts() reads the new number on the next frame and moves ornaments, gems and painted
      // picture to suit. Base and outline change together because the outline is the mask that
      // cuts the finished crown.
      shape = n;
      base->setTexture(numberedName("Used_Crown_1_%d.png", n));
      outline->setTexture(numberedName("Used_Crown_1_%d_1.png", n));
      break;
    case 1:
      for (Sprite* o : ornaments) {
        o->setTexture(numberedName("Used_Crown_4_%d.png", n));
        o->setVisible(true);
      }
      break;
    case 2:
      for (Sprite* g : gems) {
        g->setTexture(numberedName("Used_Crown_5_%d.png", n));
        g->setVisible(true);
      }
      break;
    default:
      base->setColor(kColours[index]);
      outline->setColor(kColours[index]);
      // A short dip in opacity marks the new colour; FadeIn ends at full opacity, so the crown is
      // solid again after 0.3 s.
      base->setOpacity(200);
      base->runAction(FadeIn::create(0.3f));
      break;
  }
  sparkle->resetSystem();
  AudioEngine::get().playEffect(kSparkleSound);
}

// ---- touches: arrows, reset, done ---------------------------------------------------------------

void CrayonPopup::touchesBegan(const TouchList& touches) {
  if (!storeTouchPoint(touches) || isConfirmOpen() || delivered) return;
  const Vec2 p = touchPoint;
  showTheWayLater(kHintDelay);
  for (Sprite* arrow : {prevArrow, nextArrow}) {
    // A greyed or hidden arrow does not use up the touch, which goes on to the tests for reset and
    // done.
    if (!hit(arrow, p) || arrow->getOpacity() != kArrowUsable) continue;
    TapSound();
    SettingPanel::TappEffect(arrow, 0);
    showPage(arrow == nextArrow ? 1 : 0);
    return;
  }
  if (hit(resetButton, p)) {
    TapSound();
    SettingPanel::TappEffect(resetButton, 0);
    ConfirmPopup* confirm = ConfirmPopup::create();
    if (!confirm) return;
    // The child's tag is what isConfirmOpen() looks for, so offers, icons and touches are locked
    // from this line on, though the popup becomes visible only 0.2 s later.
    addChild(confirm, kZConfirmPopup, kTagMainPopup);
    confirm->setScale(0);
    confirm->runAction(Sequence::create({DelayTime::create(0.2f), ScaleTo::create(0, 1)}));
    return;
  }
  if (hit(doneButton, p)) {
    ScaleInOutEffectOnce(doneButton);
    TapSound();
    // The crown is handed over at once, while this layer still has its parent; the removal follows
    // 0.3 s later, leaving the button time for its effect.
    deliver();
    runAction(Sequence::create({DelayTime::create(0.3f), RemoveSelf::create()}));
  }
}

void CrayonPopup::touchesMoved(const TouchList& touches) { storeTouchPoint(touches); }
void CrayonPopup::touchesEnded(const TouchList& touches) { storeTouchPoint(touches); }

// ---- reset, the studio's picture, leaving --------------------------------------------------------

void CrayonPopup::ResetCrayon(bool reset) {
  showTheWayLater(kFirstHintDelay);
  if (!reset) return;
  // Removing the studio as well makes the next tap on the paint icon create a new one.
  if (Node* studio = getPaintPopup()) studio->removeFromParent();
  for (Sprite* o : ornaments) o->setVisible(false);
  for (Sprite* g : gems) g->setVisible(false);
  if (Node* painted = getPaintedPicture()) painted->removeFromParent();
  base->setColor(Color3B(255, 255, 255));
  outline->setColor(Color3B(255, 255, 255));
}

void CrayonPopup::getPaintImage(Sprite* sprite) {
  setMenusEnabled(true);
  TouchOn();
  changed = true;
  showTheWayLater(kFirstHintDelay);
  // The old picture goes first, so at most one child carries the tag by which getPaintedPicture()
  // finds it. With a null sprite the crown is simply left without a picture.
  if (Node* old = getPaintedPicture()) old->removeFromParent();
  if (!sprite) return;
  addChild(sprite, 100, kTagPaintedImage);
  sprite->setScale(0.25f);
  sprite->setPosition(PaintedPicturePlace(shape));
}

void CrayonPopup::ClosePaintPopup() {
  if (Phase10_PaintPopUp* studio = getPaintPopup()) studio->Done();
}

// Only delivers; unlike the done button it does not schedule the popup's removal.
void CrayonPopup::CloseAction() { deliver(); }

void CrayonPopup::deliver() {
  if (delivered) return;
  // Set before the parent is called, so a call back into CloseAction() during the handover returns
  // at once.
  delivered = true;
  hideTheWay();   // not in the photograph
  TouchOff();
  setMenusEnabled(false);
  Sprite* photo = photographLayer(this);
  // The outline sits under the lifted crown: cut where the crown shows.
  Sprite* crown = base->isVisible() ? maskedSpriteWithSprite(photo, outline, 0, -kLift) : nullptr;
  // Raises the cut picture by the distance between outline and base.
  if (crown) crown->setPositionY(crown->getPositionY() + kLift);
  imgMask = crown;
  // A hidden base makes crown null, and the parent is told all the same.
  if (auto* parent = dynamic_cast<CrayonParent*>(getParent()))
    parent->getCrayonCompletedImage(crown);
  else
    log("CrayonPopup: the parent is not a CrayonParent; the crown goes nowhere");
  imgMask = nullptr;     // the level has taken what it needs; the sprite is not kept alive
  // The photograph is needed only for the cut, so it is removed last.
  photo->removeFromParent();
}

// ---- small things ------------------------------------------------------------------------------

void CrayonPopup::TapSound() { AudioEngine::get().playEffect(kSoundOtherButton); }
void CrayonPopup::keyBackClicked() { AudioEngine::get().stopAllEffects(); }

int CrayonPopup::getPage(int c) const { return c >= 0 && c < kCategoryCount ? pages[c] : 0; }
MenuItem* CrayonPopup::getIcon(int i) const { return i >= 0 && i < 5 ? icons[i] : nullptr; }
MenuItemImage* CrayonPopup::getItem(int c, int k) const {
  return c >= 0 && c < kCategoryCount && k >= 0 && k < kSlotsPerCategory ? items[c][k] : nullptr;
}
Sprite* CrayonPopup::getOrnament(int side) const { return side == 0 || side == 1 ? ornaments[side] : nullptr; }
Sprite* CrayonPopup::getGem(int side) const { return side == 0 || side == 1 ? gems[side] : nullptr; }
// Looked up by tag instead of stored, so no pointer is left behind when the picture or, below, the
// studio is removed.
Sprite* CrayonPopup::getPaintedPicture() const { return dynamic_cast<Sprite*>(getChildByTag(kTagPaintedImage)); }
Phase10_PaintPopUp* CrayonPopup::getPaintPopup() const {
  return dynamic_cast<Phase10_PaintPopUp*>(getChildByTag(kTagBagPuzzle));
}
