// The title screen: title that drops in and sings, girl, cat and teeth idling and reacting to taps,
// play (to the level map) and language buttons, and the music / sound / share strip.
#pragma once

#include <string>
#include <vector>

#include "Screens/ScreenCommon.h"

namespace eng { class Menu; class MenuItem; class MenuItemImage; class ParticleSystem; class Sprite; }
namespace spine { class SkeletonAnimation; }

// Lays out a ScreenLayer subclass that keeps two menus of buttons, three skeleton characters and
// an open flag for the strip. Instances come from create() or scene(), which run init() before
// handing the object out, so the node pointers start as null and are of use only after that. Menu
// items reach the class through ButtonAction and ActionOnSettingPanel, while touches and the back
// key arrive through the overridden handlers. The getters expose the built nodes without passing
// on ownership.
class MainScreen : public ScreenLayer {
 public:
  static constexpr int kPlayTag = 1000;
  // The strip tags below use 1000 and 1004 again, so a tag identifies a button only together with
  // the menu it belongs to: 1004 is language here and share in the strip.
  static constexpr int kLanguageTag = 1004;
  // strip buttons
  static constexpr int kStripToggle = 1000;
  static constexpr int kStripMusic = 1002;
  static constexpr int kStripSound = 1003;
  static constexpr int kStripShare = 1004;

  static MainScreen* create() { return createLayer<MainScreen>(); }
  static eng::Scene* scene() { return sceneWith<MainScreen>(); }
  bool init() override;

  void touchesBegan(const eng::TouchList& t) override;
  void touchesMoved(const eng::TouchList& t) override;
  void touchesEnded(const eng::TouchList& t) override;
  void keyBackClicked() override;

  void ButtonAction(eng::MenuItem* item);
  void Navigation();
  void StartMusic();
  void ShowMore();
  // Replaces the base step, which walks the idle list. scheduleRandomAnimation() calls it through
  // the virtual, so once that is scheduled this version runs each frame and should stay cheap.
  void RandomAnimation() override;

  void create_SettingPanel();
  void ActionOnSettingPanel(eng::MenuItem* item);
  void ShowSettingPanel();
  void HideSettingPanel();
  void EnabledPanel();
  void DisabledPanel();

  // For tests and tools.
  eng::Menu* getMainMenu() const { return mainMenu; }
  eng::MenuItem* getPlayButton() const { return playButton; }
  eng::MenuItem* getLanguageButton() const { return languageButton; }
  eng::Sprite* getTitle() const { return title; }
  spine::SkeletonAnimation* getGirl() const { return girl; }
  spine::SkeletonAnimation* getCat() const { return cat; }
  spine::SkeletonAnimation* getTeeth() const { return teeth; }
  eng::MenuItemImage* getStripButton(int tag) const;   // 1000, 1002, 1003, 1004
  eng::Menu* getStripMenu() const { return stripMenu; }
  bool isStripOpen() const { return stripOpen; }

 private:
  void shareCapture();
  bool languagePopupOpen() const;

  eng::Sprite* background = nullptr;
  eng::Sprite* teethShadow = nullptr;
  spine::SkeletonAnimation* teeth = nullptr;
  eng::Menu* mainMenu = nullptr;
  eng::MenuItem* playButton = nullptr;
  eng::ParticleSystem* playParticles = nullptr;
  eng::MenuItem* languageButton = nullptr;
  eng::Sprite* title = nullptr;
  spine::SkeletonAnimation* girl = nullptr;
  spine::SkeletonAnimation* cat = nullptr;
  std::vector<std::string> girlIdle, catIdle;

  eng::MenuItemImage* stripToggle = nullptr;
  eng::MenuItemImage* stripMusic = nullptr;
  eng::MenuItemImage* stripSound = nullptr;
  eng::MenuItemImage* stripShare = nullptr;
  eng::Menu* stripMenu = nullptr;
  bool stripOpen = false;
  unsigned lastStripSound = 0;
};
