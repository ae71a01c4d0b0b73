/*
 * Carries out the steps a level shares with the others: it builds the frame, board and tool panel,
 * brings popups in, speaks sentences in turn and passes touches on. buildFrame fills `frame`,
 * which the board, the tool panel, the popups and the back key then read, so it has to run before
 * them. Moved and ended touches are first stored as touchPoint and then go to the tool panel
 * unless the level blocks them. The tool panel in turn hides and shows the frame through a
 * callback wired here.
 */
#include "Levels/LevelScene.h"

#include "App/Globals.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/TimelineActions.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/touch.h"

using namespace eng;

// Until a row has been set, the row of RunningLevel stands in, so the reference is valid at any
// time.
const LevelRow& LevelScene::row() const { return row_ ? *row_ : LevelRowOrDefault(RunningLevel); }

void LevelScene::buildFrame(int level, LevelFrameOptions o) {
  row_ = &LevelRowOrDefault(level);
  // The argument wins over whatever level the caller left in the options.
  o.level = level;
  frame = BuildLevelFrame(this, o);
}

TreatmentBoard* LevelScene::buildBoard() {
  if (board) return board;
  board = TreatmentBoard::create();
  if (board) {
    // The panel is handed over just once, because later calls return early with the same board.
    board->setSettingPanel(frame.settingPanel);
    addChild(board, row().boardZ);
  }
  return board;
}

void LevelScene::buildToolPanel(const ToolPanelDef& def, std::vector<ToolDef> tools, ToolPanelCallbacks callbacks) {
  // A caller's own showFrame is kept; the default is filled in only when there is none.
  if (!callbacks.showFrame)
    callbacks.showFrame = [this](bool shown) { shown ? showFrame() : hideFrame(); };
  toolPanel.build(this, def, std::move(tools), frame.hint, std::move(callbacks));
}

void LevelScene::ShowHintAndRub(float delay, eng::Vec2 from, eng::Vec2 to, eng::Vec2 swing, int strokes,
                                float strokeSeconds) {
  if (!hintHand) return;
  std::vector<eng::FiniteTimeAction*> round;
  round.push_back(eng::Place::create(from));
  // Travel time grows with distance, which keeps the speed at 200 points a second: 400 points take
  // 400 * 0.005 = 2 s.
  round.push_back(eng::MoveTo::create(from.distance(to) * 0.005f, to));
  for (int i = 0; i < strokes; ++i) {
    round.push_back(eng::MoveTo::create(strokeSeconds, to + swing));
    round.push_back(eng::MoveTo::create(strokeSeconds, to));
  }
  round.push_back(eng::DelayTime::create(0.2f));
  // The delay stands outside the Repeat, so it is waited once and not before each round.
  hintHand->runAction(eng::Sequence::create(
      {eng::DelayTime::create(delay), eng::Repeat::create(eng::Sequence::create(round), 10000)}));
}

void LevelScene::ShowHintAndRubWithFinger(float delay, eng::Vec2 fromFinger, eng::Vec2 toFinger, eng::Vec2 swing,
                                          int strokes, float strokeSeconds) {
  ShowHintAndRub(delay, HandAtFinger(fromFinger), HandAtFinger(toFinger), swing, strokes, strokeSeconds);
}

void LevelScene::sayInTurn(const Sentence& sentence, float delay) {
  narrator_.setSpeaker(speaker());
  narrator_.say(sentence, delay);
}

bool LevelScene::sayInTurnIfQuiet(const Sentence& sentence) {
  narrator_.setSpeaker(speaker());
  return narrator_.sayIfQuiet(sentence);
}

void LevelScene::showFrame() {
  if (frame.settingPanel) frame.settingPanel->ShowSettingPanel();
  if (board) board->setVisible(true);
}

void LevelScene::hideFrame() {
  if (frame.settingPanel) frame.settingPanel->HideSettingPanel();
  if (board) board->setVisible(false);
}

void LevelScene::openPopup(Node* popup, int tag, int zOrder, const PopupOpenOptions& o) {
  if (!popup) return;
  // Only the full standard combination goes through PopupEntry; one differing option means the
  // steps below are done by hand.
  if (o.soundWithSlide && o.tapSound && o.hideHint && o.disablePanel && !o.grow) {
    PopupEntry(popup, tag, zOrder, o.openingButton, frame.settingPanel, o.delay);
    return;
  }
  if (o.tapSound) TapSound();
  if (o.openingButton) SettingPanel::TappEffect(o.openingButton, 0);
  addChild(popup, zOrder, tag);
  if (o.disablePanel && frame.settingPanel) frame.settingPanel->DisabledPanel();
  if (o.grow) {
    popup->setScale(0);
    auto* in = Spawn::create({SoundAction::create(kSoundPopupEntry, 0.5f), EaseBackInOut::create(ScaleTo::create(0.5f, 1))});
    // The cast gives both branches of the conditional one pointer type.
    popup->runAction(o.delay > 0 ? static_cast<Action*>(Sequence::create({DelayTime::create(o.delay), in})) : in);
    if (o.hideHint) HideHint();
    return;
  }
  const float h = Director::get().getWinSize().height;
  // Starts one screen height above its place and slides down to the origin.
  popup->setPosition(0, h);
  FiniteTimeAction* slide = EaseBackInOut::create(MoveTo::create(1.0f, Vec2(0, 0)));
  if (o.soundWithSlide) slide = Spawn::create({SoundAction::create(kSoundPopupEntry, 1.0f), slide});
  popup->runAction(o.delay > 0 ? static_cast<Action*>(Sequence::create({DelayTime::create(o.delay), slide})) : slide);
  if (!o.soundWithSlide) AudioEngine::get().playEffect(kSoundPopupEntry);
  if (o.hideHint) HideHint();
}

void LevelScene::touchesMoved(const TouchList& touches) {
  // The point is stored before the block test, so touchPoint is current even while touches are
  // blocked.
  Touch* touch = storeTouchPoint(touches);
  if (!touch || touchesBlocked()) return;
  toolPanel.touchMoved(touchPoint, touch->getID());
}

void LevelScene::touchesEnded(const TouchList& touches) {
  Touch* touch = storeTouchPoint(touches);
  if (!touch || touchesBlocked()) return;
  showFrame();
  toolPanel.touchEnded(touchPoint, touch->getID());
  logTouchPoint();
}

void LevelScene::keyBackClicked() {
  LevelBackKey(this, frame.settingPanel, board, [this] { return closeOwnPopup(); }, backOptions());
}
