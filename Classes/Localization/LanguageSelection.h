// The language popup: eleven language buttons and a close button over a tap-swallowing
// background; a choice is stored and the main screen is rebuilt in that language.
#pragma once

#include <vector>

#include "Toolkit/TouchPointLayer.h"
#include "engine/menu.h"

class LanguageSelection : public TouchPointLayer {
 public:
  static LanguageSelection* create();
  bool init() override;

  void Button_TouchMethod(eng::MenuItem* item);
  void CloseLanguage(float dt = 0);
  void navigate(float dt = 0);


  // Language index of each button tag 0..10.
  static const int kLanguageOfButton[11];

  eng::MenuItem* getLanguageItem(int tag) const;
  eng::MenuItem* getCloseItem() const { return closeItem_; }
  eng::MenuItem* getBackgroundItem() const { return bgItem_; }

 private:
  void disableItems();

  eng::Size winSize_;
  float scaleX_ = 1, scaleY_ = 1;
  eng::MenuItemImage* bgItem_ = nullptr;
  eng::Menu* bgMenu_ = nullptr;
  eng::MenuItemImage* closeItem_ = nullptr;
  eng::Menu* closeMenu_ = nullptr;
  eng::MenuItemImage* langItems_[11] = {};
  eng::Menu* langMenus_[11] = {};
};
