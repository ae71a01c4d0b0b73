/*
 * Holds the per-level settings as rows built in code and finds them by level number or class name.
 * The rows are made once, on the first lookup, and shared from then on, so the pointers and
 * references handed out stay valid while the program runs. The mini game is the odd one: its row
 * is stored under level 12 but its class is "Phase11".
 */
#include "Screens/LevelTable.h"

#include "engine/log.h"

namespace {

// Each block sets only what differs from the defaults in LevelRow, so changing a default there
// also changes the rows that don't mention the field.
std::vector<LevelRow> buildRows() {
  std::vector<LevelRow> rows;
  auto add = [&](int level) -> LevelRow& {
    // The reference points into the vector, and the next add() may move the rows to new memory.
    // That is why r is assigned afresh for each row and must not be used for an earlier one.
    LevelRow& r = rows.emplace_back();
    r.level = level;
    r.className = "Phase" + std::to_string(level == 12 ? 11 : level);
    return r;
  };

  LevelRow* r = &add(1);
  r->storyViewZ = 1215752192;
  r->panelZ = 15;
  r->multiTouch = false;
  r->tapSound = "Tap button.mp3";
  r->narrationSeconds = 9.2f;
  r->pageTwoDelay = 4;
  r->boardSwitchesPanel = false;

  r = &add(2);
  r->storyViewZ = 1215752192;
  r->panelZ = 10000;
  r->multiTouch = true;
  r->keyBackDelay = 1;
  r->narrationSeconds = 6.12f;
  r->pageTwoDelay = 3;
  r->boardIconPattern = "Phase2_Tool_%d.png";
  r->boardRows = 5;
  r->boardIconScale = 0.7f;

  r = &add(3);
  r->storyViewZ = 1215752192;
  r->panelZ = 10000;
  r->multiTouch = true;
  r->narrationSeconds = 8.5f;
  r->pageTwoDelay = 5;
  r->boardIconPattern = "Phase3_Panel_%d.png";
  r->boardRows = 5;

  r = &add(4);
  r->panelY = 20;
  r->boardZ = 5;
  r->multiTouch = false;
  r->tapSound = "Tap button.mp3";
  r->narrationSeconds = 8.63f;
  r->pageTwoDelay = 4;
  r->boardIconPattern = "Phase_4_Main_Panel_Tool_%d.png";
  r->boardRows = 5;

  r = &add(5);
  r->storyViewZ = 1000000;
  r->panelZ = 100;
  r->multiTouch = true;
  r->keyBackDelay = 2;
  r->tapSound = "Tap button.mp3";
  r->narrationSeconds = 8.73f;
  r->pageTwoDelay = 4;
  r->boardIconPattern = "p5_Tool%d.png";
  r->boardRows = 5;

  r = &add(6);
  r->multiTouch = false;
  r->narrationSeconds = 8.57f;
  r->pageTwoDelay = 4;
  r->boardIconPattern = "Phase_6_Main_Panel_Tool_%d.png";
  r->boardRows = 5;

  r = &add(7);
  r->multiTouch = true;
  r->keyBackDelay = 1.5f;
  r->sendsScreenView = false;
  r->promotionPopupOff = false;
  r->tapSound = "Tap button.mp3";
  r->narrationSeconds = 10.03f;
  r->pageTwoDelay = 5;
  r->boardIconPattern = "Phase7_PanaItem_%d.png";
  r->boardRows = 5;

  r = &add(8);
  r->multiTouch = true;
  r->keyBackDelay = 1.5f;
  r->sendsScreenView = false;
  r->promotionPopupOff = false;
  r->tapSound = "Tap button.mp3";
  r->narrationSeconds = 8.18f;
  r->pageTwoDelay = 3;
  r->boardIconPattern = "Phase8_PanaItem_%d.png";
  r->boardRows = 5;

  // multiTouch stays unset for this row, which is different from false: the optional holds no
  // value.
  r = &add(9);
  r->storyViewZ = 1215752192;
  r->tapSound = "Phase9_Tap button.mp3";
  r->narrationSeconds = 8.18f;
  r->pageTwoDelay = 4;
  r->boardSwitchesPanel = false;

  r = &add(10);
  r->storyViewZ = 100000;
  r->panelY = 0;
  r->multiTouch = true;
  r->narrationSeconds = 11.13f;
  r->pageTwoDelay = 5;
  r->boardIconPattern = "Phase10_Main_Panel_Tool_%d.png";
  r->boardRows = 3;
  r->boardIconScale = 0.7f;

  r = &add(12);   // the mini game, class Phase11
  r->hasStory = false;
  r->multiTouch = false;
  r->keyBackDelay = 1.5f;
  r->sendsScreenView = false;
  r->promotionPopupOff = false;   // the game's opening leaves the host's popup alone
  r->boardSwitchesPanel = false;
  return rows;
}

}  // namespace

const std::vector<LevelRow>& LevelRows() {
  // A function-local static is initialised once, even if two threads make the first call together.
  static const std::vector<LevelRow> rows = buildRows();
  return rows;
}

const LevelRow* FindLevelRow(int level) {
  // No row is stored under 11, so both numbers of the mini game end at row 12.
  if (level == 11) level = 12;
  for (const LevelRow& r : LevelRows())
    if (r.level == level) return &r;
  return nullptr;
}

const LevelRow* FindLevelRowByClass(const std::string& className) {
  // The match is exact: "Phase1" does not find "Phase10", and "phase1" finds nothing.
  for (const LevelRow& r : LevelRows())
    if (r.className == className) return &r;
  return nullptr;
}

const LevelRow& LevelRowOrDefault(int level) {
  if (const LevelRow* r = FindLevelRow(level)) return *r;
  // Built on the first miss and then reused, with level 0, an empty class name and no story. The
  // log line below is written on each miss.
  static const LevelRow fallback = [] {
    LevelRow r;
    r.hasStory = false;
    return r;
  }();
  eng::log("LevelTable: no row for level %d, using the default frame", level);
  return fallback;
}
