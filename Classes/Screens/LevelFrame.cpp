/*
 * Assembles the parts that level scenes share and handles the back key inside a level. Each
 * setting comes from the caller's options or, where those are unset, from the level's table row.
 * The AddFrame functions record what they create in one LevelFrame, which BuildLevelFrame returns;
 * a pointer stays null when its part was not wanted or not created. The back key finds the story
 * view again by its tag, then closes one open thing per press, and leaves for the level screen
 * once nothing is open.
 */
#include "Screens/LevelFrame.h"

#include "App/Globals.h"
#include "App/SceneRegistry.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Screens/IrisTransition.h"
#include "Screens/LevelTable.h"
#include "Screens/SettingPanel.h"
#include "Screens/StoryView.h"
#include "Screens/TreatmentBoard.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "Toolkit/Toolkit.h"
#include "engine/audio.h"
#include "engine/menu.h"

namespace {
// The levels button's menu. A full-screen popup of the level drawn over the button hides it, so
// while one is up the menu lets the touch go by (it reaches the popup, as everything else there
// does); the back key still closes the popup first.
class LevelsMenu : public eng::Menu {
 public:
  static LevelsMenu* create(eng::MenuItem* item) {
    auto* m = new LevelsMenu();
    m->initWithItems({item});
    m->autorelease();
    return m;
  }
  bool touchBegan(eng::Touch* t) override { return !coveredByPopup() && eng::Menu::touchBegan(t); }

 private:
  bool coveredByPopup() const {
    const eng::Node* level = getParent();
    // Without a parent there are no siblings to search, so the button counts as uncovered.
    if (!level) return false;
    for (int tag : {kTagMainPopup, kTagStickDecoration, kTagBagPuzzle, kTagBraceletJigsaw}) {
      const eng::Node* popup = level->getChildByTag(tag);
      // A popup at the menu's own z-order also counts as covering it; a hidden one, or one with a
      // lower z-order, does not block the button.
      if (popup && popup->isVisible() && popup->getZOrder() >= getZOrder()) return true;
    }
    return false;
  }
};

// The row of a level, or the defaults of a row for levels that have none.
const LevelRow& rowOf(int level) {
  // One shared static object, so the returned reference stays valid for levels without a row too.
  static const LevelRow defaults;
  const LevelRow* r = FindLevelRow(level);
  return r ? *r : defaults;
}
}  // namespace

int StoryViewZOrder(int level) { return rowOf(level).storyViewZ; }
int SettingPanelZOrder(int level) { return rowOf(level).panelZ; }
float SettingPanelY(int level) { return rowOf(level).panelY; }

std::string LevelClassName(int level) { return "Phase" + std::to_string(level == 12 ? 11 : level); }

std::optional<bool> LevelMultiTouch(int level) { return rowOf(level).multiTouch; }

bool LevelSendsScreenView(int level) {
  // Asks the table directly instead of through rowOf, so a level without a row sends no screen
  // view, whatever the row defaults say.
  const LevelRow* r = FindLevelRow(level);
  return r && r->sendsScreenView;
}

bool LevelTurnsPromotionPopupOff(int level) { return rowOf(level).promotionPopupOff; }

// ---- level frame ------------------------------------------------------------------------------------------

void OpenLevelFrame(ScreenLayer* level, const LevelFrameOptions& o) {
  if (!level) return;
  const std::string className = LevelClassName(o.level);
  // The condition tests whether a value is present, not whether it is true: a stored false still
  // calls setMultiTouchOn(false). Only when both the option and the row are unset does the switch
  // stay as it was.
  if (std::optional<bool> multi = o.multiTouch ? o.multiTouch : LevelMultiTouch(o.level))
    demoClass::setMultiTouchOn(*multi);
  RunningLevel = o.level;

  level->scheduleEnabledKeyBack(o.keyBackDelay >= 0 ? o.keyBackDelay : KeyBackDelay(className));
  if (o.promotionPopupOff.value_or(LevelTurnsPromotionPopupOff(o.level)))
    demoClass::Promotion_ShowHomeScreenPopup(false);
  // An analyticsName set to an empty string wins over the row and sends nothing, so a caller can
  // silence a level that normally reports itself.
  std::string screen = o.analyticsName.value_or(LevelSendsScreenView(o.level) ? "Tindlewick_" + className : "");
  if (!screen.empty()) GoogleAnalytics::sendScreen(screen);
}

void AddFrameSettingPanel(ScreenLayer* level, const LevelFrameOptions& o, LevelFrame& f) {
  if (!level) return;
  f.settingPanel = SettingPanel::create();
  if (!f.settingPanel) return;
  // Zero is a real z-order here; any negative value means the row decides, so a negative z cannot
  // be requested through the options. The y position below works the same way.
  level->addChild(f.settingPanel, o.panelZ >= 0 ? o.panelZ : SettingPanelZOrder(o.level));
  f.settingPanel->setPositionY(o.panelY >= 0 ? o.panelY : SettingPanelY(o.level));
  f.settingPanel->DisabledPanel();
  f.settingPanel->Buttons_Out();
  if (o.level == 1) f.settingPanel->HidePrevious();
  if (o.level >= 10) f.settingPanel->HideNext();   // the last level and the mini game
}

void AddFrameParticles(ScreenLayer* level, const LevelFrameOptions& o, LevelFrame& f) {
  if (!level) return;
  f.particles = ParticleSetup::create();
  if (f.particles) level->addChild(f.particles, o.particlesZ);
}

void AddFrameHints(ScreenLayer* level, const LevelFrameOptions& o, LevelFrame& f) {
  if (!level) return;
  // With an empty image name the level is never given a hint hand, and the frame's pointer stays
  // null.
  if (!o.hintHandImage.empty()) {
    f.hintHand = createSprite(level, o.hintHandImage, 10000, 10000, o.hintHandZ);
    level->setHintHand(f.hintHand);
  }
  if (o.hintAnimation) {
    f.hint = HintAnimation::create();
    if (f.hint) level->addChild(f.hint, o.hintAnimationZ);
  }
}

void AddFrameStory(ScreenLayer* level, const LevelFrameOptions& o, LevelFrame& f) {
  if (!level || !o.storyView) return;
  f.storyView = StoryView::create();
  // The tag is required: LevelBackKey looks the view up by kTagStoryView and would otherwise skip
  // the story step.
  if (f.storyView)
    level->addChild(f.storyView, o.storyViewZ >= 0 ? o.storyViewZ : StoryViewZOrder(o.level), kTagStoryView);
}

void AddFrameLevelsButton(ScreenLayer* level, const LevelFrameOptions& o, LevelFrame& f) {
  if (!level) return;
  f.levelsButton = eng::MenuItemImage::create("Setting_Panel_2.png", "Setting_Panel_2.png",
                                              [level](eng::MenuItem*) { level->method_level(); });
  f.levelsButton->setScale(POSX, o.levelsButtonScaleY * POSY);
  f.levelsButton->setTag(kTagLevelsButton);
  f.levelsMenu = LevelsMenu::create(f.levelsButton);
  // By default the point is scaled from design size, so (60, 975) becomes (60 * POSX, 975 * POSY);
  // with levelsButtonInLayerPoints it is used unscaled.
  const eng::Vec2 at = o.levelsButtonInLayerPoints ? o.levelsButtonAt
                                                   : eng::Vec2(o.levelsButtonAt.x * POSX, o.levelsButtonAt.y * POSY);
  f.levelsMenu->setPosition(at);
  level->addChild(f.levelsMenu, o.levelsButtonZ);
}

void FinishLevelFrame(ScreenLayer* level, const LevelFrameOptions& o) {
  // Without bannerSqueeze, bannerSqueezeAtOnce has no effect.
  if (!level || !o.bannerSqueeze) return;
  level->scheduleScaleMyView();
  if (o.bannerSqueezeAtOnce) level->ScaleMyView_Init();
}

LevelFrame BuildLevelFrame(ScreenLayer* level, const LevelFrameOptions& o) {
  LevelFrame f;
  if (!level) return f;
  OpenLevelFrame(level, o);
  AddFrameSettingPanel(level, o, f);
  AddFrameParticles(level, o, f);
  AddFrameHints(level, o, f);
  AddFrameStory(level, o, f);
  AddFrameLevelsButton(level, o, f);
  FinishLevelFrame(level, o);
  return f;
}

// ---- in-level back key -------------------------------------------------------------------------------------

void LeaveToLevelScreen(ScreenLayer* level, LeaveStyle style, SettingPanel* panel) {
  if (!level) return;
  auto& audio = eng::AudioEngine::get();
  switch (style) {
    case LeaveStyle::Level1:
      audio.stopAllEffects();
      level->unscheduleAllSelectors();
      break;
    // The only style that reads the panel; the others work with a null one.
    case LeaveStyle::Level2:
      level->DisabledKeyBack();
      if (panel && panel->getMenu()) panel->getMenu()->setEnabled(false);
      level->unscheduleAllSelectors();
      level->stopAllActions();
      audio.stopAllEffects();
      break;
    // Unlike the two styles above, this one does not unschedule the level's selectors.
    case LeaveStyle::Standard:
      level->stopAllActions();
      audio.stopAllEffects();
      break;
  }
  // Nothing may start a second scene change during the fade.
  level->TouchOff();
  level->DisabledKeyBack();
  ReplaceSceneWithIris(MakeScene("LevelScreen"), 1.0f);
}

BackResult LevelBackKey(ScreenLayer* level, SettingPanel* panel, TreatmentBoard* board,
                        const std::function<bool()>& closePopup, const LevelBackOptions& o) {
  // Each press takes at most one step and returns. With the story view and then the board open,
  // the first press closes the story, the second the board, and a third leaves the level if no
  // popup is open.
  if (!level) return BackResult::Ignored;

  // 1. the panel started a scene change or a share
  if (panel && !panel->isMenuEnabled()) return BackResult::Ignored;

  // 2. the story view
  if (auto* story = dynamic_cast<StoryView*>(level->getChildByTag(kTagStoryView))) {
    // While the view is still animating the press is swallowed, so it is not removed in the middle
    // of a slide.
    if (story->getNumberOfRunningActions() > 0) return BackResult::Ignored;
    // Read before removeFromParent, after which the view may no longer exist. If it had already
    // left, StoryCallBack is not called from here.
    bool alreadyCalled = story->hasLeft();
    eng::AudioEngine::get().stopAllEffects();
    story->removeFromParent();
    if (!alreadyCalled) level->StoryCallBack();
    if (o.touchOnAfterStory) level->TouchOn();
    return BackResult::StoryClosed;
  }

  // The caller must keep 0 and -1 apart: 0 ends the press because a card is busy, while -1 goes on
  // to the next step. Treating 0 like -1 could leave the level while the card is still moving.
  auto boardStep = [&]() -> int {   // -1 not applicable, 0 ignored, 1 closed
    if (!o.boardStep || !board || !board->isOpen()) return -1;
    if (board->isCardBusy()) return 0;
    board->CloseTreatmentBoard();
    return 1;
  };

  // The order matters when board and popup are both open: here the popup closes first, in the
  // other branch the board. In the other branch a busy card also keeps closePopup from being
  // tried. An empty closePopup counts as no popup.
  if (o.popupBeforeBoard) {
    if (closePopup && closePopup()) return BackResult::PopupClosed;
    int b = boardStep();
    if (b == 0) return BackResult::Ignored;
    if (b == 1) return BackResult::BoardClosed;
  } else {
    int b = boardStep();
    if (b == 0) return BackResult::Ignored;
    if (b == 1) return BackResult::BoardClosed;
    if (closePopup && closePopup()) return BackResult::PopupClosed;
  }

  LeaveToLevelScreen(level, o.leave, panel);
  return BackResult::Left;
}
