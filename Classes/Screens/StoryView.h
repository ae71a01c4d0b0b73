// The narrated story page that opens a level: slides in, speaks the level's narration over two
// sentences, and on leaving calls StoryCallBack() on its parent level (a ScreenLayer).
//
// A level adds it with:   addChild(StoryView::create(), StoryViewZOrder(level), kTagStoryView);
// (BuildLevelFrame does this) and overrides ScreenLayer::StoryCallBack(). The view calls it
// exactly once, whichever way it leaves: narration end, a tap on the page, the close button; or
// the level's back key removes the view and calls StoryCallBack itself (LevelBackKey does that).
#pragma once

#include <string>

#include "Screens/ScreenCommon.h"

namespace eng { class Label; class MenuItem; class Menu; class Sprite; }

class StoryView : public ScreenLayer {
 public:
  static StoryView* create() { return createLayer<StoryView>(); }
  static eng::Scene* scene() { return sceneWith<StoryView>(); }
  bool init() override;
  // While the page is up the level's settings panel steps out of sight: its next button sits
  // where the page's close button is.
  void onEnter() override;
  void onExit() override;

  void touchesBegan(const eng::TouchList& t) override;
  void touchesMoved(const eng::TouchList& t) override;
  void touchesEnded(const eng::TouchList& t) override;

  std::string getTextFromLabel() const;   // page 1 for RunningLevel and LanguageID
  void ChangeText();                      // page 2 into the label, shrunk to 600 wide
  void StartVocal();                      // narration and paging
  void TapAction();                       // tap on the page: leave now
  void CloseAction(eng::MenuItem* item);  // close button: leave after 0.3 s
  void ExitEffect();                      // StoryCallBack on the parent, slide out, remove

  // The story table: level 1 ... 10 (others: empty), page 1 or 2; a LanguageID outside the eleven
  // story languages takes English.
  static std::string StorySentence(int level, int languageId, int page);
  static std::string NarrationFile(int level);       // "STORY - N.mp3", "" outside 1 ... 10
  static float NarrationLength(int level);           // seconds, 0 outside 1 ... 10
  static float PageTwoDelay(int level);              // seconds, 0 outside 1 ... 10
  static bool IsStoryLanguage(int languageId);       // 2, 10, 13, 15, 19, 21, 26, 29, 34, 41, 54

  eng::Label* getLabel() const { return storyLabel; }
  eng::MenuItem* getBackgroundButton() const { return backgroundButton; }
  eng::MenuItem* getCloseButton() const { return closeButton; }
  bool hasLeft() const { return left; }     // ExitEffect has run (StoryCallBack was called)

 private:
  eng::MenuItem* backgroundButton = nullptr;   // carries the narration sequence
  eng::MenuItem* closeButton = nullptr;
  eng::Sprite* storyPicture = nullptr;
  eng::Label* storyLabel = nullptr;            // tag 10
  bool left = false;
  eng::RefPtr<eng::Node> hiddenPanel;          // the level's settings panel, while the page hides it
  void showPanelAgain();
};
