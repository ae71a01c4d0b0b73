// The language popup.
#include "Localization/LanguageSelection.h"

#include <string>

#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Bridge/demoClass.h"
#include "Toolkit/Toolkit.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/scene.h"

// Builds the popup and routes every tap through Button_TouchMethod, which tells the controls apart
// by tag: 0 to 10 pick a language, 1001 closes, 1000 does nothing. Both active branches disable
// the buttons first and then schedule the exit half a second later, so a second tap cannot queue
// another one. The tag indexes this table, so tag 1 gives language 19.
const int LanguageSelection::kLanguageOfButton[11] = {54, 19, 10, 15, 41, 29, 26, 34, 2, 21, 13};

namespace {
constexpr int kBackgroundTag = 1000;
constexpr int kCloseTag = 1001;
// Shares its index with kLanguageOfButton and the Language_<i>.png images; reorder all three
// together or a button will select a language other than the one it shows.
const eng::Vec2 kButtonPos[11] = {
    {180, 740}, {380, 740}, {580, 740},   // Chinese, French, German
    {180, 570}, {380, 570}, {580, 570},   // Spanish, Russian, Korean
    {180, 400}, {380, 400}, {580, 400},   // Japanese, Dutch, Arabic
    {180, 240}, {380, 240},               // Hindi, English
};
}  // namespace

LanguageSelection* LanguageSelection::create() { return createWithInit<LanguageSelection>(); }

bool LanguageSelection::init() {
  if (!eng::Layer::init()) return false;
  demoClass::Promotion_HideMoreButton();
  demoClass::Promotion_ShowHomeScreenPopup(false);
  setTouchEnabled(true);

  // The layer shifts by -44 and each child by +44, which cancel out: the close button sits at 850
  // + 44 = 894 in the layer and at 850 in the parent. A child added without dy would be 44 points
  // off.
  I5_Height = isIphone5 ? 44 : 0;
  setPositionY(float(-I5_Height));
  const float dy = float(I5_Height);

  winSize_ = eng::Director::get().getWinSize();
  scaleX_ = winSize_.width / 768;
  scaleY_ = winSize_.height / 1024;
  auto onTap = [this](eng::MenuItem* item) { Button_TouchMethod(item); };

  bgItem_ = eng::MenuItemImage::create("Complete_PopupBg.png", "Complete_PopupBg.png", onTap);
  bgItem_->setTag(kBackgroundTag);
  bgItem_->setRotation(90);
  bgItem_->setScaleX(scaleX_);
  bgItem_->setScaleY(scaleY_);
  bgItem_->setPosition(384, 512 + dy);
  bgMenu_ = eng::Menu::create({bgItem_});
  bgMenu_->setPosition(0, 0);
  addChild(bgMenu_);

  createSprite(this, "PopUp_Box.png", 384, 512 + dy);

  closeItem_ = eng::MenuItemImage::create("PopUp_Close1.png", "PopUp_Close1.png", onTap);
  closeItem_->setTag(kCloseTag);
  closeItem_->setScaleX(POSX);
  closeItem_->setScaleY(POSY * BTN_SCALE_Y);
  closeItem_->setPosition(675, 850 + dy);
  closeMenu_ = eng::Menu::create({closeItem_});
  closeMenu_->setPosition(0, 0);
  addChild(closeMenu_);

  for (int i = 0; i < 11; ++i) {
    const std::string file = "Language_" + std::to_string(i) + ".png";
    langItems_[i] = eng::MenuItemImage::create(file, file, onTap);
    langItems_[i]->setTag(i);
    langItems_[i]->setScaleX(0.6f);
    langItems_[i]->setScaleY(0.6f * BTN_SCALE_Y);
    langItems_[i]->setPosition(kButtonPos[i].x, kButtonPos[i].y + dy);
    langMenus_[i] = eng::Menu::create({langItems_[i]});
    langMenus_[i]->setPosition(0, 0);
    addChild(langMenus_[i]);
  }
  return true;
}

eng::MenuItem* LanguageSelection::getLanguageItem(int tag) const {
  // Any tag outside 0 to 10, such as 1001 for the close button, gives null.
  return tag >= 0 && tag < 11 ? langItems_[tag] : nullptr;
}

void LanguageSelection::disableItems() {
  // Needs init to have filled all the item pointers, as none is checked here.
  for (auto* item : langItems_) item->setEnabled(false);
  closeItem_->setEnabled(false);
}

void LanguageSelection::Button_TouchMethod(eng::MenuItem* item) {
  if (!item) return;
  const int tag = item->getTag();
  if (tag == kCloseTag) {
    eng::AudioEngine::get().playEffect("Other button.mp3", false);
    PressFeedback(item, 1);
    disableItems();
    scheduleOnce("CloseLanguage", [this](float dt) { CloseLanguage(dt); }, 0.5f);
  } else if (tag >= 0 && tag <= 10) {
    eng::AudioEngine::get().playEffect("Other button.mp3", false);
    PressFeedback(item, 1);
    LanguageID = kLanguageOfButton[tag];
    StoreBool(keys::IsLocalAppLanguage, true);
    // Storing is what makes the choice last: MultiLanguageString overwrites LanguageID from
    // ChosenLanguageID on every lookup.
    StoreInt(keys::MyMultiLanguageID, LanguageID);
    disableItems();
    demoClass::My_LanguageCodeIs(LanguageID);
    scheduleOnce("navigate", [this](float dt) { navigate(dt); }, 0.5f);
  }
  // the background (1000) only swallows the tap
}

void LanguageSelection::CloseLanguage(float) {
  // Keep this popup alive until the frame ends: removing it drops the parent's reference.
  retain();
  autorelease();
  removeFromParent();
  demoClass::Promotion_ShowMoreButton();
  if (isMainScreen) demoClass::Promotion_ShowHomeScreenPopup(true);
  else demoClass::setMultiTouchOn(true);
}

void LanguageSelection::navigate(float) {
  // The new scene replaces the whole running one, so the popup is not removed separately; a null
  // scene leaves the current one running.
  if (eng::Scene* scene = MakeScene("MainScreen")) eng::Director::get().replaceScene(scene);
}
