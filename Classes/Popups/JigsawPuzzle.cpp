// The puzzle every jigsaw popup shares: building it from its design, pick-up, drag and snap, the
// glide back to the tray, completion, the hint hand, the close button and the way out. The three
// members' data and feedback live in JigsawMembers.cpp.
#include "Popups/JigsawPuzzle.h"

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/sprite.h"

using namespace eng;

namespace {
const Vec2 kParked(10000, 10000);            // off every screen (layer points)
const char* const kHandImage = "Common_Hand_Indication.png";
const int kHandZ = 100000000;
const Vec2 kHandStart(100000, 279.449554f);  // design point, off screen
const char* const kCloseImage = "Popup_Close.png";
const Vec2 kClosePoint(651.616699f, 887.409058f);
const float kFallbackSentence = 3.0f;        // length of an entry sentence whose file is unknown
}  // namespace

Vec2 JigsawPopup::layerPoint(Vec2 p) const { return Vec2(POSX * p.x, POSY * p.y); }

// ---- construction ------------------------------------------------------------------------------

bool JigsawPopup::init() {
  if (!ScreenLayer::init()) return false;
  const JigsawDesign& d = design();
  if (d.multiTouchOff) demoClass::setMultiTouchOn(false);
  setTouchEnabled(true);

  // Backdrop first, stretched over the window.
  const Size win = My_ScreenSize;
  const Vec2 centre(win.width / 2, win.height / 2);
  Sprite* backdrop = createSprite(this, "Complete_PopupBg.png", centre);
  backdrop->setScaleX(win.width / (win.width < win.height ? 768.0f : 1024.0f));
  backdrop->setScaleY(win.height / (win.width > win.height ? 768.0f : 1024.0f));
  if (d.rotatedBackdrop) backdrop->setRotation(90);

  for (const JigsawDecor& decor : d.decoration)
    createSprite(this, decor.image, decor.point.x < 0 ? centre : layerPoint(decor.point));

  const size_t n = d.pieces.size();
  for (const JigsawPiece& p : d.pieces) trayItems.push_back(createSprite(this, p.trayImage, layerPoint(p.trayPoint)));
  for (const JigsawPiece& p : d.pieces) targets.push_back(layerPoint(p.target));
  for (size_t i = 0; i < n; ++i) {
    const JigsawPiece& p = d.pieces[i];
    Sprite* board = createSprite(this, p.boardImage, d.boardStartsAtTarget ? targets[i] : kParked, p.boardZ);
    board->setVisible(false);
    boardPieces.push_back(board);
  }
  placed.assign(n, false);

  if (d.closeButton) {
    closeButton = createSprite(this, kCloseImage, layerPoint(kClosePoint));
    scaleCloseButton();
  }

  scheduleEnabledKeyBack(3.0f);
  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen(d.analyticsName);
  buildEffect();

  setHintHand(createSprite(this, kHandImage, layerPoint(kHandStart), kHandZ));
  ShowHint(1.2f, d.firstHintFrom, d.firstHintTo);
  if (d.entrySentence) scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1.0f);
  scheduleScaleMyView();
  ScaleMyView_Init();
  return true;
}

// ---- standard operations -------------------------------------------------------------------------

void JigsawPopup::TapSound() { AudioEngine::get().playEffect(kSoundOtherButton); }

void JigsawPopup::EntryVocal() {
  const char* sentence = design().entrySentence;
  if (!sentence) return;
  double length = AudioEngine::soundDuration(sentence);
  Speak(this, {sentence, length > 0 ? float(length) : kFallbackSentence});
}

void JigsawPopup::keyBackClicked() { AudioEngine::get().stopAllEffects(); }

void JigsawPopup::ShowHint(float delay, Vec2 from, Vec2 to) {
  ScreenLayer::ShowHint(delay, layerPoint(from), layerPoint(to));
}

void JigsawPopup::logWrongParent(const char* interfaceName) const {
  log("%s: parent is not a %s, nobody to tell", getClassName().c_str(), interfaceName);
}

// ---- read access ------------------------------------------------------------------------------------

Sprite* JigsawPopup::getTrayItem(int i) const {
  return i >= 0 && i < int(trayItems.size()) ? trayItems[size_t(i)] : nullptr;
}
Sprite* JigsawPopup::getBoardPiece(int i) const {
  return i >= 0 && i < int(boardPieces.size()) ? boardPieces[size_t(i)] : nullptr;
}
Vec2 JigsawPopup::getTarget(int i) const {
  return i >= 0 && i < int(targets.size()) ? targets[size_t(i)] : Vec2();
}
bool JigsawPopup::isPlaced(int i) const { return i >= 0 && i < int(placed.size()) && placed[size_t(i)]; }

// Counted from the pieces that sit on their spot: a dropped piece is still visible while it glides
// back to the tray, and must not make the puzzle look finished.
bool JigsawPopup::isComplete() const {
  if (placed.empty()) return false;
  for (bool p : placed)
    if (!p) return false;
  return true;
}

// ---- touches ------------------------------------------------------------------------------------------

void JigsawPopup::touchesBegan(const TouchList& touches) {
  storeTouchPoint(touches);
  if (closing || isComplete()) return;
  for (size_t i = 0; i < trayItems.size(); ++i) {
    Sprite* tray = trayItems[i];
    if (!tray->getBoundingBox().containsPoint(touchPoint)) continue;
    if (!hold.isHolding() && tray->getNumberOfRunningActions() == 0) pickUp(int(i));
    break;
  }
  if (!hold.isHolding() && closeButton && closeButton->getBoundingBox().containsPoint(touchPoint)) pressClose();
}

void JigsawPopup::touchesMoved(const TouchList& touches) {
  storeTouchPoint(touches);
  if (closing || !hold.isHolding()) return;
  const int i = hold.id();
  Sprite* board = boardPieces[size_t(i)];
  board->setPosition(touchPoint + dragOffset());
  if (design().dragZ >= 0) board->setZOrder(design().dragZ);
  if (touchesTarget(i)) place(i);
}

// The snap square's lower-left corner is the target: the piece lands as soon as it touches it,
// while the finger still moves.
bool JigsawPopup::touchesTarget(int i) const {
  if (i < 0 || i >= int(boardPieces.size())) return false;
  const Rect square(targets[size_t(i)].x, targets[size_t(i)].y, kSnapSize, kSnapSize);
  return boardPieces[size_t(i)]->getBoundingBox().intersectsRect(square);
}

void JigsawPopup::touchesEnded(const TouchList& touches) {
  storeTouchPoint(touches);
  if (closing || !hold.isHolding()) return;
  dropElsewhere();
}

// ---- the puzzle -----------------------------------------------------------------------------------------

void JigsawPopup::pickUp(int i) {
  const JigsawPiece& p = design().pieces[size_t(i)];
  Sprite* tray = trayItems[size_t(i)];
  Sprite* board = boardPieces[size_t(i)];
  tray->setVisible(false);
  board->setScale(0.8f * POSX, 0.8f * POSY * BTN_SCALE_Y);
  board->setVisible(true);
  board->setPosition(tray->getPosition());
  // The board piece is what the finger carries; it takes its pick-up z-order, if it has one.
  DragHoldOptions o;
  o.reservedMark = false;
  o.raise = p.pickUpZ >= 0;
  hold.pick(board, i, p.pickUpZ, o);
  TapSound();
  HideHint();
}

void JigsawPopup::place(int i) {
  const JigsawPiece& p = design().pieces[size_t(i)];
  Sprite* board = boardPieces[size_t(i)];
  const Vec2 target = targets[size_t(i)];
  hold.drop();
  placed[size_t(i)] = true;
  board->runAction(Sequence::create({MoveTo::create(0.2f, target), ScaleTo::create(0.2f, POSX, POSY),
                                     ScaleTo::create(0.2f, 0.8f * POSX, 0.8f * POSY),
                                     ScaleTo::create(0.2f, POSX, POSY)}));
  trayItems[size_t(i)]->setPosition(kParked);
  placedFeedback(i, target);
  if (p.placedZ >= 0) board->setZOrder(p.placedZ);

  const bool complete = isComplete();
  if (complete) {
    TouchOff();
    scheduleOnce("LevelCompleted", [this](float) { LevelCompleted(); }, 3.0f);
    completionFeedback();
  }
  afterPlaced(i, complete);
}

void JigsawPopup::dropElsewhere() {
  const int i = hold.id();
  Sprite* tray = trayItems[size_t(i)];
  tray->runAction(Sequence::create({DelayTime::create(0.3f), Show::create()}));
  boardPieces[size_t(i)]->runAction(Sequence::create({MoveTo::create(0.3f, tray->getPosition()), Hide::create()}));
  hold.drop();   // the piece glides back to its tray item, not to where it was picked
  afterDropped(i);
}

void JigsawPopup::pressClose() {
  TapSound();
  FiniteTimeAction* press = closePressAnimation();
  CallFunc* close = CallFunc::create([this] { HidePopup(); });
  closeButton->runAction(press ? static_cast<Action*>(Sequence::create({press, close})) : close);
  TouchOff();
}

// ---- the way out ------------------------------------------------------------------------------------------

void JigsawPopup::LevelCompleted() { leave(true); }
void JigsawPopup::HidePopup() { leave(false); }

void JigsawPopup::leave(bool success) {
  if (closing) return;
  closing = true;
  TouchOff();
  runAction(Sequence::create({ScaleTo::create(0.5f, 0), RemoveSelf::create()}));
  // The level hears at once, not after the shrink; it may remove the popup right away.
  RefPtr<JigsawPopup> keep(this);
  if (success)
    tellParentDone();
  else
    tellParentClosed();
}
