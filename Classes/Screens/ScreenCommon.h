// Shared screen protocol: the base layer of every screen, level and popup (touch point, back-key
// timing, banner squeeze, hint hand, idle animations, popup entry / exit), the level frame and the
// in-level back key, and the child tags and z-orders every scene agrees on.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/sprite.h"

class SettingPanel;
class StoryView;
class TreatmentBoard;
class ParticleSetup;
class HintAnimation;
namespace spine { class SkeletonAnimation; }

// ---- child tags (shared vocabulary) -----------------------------------------------------------
constexpr int kTagStoryView = 111;            // the level's StoryView
constexpr int kTagMainPopup = 2373;           // a level's main popup; the language popup on the menus;
                                              // the ConfirmPopup inside the crayon popup
constexpr int kTagStickDecoration = 2473;     // level 2's stick decoration
constexpr int kTagBagPuzzle = 3173;           // level 2's bag puzzle; the paint popup inside the crayon popup
constexpr int kTagWindowPopup = 123;          // level 4's window-opening popup
constexpr int kTagBraceletJigsaw = 256598;    // level 10's bracelet jigsaw
constexpr int kTagPaintedImage = 89898989;    // painted image sprite inside the crayon popup
constexpr int kTagLevelsButton = 1001;        // a level scene's levels button

// ---- z-orders -----------------------------------------------------------------------------------
constexpr int kZPopup = 10000;                     // popups of tag 2373, 2473, 3173, 123 (default)
constexpr int kZLanguagePopupOnMap = 1000000;      // the language popup on the level screen
constexpr int kZGiftViewLevel9 = 1000;
constexpr int kZWingsPopup = 1001;                 // level 5
constexpr int kZCrayonPopup = 1410065408;          // level 10
constexpr int kZPaintPopup = 100000;               // inside the crayon popup
constexpr int kZBraceletJigsaw = 100000;           // level 10
constexpr int kZConfirmPopup = 10000;              // inside the crayon popup
constexpr int kZLevelsButton = 1000;               // the levels button's menu in a level scene
constexpr int kZTreatmentBoard = 100;              // levels 2 ... 8 and 10 (level 4 uses 5)
constexpr int kZTreatmentBoardLevel4 = 5;
constexpr int kZBoardRaised = 1410065408;          // the treatment board while its card is open

// z-order of the story view in a level scene: 1215752192 (levels 1, 2, 3, 9), 1000000 (5),
// 100000 (10), 10000 (4, 6, 7, 8 and anything else).
int StoryViewZOrder(int level);
// z-order and y position of the settings panel in a level scene (levels 1 ... 11).
int SettingPanelZOrder(int level);
float SettingPanelY(int level);
// Delay before the back key is enabled, per class name ("MainScreen", "Phase2", "DrinkPopup" ...):
// 1, 1.5, 2 or 3 s; 3 s for names not in the table.
float KeyBackDelay(const std::string& className);

// The button sound of a class: "Tap button.mp3" (Phase1, Phase4, Phase5, Phase7, Phase8,
// Phase5_Popup, Phase10_PaintPopUp), "Phase9_Tap button.mp3" (Phase9), else "Other button.mp3".
// ScreenLayer::TapSound() plays the one of the object's own class.
const char* TapSoundFile(const std::string& className);

// Per level scene (1 ... 11; RunningLevel 12 counts as 11): the multi-touch switch its opening
// sets (unset: left as it is, level 9), whether it sends its screen view and whether it turns
// the host's promotion popup off.
std::optional<bool> LevelMultiTouch(int level);
bool LevelSendsScreenView(int level);
bool LevelTurnsPromotionPopupOff(int level);
// The class name of a level scene: "Phase1" ... "Phase11" (RunningLevel 12 is "Phase11").
std::string LevelClassName(int level);

// Sound file names shared by many screens.
extern const char* const kSoundOtherButton;     // "Other button.mp3"
extern const char* const kSoundPopupEntry;      // "PopUp Window Entry.mp3"
extern const char* const kSoundPopupExit;       // "PopUp Window Exit.mp3"

// Registers "MainScreen" and "LevelScreen" with the scene registry.
void RegisterScreenScenes();

// One skeleton character with its idle list, animated by ScreenLayer::RandomAnimation.
struct IdleCharacter {
  spine::SkeletonAnimation* skeleton = nullptr;   // a child of the screen
  std::vector<std::string> names;      // idle animation names
  std::vector<std::string> after;      // queued after the random name (usually "Idle" three times)
};

// Base of every screen, level and popup layer.
//
// A subclass follows this pattern:
//   static Foo* create()      -> ScreenLayer::createLayer<Foo>()
//   static eng::Scene* scene() -> ScreenLayer::sceneWith<Foo>()
//   bool init() override       { if (!ScreenLayer::init()) return false; ... build ...; return true; }
// ScreenLayer::init() runs the layer initialisation and enables touch.
class ScreenLayer : public eng::Layer {
 public:
  // create(): new, init, autorelease; null (and the object released) when init fails.
  template <class T>
  static T* createLayer() { return createWithInit<T>(); }
  // scene(): a new scene holding a new layer of T as its only child (an empty scene if init fails).
  template <class T>
  static eng::Scene* sceneWith() { return wrapInScene(createLayer<T>()); }
  static eng::Scene* wrapInScene(eng::Layer* layer);

  bool init() override;

  // ---- touch point ---------------------------------------------------------------------------
  // Takes one touch of the set, converts view -> GL -> this layer's node space and stores it as
  // the current touch point. Returns the touch used (null for an empty set).
  eng::Touch* storeTouchPoint(const eng::TouchList& touches);
  void storeTouchPoint(eng::Touch* touch);
  const eng::Vec2& getTouchPoint() const { return touchPoint; }
  // Converts a touch into any node's space (view -> GL -> node).
  static eng::Vec2 touchInNode(eng::Touch* touch, const eng::Node* node);
  // The debug line of touches ended ("\n%1f*POSX,%1f*POSY" with the point).
  void logTouchPoint() const;

  // True while one of the tagged popups is a child (default: 111, 2373, 2473, 3173); a level's
  // touch handlers return right after storing the point while this holds.
  bool HasTaggedPopup(std::initializer_list<int> tags = {kTagStoryView, kTagMainPopup,
                                                        kTagStickDecoration, kTagBagPuzzle}) const;

  // ---- standard operations -------------------------------------------------------------------
  virtual void TouchOn();
  virtual void TouchOff();
  virtual void EnabledKeyBack();               // enables the back key
  void DisabledKeyBack();
  void scheduleEnabledKeyBack(float delay);    // once, after delay (init calls this)
  virtual void TapSound();                     // TapSoundFile(getClassName())
  virtual void EntrySound();                   // silent hook
  virtual void PutSound();                     // silent hook
  virtual void EntryVocal() {}
  // Called by the StoryView when it leaves (or by the level's back key after removing it).
  virtual void StoryCallBack() {}

  // ---- banner squeeze ------------------------------------------------------------------------
  void ScaleMyView();                          // every frame: animates when IsScaleWithAnimation
  void ScaleMyView_Init();                     // at the end of init: applies ScalePixels at once
  void scheduleScaleMyView();                  // ScaleMyView every frame

  // ---- levels button -------------------------------------------------------------------------
  // Stops effects, "Other button.mp3", unschedules everything, touch and back key off, level
  // screen under a 1 s iris.
  virtual void method_level();

  // ---- hint hand -----------------------------------------------------------------------------
  // The hand sprite the three operations drive (the level frame creates one; a level may set its own).
  void setHintHand(eng::Node* hand) { hintHand = hand; }
  eng::Node* getHintHand() const { return hintHand; }
  virtual void ShowHint(float delay, eng::Vec2 from, eng::Vec2 to);
  virtual void HideHint();
  virtual void TappedHint(eng::Vec2 point, float delay);

  // ---- idle animations -----------------------------------------------------------------------
  void addIdleCharacter(spine::SkeletonAnimation* skeleton, std::vector<std::string> names, bool withIdles = true);
  // A character whose random pick is followed by its own entries instead of the three "Idle"s.
  void addIdleCharacter(spine::SkeletonAnimation* skeleton, std::vector<std::string> names,
                        std::vector<std::string> after);
  std::vector<IdleCharacter>& idleCharacters() { return idle; }
  virtual void RandomAnimation();              // one step for every idle character
  void scheduleRandomAnimation();              // RandomAnimation every frame
  // One idle step for one skeleton (usable without a ScreenLayer).
  static void RandomIdleStep(spine::SkeletonAnimation* skeleton, const std::vector<std::string>& names, bool withIdles);
  static void RandomIdleStep(spine::SkeletonAnimation* skeleton, const std::vector<std::string>& names,
                             const std::vector<std::string>& after);

  // ---- popups ----------------------------------------------------------------------------------
  // Popup entry, done by the opener (this layer): TapSound, TappEffect on the opening button (if
  // any), add the popup with tag and z, DisabledPanel on the panel (if any), place it one screen
  // height above (0, 0), then after `delay` slide it in (1 s, back in-out) with "PopUp Window
  // Entry.mp3"; hide the hint hand.
  void PopupEntry(eng::Node* popup, int tag, int zOrder, eng::Node* openingButton,
                  SettingPanel* panel, float delay = 0.3f);
  // Popup exit, done by the popup (this layer) after it told its level: stop actions and effects,
  // multi-touch on, TouchOff, then after 1 s slide out (1 s, back in-out) with "PopUp Window
  // Exit.mp3" and remove itself.
  void PopupExit();

 protected:
  eng::Vec2 touchPoint;                        // current touch point, this layer's node space
  eng::Node* hintHand = nullptr;               // child of this layer (not retained)
  std::vector<IdleCharacter> idle;
};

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
  bool bannerSqueeze = true;          // schedule ScaleMyView and call ScaleMyView_Init last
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
// The language popup of the menu screens, tagged kTagMainPopup: it grows in at once 0.3 s after
// it is added. Nothing when it cannot be built.
void OpenLanguagePopup(eng::Node* parent, int zOrder);

// Step 5 alone (leave to the level screen in the given style).
void LeaveToLevelScreen(ScreenLayer* level, LeaveStyle style = LeaveStyle::Standard, SettingPanel* panel = nullptr);
