// Menus and menu items: image buttons with a pressed look, disabled items, toggles; the menu
// claims a touch only when it lands on an enabled, visible item.
#include "engine/menu.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/log.h"

namespace eng {

// ---- MenuItem ---------------------------------------------------------------------------------

MenuItem* MenuItem::create(MenuCallback cb) {
  auto* item = new MenuItem();
  item->initWithCallback(std::move(cb));
  item->autorelease();
  return item;
}

bool MenuItem::initWithCallback(MenuCallback cb) {
  anchor_ = Vec2(0.5f, 0.5f);
  cb_ = std::move(cb);
  return true;
}

void MenuItem::activate() {
  if (!enabled_ || !cb_) return;
  RefPtr<MenuItem> keep(this);        // the callback may remove the item
  // The callback is copied because it may replace cb_ while it runs, which would destroy the
  // function being executed.
  MenuCallback cb = cb_;
  cb(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

Rect MenuItem::rect() const { return Rect(0, 0, contentSize_.width, contentSize_.height); }

Rect MenuItem::touchRect() const {
  const Rect r = rect();
  const float sx = std::fabs(getScaleX()), sy = std::fabs(getScaleY());
  if (sx <= 0 || sy <= 0) return r;   // shrunk away: only its own (empty) box
  // The least touch size is divided by the scale because this box is in the item's own units: at
  // scale 0.5 and a least width of 44, a 20-wide item gets 88, which is 44 once scaled. The box
  // grows around its middle.
  const float w = std::max(r.size.width, leastTouch_.width / sx), h = std::max(r.size.height, leastTouch_.height / sy);
  return Rect(r.midX() - w / 2, r.midY() - h / 2, w, h);
}

// ---- MenuItemSprite ---------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback cb) {
  auto* item = new MenuItemSprite();
  item->initWithSprites(normal, selected, disabled, std::move(cb));
  item->autorelease();
  return item;
}

bool MenuItemSprite::initWithSprites(Node* normal, Node* selected, Node* disabled, MenuCallback cb) {
  initWithCallback(std::move(cb));
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

// Swaps one of the three image children.
static void replaceImage(Node* self, Node*& slot, Node* n) {
  // Setting the same node again must stop here, or it would be removed with cleanup and then added
  // back.
  if (n == slot) return;
  if (slot) self->removeChild(slot, true);
  slot = n;
  if (n) {
    n->setAnchorPoint(Vec2(0, 0));
    n->setPosition(Vec2(0, 0));
    self->addChild(n);
  }
}

void MenuItemSprite::setNormalImage(Node* n) {
  replaceImage(this, normal_, n);
  // The normal image alone sets the item's size here, and with it the touch box; the other two are
  // laid on the same corner.
  setContentSize(n ? n->getContentSize() : Size());
  updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* n) {
  replaceImage(this, selectedImg_, n);
  updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* n) {
  replaceImage(this, disabled_, n);
  updateImagesVisibility();
}

void MenuItemSprite::selected() {
  // The flag is set first, because the visibility is worked out from it.
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool e) {
  MenuItem::setEnabled(e);
  updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
  // Disabled ranks above pressed, and a state without an image of its own falls back to the normal
  // one.
  Node* show = normal_;
  if (!enabled_) {
    if (disabled_) show = disabled_;
  } else if (selected_ && selectedImg_) {
    show = selectedImg_;
  }
  for (Node* n : {normal_, selectedImg_, disabled_})
    if (n) n->setVisible(n == show);
}

void MenuItemSprite::setOpacity(uint8_t o) {
  Node::setOpacity(o);
  for (Node* n : {normal_, selectedImg_, disabled_})
    if (n) n->setOpacity(o);
}

void MenuItemSprite::setColor(const Color3B& c) {
  Node::setColor(c);
  for (Node* n : {normal_, selectedImg_, disabled_})
    if (n) n->setColor(c);
}

// ---- MenuItemImage ----------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, MenuCallback cb) {
  return create(normal, selected, "", std::move(cb));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback cb) {
  auto* item = new MenuItemImage();
  item->normalFile_ = normal;
  item->selectedFile_ = selected;
  // An empty name leaves that state without an image instead of trying to load one, so the normal
  // image serves for it.
  item->initWithSprites(Sprite::create(normal), selected.empty() ? nullptr : Sprite::create(selected),
                        disabled.empty() ? nullptr : Sprite::create(disabled), std::move(cb));
  item->autorelease();
  return item;
}

void MenuItemImage::setNormalFile(const std::string& f) {
  normalFile_ = f;
  setNormalImage(Sprite::create(f));
}

void MenuItemImage::setSelectedFile(const std::string& f) {
  selectedFile_ = f;
  setSelectedImage(f.empty() ? nullptr : Sprite::create(f));
}

// ---- MenuItemToggle ---------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(std::initializer_list<MenuItem*> items, MenuCallback cb) {
  auto* t = new MenuItemToggle();
  t->initWithCallback(std::move(cb));
  for (MenuItem* i : items) {
    // Null entries are left out, so indices count the items kept.
    if (!i) continue;
    t->items_.push_back(i);
    t->addChild(i);
  }
  t->setSelectedIndex(0);
  t->autorelease();
  return t;
}

void MenuItemToggle::setSelectedIndex(unsigned i) {
  if (items_.empty()) return;
  // Too large an index is cut to the last item.
  if (i >= items_.size()) i = unsigned(items_.size() - 1);
  index_ = i;
  MenuItem* cur = items_[i];
  // The toggle takes the size of the item shown, and the items are centred in it; sizes may differ
  // between choices.
  setContentSize(cur->getContentSize());
  for (MenuItem* it : items_) {
    it->setVisible(it == cur);
    it->setPosition(Vec2(contentSize_.width / 2, contentSize_.height / 2));
  }
}

MenuItem* MenuItemToggle::getSelectedItem() const {
  return items_.empty() ? nullptr : items_[index_];
}

void MenuItemToggle::activate() {
  if (!enabled_) return;
  // The choice moves on before the callback, so the callback sees the new one. With three items,
  // index 2 goes to 0. The chosen item's own callback isn't run.
  if (!items_.empty()) setSelectedIndex(unsigned((index_ + 1) % items_.size()));
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* cur = getSelectedItem()) cur->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* cur = getSelectedItem()) cur->unselected();
}

void MenuItemToggle::setEnabled(bool e) {
  MenuItem::setEnabled(e);
  // Hidden items are set as well, so a later choice shows the right state.
  for (MenuItem* it : items_) it->setEnabled(e);
}

// ---- Menu -----------------------------------------------------------------------------------------

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
  return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* m = new Menu();
  m->initWithItems(items);
  m->autorelease();
  return m;
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
  Layer::init();
  setTouchMode(TouchMode::OneByOne);
  setTouchPriority(-128);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  Size win = Director::get().getWinSize();
  // The menu's origin is put in the middle of the window, so item positions count from there.
  setPosition(Vec2(win.width / 2, win.height / 2));
  for (MenuItem* i : items)
    if (i) addChild(i);
  return true;
}

void Menu::alignItemsVertically(float padding) {
  // Starts at -padding because the loop adds one padding per child, one more than the gaps. Two
  // children 40 high with padding 10 total 90; their middles land at 25 and -25.
  float total = -padding;
  for (Node* c : getChildren()) total += c->getContentSize().height * c->getScaleY() + padding;
  float y = total / 2;
  for (Node* c : getChildren()) {
    float h = c->getContentSize().height * c->getScaleY();
    c->setPosition(Vec2(0, y - h / 2));
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontally(float padding) {
  float total = -padding;
  for (Node* c : getChildren()) total += c->getContentSize().width * c->getScaleX() + padding;
  // Widths 60 and 40 with padding 10 total 110, so the row starts at -55 and the middles land at
  // -25 and 35.
  float x = -total / 2;
  for (Node* c : getChildren()) {
    float w = c->getContentSize().width * c->getScaleX();
    c->setPosition(Vec2(x + w / 2, 0));
    x += w + padding;
  }
}

MenuItem* Menu::itemForTouch(Touch* t) const {
  const Vec2 loc = t->getLocation();
  const auto& kids = getChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {   // front-most first
    auto* item = dynamic_cast<MenuItem*>(*it);
    // A hidden or disabled item doesn't block the touch; the search goes on to items behind it.
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->touchRect().containsPoint(item->convertToNodeSpace(loc))) return item;
  }
  return nullptr;
}

static bool shownOnScreen(const Node* n) {
  // A visible menu inside a hidden parent must not take touches, so the whole chain is checked.
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

bool Menu::touchBegan(Touch* t) {
  // One touch is followed at a time; a second finger is refused until the first ends or is
  // cancelled.
  if (tracking_ || !enabled_ || !shownOnScreen(this)) return false;
  MenuItem* item = itemForTouch(t);
  if (!item) return false;
  // Keeps the item alive if it is removed during the touch; touchEnded or touchCancelled gives
  // this reference back.
  item->retain();
  selectedItem_ = item;
  tracking_ = true;
  item->selected();
  return true;
}

void Menu::touchMoved(Touch* t) {
  if (!tracking_ || !selectedItem_) return;
  // The pressed look follows the finger on and off the item it began on.
  bool over = itemForTouch(t) == selectedItem_;
  if (over && !selectedItem_->isSelected()) selectedItem_->selected();
  else if (!over && selectedItem_->isSelected()) selectedItem_->unselected();
}

void Menu::touchEnded(Touch* t) {
  if (!tracking_) return;
  MenuItem* item = selectedItem_;
  // Cleared before the item is called: its callback may take the menu off the scene, and onExit
  // would then cancel the same touch and release the item twice.
  selectedItem_ = nullptr;
  tracking_ = false;
  if (!item) return;
  bool hit = itemForTouch(t) == item;
  // Must come before activate: a toggle changes its choice there, and unselected would then reach
  // the new item and leave the old one pressed.
  item->unselected();
  if (hit) item->activate();   // may remove this menu: touch nothing of it afterwards
  item->release();
}

void Menu::touchCancelled(Touch*) {
  if (!tracking_) return;
  MenuItem* item = selectedItem_;
  selectedItem_ = nullptr;
  tracking_ = false;
  if (item) {
    item->unselected();
    item->release();
  }
}

void Menu::onExit() {
  // The touch's end may not arrive after this, so the item is unpressed and its reference dropped
  // here.
  if (tracking_) touchCancelled(nullptr);
  Layer::onExit();
}

}  // namespace eng
