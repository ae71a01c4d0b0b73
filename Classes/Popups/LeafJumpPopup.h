// The two message popups of the leaf-jump game: the board that introduces the game and turns into
// the win popup, and the "not fast enough" popup with its quit question. One popup design with two
// views each (the first shown when it opens, the second after a win or a question), given each
// popup's pictures, texts and buttons as data.
#pragma once

#include <string>
#include <vector>

#include "Screens/ScreenCommon.h"
#include "engine/base.h"

namespace eng {
class Label;
class Menu;
class MenuItemImage;
class Sprite;
}  // namespace eng

// What the game level answers to. The popup looks its parent up as one of these; a parent that is
// not one gets a log line instead of a call.
class LeafJumpPopupParent {
 public:
  virtual ~LeafJumpPopupParent() = default;
  virtual void IntroDone() = 0;      // the intro board left the screen by itself
  virtual void QuitChosen() = 0;     // "yes" on the quit question
  virtual void ReplayChosen() = 0;   // replay, once the popup has shrunk away
};

// The buttons a popup can carry.
enum class LeafJumpButton { Close, Replay, Yes, No };

// A text on the popup: a localization key (plus a suffix), its size and place, and either a box
// it wraps in or a width it shrinks to fit. Points are design points in the popup's board space
// (inBoard) or the popup's own.
struct LeafJumpText {
  const char* key;
  const char* suffix;
  float fontSize;
  eng::Vec2 point;
  eng::Size box;          // 0 x 0: one line
  float fitWidth;         // 0: no shrinking
  int view;               // shown in view 0 or 1
};

struct LeafJumpButtonRow {
  LeafJumpButton role;
  const char* image;
  eng::Vec2 point;
  int view;               // full size in this view, scale 0 in the other
};

struct LeafJumpPopupDesign {
  const char* name;                 // for log lines
  int openTag;                      // the popup's tag while its first view shows
  const char* dimmer;               // "" none; starts at scale 0, grows with the second view
  const char* board;
  eng::Vec2 boardPoint;             // where the board starts
  bool boardIsButton;               // a board that takes the taps on it (so they toggle nothing)
  const char* picture;              // "" none; at the board's centre, 40 lower, second view only
  bool textsOnBoard;                // texts are children of the board, else of the popup
  const char* font;
  std::vector<LeafJumpText> texts;
  std::vector<LeafJumpButtonRow> buttons;
};

// Tags the game reads on the popups.
constexpr int kTagLeafIntro = 1500;        // the intro board, until a tap or back dismisses it
constexpr int kTagLeafIntroGone = 1000;    // dismissed
constexpr int kTagLeafWin = 0;             // the board as the win popup
constexpr int kTagLeafFailMessage = 500;   // "not fast enough" shows
constexpr int kTagLeafFailQuestion = 600;  // the quit question shows

class LeafJumpPopup : public ScreenLayer {
 public:
  static LeafJumpPopup* createIntro();     // the intro / win board
  static LeafJumpPopup* createFailure();   // "not fast enough"
  bool init() override;

  // ---- the intro and win board ------------------------------------------------------------------
  // Slides in, stays 3.78 s, slides out and tells the parent (IntroDone); the sentence starts 0.5 s
  // after it begins.
  void RunIntro();
  // A tap or back before the intro left: tag 1000, the board's own steps stop and it slides out.
  void DismissIntro();
  // The win: tag 0, the board back in the middle at scale 0 showing the second view; 3 s later the
  // dimmer and the board grow in with their sound.
  void ShowWin();

  // ---- the failure popup --------------------------------------------------------------------------
  void Open();             // grows in from scale 0 with its sound; tag 500
  // A tap outside the buttons, or back: the question when the message shows, the message when the
  // question shows.
  void Toggle();
  void close();            // the close button: to the question (tag 600)
  void No();               // the no button: back to the message (tag 500)
  void Yes();              // quit: the parent leaves for the level screen
  void Reset();            // replay: shrinks away, then the parent starts the game again

  // ---- read access for the level and tests -------------------------------------------------------
  const LeafJumpPopupDesign& design() const { return *design_; }
  int getView() const { return view; }
  bool isBusy() const;                      // the board is still moving or growing
  bool isLeaving() const { return leaving; }
  eng::Node* getBoard() const { return board; }
  eng::Sprite* getDimmer() const { return dimmer; }
  eng::Sprite* getPicture() const { return picture; }
  eng::Label* getText(int i) const { return i >= 0 && i < int(texts.size()) ? texts[size_t(i)] : nullptr; }
  eng::MenuItemImage* getButton(LeafJumpButton role) const;
  float getButtonScale() const;             // the full size of a shown button

 private:
  explicit LeafJumpPopup(const LeafJumpPopupDesign& design) : design_(&design) {}
  static LeafJumpPopup* createWith(const LeafJumpPopupDesign& design);
  void buildTexts(eng::Node* holder);
  void buildButtons();
  void press(LeafJumpButton role);
  void showView(int v);                     // labels, picture and buttons of view v
  void popButton(LeafJumpButton role);
  void flip(int toView, const char* sound);   // shrink, swap the views, grow back
  LeafJumpPopupParent* parentLevel() const;

  const LeafJumpPopupDesign* design_;
  int view = 0;
  bool leaving = false;
  eng::Node* board = nullptr;               // a sprite, or a menu item on a button board
  eng::Sprite* dimmer = nullptr;
  eng::Sprite* picture = nullptr;
  std::vector<eng::Label*> texts;
  std::vector<eng::Menu*> menus;
  std::vector<eng::MenuItemImage*> buttons;  // one per design row
};
