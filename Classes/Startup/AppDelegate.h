// The application object: launch, background and foreground handlers, screen classification and
// the device language index.
#pragma once

#include <string>

#include "engine/application.h"
#include "engine/base.h"

// The 55 two-letter language codes; a language index is a position in this table.
extern const char* const LanguageCodeTable[55];
inline constexpr int kLanguageCount = 55;
inline constexpr int kDefaultLanguageIndex = 13;   // "en", for codes not in the table

// Index of the code in LanguageCodeTable (exact, case-sensitive), or 13.
int LanguageIndexForCode(const std::string& code);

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

// Same as AppDelegate::getCurrentLanguageID().
int getCurrentLanguageID();

// The language to show: the player's stored choice when it is an index of LanguageCodeTable,
// else (no choice, or a damaged or edited store) the device language.
int ChosenLanguageID();
