// Menus: a layer-like container of menu items that claims and swallows the touches it takes; an
// item shows its normal or selected image, can be disabled, and calls back with itself when a
// touch that began on it ends on it.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/sprite.h"

namespace eng {

class MenuItem;
using MenuCallback = std::function<void(MenuItem*)>;

class MenuItem : public Node {
 public:
  static MenuItem* create(MenuCallback cb);
  bool initWithCallback(MenuCallback cb);
  virtual void activate();        // calls the callback if enabled
  virtual void selected();
  virtual void unselected();
  virtual void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  void setCallback(MenuCallback cb) { cb_ = std::move(cb); }
  // Hit area: the content rectangle in the item's own space.
  Rect rect() const;
  // A small item can take touches by a larger box than its picture: at least `size` in its
  // parent's units, grown about its middle, whatever scale it runs at. A zero size (the
  // default) keeps the content rectangle.
  void setLeastTouchSize(Size size) { leastTouch_ = size; }
  // Where a touch takes the item, in its own space (the menu tests this).
  Rect touchRect() const;
 protected:
  MenuCallback cb_;
  bool enabled_ = true, selected_ = false;
  Size leastTouch_;
};

// Item with normal / selected / disabled images (sprites it owns as children).
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback cb);
  bool initWithSprites(Node* normal, Node* selected, Node* disabled, MenuCallback cb);
  void selected() override;
  void unselected() override;
  void setEnabled(bool e) override;
  void setNormalImage(Node* n);
  void setSelectedImage(Node* n);
  void setDisabledImage(Node* n);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selectedImg_; }
  void setOpacity(uint8_t o) override;
  void setColor(const Color3B& c) override;
 protected:
  void updateImagesVisibility();
  Node* normal_ = nullptr;
  Node* selectedImg_ = nullptr;
  Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
 public:
  // "" for a missing selected / disabled image. A missing file gives an empty image, not null.
  static MenuItemImage* create(const std::string& normal, const std::string& selected, MenuCallback cb);
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const std::string& disabled, MenuCallback cb);
  const std::string& getNormalFile() const { return normalFile_; }
  void setNormalFile(const std::string& f);       // swaps the normal image
  void setSelectedFile(const std::string& f);
 private:
  std::string normalFile_, selectedFile_;
};

// Shows one of several items in turn (the music / sound switches).
class MenuItemToggle : public MenuItem {
 public:
  static MenuItemToggle* create(std::initializer_list<MenuItem*> items, MenuCallback cb);
  void activate() override;       // advances the index, then calls back
  void selected() override;
  void unselected() override;
  void setEnabled(bool e) override;
  unsigned getSelectedIndex() const { return index_; }
  void setSelectedIndex(unsigned i);
  MenuItem* getSelectedItem() const;
 private:
  std::vector<MenuItem*> items_;
  unsigned index_ = 0;
};

// Menus register as one-by-one, swallowing touch delegates with priority -128 (before layers).
class Menu : public Layer {
 public:
  static Menu* create();
  static Menu* create(std::initializer_list<MenuItem*> items);
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  bool initWithItems(const std::vector<MenuItem*>& items);
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  void alignItemsVertically(float padding = 5);
  void alignItemsHorizontally(float padding = 5);

  bool touchBegan(Touch* t) override;
  void touchMoved(Touch* t) override;
  void touchEnded(Touch* t) override;
  void touchCancelled(Touch* t) override;
  void onExit() override;
  MenuItem* getSelectedItem() const { return selectedItem_; }
 private:
  MenuItem* itemForTouch(Touch* t) const;  // front-most visible enabled item containing the touch
  bool enabled_ = true;
  MenuItem* selectedItem_ = nullptr;
  bool tracking_ = false;
};

}  // namespace eng
