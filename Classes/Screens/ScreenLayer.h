// The base layer of every screen, level and popup: touch point, back-key timing, button sound,
// banner squeeze, levels button, hint hand, idle animations, popup entry and exit.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Screens/SceneTags.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/sprite.h"

class SettingPanel;
namespace spine { class SkeletonAnimation; }

// Delay before the back key is enabled, per class name ("MainScreen", "Phase2", "DrinkPopup" ...):
// 1, 1.5, 2 or 3 s; 3 s for names not in the table.
float KeyBackDelay(const std::string& className);

// The button sound of a class: "Tap button.mp3" (Phase1, Phase4, Phase5, Phase7, Phase8,
// Phase5_Popup, Phase10_PaintPopUp), "Phase9_Tap button.mp3" (Phase9), else "Other button.mp3".
// ScreenLayer::TapSound() plays the one of the object's own class.
const char* TapSoundFile(const std::string& className);

// Sound file names shared by many screens.
extern const char* const kSoundOtherButton;     // "Other button.mp3"
extern const char* const kSoundPopupEntry;      // "PopUp Window Entry.mp3"
extern const char* const kSoundPopupExit;       // "PopUp Window Exit.mp3"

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
  // ShowHint with the hand placed so that its fingertip (not its anchor) runs between the points,
  // which are this layer's (a subclass's ShowHint taking design points is not asked).
  void ShowHintWithFinger(float delay, eng::Vec2 fromFinger, eng::Vec2 toFinger);
  // Where the hand (at full size) goes so that its fingertip rests on `finger`.
  eng::Vec2 HandAtFinger(eng::Vec2 finger) const;
  // The fingertip taps on the point: the hand pulses smaller and back with its fingertip kept
  // there, after `delay` seconds, until hidden.
  void TappedHintWithFinger(eng::Vec2 finger, float delay);
  // The fingertip slides from `fromFinger` to `toFinger` and stays there `holdSeconds` (a tool
  // that works while it is held still), then the round starts again.
  void ShowHintAndHoldWithFinger(float delay, eng::Vec2 fromFinger, eng::Vec2 toFinger, float holdSeconds);
  // The fingertip goes along the points in turn at the slide's pace (press at the first, lift at
  // the last), stays `holdSeconds` at the end, then the round starts again. A path that goes back
  // and forth over a spot shows rubbing there.
  void ShowHintAlongPathWithFinger(float delay, const std::vector<eng::Vec2>& fingerPath, float holdSeconds = 0);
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

// The language popup of the menu screens, tagged kTagMainPopup: it grows in at once 0.3 s after
// it is added. Nothing when it cannot be built.
void OpenLanguagePopup(eng::Node* parent, int zOrder);
