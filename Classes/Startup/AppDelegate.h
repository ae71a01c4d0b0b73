// The application object: launch, background and foreground handlers and the screen
// classification. It sits on top of the game; the state it sets up lives below it (App/).
#pragma once

#include <string>

#include "App/LanguageId.h"
#include "engine/application.h"
#include "engine/base.h"

// Device flags of the window size in pixels (before the design resolution is set).
struct ScreenClass {
  bool isIphone = false, isIphone5 = false, isIphone6 = false;
  int I5_Width = 0, I5_Height = 0;
};
ScreenClass ClassifyScreen(float width, float height);

class AppDelegate : public eng::ApplicationDelegate {
 public:
  AppDelegate();
  ~AppDelegate() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // The device language's index: the platform's language code looked up in LanguageCodeTable.
  static int getCurrentLanguageID();
};
