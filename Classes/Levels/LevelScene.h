// The level scene base: the frame every level carries (settings panel, treatment board,
// particles, hint hand, target ring, story page, levels button), the speaker and its praise
// gate, showing and hiding the frame, the level's popups through the common entry, its tool
// panel and the back key in its fixed steps. A level adds its choreography on top.
#pragma once

#include <functional>
#include <vector>

#include "Levels/ToolPanel.h"
#include "Screens/LevelFrame.h"
#include "Screens/LevelTable.h"
#include "Screens/ScreenCommon.h"
#include "Toolkit/Sentences.h"

class HintAnimation;
class ParticleSetup;
class SettingPanel;
class TreatmentBoard;

// How a popup comes in (see ScreenLayer::PopupEntry for the standard way).
struct PopupOpenOptions {
  eng::Node* openingButton = nullptr;  // gets the press feedback
  float delay = 0.3f;                  // before the slide
  bool tapSound = true;
  bool soundWithSlide = true;          // false: "PopUp Window Entry.mp3" at once, the slide silent
  bool hideHint = true;
  bool disablePanel = true;
  bool grow = false;                   // grows in place from scale 0 with its entry sound (0.5 s)
                                       // instead of sliding in; delay, tap sound and hint as set
};

class LevelScene : public ScreenLayer {
 public:
  // ---- the frame ----------------------------------------------------------------------------
  const LevelRow& row() const;
  SettingPanel* getSettingPanel() const { return frame.settingPanel; }
  TreatmentBoard* getBoard() const { return board; }
  ParticleSetup* getParticles() const { return frame.particles; }
  HintAnimation* getRoundHint() const { return frame.hint; }
  eng::MenuItem* getLevelsButton() const { return frame.levelsButton; }
  eng::Sprite* getHintHandSprite() const { return frame.hintHand; }
  ToolPanel& tools() { return toolPanel; }
  const ToolPanel& tools() const { return toolPanel; }

  // ---- the speaker -------------------------------------------------------------------------
  // The node sentences run on; its running actions close the praise gate (default: the level).
  void setSpeaker(eng::Node* speaker) { speaker_ = speaker; }
  eng::Node* speaker() { return speaker_ ? speaker_ : this; }
  void say(const Sentence& sentence, float delay = 0) { Speak(speaker(), sentence, delay); }
  bool sayIfQuiet(const Sentence& sentence) { return SpeakIfQuiet(speaker(), sentence); }
  // The gate, with the sentences spoken later and in turn (see SpeakIfQuiet).
  bool sayIfQuiet(const std::vector<Sentence>& sentences, float delay, float gap = 0) {
    return SpeakIfQuiet(speaker(), sentences, delay, gap);
  }
  bool praiseIfQuiet(const Sentence& odd, const Sentence& even) { return PraiseIfQuiet(speaker(), odd, even); }
  // Sentences in turn: each after its delay and never over one said before it this way, so a
  // quick child never hears two at once. The gate form speaks only while the speaker is quiet.
  void sayInTurn(const Sentence& sentence, float delay = 0);
  bool sayInTurnIfQuiet(const Sentence& sentence);

  // ---- hint hand ---------------------------------------------------------------------------
  // Like ShowHint, but at `to` the hand rubs: `strokes` times out by `swing` and back, each way
  // in `strokeSeconds`, before the round starts again. A small swing shows "hold it there".
  void ShowHintAndRub(float delay, eng::Vec2 from, eng::Vec2 to, eng::Vec2 swing, int strokes,
                      float strokeSeconds = 0.25f);
  // ShowHintAndRub with the hand's fingertip (not its anchor) on the points.
  void ShowHintAndRubWithFinger(float delay, eng::Vec2 fromFinger, eng::Vec2 toFinger, eng::Vec2 swing, int strokes,
                                float strokeSeconds = 0.25f);

  // The back key in its fixed steps; closeOwnPopup() is the level's own step.
  void keyBackClicked() override;

  // Touches moved and ended go to the tool panel (ended also brings the frame back and logs the
  // point) unless touchesBlocked(); a level that needs more overrides them and calls these.
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;

 protected:
  // The level's row, for a level that builds its frame in pieces (LevelFrame.h).
  void setLevelRow(int level) { row_ = &LevelRowOrDefault(level); }
  // Builds the frame from the level's row (RunningLevel, multi-touch, back key, analytics,
  // settings panel, particles, hint hand, target ring, story page, levels button, banner
  // squeeze); set fields of `options` only where this level differs from its row.
  void buildFrame(int level, LevelFrameOptions options = {});
  // The treatment board at the row's z-order, tied to the settings panel (once; usually from
  // StoryCallBack). Returns it (null when it could not be built).
  TreatmentBoard* buildBoard();
  // The tool panel; frame hiding while a tool is held is wired to showFrame / hideFrame.
  void buildToolPanel(const ToolPanelDef& def, std::vector<ToolDef> tools, ToolPanelCallbacks callbacks = {});

  // Settings panel and board back on screen / out of the way.
  void showFrame();
  void hideFrame();

  // A popup of the level comes in through the common entry.
  void openPopup(eng::Node* popup, int tag, int zOrder = kZPopup, const PopupOpenOptions& options = {});
  // True while the level's own touches wait (a story page or a popup is up); default HasTaggedPopup.
  virtual bool touchesBlocked() const { return HasTaggedPopup(); }
  // Back-key step for the level's own popups: close the open one and return true, or false.
  virtual bool closeOwnPopup() { return false; }
  // How this level's back key differs (board step, order, leave style).
  virtual LevelBackOptions backOptions() const { return {}; }

  LevelFrame frame;
  TreatmentBoard* board = nullptr;
  ToolPanel toolPanel;

 private:
  const LevelRow* row_ = nullptr;       // set by buildFrame
  eng::Node* speaker_ = nullptr;
  Narrator narrator_;
};
