// The number-joining book: its dots, labels, line segments and particles, the drag from dot to
// dot with its sparkle sound, the hint from the last reached dot, and the celebration and slide
// away once the line reaches the last dot.
#include "Popups/BookDrawingView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/Globals.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Toolkit/Toolkit.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

// The dots in the order the line joins them (design points).
const Vec2 kDots[BookDrawingView::kDotCount] = {
    {541.830322f, 652.703308f}, {610.660706f, 589.801697f}, {521.830322f, 534.913147f},
    {610.660706f, 481.089966f}, {520.753723f, 407.178223f}, {608.611938f, 361.360291f},
};
const Vec2 kBook(384.052979f, 486.074493f);
const Vec2 kSparkles(369.142456f, 840.510864f);
const Vec2 kHandStart(100000, 279.449554f);
const char* const kHandImage = "Common_Hand_Indication.png";
const char* const kWaitStill = "FirstHint";
const float kFirstHintDelay = 0.5f;   // after the book stands still
const float kHintDelay = 1.0f;        // after a lift
const int kHandZ = 100000000;

const char* const kLabelFont = "BlackOak Std";
const float kLabelSize = 25;
const Color3B kLabelColour(152, 120, 68);
const float kLineRadius = 8;
const int kDotZ = 2, kLineZ = 1, kLabelZ = 10, kFollowerZ = 5;

const char* const kEntrySentence = "LET'S JOIN ALL THE NUMBERS .mp3";
const char* const kDragSound = "Drag Sparkle.mp3";
const char* const kMatchSound = "Number match sound.mp3";
const char* const kDoneSound = "particle2.mp3";

// The backdrop's opacity tells whether the drag sound has been started in this drag.
const uint8_t kDragSoundOff = 255, kDragSoundOn = 254;

// A fast finger can cross a dot between two touch events; the path between them is tested at
// this spacing (layer points), well under a dot's size.
const float kPathStep = 8;

}  // namespace

Vec2 BookDrawingView::dotPoint(int i) const { return Vec2(POSX * kDots[i].x, POSY * kDots[i].y); }

// ---- construction ------------------------------------------------------------------------------

bool BookDrawingView::init() {
  if (!ScreenLayer::init()) return false;
  TouchOn();

  const Size win = Director::get().getWinSize();
  const Vec2 centre(win.width / 2, win.height / 2);
  backdrop = createSprite(this, "Complete_PopupBg.png", centre);
  backdrop->setRotation(90);
  backdrop->setOpacity(kDragSoundOff);
  createSprite(this, "Phase3_book.png", Vec2(POSX * kBook.x, POSY * kBook.y));

  const Vec2 sparkles(POSX * kSparkles.x, POSY * kSparkles.y);
  AddParticle(this, "puzzleExplosion.plist", sparkles, false, false, 0);
  follower = AddParticle(this, "fingerFollower.plist", sparkles, true, false, kFollowerZ);

  for (int i = 0; i < kDotCount; ++i) {
    Sprite* dot = createSprite(this, "Phase3_on-book.png", dotPoint(i), kDotZ);
    dot->setOpacity(kFree);
    const Size s = dot->getContentSize();
    createLabel(dot, std::to_string(i + 1), kLabelFont, s.width / 2, s.height / 2, kLabelSize, kLabelColour, -1,
                kLabelZ);
    dots[size_t(i)] = dot;
  }
  for (int i = 0; i + 1 < kDotCount; ++i) {
    DrawNode* line = DrawNode::create();
    line->drawSegment(dotPoint(i), dotPoint(i + 1), kLineRadius, Color4F(1, 1, 1, 1));
    line->setVisible(false);
    addChild(line, kLineZ);
    segments[size_t(i)] = line;
  }

  Sprite* hand = createSprite(this, kHandImage, Vec2(POSX * kHandStart.x, POSY * kHandStart.y), kHandZ);
  setHintHand(hand);

  scheduleEnabledKeyBack(3.0f);
  demoClass::Promotion_ShowHomeScreenPopup(false);
  GoogleAnalytics::sendScreen("Tindlewick_BookDrawingView");
  scheduleOnce("EntryVocal", [this](float) { EntryVocal(); }, 1.3f);
  // The first hand waits until the book stands still where it slid in, so it starts on dot 1
  // where the child sees it.
  schedule(kWaitStill, [this](float) { firstHintOnceStill(); }, 0);
  AudioEngine::get().stopAllEffects();
  return true;
}

// ---- standard operations -------------------------------------------------------------------------

void BookDrawingView::EntryVocal() { AudioEngine::get().playEffect(kEntrySentence); }
void BookDrawingView::TapSound() { AudioEngine::get().playEffect(kSoundOtherButton); }
void BookDrawingView::keyBackClicked() { AudioEngine::get().stopAllEffects(); }

void BookDrawingView::showHintFrom(int dot, float delay) {
  if (dot < 0 || dot + 1 >= kDotCount) return;
  ShowHintWithFinger(delay, dotPoint(dot), dotPoint(dot + 1));
}

void BookDrawingView::firstHintOnceStill() {
  if (getNumberOfRunningActions() > 0 || getPosition() != Vec2(0, 0)) return;
  unschedule(kWaitStill);
  // A child who started before the hand came needs none now; a lift shows the way on.
  if (!dragging && !finishing && current == 0) showHintFrom(0, kFirstHintDelay);
}

bool BookDrawingView::isDragSoundOn() const { return backdrop && backdrop->getOpacity() == kDragSoundOn; }

bool BookDrawingView::isComplete() const {
  for (int i = 0; i + 1 < kDotCount; ++i)
    if (dots[size_t(i)]->getOpacity() != kJoined) return false;
  return true;
}

// ---- touches ---------------------------------------------------------------------------------------

void BookDrawingView::touchesBegan(const TouchList& touches) {
  if (!storeTouchPoint(touches) || finishing) return;
  // A drag starts on dot 1 or on the dot the line has reached; the last dot starts nothing.
  for (int i = 0; i + 1 < kDotCount; ++i) {
    Sprite* dot = dots[size_t(i)];
    if (!dot->getBoundingBox().containsPoint(touchPoint) || dot->getOpacity() != kFree) continue;
    if (i > 0 && !segments[size_t(i - 1)]->isVisible()) continue;
    HideHint();
    follower->setPosition(touchPoint);
    follower->resetSystem();
    dragging = true;
    current = i;
    lastMove = touchPoint;
    TapSound();
    return;
  }
}

void BookDrawingView::touchesMoved(const TouchList& touches) {
  if (!storeTouchPoint(touches) || !dragging) return;
  follower->setPosition(touchPoint);
  if (!isDragSoundOn()) {
    dragSoundId = AudioEngine::get().playEffect(kDragSound, true);
    backdrop->setOpacity(kDragSoundOn);
  }
  // Walk the path since the last event, so a quick stroke over two dots joins both.
  const Vec2 from = lastMove, to = touchPoint;
  lastMove = touchPoint;
  const int steps = std::max(1, int(std::ceil(from.distance(to) / kPathStep)));
  for (int k = 1; k <= steps && dragging; ++k) {
    const Vec2 p = from + (to - from) * (float(k) / float(steps));
    if (current + 1 >= kDotCount) return;
    Sprite* next = dots[size_t(current + 1)];
    if (next->getBoundingBox().containsPoint(p) && next->getOpacity() == kFree) joinNext();
  }
}

void BookDrawingView::joinNext() {
  segments[size_t(current)]->setVisible(true);
  dots[size_t(current)]->setOpacity(kJoined);
  ++current;
  AudioEngine::get().playEffect(kMatchSound);
  // Silent until the finger is lifted: the marker stays on.
  if (dragSoundId) AudioEngine::get().stopEffect(dragSoundId);
  dragSoundId = 0;
  if (isComplete()) finish();
}

void BookDrawingView::finish() {
  dragging = false;
  finishing = true;
  follower->stopSystem();
  follower->setVisible(false);
  TouchOff();
  const Size win = Director::get().getWinSize();
  AddParticle(this, "successSparkle_fullScreen.plist", Vec2(win.width / 2, win.height / 2), false, true, 5);
  AudioEngine::get().playEffect(kDoneSound);
  scheduleOnce("CallLevelCompleted", [this](float) { CallLevelCompleted(); }, 1.0f);
}

void BookDrawingView::touchesEnded(const TouchList& touches) {
  storeTouchPoint(touches);
  if (dragging) endDrag();
  logTouchPoint();
}

void BookDrawingView::endDrag() {
  if (dragSoundId) AudioEngine::get().stopEffect(dragSoundId);
  dragSoundId = 0;
  backdrop->setOpacity(kDragSoundOff);
  dragging = false;
  follower->stopSystem();
  showHintFrom(current, kHintDelay);
}

// ---- the way out -------------------------------------------------------------------------------------

void BookDrawingView::CallLevelCompleted() {
  if (closing) return;
  closing = true;
  PopupExit();
  // The level hears at once, while the popup waits to slide away; it may remove it right away.
  RefPtr<BookDrawingView> keep(this);
  if (auto* parent = dynamic_cast<DrawingParent*>(getParent()))
    parent->DrawingCompleteAction();
  else
    log("BookDrawingView: parent is not a DrawingParent, nobody to tell");
}
