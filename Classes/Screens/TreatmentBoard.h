// The task board of a level: a corner button that opens a card listing the level's tools, each
// ticked once the level reported it with setToolCompleted(index).
//
// Levels 2 ... 8 and 10 create it in StoryCallBack:
//   board = TreatmentBoard::create();
//   board->setSettingPanel(frame.settingPanel);   // else the first SettingPanel child of the parent
//   addChild(board, kZTreatmentBoard);            // level 4: kZTreatmentBoardLevel4
// The board reads RunningLevel in init for its rows, and the level's popup tag 2373 when opening.
#pragma once

#include <string>
#include <vector>

#include "Screens/ScreenCommon.h"

namespace eng { class Layer; class Menu; class MenuItem; class ParticleSystem; class Sprite; }

class TreatmentBoard : public ScreenLayer {
 public:
  static constexpr int kBackgroundTag = 1549;
  static constexpr int kMaxRows = 5;

  static TreatmentBoard* create() { return createLayer<TreatmentBoard>(); }
  bool init() override;

  void setToolCompleted(int index);   // 0 ... 4 tick a row; any index schedules the burst in 2 s
  void resetParticle();               // success particles + "Sparkle 4.mp3"
  void TreatmentAction();             // board button: open the card
  void CloseAction(eng::MenuItem* item);   // close button / background: close the card
  void CloseTreatmentBoard();         // close without a press (the level's back key)
  void EnabledTreamentButton();
  void DisabledTreamentButton();
  void TapSound() override;           // "Other button.mp3"
  void keyBackClicked() override;     // only stops sound effects

  void setSettingPanel(SettingPanel* panel) { settingPanel = panel; }

  // Tool icon file names for a level ("Phase2_Tool_1.png" ...); empty for levels without rows.
  static std::vector<std::string> ToolIcons(int level);

  bool isOpen() const;                // card scale exactly 1
  bool isCardBusy() const;            // card layer runs an action
  bool isCompleted(int index) const;
  int rowCount() const { return rows; }
  eng::Layer* getCard() const { return card; }
  eng::MenuItem* getBoardButton() const { return boardButton; }
  eng::MenuItem* getCloseButton() const { return closeButton; }
  eng::MenuItem* getBackgroundButton() const { return backgroundButton; }
  eng::Sprite* getTick(int index) const;
  eng::ParticleSystem* getParticles() const { return particles; }

 private:
  SettingPanel* panel() const;
  void closeCard(bool fromButton);

  SettingPanel* settingPanel = nullptr;   // not retained (a sibling in the level)
  eng::Layer* card = nullptr;
  eng::MenuItem* backgroundButton = nullptr;
  eng::MenuItem* closeButton = nullptr;
  eng::MenuItem* boardButton = nullptr;
  eng::Menu* boardMenu = nullptr;
  eng::Sprite* icons[kMaxRows] = {};
  eng::Sprite* boxes[kMaxRows] = {};
  eng::Sprite* ticks[kMaxRows] = {};
  bool completed[kMaxRows] = {};
  int rows = 0;
  eng::ParticleSystem* particles = nullptr;
};
