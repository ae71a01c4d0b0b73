// Process-wide game state: the design canvas, device flags, audio switches, banner values, the
// language, the localization table, level progress and the small shared state of a few levels;
// plus the names of every key the game keeps in the persistent store.
#pragma once

#include <string>

#include "engine/base.h"
#include "engine/value.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// ---- design canvas and device classification ------------------------------------------------
extern eng::Size My_ScreenSize;   // 0 x 0 until launch, then 768 x 1024
extern bool isIphone;             // small screen
extern bool isIphone5;            // tall screen; true from launch on
extern bool isIphone6;            // large phone
extern int I5_Width;              // horizontal layout inset (44 on landscape phones)
extern int I5_Height;             // vertical layout inset; 44 from launch on
extern float BTN_SCALE_X;         // 1.26 from launch on
extern float BTN_SCALE_Y;         // 0.74 from launch on

// Layout factors of the design canvas (both 1 once launch fixed My_ScreenSize to 768 x 1024).
inline float tw_posx() {
  return My_ScreenSize.width / (My_ScreenSize.width < My_ScreenSize.height ? 768.0f : 1024.0f);
}
inline float tw_posy() {
  return My_ScreenSize.height / (My_ScreenSize.width < My_ScreenSize.height ? 1024.0f : 768.0f);
}
#define POSX (tw_posx())
#define POSY (tw_posy())

// ---- audio switches (both on at every launch, never restored from the store) -------------------
extern bool isPlayBackground;
extern bool isPlaySFX;

// ---- banner allowance sent by the host ---------------------------------------------------------
// Percent of the window height a screen keeps; negative = anchored at the bottom. Written on the
// main thread only (the host's callback hands its value over at the start of a frame).
extern float ScalePixels;             // 100.0
extern bool IsScaleWithAnimation;     // the next ScaleMyView animates

// ---- language and texts -------------------------------------------------------------------------
extern int LanguageID;                // index into LanguageCodeTable; 10 until launch
extern eng::ValueMap* towerPositions; // the "MultiLanguage.plist" table (null before launch)

// ---- navigation ------------------------------------------------------------------------------------
extern int RunningLevel;              // 1..11 the level to open / playing, 12 = main screen
extern bool isMainScreen;             // the screen below the language popup is the main screen
extern bool isMultiLanguagePopupOpen; // main screen settings ignore taps while true
extern bool isScroll;                 // true until the level screen has been shown once

// ---- pictures handed from design popups to their level ------------------------------------------
extern eng::Sprite* imgMask;

// ---- painting palette ---------------------------------------------------------------------------
extern int redColor[15];
extern int greenColor[15];
extern int blueColor[15];

// ---- level 5 -------------------------------------------------------------------------------------
extern int Done;                      // dressing steps completed
extern int Wing_val[10];              // wings choices: 1 bottom, 2 first part, 3 wing, 4 top, 5 pattern
extern int SetDress;                  // chosen dress, 0 for none
extern bool isWingPopup;
extern bool isGotoWingPopup;
extern bool isWingPopupOpen;
extern bool isCombDone;
extern eng::Node* PopupObj;           // the open wings design popup

// Puts every global back to its value at load (tests; the game never calls it).
void ResetGlobalsForTests();
// ResetGlobalsForTests, then the layout globals as the launch leaves them (768 x 1024 canvas,
// tall-screen flag and inset, button scales), for tests and benchmarks that skip the launch.
void SetLaunchedGlobalsForTests();

// ---- persistent store keys ------------------------------------------------------------------------
namespace keys {
inline constexpr const char* IsLocalAppLanguage = "IsLocalAppLanguage";
inline constexpr const char* MyMultiLanguageID = "MyMultiLanguageID";
inline constexpr const char* isLaunchFirstTime = "isLaunchFirstTime";
inline constexpr const char* SpineResetData = "SpineResetData";
inline constexpr const char* SpineIndex = "SpineIndex";
inline constexpr const char* IsAppOpenFirsTime_Spine = "IsAppOpenFirsTime_Spine";
inline constexpr const char* AdScaleRatio = "AdScaleRatio";
inline constexpr const char* Scale_Ratio = "Scale_Ratio";
inline constexpr const char* Ad_Gravity_Bottom = "Ad_Gravity_Bottom";
inline constexpr const char* sound_UI = "sound_UI";
inline constexpr const char* CutTheStrap = "CUT THE STRAP";
}  // namespace keys

// "isLevelEnableForPlay_<n>"
std::string LevelEnableKey(int level);
// "SpineDataFlag_<name>"
std::string SpineDataFlagKey(const std::string& name);

// Store writes of the game: each one is followed by a flush, except the first-launch marker and
// "CUT THE STRAP", which only set the value.
void StoreBool(const std::string& key, bool v);
void StoreInt(const std::string& key, int v);
void StoreFloat(const std::string& key, float v);
void StoreString(const std::string& key, const std::string& v);
void StoreBoolNoFlush(const std::string& key, bool v);
