// The leaf-jump game's two popups: their design rows, then the shared build, the two views and
// what each popup does.
#include "Popups/LeafJumpPopup.h"

#include "App/Globals.h"
#include "Localization/MultiLanguage.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/ease.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

// The board that introduces the game and, after the last jump, congratulates.
const LeafJumpPopupDesign kIntroDesign = {
    "intro", kTagLeafIntro, "Complete_PopupBg.png", "Phase11_popup.png", {384, 1500}, false,
    "level_character.png", true, "Cooper Std",
    {
        {"Help Deviz to move to the next challenge", "", 50, {250, 196}, {400, 500}, 0, 0},
        {"Congratulation", "", 50, {250, 410}, {0, 0}, 500, 1},
    },
    {},
};

// Time is up: "not fast enough" with close and replay; the close button asks whether to quit.
const LeafJumpPopupDesign kFailureDesign = {
    "failure", kTagLeafFailMessage, "", "Phase11_popup2.png", {392, 520}, true, "", false, "Cooper Std",
    {
        {"Not fast enough", "", 60, {395, 620}, {0, 0}, 500, 0},
        {"Are you sure you want to quit", " ?", 60, {395, 620}, {500, 300}, 0, 1},
    },
    {
        {LeafJumpButton::Close, "Popup_Close.png", {617, 833}, 0},
        {LeafJumpButton::Replay, "Setting_Panel_8.png", {390, 420}, 0},
        {LeafJumpButton::Yes, "Popup_DOne.png", {484, 420}, 1},
        {LeafJumpButton::No, "Popup_Close.png", {295, 420}, 1},
    },
};

const Sentence kIntroSentence = {"HELP HER TO MOVE TO THE NEXT CHALLENGE.mp3", 2.92f};
const char* const kOpenSound = "pop up Window  open.mp3";
const char* const kCloseSound = "pop up Window close.mp3";
// Design points, scaled by onCanvas when used. The intro board starts at y 1500, rests at y 550
// and leaves to y -1000, so it crosses the screen in one direction.
const Vec2 kBoardMiddle(384, 550);
const Vec2 kBoardGone(384, -1000);

Vec2 onCanvas(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }

}  // namespace

// Builds in two steps, because init can fail: a failed popup is released and the caller gets null.
// A good one is autoreleased, so the caller must add it to a parent or retain it. The popup keeps
// a pointer to the design, not a copy, so the design must outlive it, as the constants above do.
LeafJumpPopup* LeafJumpPopup::createWith(const LeafJumpPopupDesign& d) {
  auto* p = new LeafJumpPopup(d);
  if (!p->init()) {
    p->release();
    return nullptr;
  }
  p->autorelease();
  return p;
}

LeafJumpPopup* LeafJumpPopup::createIntro() { return createWith(kIntroDesign); }
LeafJumpPopup* LeafJumpPopup::createFailure() { return createWith(kFailureDesign); }

// ---- building ------------------------------------------------------------------------------------

bool LeafJumpPopup::init() {
  if (!ScreenLayer::init()) return false;
  TouchOff();   // its buttons take their own taps; every other tap belongs to the game
  // DismissIntro and Toggle decide what to do from this tag, so it has to match the view shown at
  // the end of init.
  setTag(design_->openTag);

  // An absent picture is an empty string, not null; the first character is tested, so a null here
  // would crash.
  if (*design_->dimmer) {
    dimmer = createSprite(this, design_->dimmer, 384, 512);
    dimmer->setScale(0);
  }
  if (design_->boardIsButton) {
    auto* item = MenuItemImage::create(design_->board, design_->board, [](MenuItem*) {});
    item->setPosition(onCanvas(design_->boardPoint));
    item->setScale(POSX, POSY);
    Menu* menu = Menu::create({item});
    menu->setPosition(0, 0);
    addChild(menu, 1);
    // The board's menu joins the list too, so Yes and Reset switch it off together with the
    // buttons.
    menus.push_back(menu);
    board = item;
  } else {
    board = createSprite(this, design_->board, onCanvas(design_->boardPoint), 1);
  }
  if (*design_->picture) {
    const Size s = board->getContentSize();
    // A child of the board, placed in the board's own coordinates, so it slides and grows with the
    // board.
    picture = createSprite(board, design_->picture, s.width / 2, s.height / 2 - 40);
  }
  // The texts may hang on the board, so the board has to exist by now. showView comes last because
  // it walks the labels and buttons made here.
  buildTexts(design_->textsOnBoard ? board : static_cast<Node*>(this));
  buildButtons();
  showView(0);
  return true;
}

void LeafJumpPopup::buildTexts(Node* holder) {
  for (const LeafJumpText& row : design_->texts) {
    // The suffix is joined after the lookup, so it is not part of the localization key: "Are you
    // sure you want to quit" is looked up and " ?" is added to the result.
    const std::string text = MultiLanguageString(row.key) + row.suffix;
    Label* label = row.box.width > 0
                       ? Label::create(text, design_->font, row.fontSize, row.box, TextHAlignment::Center)
                       : Label::create(text, design_->font, row.fontSize);
    label->setFontFillColor(Color3B(255, 255, 255));
    // On the board a point is used as it stands, in board coordinates. On the popup both the point
    // and the label are scaled to the canvas.
    label->setPosition(holder == this ? onCanvas(row.point) : row.point);
    if (holder == this) label->setScale(POSX, POSY);
    if (row.fitWidth > 0) ShrinkLabelToFit(label, row.fitWidth);
    holder->addChild(label, 2);
    // texts[i] must stay in step with design_->texts[i], since showView reads the view number by
    // the same index.
    texts.push_back(label);
  }
}

void LeafJumpPopup::buildButtons() {
  for (const LeafJumpButtonRow& row : design_->buttons) {
    // The callback keeps its own copy of the role, so one lambda serves each row and press sorts
    // them out.
    const LeafJumpButton role = row.role;
    auto* item = MenuItemImage::create(row.image, row.image, [this, role](MenuItem*) { press(role); });
    item->setPosition(onCanvas(row.point));
    Menu* menu = Menu::create({item});
    // With the menu at the origin, the item's position is also its position in the popup.
    menu->setPosition(0, 0);
    addChild(menu, 1);
    menus.push_back(menu);
    buttons.push_back(item);
  }
}

// One scale for both axes, so a button keeps its proportions when POSX and POSY differ: 1.0 and
// 1.2 give 1.1.
float LeafJumpPopup::getButtonScale() const { return (POSX + POSY) / 2; }

// Null when the design has no such button; the intro design has none at all.
MenuItemImage* LeafJumpPopup::getButton(LeafJumpButton role) const {
  for (size_t i = 0; i < buttons.size(); ++i)
    if (design_->buttons[i].role == role) return buttons[i];
  return nullptr;
}

void LeafJumpPopup::showView(int v) {
  view = v;
  for (size_t i = 0; i < texts.size(); ++i) texts[i]->setVisible(design_->texts[i].view == v);
  if (picture) picture->setVisible(v == 1);
  // Buttons are hidden by scale, not by visibility, so an action still scaling a button would undo
  // this. popButton takes 0.2 s and flip swaps the views after 0.5 s, so a pop started with the
  // flip is over by then.
  for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->setScale(design_->buttons[i].view == v ? getButtonScale() : 0);
}

bool LeafJumpPopup::isBusy() const {
  // Counts the actions of the board alone. Open, flip and Reset scale the popup itself and do not
  // make it busy.
  return board && board->getNumberOfRunningActions() > 0;
}

LeafJumpPopupParent* LeafJumpPopup::parentLevel() const {
  auto* p = dynamic_cast<LeafJumpPopupParent*>(getParent());
  if (!p) log("LeafJumpPopup: the %s popup has no game level to tell", design_->name);
  return p;
}

// ---- the intro and the win ---------------------------------------------------------------------

void LeafJumpPopup::RunIntro() {
  Speak(this, kIntroSentence, 0.5f);
  // The parent hears of it after 0.5 + 3.78 + 0.5 = 4.78 s. The whole chain runs on the board, so
  // stopping the board's actions also cancels the call to IntroDone.
  board->runAction(Sequence::create({
      EaseBackInOut::create(MoveTo::create(0.5f, onCanvas(kBoardMiddle))),
      DelayTime::create(3.78f),
      EaseBackInOut::create(MoveTo::create(0.5f, onCanvas(kBoardGone))),
      CallFunc::create([this] {
        if (LeafJumpPopupParent* p = parentLevel()) p->IntroDone();
      }),
  }));
}

void LeafJumpPopup::DismissIntro() {
  // Lets the first dismissal through and ignores repeats, as well as calls made once the board has
  // become the win popup.
  if (getTag() != kTagLeafIntro) return;
  setTag(kTagLeafIntroGone);
  board->stopAllActions();
  board->runAction(EaseBackInOut::create(MoveTo::create(0.5f, onCanvas(kBoardGone))));
}

void LeafJumpPopup::ShowWin() {
  setTag(kTagLeafWin);
  // A slide still running would carry the board away from the middle after setPosition.
  board->stopAllActions();
  board->setPosition(onCanvas(kBoardMiddle));
  board->setScale(0);
  showView(1);
  // Makes a new action per call, because the dimmer and the board each need their own. Both wait 3
  // s and are full size at 3.3 s.
  auto grow = [] { return ScaleTo::create(0.3f, 1.0f); };
  if (dimmer) dimmer->runAction(Sequence::create({DelayTime::create(3.0f), grow()}));
  board->runAction(Sequence::create({DelayTime::create(3.0f), Spawn::create({grow(), SoundAction::create(kOpenSound, 0.55f)})}));
}

// ---- the failure popup ---------------------------------------------------------------------------

void LeafJumpPopup::Open() {
  // The view is left alone: init has already put up view 0, which belongs to this tag.
  setTag(kTagLeafFailMessage);
  setScale(0);
  runAction(ScaleTo::create(0.5f, 1.0f));
  AudioEngine::get().playEffect(kOpenSound);
}

void LeafJumpPopup::press(LeafJumpButton role) {
  if (leaving) return;
  switch (role) {
    case LeafJumpButton::Close: close(); break;
    case LeafJumpButton::No: No(); break;
    case LeafJumpButton::Yes: Yes(); break;
    case LeafJumpButton::Replay: Reset(); break;
  }
}

void LeafJumpPopup::Toggle() {
  if (leaving) return;
  // Goes by the tag, not the view: the tag changes as a flip starts, the view 0.5 s later, so a
  // tap in mid-flip turns back.
  if (getTag() == kTagLeafFailMessage) close();
  else if (getTag() == kTagLeafFailQuestion) No();
}

void LeafJumpPopup::popButton(LeafJumpButton role) {
  MenuItemImage* b = getButton(role);
  if (!b) return;
  const float s = getButtonScale();
  // Runs on the button, so the stopAllActions in flip, which acts on the popup, does not cut it
  // short.
  b->runAction(Sequence::create({ScaleTo::create(0.1f, 1.1f * s), ScaleTo::create(0.1f, s)}));
}

// The popup shrinks away and grows back showing the other view. A tap in the middle of a flip
// starts a new one from where the popup is, so the view and the tag always end up matching.
void LeafJumpPopup::flip(int toView, const char* sound) {
  // Must come before the sound and the new sequence, which run on the popup too and would be
  // stopped with the rest. It also drops the view swap of an unfinished flip.
  stopAllActions();
  TapSound();
  runAction(SoundAction::create(sound, 0.7f));
  runAction(Sequence::create({
      ScaleTo::create(0.5f, 0.0f),
      CallFunc::create([this, toView] { showView(toView); }),
      ScaleTo::create(0.5f, 1.0f),
  }));
}

void LeafJumpPopup::close() {
  if (leaving) return;
  setTag(kTagLeafFailQuestion);
  popButton(LeafJumpButton::Close);
  flip(1, kCloseSound);
}

void LeafJumpPopup::No() {
  if (leaving) return;
  // The tag follows the view, so the next tap outside asks the question again.
  setTag(kTagLeafFailMessage);
  popButton(LeafJumpButton::No);
  flip(0, kOpenSound);
}

void LeafJumpPopup::Yes() {
  if (leaving) return;
  // From here on press, Toggle and the button methods return at once, so the parent gets one
  // answer.
  leaving = true;
  for (Menu* m : menus) m->setEnabled(false);
  TapSound();
  runAction(SoundAction::create(kCloseSound, 0.7f));
  setTag(0);
  popButton(LeafJumpButton::Yes);
  // Told at once and as the last step, since the parent may take the popup down while handling it.
  if (LeafJumpPopupParent* p = parentLevel()) p->QuitChosen();
}

void LeafJumpPopup::Reset() {
  if (leaving) return;
  leaving = true;
  for (Menu* m : menus) m->setEnabled(false);
  // Ends an unfinished flip or opening, whose growing would work against the shrinking below.
  stopAllActions();
  TapSound();
  runAction(SoundAction::create(kCloseSound, 0.7f));
  popButton(LeafJumpButton::Replay);
  runAction(ScaleTo::create(0.5f, 0.0f));
  // Runs beside the 0.5 s shrink and waits 0.05 s longer, so the popup is gone from sight when the
  // parent hears of it.
  runAction(Sequence::create({DelayTime::create(0.55f), CallFunc::create([this] {
                                if (LeafJumpPopupParent* p = parentLevel()) p->ReplayChosen();
                              })}));
}
