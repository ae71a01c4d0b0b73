// The painting studio: its tab tables, paging, the shape / colour / pattern / sticker / tool
// choices, sticker picking, dragging, turning and pinching, brush dabs into the canvas, the
// rainbow wheel, delete mode, and the finished picture cut to the shape.
#include "Popups/PaintPopup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/Globals.h"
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
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/touch.h"

using namespace eng;

// Both areas are in layer points, not scaled by POSX and POSY. Painting is accepted for x from 127
// to 655 and y from 408 to 898; the second area limits where a dragged sticker's centre may go,
// not its edges.
const Rect Phase10_PaintPopUp::kCanvasArea(127, 408, 528, 490);
const Rect Phase10_PaintPopUp::kStickerArea(213, 500, 357, 345);
// Done moves the popup here, far outside the window, instead of removing it.
const Vec2 Phase10_PaintPopUp::kParked(10000, 10000);

namespace {

const Color3B kColours[Phase10_PaintPopUp::kColourCount] = {
    {211, 48, 48}, {23, 178, 158}, {216, 74, 178}, {137, 63, 193},
    {206, 103, 227}, {59, 170, 55}, {44, 120, 219}, {222, 148, 46}};
// Swatches and pencils wear the colours, the second a little less red.
Color3B swatchColour(int n) { return n == 2 ? Color3B(19, 178, 158) : kColours[n - 1]; }

const Vec2 kTabIconPoints[Phase10_PaintPopUp::kTabCount] = {{178, 170}, {290, 165}, {402, 160}, {514, 165}, {620, 170}};
// Four places on the content row (raw points); the drawing tools sit one point higher.
const float kRowX[4] = {230, 340, 450, 560};
const float kRowY = 317, kToolRowY = 318;

// Items per page of each tab (the tools' pages are not even).
const std::vector<std::vector<int>> kPages[Phase10_PaintPopUp::kTabCount] = {
    {{0, 1, 2, 3}},
    {{0, 1, 2, 3}, {4, 5, 6, 7}},
    {{0, 1, 2, 3}, {4}},
    {{0, 1, 2, 3}, {4, 5, 6, 7}},
    {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10}},
};

const Vec2 kBackPoints[4] = {{390, 669}, {398, 677}, {398, 673}, {388, 690}};
const Vec2 kOutlinePoints[4] = {{400, 660}, {401, 658}, {404, 646}, {388, 674}};
const Vec2 kPicturePoint(393, 667);
const Vec2 kStickerHome(393.995789f, 680.752197f);
// One start per place on the content row, picked by (k - 1) % 4: sticker 6 is second on its page
// and starts at {339, 441}. From there it glides to kStickerHome.
const Vec2 kStickerStart[4] = {{220, 444}, {339, 441}, {453, 441}, {559, 443}};

const char* const kSparkleSound = "Sparkle 1.mp3";

Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }
// The shift of 3 left and 7 down is applied after scaling, so it stays the same size on each
// canvas. With POSX and POSY at 1, {390, 669} becomes {387, 662}.
Vec2 shapePlace(Vec2 p) { return Vec2(p.x * POSX - 3, p.y * POSY - 7); }
bool hit(const Node* n, Vec2 p) {
  // Items of closed tabs and pages are hidden by scale 0 while still visible, so the scale has to
  // be tested too. The bounding box is in the parent's space and p is a layer point, so n must be
  // a direct child of the layer.
  return n && n->isVisible() && n->getScaleX() != 0 && n->getBoundingBox().containsPoint(p);
}

// Source-over for colours already multiplied by their alpha.
const BlendFunc kDrawBlend{BF_ONE, BF_ONE_MINUS_SRC_ALPHA};
// Adds nothing of the brush and keeps 1 - alpha of what the canvas holds: full alpha wipes a
// pixel, half alpha leaves half of it. The brush colour plays no part.
const BlendFunc kEraseBlend{BF_ZERO, BF_ONE_MINUS_SRC_ALPHA};

}  // namespace

// Colours are numbered from 1; a number outside the range gives white.
Color3B Phase10_PaintPopUp::ColourEntry(int n) { return n >= 1 && n <= kColourCount ? kColours[n - 1] : Color3B(255, 255, 255); }
// These two bound the x scale a pinch may reach in moveSticker: 0.8 to 1.5 when POSX and POSY are
// both 1.
float Phase10_PaintPopUp::MinStickerScale() { return 0.8f * (POSX + POSY) / 2; }
float Phase10_PaintPopUp::MaxStickerScale() { return 1.5f * (POSX + POSY) / 2; }

// ---- construction ------------------------------------------------------------------------------

Phase10_PaintPopUp::~Phase10_PaintPopUp() {
  // Gives back the touches retained in touchesBegan that have not ended yet.
  for (Touch* t : activeTouches) t->release();
}

bool Phase10_PaintPopUp::init() {
  if (!ScreenLayer::init()) return false;
  scheduleOnce("startKeyBack", [this](float) { startKeyBack(); }, 1.5f);
  // Runs before the menus and the hint are made, which is why touchOn and hideDone test those
  // pointers.
  touchOn();
  // Turning and pinching a sticker needs two fingers at once.
  demoClass::setMultiTouchOn(true);
  buildFrame();
  buildTabs();
  buildPicture();
  // Comes after the building, because update works on the delete button.
  scheduleUpdate();
  if (isIphone5) setPositionX(getPositionX() + float(I5_Width));
hint = HintAnimation::create();
  if (hint) addChild(hint, kZHint);
  // Starts the wait for the hand afresh, now that the hint exists.
  showDoneLater();
    scheduleScaleMyView();
  ScaleMyView_Init();
  return true;
}

void Phase10_PaintPopUp::buildFrame() {
  const Size win = Director::get().getWinSize();
  const Vec2 centre(win.width / 2, win.height / 2);
  createSprite(this, "Complete_PopupBg.png", centre);
  createSprite(this, "Phase10_popup2.png", centre);
  // At 100 the frame and the panels lie over the picture, whose layers sit between 45 and 50.
  createSprite(this, "Phase10_popup.png", centre, 100);
  createSprite(this, "Phase10_panel2.png", 389, 317, 100);
  createSprite(this, "Phase10_panel.png", 399, 167, 100);

  nextArrow = MenuItemImage::create("Phase2_Popup_4_next.png", "", [this](MenuItem*) { Next(); });
  nextArrow->setPosition(design(Vec2(652, 325)));
  prevArrow = MenuItemImage::create("Phase2_Popup_4_next.png", "", [this](MenuItem*) { Prev(); });
  prevArrow->setPosition(design(Vec2(136, 327)));
  // Both arrows use the same image; this one is mirrored.
  prevArrow->setScaleX(-1);
  // The first tab has a single page, so neither arrow is needed at the start.
  nextArrow->setVisible(false);
  prevArrow->setVisible(false);
  arrowMenu = Menu::create({nextArrow, prevArrow});
  arrowMenu->setPosition(0, 0);
  addChild(arrowMenu, 100);

  doneButton = MenuItemImage::create("Popup_DOne.png", "", [this](MenuItem*) { Done(); });
  doneButton->setScaleX(BTN_SCALE_X);
  doneButton->setPosition(design(Vec2(681, 935)));
  doneMenu = Menu::create({doneButton});
  doneMenu->setPosition(0, 0);
  addChild(doneMenu, 100);

  deleteButton = MenuItemImage::create("Sticker_delete.png", "", [this](MenuItem* it) { DeleteAction(it); });
  deleteButton->setScale(POSX, POSY * BTN_SCALE_Y);
  deleteButton->setPosition(design(Vec2(679.496826f, 440.030396f)));
  deleteMenu = Menu::create({deleteButton});
  deleteMenu->setPosition(0, 0);
  addChild(deleteMenu, 100);
}

void Phase10_PaintPopUp::buildTabs() {
  for (int t = 0; t < kTabCount; ++t) {
    tabIcons[t] = createSprite(this, numberedName("Panel_Icon_%d.png", t + 1), design(kTabIconPoints[t]), 100);
    tabIcons[t]->setScaleY(BTN_SCALE_Y);
  }
  ScaleInOutEffect(tabIcons[0]);

  // Here t counts tabs from 0, and k counts items through all pages of the tab. The place on the
  // row is k's index within its own page: colour 5 is second in {4, 5, 6, 7} and lands at x 340.
  auto add = [this](int t, const std::string& image, int k) {
    const int onPage = [&] {
      for (const auto& pg : kPages[t])
        for (size_t i = 0; i < pg.size(); ++i)
          if (pg[i] == k) return int(i);
      return 0;
    }();
    Sprite* s = createSprite(this, image, Vec2(kRowX[onPage], t == 4 ? kToolRowY : kRowY), 100);
    s->setScale(0);
    // pageItems looks items up by k in this list, so a tab's items must be added in rising order
    // of k.
    tabItems[t].push_back(s);
    return s;
  };
  // Shapes start at full size because their tab is the one open at first; the other items wait at
  // scale 0.
  for (int k = 0; k < kShapeCount; ++k) add(0, numberedName("Panel_Shape_1_%d.png", k + 1), k)->setScale(1);
  for (int k = 0; k < kColourCount; ++k) add(1, "phase10_grey-scale.png", k)->setColor(swatchColour(k + 1));
  for (int k = 0; k < kPatternCount; ++k) add(2, numberedName("Panel_Shape_3_%d.png", k + 1), k);
  for (int k = 0; k < kStickerCount; ++k)
    add(3, numberedName("Panel_Shape_4_%d.png", k + 1), k)->setTag(kFirstStickerItemTag + k);

  auto mark = [](Sprite* tool, const char* image) {
    const Size cs = tool->getContentSize();
    Sprite* m = createSprite(tool, image, Vec2(cs.width / 2, cs.height / 2), 1);
    m->setVisible(false);
    return m;
  };
  // chooseTool receives an item's index in this row, so the tool constants must equal the order of
  // adding: rainbow first, then the pencils 1 to 8, the eraser and the trash.
  Sprite* rainbow = add(4, "phase10_pencilMulti1.png", kRainbowTool);
  selectionMarks[kRainbowTool] = mark(rainbow, "phase10_selected-effect.png");
  for (int n = 1; n <= 8; ++n) {
    Sprite* pencil = add(4, "phase10_pencil.png", n);
    pencil->setColor(swatchColour(n));
    const Size cs = pencil->getContentSize();
    createSprite(pencil, "phase10_pencil-part.png", Vec2(cs.width / 2, cs.height / 2), 0);
    selectionMarks[n] = mark(pencil, "phase10_selected-effect.png");
  }
  Sprite* eraser = add(4, "phase10eraser.png", kEraserTool);
  selectionMarks[kEraserTool] = mark(eraser, "phase10_selected eraser.png");
  // The trash is an action rather than a lasting choice and gets no selection mark, so loops over
  // the marks must allow for null.
  add(4, "phase10_trash.png", kTrashTool);
}

void Phase10_PaintPopUp::buildPicture() {
  for (int k = 0; k < kShapeCount; ++k) {
    backs[k] = createSprite(this, numberedName("Shape_Gray_Back_%d.png", k + 1), shapePlace(kBackPoints[k]), 45);
    outlines[k] = createSprite(this, numberedName("Shape_Gray_%d.png", k + 1), shapePlace(kOutlinePoints[k]), 45);
    // getStickers takes tags below kFirstOutlineTag, so the outlines stay out of its result.
    outlines[k]->setTag(kFirstOutlineTag + k + 1);
    backs[k]->setVisible(k == 0);
    outlines[k]->setVisible(k == 0);
  }
  const Size win = Director::get().getWinSize();
  // As large as the window and centred in it, so a layer point can be used as a canvas point. At
  // 47 it lies over the grey backs and under the pattern (48) and the shape picture (50).
  canvas = RenderTexture::create(int(win.width), int(win.height));
  canvas->setPosition(win.width / 2, win.height / 2);
  addChild(canvas, 47);
  // Transparent, so the coloured back shows wherever nothing is painted.
  canvas->clear(0, 0, 0, 0);
  pattern = createSprite(this, "Used_Shape_3_1.png", design(kPicturePoint), 48);
  pattern->setVisible(false);
  shapePicture = createSprite(this, "Used_Shape_1_1.png", design(kPicturePoint), 50);

  brush = createSprite(this, "Main_Brush_1.png", Vec2(0, 0), -1);
  brush->setColor(Color3B(255, 0, 0));
  brush->setVisible(false);           // only ever drawn into the canvas
  brush->setBlendFunc(kDrawBlend);
}

// ---- every frame: the delete button follows the stickers ----------------------------------------

void Phase10_PaintPopUp::update(float) {
  // The button's visibility doubles as a memory of the last state: the second branch runs just
  // when the button has to reappear, so it does not overwrite each frame the opacity that
  // DeleteAction sets.
  if (stickerCount <= 0) {
    deleteButton->setVisible(false);
    deleteButton->setEnabled(false);
  } else if (!deleteButton->isVisible()) {
    deleteButton->setVisible(true);
    deleteButton->setEnabled(true);
    deleteButton->setOpacity(closeShown ? 150 : 255);
  }
}

// ---- switches ----------------------------------------------------------------------------------

void Phase10_PaintPopUp::startKeyBack() { EnabledKeyBack(); }
void Phase10_PaintPopUp::keyBackClicked() { AudioEngine::get().stopAllEffects(); }

void Phase10_PaintPopUp::touchOn() {
  if (arrowMenu) arrowMenu->setEnabled(true);
  if (doneMenu) doneMenu->setEnabled(true);
  TouchOn();
  showDoneLater();
}

void Phase10_PaintPopUp::touchOff() {
  if (arrowMenu) arrowMenu->setEnabled(false);
  if (doneMenu) doneMenu->setEnabled(false);
  TouchOff();
  hideDone();
}

// When the child stops painting for a while, the hand shows done.
void Phase10_PaintPopUp::showDoneLater() {
  // Cancels the pending wait first, so each accepted touch restarts the delay instead of adding
  // another timer.
  hideDone();
  scheduleOnce("showDone", [this](float) {
    // Checked when the time is up, because touches may have been switched off in the meantime.
    if (hint && doneButton && isTouchEnabled()) hint->BlinkHintTip(doneButton->getPosition(), 0);
  }, kDoneHintDelay);
}

void Phase10_PaintPopUp::hideDone() {
  unschedule("showDone");
  if (hint) hint->HideHint();
}

// ---- tabs and pages ----------------------------------------------------------------------------

int Phase10_PaintPopUp::pageCount(int t) const { return t >= 1 && t <= kTabCount ? int(kPages[t - 1].size()) : 0; }

// Tabs count from 1, pages and items from 0. An unknown tab or page gives an empty list, so
// callers can loop over the result unchecked. Tab 5, page 2 gives tools 8, 9 and 10: the last
// pencil, the eraser and the trash.
std::vector<Sprite*> Phase10_PaintPopUp::pageItems(int t, int pg) const {
  std::vector<Sprite*> out;
  if (t < 1 || t > kTabCount || pg < 0 || pg >= pageCount(t)) return out;
  for (int k : kPages[t - 1][pg]) out.push_back(tabItems[t - 1][k]);
  return out;
}

void Phase10_PaintPopUp::chooseTab(int newTab) {
  TapSound();
  // Must come before tab changes, as it calms the icon of the tab being left.
  stopScaleEffect(tabIcons[tab - 1], 1, BTN_SCALE_Y);
  tab = newTab;
  ScaleInOutEffect(tabIcons[tab - 1]);
  prevArrow->setVisible(false);
  // Holds because every tab but the first has at least two pages in kPages; a new tab with one
  // page would need a different test.
  nextArrow->setVisible(tab != 1);
  for (auto& row : tabItems)
    for (Sprite* item : row) {
      // Without this, a scaling action still running would bring the hidden item back.
      item->stopAllActions();
      item->setScale(0);
    }
  page = 0;
  for (Sprite* item : pageItems(tab, 0)) item->runAction(ScaleTo::create(0.1f, 1, BTN_SCALE_Y));
  if (tab == 5) {
    // A fresh visit to the tools starts with the rainbow pencil, drawing (not erasing).
    rainbowMode = true;
    brush->setBlendFunc(kDrawBlend);
    for (Sprite* m : selectionMarks)
      if (m) m->setVisible(false);
  }
}

void Phase10_PaintPopUp::showPage(int newPage, bool animate) {
  // Next and Prev pass page + 1 and page - 1 unchecked; a step past either end is dropped here.
  if (newPage < 0 || newPage >= pageCount(tab) || newPage == page) return;
  for (Sprite* item : pageItems(tab, page)) {
    item->stopAllActions();
    if (animate) item->runAction(ScaleTo::create(0.1f, 0)); else item->setScale(0);
  }
  // The loop above needs the old page and the loop below the new one, so the change belongs
  // between them.
  page = newPage;
  for (Sprite* item : pageItems(tab, page)) {
    item->stopAllActions();
    item->runAction(ScaleTo::create(0.1f, 1, BTN_SCALE_Y));   // as the tab shows its first page
  }
  prevArrow->setVisible(page > 0);
  // On the five-step-wide tool tab, page 1 shows both arrows and page 2, the last, just the one
  // leading back.
  nextArrow->setVisible(page < pageCount(tab) - 1);
}

void Phase10_PaintPopUp::Next() {
  ScaleInOutEffectOnce(nextArrow);
  TapSound();
  showPage(page + 1, true);
}

void Phase10_PaintPopUp::Prev() {
  ScaleInOutEffectOnce(prevArrow);
  TapSound();
  showPage(page - 1, true);
}

// ---- choices on the content row ----------------------------------------------------------------

bool Phase10_PaintPopUp::tapTabItem(Vec2 p) {
  const std::vector<Sprite*> shown = pageItems(tab, page);
  for (Sprite* item : shown) {
    if (!hit(item, p)) continue;
    // The tap still counts as handled, so it reaches neither a sticker nor the canvas below, and a
    // quick second tap does not choose again.
    if (item->getNumberOfRunningActions() != 0) return true;          // still growing or pulsing
    const auto& row = tabItems[tab - 1];
    // The index runs through the whole tab, not the page: the second colour on page 1 gives 5 and
    // becomes colour 6. Tools keep the index from 0, the other choices count from 1.
    const int k = int(std::find(row.begin(), row.end(), item) - row.begin());
    switch (tab) {
      case 1: chooseShape(k + 1); ScaleInOutEffectOnce(item); break;
      case 2: chooseColour(k + 1, item); break;
      case 3: choosePattern(k + 1, item); break;
      case 4: addSticker(k + 1, item); break;
      default: chooseTool(k); ScaleInOutEffectOnce(item); break;
    }
    return true;
  }
  return false;
}

void Phase10_PaintPopUp::chooseShape(int k) {
  TapSound();
  // Changes just which back and outline show; the painting, the pattern and the stickers stay as
  // they are.
  for (int i = 0; i < kShapeCount; ++i) {
    backs[i]->setVisible(i == k - 1);
    outlines[i]->setVisible(i == k - 1);
  }
  shapePicture->setTexture(numberedName("Used_Shape_1_%d.png", k));
}

void Phase10_PaintPopUp::chooseColour(int k, Sprite* swatch) {
  TapSound();
  // Choosing the current colour again takes it off: the backs turn white and selectedColour goes
  // to 0, so a third tap puts the colour on again.
  const bool again = k == selectedColour;
  // Hidden backs are coloured too, so the colour stays when another shape is chosen.
  for (Sprite* b : backs) {
    b->setColor(again ? Color3B(255, 255, 255) : kColours[k - 1]);
    b->setOpacity(0);
    b->runAction(FadeIn::create(0.1f));
  }
  selectedColour = again ? 0 : k;
  ScaleInOutEffectOnce(swatch);
}

void Phase10_PaintPopUp::choosePattern(int k, Sprite* item) {
  TapSound();
  pattern->setTexture(numberedName("Used_Shape_3_%d.png", k));
  pattern->setVisible(true);
  SettingPanel::TappEffect(item, 0);
}

void Phase10_PaintPopUp::addSticker(int k, Sprite* item) {
  SettingPanel::TappEffect(item, 0);
  TapSound();
  Sprite* sticker = createSprite(this, numberedName("Used_Shape_4_%d.png", k), design(kStickerStart[(k - 1) % 4]), kStickerZ);
  AudioEngine::get().playEffect(kSparkleSound);
  sticker->setScale(0.2f);
  // The tag is the sticker's identity while it is selected and also its rank: the highest tag is
  // tested first. Each sticker therefore needs a fresh, higher number, below kFirstOutlineTag.
  sticker->setTag(nextStickerTag);
  sticker->runAction(Spawn::create({ScaleTo::create(0.3f, POSX, POSY * BTN_SCALE_Y), MoveTo::create(0.3f, design(kStickerHome))}));
  const Size cs = sticker->getContentSize();
  MenuItemImage* close = MenuItemImage::create("close.png", "", [this](MenuItem* it) { StickerCloseAction(it); });
  // The upper right corner in the sticker's own space, so the button turns and scales along with
  // it.
  close->setPosition(cs.width, cs.height);
  close->setTag(nextStickerTag);
  Menu* menu = Menu::create({close});
  menu->setPosition(0, 0);
  menu->setTag(nextStickerTag);
  // A sticker added in delete mode shows its close button from the start.
  menu->setVisible(closeShown);
  sticker->addChild(menu);
  ++nextStickerTag;
  // update shows the delete button as soon as this is above zero, so each removal has to count it
  // down again.
  ++stickerCount;
}

void Phase10_PaintPopUp::chooseTool(int i) {
  TapSound();
  for (Sprite* m : selectionMarks)
    if (m) m->setVisible(false);
  if (selectionMarks[i]) selectionMarks[i]->setVisible(true);
  if (i == kRainbowTool) {
    brush->setBlendFunc(kDrawBlend);
    rainbowMode = true;
  } else if (i == kEraserTool) {
    brush->setBlendFunc(kEraseBlend);
    rainbowMode = false;
  } else if (i == kTrashTool) {
    // Empties the canvas and leaves the brush alone: painting goes on with the colour and blending
    // of the tool chosen before.
    canvas->clear(0, 0, 0, 0);
  } else {
    brush->setBlendFunc(kDrawBlend);
    brush->setColor(kColours[i - 1]);
    rainbowMode = false;
  }
}

// ---- stickers ----------------------------------------------------------------------------------

std::vector<Sprite*> Phase10_PaintPopUp::getStickers() const {
  std::vector<Sprite*> out;
  for (Node* child : getChildren())
    if (child->getTag() >= kFirstStickerTag && child->getTag() < kFirstOutlineTag)
      if (auto* s = dynamic_cast<Sprite*>(child)) out.push_back(s);
  // Oldest touch first and latest last, since touchesEnded gives the sticker just used the highest
  // tag.
  std::sort(out.begin(), out.end(), [](Sprite* a, Sprite* b) { return a->getTag() < b->getTag(); });
  return out;
}

Sprite* Phase10_PaintPopUp::getSelectedSticker() const {
  // 0 stands for no selection. The lookup goes by tag rather than a kept pointer, so a sticker
  // that has been removed comes back as null.
  return selectedSticker ? dynamic_cast<Sprite*>(getChildByTag(selectedSticker)) : nullptr;
}

MenuItem* Phase10_PaintPopUp::getStickerCloseButton(Sprite* sticker) const {
  if (!sticker) return nullptr;
  for (Node* child : sticker->getChildren())
    if (auto* menu = dynamic_cast<Menu*>(child))
      for (Node* item : menu->getChildren())
        if (auto* mi = dynamic_cast<MenuItem*>(item)) return mi;
  return nullptr;
}

bool Phase10_PaintPopUp::selectSticker(Vec2 p) {
  std::vector<Sprite*> stickers = getStickers();
  // From the highest tag down, so where stickers overlap the one used last wins.
  for (auto it = stickers.rbegin(); it != stickers.rend(); ++it) {
    Sprite* s = *it;
    const Size cs = s->getContentSize();
    const float w = cs.width * s->getScaleX(), h = cs.height * s->getScaleY();
    // The box the sticker would have unturned. A 100 x 100 sticker turned by 45 degrees has a
    // bounding box about 141 wide; asking for both boxes keeps touches in its empty corners from
    // taking it.
    const Rect upright(s->getPositionX() - w / 2, s->getPositionY() - h / 2, w, h);
    if (!s->getBoundingBox().containsPoint(p) || !upright.containsPoint(p)) continue;
    selectedSticker = s->getTag();
    TapSound();
    s->setZOrder(kStickerZ);       // to the front of the stickers
    return true;
  }
  return false;
}

void Phase10_PaintPopUp::moveSticker(const TouchList& touches) {
  Sprite* s = getSelectedSticker();
  if (!s) return;
  // With more than two fingers down, the two that have been down longest count.
  if (activeTouches.size() >= 2) {
    const Vec2 a = touchInNode(activeTouches[0], this), b = touchInNode(activeTouches[1], this);
    // Measured from the y axis: 0 when the first finger is straight above the second, 90 when it
    // is straight to the right.
    const float angle = std::atan2(a.x - b.x, a.y - b.y) * 180.0f / float(M_PI);
    // The first two-finger move just records the angle; applying it would make the sticker jump by
    // the difference to an old lastAngle.
    if (twoFingerTracking) s->setRotation(s->getRotation() + angle - lastAngle);
    twoFingerTracking = true;
    lastAngle = angle;
    const Director& d = Director::get();
    const Vec2 pa = convertToNodeSpace(d.convertToGL(activeTouches[0]->getPreviousLocationInView()));
    const Vec2 pb = convertToNodeSpace(d.convertToGL(activeTouches[1]->getPreviousLocationInView()));
    const float now = a.distance(b), before = pa.distance(pb);
    // Two fingers reported at the same point would otherwise divide by zero.
    if (before > 0) {
      const float ratio = now / before, sx = s->getScaleX() * ratio;
      // Both axes take the same ratio: fingers going from 100 to 110 points apart turn a scale of
      // 1.0 into 1.1. A step that would reach or pass a limit is dropped, not cut down to it, and
      // the test looks at the x scale alone.
      if (sx > MinStickerScale() && sx < MaxStickerScale()) s->setScale(sx, s->getScaleY() * ratio);
    }
    return;
  }
  const Vec2 p = touchInNode(touches.front(), this);
  // The centre jumps to the finger; while the finger is outside the area, the sticker waits at its
  // last place.
  if (kStickerArea.containsPoint(p)) s->setPosition(p);
}

void Phase10_PaintPopUp::ShowCloseButton() {
  closeShown = true;
  for (Sprite* s : getStickers())
    for (Node* child : s->getChildren())
      if (dynamic_cast<Menu*>(child)) child->setVisible(true);
}

void Phase10_PaintPopUp::HideCloseButton() {
  closeShown = false;
  for (Sprite* s : getStickers())
    for (Node* child : s->getChildren())
      if (dynamic_cast<Menu*>(child)) child->setVisible(false);
  // Brought back even with no stickers left; the next update hides it again in that case.
  deleteButton->setVisible(true);
  deleteButton->setEnabled(true);
  deleteButton->setOpacity(255);
}

void Phase10_PaintPopUp::DeleteAction(MenuItem* item) {
  // Delete mode lasts until HideCloseButton runs: on a touch that hits no tab icon, item or
  // sticker, or on Done. Touching a sticker leaves it on.
  ShowCloseButton();
  SettingPanel::TappEffect(item ? item : deleteButton, 0);
  deleteButton->setOpacity(150);
  deleteButton->setEnabled(false);
}

void Phase10_PaintPopUp::StickerCloseAction(MenuItem* item) {
  // The close buttons are hidden through their menu, so the menu's visibility has to be tested as
  // well as the item's.
  if (!item || !item->isVisible() || !item->getParent() || !item->getParent()->isVisible()) return;
  // From the item to its menu and on to the sticker, as addSticker nests them.
  Node* sticker = item->getParent()->getParent();
  if (!sticker || sticker->getParent() != this) return;
  // Read the tag before the removal, which may destroy the sticker together with the item that
  // called.
  if (selectedSticker == sticker->getTag()) selectedSticker = 0;
  sticker->removeFromParent();
  TapSound();
  --stickerCount;
}

// ---- drawing -----------------------------------------------------------------------------------

void Phase10_PaintPopUp::Change_Color_Scheduler() {
  // Each call moves one channel by one step, through red, magenta, blue, cyan, green, yellow and
  // back to red. A phase takes 255 steps, so a full round is 6 x 255 = 1530 dabs.
  switch (phase) {
    case 1: red = 255; green = 0; if (++blue >= 255) { blue = 255; phase = 2; } break;
    case 2: green = 0; blue = 255; if (--red <= 0) { red = 0; phase = 3; } break;
    case 3: red = 0; blue = 255; if (++green >= 255) { green = 255; phase = 4; } break;
    case 4: green = 255; red = 0; if (--blue <= 0) { blue = 0; phase = 5; } break;
    case 5: green = 255; blue = 0; if (++red >= 255) { red = 255; phase = 6; } break;
    default: blue = 0; red = 255; if (--green <= 0) { green = 0; phase = 1; } break;
  }
  brush->setColor(getRainbowColour());
}

void Phase10_PaintPopUp::drawDab(Vec2 p) {
  if (rainbowMode) Change_Color_Scheduler();
  brush->setPosition(p);
  // Has to run between the canvas's begin and end, which drawLine takes care of for a whole stroke
  // at once.
  canvas->visitNode(brush);
  ++dabs;
}

// Dabs every point along the way, from the previous point to the current one.
void Phase10_PaintPopUp::drawLine(Vec2 from, Vec2 to) {
  const float distance = from.distance(to);
  // The brush is hidden outside strokes so that it does not show in the layer itself; it must be
  // visible to be drawn into the canvas.
  brush->setVisible(true);
  canvas->begin();
  // A first touch passes the same point twice: it gets one dab, and the division below is avoided.
  if (distance <= 0) {
    drawDab(to);
  } else {
    // i is the distance still to go, so the dabs lie one point apart and the last falls exactly on
    // the end. A length of 3.5 gives four dabs, at 3, 2, 1 and 0 points from the end.
    for (int i = int(distance); i >= 0; --i) drawDab(to + (from - to) * (float(i) / distance));
  }
  canvas->end();
  brush->setVisible(false);
}

// ---- touches -----------------------------------------------------------------------------------

void Phase10_PaintPopUp::forget(const TouchList& touches) {
  for (Touch* t : touches) {
    // A touch that touchesBegan turned away was not retained, so it must not be released here.
    auto it = std::find(activeTouches.begin(), activeTouches.end(), t);
    if (it == activeTouches.end()) continue;
    activeTouches.erase(it);
    t->release();
  }
}

void Phase10_PaintPopUp::touchesBegan(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  showDoneLater();
  for (Touch* t : touches)
    if (std::find(activeTouches.begin(), activeTouches.end(), t) == activeTouches.end()) {
      // The list outlives the event that delivered the touch; forget releases it when the finger
      // lifts.
      t->retain();
      activeTouches.push_back(t);
    }
  const Vec2 p = touchPoint;
  // The order decides who gets a touch: tab icons, then items on the row, then stickers, and last
  // the canvas.
  for (int t = 0; t < kTabCount; ++t)
    if (hit(tabIcons[t], p)) {
      chooseTab(t + 1);
      return;
    }
  if (tapTabItem(p)) return;
  // A touch beside the stickers also ends delete mode.
  if (!selectSticker(p)) HideCloseButton();
  if (tab == 5 && !selectedSticker && kCanvasArea.containsPoint(p)) drawLine(p, p);
}

void Phase10_PaintPopUp::touchesMoved(const TouchList& touches) {
  if (!storeTouchPoint(touches)) return;
  // While a sticker is held, moves go to it on every tab, and the brush rests.
  if (selectedSticker) {
    moveSticker(touches);
    return;
  }
  if (tab != 5) return;
  for (Touch* t : touches) {
    const Vec2 now = touchInNode(t, this);
    if (!kCanvasArea.containsPoint(now)) continue;
    // Brought into layer space like the current point, so both ends of the line match.
    const Vec2 before = convertToNodeSpace(Director::get().convertToGL(t->getPreviousLocationInView()));
    drawLine(before, now);
  }
}

void Phase10_PaintPopUp::touchesEnded(const TouchList& touches) {
  storeTouchPoint(touches);
  // Done whatever storeTouchPoint says, or the retained touches would pile up and be taken for
  // fingers still down.
  forget(touches);
  if (Sprite* s = getSelectedSticker()) {
    // The last touched sticker is the first one tested next time.
    s->setTag(nextStickerTag);
    for (Node* child : s->getChildren()) {
      child->setTag(nextStickerTag);
      for (Node* item : child->getChildren()) item->setTag(nextStickerTag);
    }
    ++nextStickerTag;
  }
  // Cleared after the renumbering, because getSelectedSticker finds the sticker by this tag.
  // Lifting either of two fingers ends the hold.
  selectedSticker = 0;
  twoFingerTracking = false;
}

void Phase10_PaintPopUp::touchesCancelled(const TouchList& touches) { touchesEnded(touches); }

// ---- done --------------------------------------------------------------------------------------

void Phase10_PaintPopUp::Done() {
  ScaleInOutEffectOnce(doneButton);
  TapSound();
  // Before the photograph, so the stickers' close buttons are not in it.
  HideCloseButton();
  touchOff();   // the hand too, so it is not in the photograph
  Sprite* photo = photographLayer(this);
  Sprite* picture = nullptr;
  for (Sprite* b : backs)
    if (b->isVisible()) picture = maskedSpriteWithSprite(photo, b, 0, 0);
  // The photograph has served its purpose once the cut picture is made from it.
  photo->removeFromParent();
  if (auto* parent = dynamic_cast<PaintedPictureTarget*>(getParent()))
    parent->getPaintImage(picture);
  else
    log("Phase10_PaintPopUp: the parent is not a PaintedPictureTarget; the picture goes nowhere");
  runAction(Sequence::create({DelayTime::create(0.3f), Place::create(kParked)}));
}

// ---- read access -------------------------------------------------------------------------------

Sprite* Phase10_PaintPopUp::getTabIcon(int t) const { return t >= 1 && t <= kTabCount ? tabIcons[t - 1] : nullptr; }
int Phase10_PaintPopUp::getTabItemCount(int t) const { return t >= 1 && t <= kTabCount ? int(tabItems[t - 1].size()) : 0; }
Sprite* Phase10_PaintPopUp::getTabItem(int t, int k) const {
  // An unknown tab counts 0 items, so this one test covers the tab number as well as the item.
  return k >= 0 && k < getTabItemCount(t) ? tabItems[t - 1][size_t(k)] : nullptr;
}
Sprite* Phase10_PaintPopUp::getShapeBack(int k) const { return k >= 1 && k <= kShapeCount ? backs[k - 1] : nullptr; }
Sprite* Phase10_PaintPopUp::getShapeOutline(int k) const { return k >= 1 && k <= kShapeCount ? outlines[k - 1] : nullptr; }
// Tools count from 0 here, unlike tabs and shapes; the trash gives null as well.
Sprite* Phase10_PaintPopUp::getSelectionMark(int tool) const { return tool >= 0 && tool < kToolCount ? selectionMarks[tool] : nullptr; }
