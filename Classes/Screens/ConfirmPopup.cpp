/*
 * Builds a card over a full-screen dimmer, with a question and two image buttons, and turns a
 * button press into a decision for the parent. Both buttons share one callback, which tells them
 * apart by tag. Only done reaches the parent, through the CrayonResetTarget interface; either
 * button then takes the popup away after a short wait. The back key leaves the popup open.
 */
#include "Screens/ConfirmPopup.h"

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Localization/MultiLanguage.h"
#include "Screens/SettingPanel.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"

bool ConfirmPopup::init() {
  if (!ScreenLayer::init()) return false;
  eng::Size win = eng::Director::get().getWinSize();
  eng::Vec2 centre(win.width / 2, win.height / 2);

  auto* dim = eng::Sprite::create("Complete_PopupBg.png");
  dim->setPosition(centre);
  dim->setScale(POSX, POSY);
  addChild(dim);

  auto* card = eng::Sprite::create("Phase11_popup.png");
  card->setPosition(centre);
  addChild(card);

  question = eng::Label::create(MultiLanguageString("Your current design will be lost, Are you sure?"),
                                "Cooper Std", 30, eng::Size(400, 300), eng::TextHAlignment::Center,
                                eng::TextVAlignment::Center);
  question->setFontFillColor(eng::Color3B(255, 255, 255));
  question->setPosition(383.081482f, 568.840881f);
  addChild(question);

  auto cb = [this](eng::MenuItem* item) { ActionButton(item); };
  doneButton = eng::MenuItemImage::create("Popup_DOne.png", "Popup_DOne.png", cb);
  doneButton->setScaleX(BTN_SCALE_X);
  doneButton->setPosition(273.290009f, 404.153656f);
  doneButton->setTag(kDoneTag);
  closeButton = eng::MenuItemImage::create("Popup_Close.png", "Popup_Close.png", cb);
  closeButton->setScaleX(BTN_SCALE_X);
  closeButton->setPosition(472.881378f, 404.153656f);
  closeButton->setTag(kCloseTag);
  // The menu sits at the origin, so the button positions above are the popup's own layer points,
  // like the question's.
  auto* menu = eng::Menu::create({doneButton, closeButton});
  menu->setPosition(0, 0);
  addChild(menu);

  scheduleEnabledKeyBack(3.0f);
  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_ConfirmPopup");
  return true;
}

void ConfirmPopup::touchesBegan(const eng::TouchList& t) { storeTouchPoint(t); }
void ConfirmPopup::touchesMoved(const eng::TouchList& t) { storeTouchPoint(t); }
void ConfirmPopup::touchesEnded(const eng::TouchList& t) { storeTouchPoint(t); }

void ConfirmPopup::keyBackClicked() { eng::AudioEngine::get().stopAllEffects(); }

void ConfirmPopup::ActionButton(eng::MenuItem* item) {
  if (!item) return;
  int tag = item->getTag();
  if (tag != kDoneTag && tag != kCloseTag) return;
  TapSound();
  SettingPanel::TappEffect(item, 0);
  if (tag == kDoneTag) {
    // The popup must be a direct child of the node that implements CrayonResetTarget. With any
    // other parent the cast gives null, and done closes the popup without resetting anything.
    if (auto* target = dynamic_cast<CrayonResetTarget*>(getParent())) target->ResetCrayon(true);
  }
  // Shared by both buttons: the removal comes 0.2 s after the press, not inside the menu's
  // callback.
  runAction(eng::Sequence::create({eng::DelayTime::create(0.2f), eng::RemoveSelf::create()}));
}
