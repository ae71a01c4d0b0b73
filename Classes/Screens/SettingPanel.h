// The in-level settings panel: eight buttons "Setting_Panel_1.png" ... "Setting_Panel_8.png"
// (toggle strip, home, music, sound, share, previous, next, replay); in the levels only "next"
// stays on screen. Also the levels' switch that blocks the buttons while a popup is open.
//
// The panel is a child of its level scene. Next / previous / replay change RunningLevel and build
// that level through the scene registry (MakeScene("Phase<N>")) under the 1 s iris; a level whose
// scene is not registered yet logs "level N is not available yet" and the panel comes back.
// Home goes to the level screen.
#pragma once

#include "Screens/ScreenCommon.h"

namespace eng { class FiniteTimeAction; class Menu; class MenuItem; class MenuItemImage; }

class SettingPanel : public ScreenLayer {
 public:
  // Button tags: 8990 - n for "Setting_Panel_<n>.png".
  enum Tag {
    kToggle = 8989, kHome = 8988, kMusic = 8987, kSound = 8986,
    kShare = 8985, kPrevious = 8984, kNext = 8983, kReplay = 8982,
  };

  static SettingPanel* create() { return createLayer<SettingPanel>(); }
  bool init() override;

  // Press feedback of every screen: when the node runs more than `allowed` actions, nothing;
  // else shrink by 0.2 (design factors) in 0.2 s and back in 0.2 s.
  static void TappEffect(eng::Node* node, unsigned allowed);

  void ButtonAction(eng::MenuItem* item);
  void Buttons_Out();          // toggle and strip buttons to (100000000, 100000000)
  void HidePrevious();         // previous to (10000, 10000)
  void HideNext();             // replay and next to (10000, 10000)
  void DisabledPanel();        // all eight off
  void EnabledPanelAll();      // toggle; strip only while open; previous and next always
  void EnabledPanel();         // strip buttons (n = 2 ... 5)
  void HideSettingPanel();
  void ShowSettingPanel();
  void Effect_next();          // "next" pulses forever
  void OpenSettingPanel();     // open the strip without a press
  void ScaleEffectLevel();     // "home" pulses forever
  void EnableShareButton();    // menu and share back on
  void Navigation();           // pending home: to the level screen
  void NavigationNEXTPRE(int level);
  // True when "Phase<level>" (1 ... 10) can be built; logs "level N is not available yet" when
  // its scene is not registered.
  static bool NavigationNEXTPREAvailable(int level);
  void TapSound() override;    // "Other button.mp3"

  // Share capture: the level's node hidden while the picture is taken (levels 3, 5 and 7).
  void setShareHiddenNode(eng::Node* node) { shareHidden = node; }
  // Strip opens to the left when set.
  void setOrientationFlag(bool left) { orientationLeft = left; }

  eng::Menu* getMenu() const { return menu; }
  bool isMenuEnabled() const;                 // false after home / next / previous / replay / share
  eng::MenuItemImage* getButton(int tag) const;   // by tag (8982 ... 8989), null otherwise
  bool isOpen() const { return open; }
  bool isPendingHome() const { return pendingHome; }

 private:
  void pressPulse(eng::Node* button, eng::FiniteTimeAction* then = nullptr);
  void toggleStrip(bool withSoundAndPulse);
  void share();
  eng::Node* levelScene() const;   // the parent (the level layer)

  eng::Menu* menu = nullptr;
  eng::MenuItemImage* buttons[9] = {};   // index n = 1 ... 8
  eng::Node* shareHidden = nullptr;
  bool open = false;
  bool pendingHome = false;
  bool orientationLeft = false;
};
