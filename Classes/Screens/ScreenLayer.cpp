/*
 * Implements the behaviour that screens, levels and popups inherit: touch conversion, back key
 * timing, the vertical squeeze, the hint hand, idle animation and popup slides. Two lookups by
 * class name supply the back key delay and the button sound, asking the level table first. Most of
 * the rest works by handing timed action sequences to a node or by scheduling a named callback, so
 * calls return at once and the effect plays out later. The hint operations share one hand node and
 * do nothing while it is unset.
 */
#include "Screens/ScreenLayer.h"

#include "Toolkit/HintAnimation.h"

#include <cmath>
#include <map>

#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Bridge/demoClass.h"
#include "Localization/LanguageSelection.h"
#include "Screens/IrisTransition.h"
#include "Screens/LevelTable.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/TimelineActions.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "spine/skeleton_animation.h"

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const is otherwise private to its own file.
const char* const kSoundOtherButton = "Other button.mp3";
const char* const kSoundPopupEntry = "PopUp Window Entry.mp3";
const char* const kSoundPopupExit = "PopUp Window Exit.mp3";

// A level row wins over the local table, and a name found in neither gets 3 seconds. The match is
// on the exact class name, so renaming a class silently moves it to the default.
float KeyBackDelay(const std::string& className) {
  if (const LevelRow* r = FindLevelRowByClass(className)) return r->keyBackDelay;
  static const std::map<std::string, float> table = {
      {"Phase10_PaintPopUp", 1.5f}, {"MainScreen", 2.0f}, {"LevelScreen", 2.0f}, {"Phase5_Popup", 2.0f},
  };
  auto it = table.find(className);
  return it == table.end() ? 3.0f : it->second;
}

// For a level the result points into the row's own string, so it stays valid only while that row
// exists and its text is unchanged.
const char* TapSoundFile(const std::string& className) {
  if (const LevelRow* r = FindLevelRowByClass(className)) return r->tapSound.c_str();
  static const std::map<std::string, const char*> table = {
      {"Phase5_Popup", "Tap button.mp3"}, {"Phase10_PaintPopUp", "Tap button.mp3"},
  };
  auto it = table.find(className);
  return it == table.end() ? kSoundOtherButton : it->second;
}

// ---- ScreenLayer ----------------------------------------------------------------------------

eng::Scene* ScreenLayer::wrapInScene(eng::Layer* layer) {
  eng::Scene* scene = eng::Scene::create();
  if (layer) scene->addChild(layer);
  return scene;
}

bool ScreenLayer::init() {
  if (!eng::Layer::init()) return false;
  setTouchEnabled(true);
  return true;
}

eng::Vec2 ScreenLayer::touchInNode(eng::Touch* touch, const eng::Node* node) {
  // A missing touch or node yields a default point, which the caller cannot tell from a real touch
  // there.
  if (!touch || !node) return {};
  eng::Vec2 gl = eng::Director::get().convertToGL(touch->getLocationInView());
  return node->convertToNodeSpace(gl);
}

void ScreenLayer::storeTouchPoint(eng::Touch* touch) {
  if (touch) touchPoint = touchInNode(touch, this);
}

eng::Touch* ScreenLayer::storeTouchPoint(const eng::TouchList& touches) {
  // An empty list leaves the previous touch point in place; otherwise only the first touch counts
  // and the others are ignored.
  if (touches.empty()) return nullptr;
  eng::Touch* t = touches.front();
  storeTouchPoint(t);
  return t;
}

void ScreenLayer::logTouchPoint() const {
  eng::logDebug("\n%1f*POSX,%1f*POSY", touchPoint.x, touchPoint.y);
}

bool ScreenLayer::HasTaggedPopup(std::initializer_list<int> tags) const {
  for (int tag : tags)
    if (getChildByTag(tag)) return true;
  return false;
}

void ScreenLayer::TouchOn() { setTouchEnabled(true); }
void ScreenLayer::TouchOff() { setTouchEnabled(false); }

void ScreenLayer::EnabledKeyBack() { setKeypadEnabled(true); }

void ScreenLayer::DisabledKeyBack() {
  unschedule("EnabledKeyBack");   // a pending enable must not undo this
  setKeypadEnabled(false);
}

void ScreenLayer::scheduleEnabledKeyBack(float delay) {
  // The callback name must match the one DisabledKeyBack() unschedules, or a pending enable would
  // survive a disable. The call goes through the virtual, so a subclass's EnabledKeyBack() is the
  // one that runs.
  scheduleOnce("EnabledKeyBack", [this](float) { EnabledKeyBack(); }, delay);
}

void ScreenLayer::TapSound() { eng::AudioEngine::get().playEffect(TapSoundFile(getClassName())); }
void ScreenLayer::EntrySound() { eng::AudioEngine::get().playEffect(""); }
void ScreenLayer::PutSound() { eng::AudioEngine::get().playEffect(""); }

// ---- banner squeeze --------------------------------------------------------------------------

void ScreenLayer::ScaleMyView_Init() {
  // The sign picks the fixed edge and the magnitude is a percentage: -90 anchors at the bottom and
  // 90 at the top, both with a vertical scale of 0.9.
  if (ScalePixels < 0) {
    setAnchorPoint(eng::Vec2(0.5f, 0));
    setScaleY(-ScalePixels / 100.0f);
  } else {
    setAnchorPoint(eng::Vec2(0.5f, 1));
    setScaleY(ScalePixels / 100.0f);
  }
  // Clearing the flag keeps the per-frame ScaleMyView() from animating to a scale that has just
  // been set.
  IsScaleWithAnimation = false;
}

void ScreenLayer::ScaleMyView() {
  // Polled each frame, so the flag acts as a one-shot request: it is cleared below once the action
  // starts, otherwise a new half-second action would be added on each frame.
  if (!IsScaleWithAnimation) return;
  setAnchorPoint(ScalePixels < 0 ? eng::Vec2(0.5f, 0) : eng::Vec2(0.5f, 1));
  runAction(eng::ScaleTo::create(0.5f, 1.0f, std::fabs(ScalePixels) / 100.0f));
  IsScaleWithAnimation = false;
}

void ScreenLayer::scheduleScaleMyView() {
  schedule("ScaleMyView", [this](float) { ScaleMyView(); }, 0);
}

// ---- levels button ------------------------------------------------------------------------------

void ScreenLayer::method_level() {
  // Effects are stopped before the button sound starts; the other way round the press would be
  // silenced too.
  eng::AudioEngine::get().stopAllEffects();
  eng::AudioEngine::get().playEffect(kSoundOtherButton);
  unscheduleAllSelectors();
  TouchOff();
  DisabledKeyBack();
  // The levels button sits alone in its menu: switch that menu off so a second press can't
  // start a second scene change before this one takes over.
  for (eng::Node* child : getChildren()) {
    if (auto* menu = dynamic_cast<eng::Menu*>(child)) {
      if (menu->getChildByTag(kTagLevelsButton)) menu->setEnabled(false);
    }
  }
  ReplaceSceneWithIris(MakeScene("LevelScreen"), 1.0f);
}

// ---- hint hand -------------------------------------------------------------------------------------

void ScreenLayer::ShowHint(float delay, eng::Vec2 from, eng::Vec2 to) {
  // Actions already running on the hand are not stopped here, so a hint still in progress should
  // be ended with HideHint() first.
  if (!hintHand) return;
  // Time grows with distance to keep the pace constant: 400 units take 2 seconds.
  float seconds = from.distance(to) * 0.005f;
  // Place opens each round, so the hand jumps back to the start instead of sliding back.
  auto* once = eng::Sequence::create({eng::Place::create(from), eng::MoveTo::create(seconds, to),
                                      eng::DelayTime::create(0.2f)});
  hintHand->runAction(eng::Sequence::create({eng::DelayTime::create(delay), eng::Repeat::create(once, 10000)}));
}

void ScreenLayer::ShowHintWithFinger(float delay, eng::Vec2 fromFinger, eng::Vec2 toFinger) {
  if (!hintHand) return;
  const eng::Size s = hintHand->getContentSize();
  const eng::Vec2 a = hintHand->getAnchorPoint();
  // The fingertip seen from the hand's position, at full size (the hand is in this layer).
  const eng::Vec2 tip((kHandFingertip.x - a.x) * s.width * POSX, (kHandFingertip.y - a.y) * s.height * POSY);
  hintHand->setScale(POSX, POSY);   // a tap pulse cut short leaves it smaller, its fingertip elsewhere
  // Layer points already: a subclass's ShowHint that takes design points must not convert them again.
  ScreenLayer::ShowHint(delay, fromFinger - tip, toFinger - tip);
}

eng::Vec2 ScreenLayer::HandAtFinger(eng::Vec2 finger) const {
  // Without a hand there is no offset to apply, so the point comes back unchanged.
  if (!hintHand) return finger;
  const eng::Size s = hintHand->getContentSize();
  const eng::Vec2 a = hintHand->getAnchorPoint();
  return finger - eng::Vec2((kHandFingertip.x - a.x) * s.width * POSX, (kHandFingertip.y - a.y) * s.height * POSY);
}

void ScreenLayer::TappedHintWithFinger(eng::Vec2 finger, float delay) {
  if (!hintHand) return;
  hintHand->stopAllActions();
  // Scaling and moving together keep the fingertip still: at scale k of full size the hand sits
  // at finger - k * (fingertip seen from the hand).
  const float k = 0.8f;
  const eng::Vec2 full = HandAtFinger(finger);
  // For a finger at 100 and a full-size hand at 130, the small position is 100 + 30 * 0.8 = 124.
  // The fingertip offset shrinks from -30 to -24, so the tip is still at 100.
  const eng::Vec2 small = finger - (finger - full) * k;
  const float sx = POSX, sy = POSY;
  eng::Node* hand = hintHand;
  auto* pulse = eng::Sequence::create({
      eng::Spawn::create({eng::ScaleTo::create(0.5f, k * sx, k * sy), eng::MoveTo::create(0.5f, small)}),
      eng::Spawn::create({eng::ScaleTo::create(0.5f, sx, sy), eng::MoveTo::create(0.5f, full)}),
  });
  // Scale and position are reset after the delay and before the first pulse, because the pulse
  // keeps the fingertip still only when it starts from full size at the full position. The lambda
  // captures the hand and scales by value, since it runs after this method has returned.
  hintHand->runAction(eng::Sequence::create({
      eng::DelayTime::create(delay),
      eng::CallFunc::create([hand, sx, sy] { hand->setScale(sx, sy); }),
      eng::Place::create(full),
      eng::Repeat::create(pulse, 1000000),
  }));
}

void ScreenLayer::ShowHintAndHoldWithFinger(float delay, eng::Vec2 fromFinger, eng::Vec2 toFinger, float holdSeconds) {
  ShowHintAlongPathWithFinger(delay, {fromFinger, toFinger}, holdSeconds);
}

void ScreenLayer::ShowHintAlongPathWithFinger(float delay, const std::vector<eng::Vec2>& fingerPath, float holdSeconds) {
  // The emptiness check protects front() below. A single point is allowed and gives a hand that
  // just rests there.
  if (!hintHand || fingerPath.empty()) return;
  hintHand->stopAllActions();
  // One round is a jump to the first point, a slide per segment, the optional hold and a short
  // pause. Going 200 units out and back with a hold of 1 second takes 1 + 1 + 1 + 0.2 = 3.2
  // seconds.
  std::vector<eng::FiniteTimeAction*> round;
  round.push_back(eng::Place::create(HandAtFinger(fingerPath.front())));
  for (size_t i = 1; i < fingerPath.size(); ++i)
    round.push_back(eng::MoveTo::create(fingerPath[i - 1].distance(fingerPath[i]) * 0.005f, HandAtFinger(fingerPath[i])));
  if (holdSeconds > 0) round.push_back(eng::DelayTime::create(holdSeconds));
  round.push_back(eng::DelayTime::create(0.2f));
  eng::Node* hand = hintHand;
  const float sx = POSX, sy = POSY;
  hintHand->runAction(eng::Sequence::create({
      eng::DelayTime::create(delay),
      eng::CallFunc::create([hand, sx, sy] { hand->setScale(sx, sy); }),   // a tap cut short left it smaller
      eng::Repeat::create(eng::Sequence::create(round), 10000),
  }));
}

void ScreenLayer::HideHint() {
  if (!hintHand) return;
  hintHand->stopAllActions();
  // The hand is parked far away rather than made invisible, so the Place action in each hint is
  // enough to bring it back. Its scale is left as it was when the actions stopped.
  hintHand->setPosition(10000, 10000);
}

void ScreenLayer::TappedHint(eng::Vec2 point, float delay) {
  if (!hintHand) return;
  // Ends any earlier hint and keeps the hand out of sight until the delay has passed.
  HideHint();
  // Shrinks to one uniform scale taken from the mean of both factors: POSX 1.0 and POSY 1.5 give
  // 0.8 * 1.25 = 1.0. Here the hand's anchor, not its fingertip, is placed on the point.
  float s = 0.8f * (POSX + POSY) / 2;
  auto* pulse = eng::Sequence::create({eng::ScaleTo::create(0.5f, s), eng::ScaleTo::create(0.5f, POSX, POSY)});
  hintHand->runAction(eng::Sequence::create(
      {eng::DelayTime::create(delay), eng::Place::create(point), eng::Repeat::create(pulse, 1000000)}));
}

// ---- idle animations ---------------------------------------------------------------------------------

namespace {
const std::vector<std::string> kThreeIdles = {"Idle", "Idle", "Idle"};
}  // namespace

void ScreenLayer::addIdleCharacter(spine::SkeletonAnimation* skeleton, std::vector<std::string> names,
                                   bool withIdles) {
  addIdleCharacter(skeleton, std::move(names), withIdles ? kThreeIdles : std::vector<std::string>{});
}

void ScreenLayer::addIdleCharacter(spine::SkeletonAnimation* skeleton, std::vector<std::string> names,
                                   std::vector<std::string> after) {
  // Null skeletons are dropped here. The list stores a plain pointer, so the skeleton must live as
  // long as its entry is being stepped.
  if (!skeleton) return;
  idle.push_back(IdleCharacter{skeleton, std::move(names), std::move(after)});
}

void ScreenLayer::RandomIdleStep(spine::SkeletonAnimation* skeleton, const std::vector<std::string>& names,
                                 bool withIdles) {
  // A static empty list avoids building a vector on each call, as this step may run every frame.
  static const std::vector<std::string> none;
  RandomIdleStep(skeleton, names, withIdles ? kThreeIdles : none);
}

void ScreenLayer::RandomIdleStep(spine::SkeletonAnimation* skeleton, const std::vector<std::string>& names,
                                 const std::vector<std::string>& after) {
  // The check for an empty name list also prevents a modulo by zero in the pick below.
  if (!skeleton || !skeleton->isLoaded() || names.empty()) return;
  spine::TrackEntry* current = skeleton->getCurrent(1);
  // Nothing is added while another entry waits on track 1. After a pick followed by three "Idle"
  // entries, the next draw happens once the third "Idle" is playing, which keeps the queue short
  // and the track from running dry.
  if (current && current->next) return;
  const std::string& name = names[eng::Random::next() % names.size()];
  spine::SkeletonData* data = skeleton->getSkeletonData();
  // A name the character's data lacks is skipped quietly; the next frame draws again.
  if (!data || !data->findAnimation(name)) return;
  skeleton->addAnimation(1, name, false, 0);
  // Each follow-up is checked separately, so one missing name does not drop the others.
  for (const std::string& next : after)
    if (data->findAnimation(next)) skeleton->addAnimation(1, next, false, 0);
}

void ScreenLayer::RandomAnimation() {
  for (const IdleCharacter& c : idle) RandomIdleStep(c.skeleton, c.names, c.after);
}

void ScreenLayer::scheduleRandomAnimation() {
  schedule("RandomAnimation", [this](float) { RandomAnimation(); }, 0);
}

// ---- popups ---------------------------------------------------------------------------------------------

void ScreenLayer::PopupEntry(eng::Node* popup, int tag, int zOrder, eng::Node* openingButton,
                             SettingPanel* panel, float delay) {
  // Returning before the sound means a popup that could not be created gives no tap, no animation
  // and no disabled panel.
  if (!popup) return;
  TapSound();
  if (openingButton) SettingPanel::TappEffect(openingButton, 0);
  addChild(popup, zOrder, tag);
  if (panel) panel->DisabledPanel();
  float h = eng::Director::get().getWinSize().height;
  // The popup waits one window height up during the delay; with the default 0.3 seconds it arrives
  // at the origin after 1.3 seconds.
  popup->setPosition(0, h);
  popup->runAction(eng::Sequence::create(
      {eng::DelayTime::create(delay),
       eng::Spawn::create({SoundAction::create(kSoundPopupEntry, 1.0f),
                           eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, eng::Vec2(0, 0)))})}));
  HideHint();
}

void ScreenLayer::PopupExit() {
  // Must come before the new sequence, or an entry slide still in progress would compete with the
  // exit over the position.
  stopAllActions();
  eng::AudioEngine::get().stopAllEffects();
  demoClass::setMultiTouchOn(true);
  TouchOff();
  float h = eng::Director::get().getWinSize().height;
  // Removal is the last step, so the popup remains a child of its parent, and its tag can still be
  // found there, for about 2 seconds after this call.
  runAction(eng::Sequence::create(
      {eng::DelayTime::create(1.0f),
       eng::Spawn::create({SoundAction::create(kSoundPopupExit, 1.0f),
                           eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, eng::Vec2(0, -h)))}),
       eng::RemoveSelf::create()}));
}

void OpenLanguagePopup(eng::Node* parent, int zOrder) {
  LanguageSelection* popup = LanguageSelection::create();
  if (!popup) return;
  // The tag is in place as soon as the popup is added, so HasTaggedPopup() on the parent reports
  // it even during the 0.3 seconds when scale 0 keeps it unseen. The parent must not be null.
  parent->addChild(popup, zOrder, kTagMainPopup);
  popup->setScale(0);
  popup->runAction(eng::Sequence::create({eng::DelayTime::create(0.3f), eng::ScaleTo::create(0, 1)}));
}
