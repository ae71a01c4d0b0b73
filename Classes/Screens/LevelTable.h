// The level table: one row per level scene with everything the frame, the back key, the story,
// the treatment board and the analytics need to know about it. A new level is one row here, one
// line in the level registry and its own choreography.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct LevelRow {
  int level = 0;                        // RunningLevel of the scene (12 for the mini game)
  std::string className;                // "Phase1" ... "Phase11"
  // frame
  int storyViewZ = 10000;
  bool hasStory = true;                 // the mini game has no story page
  int panelZ = 1000;                    // settings panel z-order and y position
  float panelY = 30;
  int boardZ = 100;                     // treatment board z-order
  std::optional<bool> multiTouch;       // switched by the opening; unset: left as it is
  float keyBackDelay = 3;               // seconds before back is taken
  bool sendsScreenView = true;          // "Tindlewick_" + className, once from the opening
  bool promotionPopupOff = true;        // the host's promotion popup is turned off on entry
  std::string tapSound = "Other button.mp3";
  // story page: narration length and when its second page shows (0: no narration)
  float narrationSeconds = 0;
  float pageTwoDelay = 0;
  // treatment board: one row per tool, icons numbered from 1 ("%d" in the pattern)
  std::string boardIconPattern;
  int boardRows = 0;
  float boardIconScale = 1;
  bool boardSwitchesPanel = true;       // opening the board disables the settings panel
};

// Every row, levels 1 ... 10 and the mini game, in level order.
const std::vector<LevelRow>& LevelRows();
// The row of a level (RunningLevel 12 and 11 both name the mini game); null when there is none.
const LevelRow* FindLevelRow(int level);
// The row of a scene class name ("Phase6"); null when there is none.
const LevelRow* FindLevelRowByClass(const std::string& className);
// The row of a level, or a default row (and one log line) when the level has none, so a missing
// row never stops the game.
const LevelRow& LevelRowOrDefault(int level);
