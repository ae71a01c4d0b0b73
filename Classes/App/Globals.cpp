// Every process-wide global of the game, defined once, and the store write helpers.
#include "App/Globals.h"

#include <cstring>

#include "engine/store.h"

// While the size is still 0 x 0, width < height is false, so tw_posx gives 0 / 1024 and tw_posy 0
// / 768: every position multiplied by POSX or POSY becomes 0 until a size is set.
eng::Size My_ScreenSize(0, 0);
bool isIphone = false;
bool isIphone5 = false;
bool isIphone6 = false;
int I5_Width = 0;
int I5_Height = 0;
float BTN_SCALE_X = 1.0f;
float BTN_SCALE_Y = 1.0f;

bool isPlayBackground = true;
bool isPlaySFX = true;

float ScalePixels = 100.0f;
bool IsScaleWithAnimation = false;

int LanguageID = 10;
eng::ValueMap* towerPositions = nullptr;

int RunningLevel = 1;
bool isMainScreen = false;
bool isMultiLanguagePopupOpen = false;
bool isScroll = true;

eng::Sprite* imgMask = nullptr;

// One colour is one index read across the three arrays: index 1 is (211, 48, 48), index 8 is (222,
// 148, 46). Indexes 9 to 14 are 0 in all three, so a new colour has to be filled in at the same
// place in each.
int redColor[15] = {0, 211, 23, 216, 137, 206, 59, 44, 222, 0, 0, 0, 0, 0, 0};
int greenColor[15] = {0, 48, 178, 74, 63, 103, 170, 120, 148, 0, 0, 0, 0, 0, 0};
int blueColor[15] = {0, 48, 158, 178, 193, 227, 55, 219, 46, 0, 0, 0, 0, 0, 0};

int Done = 0;
int Wing_val[10] = {};
int SetDress = 0;
bool isWingPopup = false;
bool isGotoWingPopup = false;
bool isWingPopupOpen = false;
bool isCombDone = false;
eng::Node* PopupObj = nullptr;

// Pointers are only set to null here and nothing they point to is released. The palette arrays are
// left as they are.
void ResetGlobalsForTests() {
  My_ScreenSize = eng::Size(0, 0);
  isIphone = isIphone5 = isIphone6 = false;
  I5_Width = I5_Height = 0;
  BTN_SCALE_X = BTN_SCALE_Y = 1.0f;
  isPlayBackground = isPlaySFX = true;
  ScalePixels = 100.0f;
  IsScaleWithAnimation = false;
  LanguageID = 10;
  // The table itself belongs to the localization module (UnloadLocalizationTable frees it).
  RunningLevel = 1;
  isMainScreen = false;
  isMultiLanguagePopupOpen = false;
  isScroll = true;
  imgMask = nullptr;
  Done = 0;
  // sizeof covers all ten ints because Wing_val is an array here, not a pointer.
  std::memset(Wing_val, 0, sizeof Wing_val);
  SetDress = 0;
  isWingPopup = isGotoWingPopup = isWingPopupOpen = isCombDone = false;
  PopupObj = nullptr;
}

// Resets first, so that nothing an earlier test changed survives beside the launch values.
void SetLaunchedGlobalsForTests() {
  ResetGlobalsForTests();
  My_ScreenSize = eng::Size(768, 1024);
  isIphone5 = true;
  I5_Height = 44;
  BTN_SCALE_X = 1.26f;
  BTN_SCALE_Y = 0.74f;
}

// Level 3 gives "isLevelEnableForPlay_3". A changed prefix would no longer find values stored
// under the old one.
std::string LevelEnableKey(int level) { return "isLevelEnableForPlay_" + std::to_string(level); }
std::string SpineDataFlagKey(const std::string& name) { return "SpineDataFlag_" + name; }

// The flush comes after the set so that it covers the new value; the int, float and string
// versions keep the same order.
void StoreBool(const std::string& key, bool v) {
  auto& store = eng::UserDefault::get();
  store.setBoolForKey(key, v);
  store.flush();
}
void StoreInt(const std::string& key, int v) {
  auto& store = eng::UserDefault::get();
  store.setIntegerForKey(key, v);
  store.flush();
}
void StoreFloat(const std::string& key, float v) {
  auto& store = eng::UserDefault::get();
  store.setFloatForKey(key, v);
  store.flush();
}
void StoreString(const std::string& key, const std::string& v) {
  auto& store = eng::UserDefault::get();
  store.setStringForKey(key, v);
  store.flush();
}
void StoreBoolNoFlush(const std::string& key, bool v) { eng::UserDefault::get().setBoolForKey(key, v); }
