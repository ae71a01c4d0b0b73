// The frame every level scene carries (settings panel, particles, hint hand, target ring, story
// page, levels button, banner squeeze) built from the level's row, and the in-level back key in
// its fixed steps.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Screens/ScreenLayer.h"

class StoryView;
class TreatmentBoard;
class ParticleSetup;
class HintAnimation;

// z-order of the story view in a level scene: 1215752192 (levels 1, 2, 3, 9), 1000000 (5),
// 100000 (10), 10000 (4, 6, 7, 8 and anything else).
int StoryViewZOrder(int level);
// z-order and y position of the settings panel in a level scene (levels 1 ... 11).
int SettingPanelZOrder(int level);
float SettingPanelY(int level);
// Per level scene (1 ... 11; RunningLevel 12 counts as 11): the multi-touch switch its opening
// sets (unset: left as it is, level 9), whether it sends its screen view and whether it turns
// the host's promotion popup off.
std::optional<bool> LevelMultiTouch(int level);
bool LevelSendsScreenView(int level);
bool LevelTurnsPromotionPopupOff(int level);
// The class name of a level scene: "Phase1" ... "Phase11" (RunningLevel 12 is "Phase11").
std::string LevelClassName(int level);

// ---- the level frame ----------------------------------------------------------------------------
// Unset fields follow the level's own row of the shared tables (LevelMultiTouch, KeyBackDelay,
// LevelSendsScreenView, LevelTurnsPromotionPopupOff); set them only where a level differs.
struct LevelFrameOptions {
  int level = 1;                      // RunningLevel for this scene (level 11 passes 12 itself)
  std::optional<bool> multiTouch;     // through the bridge; unset: LevelMultiTouch(level)
  float keyBackDelay = -1;            // EnabledKeyBack once after this; < 0: the level's delay
  std::optional<bool> promotionPopupOff;   // Promotion_ShowHomeScreenPopup(false); unset: all but 7, 8
  std::optional<std::string> analyticsName;   // unset: "Tindlewick_PhaseN" where the level sends one
  int panelZ = -1;                    // -1: SettingPanelZOrder(level)
  float panelY = -1;                  // < 0: SettingPanelY(level)
  int particlesZ = 100;               // ParticleSetup z-order
  std::string hintHandImage = "Common_Hand_Indication.png";   // empty: no hand sprite
  int hintHandZ = 100000000;
  bool hintAnimation = false;         // also add a HintAnimation layer
  int hintAnimationZ = 20;
  bool storyView = true;              // level 11 has none
  int storyViewZ = -1;                // -1: StoryViewZOrder(level)
  int levelsButtonZ = kZLevelsButton;
  eng::Vec2 levelsButtonAt{60, 975};  // design point of the levels button's menu
  bool levelsButtonInLayerPoints = false;   // levelsButtonAt taken as it is
  float levelsButtonScaleY = 0.7f;    // times POSY (x: POSX)
  bool bannerSqueeze = true;          // schedule ScaleMyView ...
  bool bannerSqueezeAtOnce = true;    // ... and call ScaleMyView_Init last
};

struct LevelFrame {
  SettingPanel* settingPanel = nullptr;
  ParticleSetup* particles = nullptr;
  eng::Sprite* hintHand = nullptr;
  HintAnimation* hint = nullptr;
  StoryView* storyView = nullptr;       // tag 111
  eng::Menu* levelsMenu = nullptr;
  eng::MenuItem* levelsButton = nullptr;   // tag 1001, calls method_level
};

// Builds the frame every level scene carries, in this order: multi-touch and RunningLevel;
// EnabledKeyBack schedule, promotion popup off, analytics; settings panel (disabled, buttons out,
// previous hidden on level 1, next hidden on level 10) at its z and y; particle layer; hint hand
// (parked at (10000, 10000), set as the level's hint hand) and optional HintAnimation; story view
// (tag 111); levels button (tag 1001) in a menu at (60, 975); banner squeeze. The level builds its
// own content before or after, as its scene needs; the story view only starts after its 1 s slide,
// so StoryCallBack never runs inside init.
LevelFrame BuildLevelFrame(ScreenLayer* level, const LevelFrameOptions& options);
// The same in pieces, for a level whose own content must come between them (in this order).
void OpenLevelFrame(ScreenLayer* level, const LevelFrameOptions& options);   // multi-touch ... analytics
void AddFrameSettingPanel(ScreenLayer* level, const LevelFrameOptions& options, LevelFrame& frame);
void AddFrameParticles(ScreenLayer* level, const LevelFrameOptions& options, LevelFrame& frame);
void AddFrameHints(ScreenLayer* level, const LevelFrameOptions& options, LevelFrame& frame);
void AddFrameStory(ScreenLayer* level, const LevelFrameOptions& options, LevelFrame& frame);
void AddFrameLevelsButton(ScreenLayer* level, const LevelFrameOptions& options, LevelFrame& frame);
void FinishLevelFrame(ScreenLayer* level, const LevelFrameOptions& options);   // banner squeeze

// ---- the in-level back key ----------------------------------------------------------------------
enum class BackResult {
  Ignored,          // step 1, or something still animating
  StoryClosed,      // step 2: the story view was removed and StoryCallBack ran
  BoardClosed,      // step 3
  PopupClosed,      // step 4 (the level's own popup handling returned true)
  Left,             // step 5: the level screen is on its way
};

enum class LeaveStyle {
  Standard,         // stop the layer's actions, stop effects, level screen under the iris
  Level1,           // stop effects, unschedule all, touch and back key off, leave (actions kept)
  Level2,           // back key and panel menu off, unschedule all, then Standard
};

struct LevelBackOptions {
  bool boardStep = true;              // level 9 (and 1) have no board step
  bool popupBeforeBoard = false;      // level 7 makes step 4 before step 3
  bool touchOnAfterStory = false;     // levels 1 and 2 re-enable touch after closing the story
  LeaveStyle leave = LeaveStyle::Standard;
};

// The back-key handler of a level scene, steps 1, 2, 3 and 5; `closePopup` is the level's own
// step 4 (close its open popup and return true, or return false when none is open).
BackResult LevelBackKey(ScreenLayer* level, SettingPanel* panel, TreatmentBoard* board,
                        const std::function<bool()>& closePopup, const LevelBackOptions& options = {});
// Step 5 alone (leave to the level screen in the given style).
void LeaveToLevelScreen(ScreenLayer* level, LeaveStyle style = LeaveStyle::Standard, SettingPanel* panel = nullptr);
