// Child tags and z-orders every scene agrees on: which child of a level or screen is its story
// page, its main popup, its levels button, and where popups sit in the drawing order.
#pragma once

// ---- child tags (shared vocabulary) -----------------------------------------------------------
constexpr int kTagStoryView = 111;            // the level's StoryView
constexpr int kTagMainPopup = 2373;           // a level's main popup; the language popup on the menus;
                                              // the ConfirmPopup inside the crayon popup
constexpr int kTagStickDecoration = 2473;     // level 2's stick decoration
constexpr int kTagBagPuzzle = 3173;           // level 2's bag puzzle; the paint popup inside the crayon popup
constexpr int kTagWindowPopup = 123;          // level 4's window-opening popup
constexpr int kTagBraceletJigsaw = 256598;    // level 10's bracelet jigsaw
constexpr int kTagPaintedImage = 89898989;    // painted image sprite inside the crayon popup
constexpr int kTagLevelsButton = 1001;        // a level scene's levels button

// ---- z-orders -----------------------------------------------------------------------------------
constexpr int kZPopup = 10000;                     // popups of tag 2373, 2473, 3173, 123 (default)
constexpr int kZLanguagePopupOnMap = 1000000;      // the language popup on the level screen
constexpr int kZGiftViewLevel9 = 1000;
constexpr int kZWingsPopup = 1001;                 // level 5
constexpr int kZCrayonPopup = 1410065408;          // level 10
constexpr int kZPaintPopup = 100000;               // inside the crayon popup
constexpr int kZBraceletJigsaw = 100000;           // level 10
constexpr int kZConfirmPopup = 10000;              // inside the crayon popup
constexpr int kZLevelsButton = 1000;               // the levels button's menu in a level scene
constexpr int kZTreatmentBoard = 100;              // levels 2 ... 8 and 10 (level 4 uses 5)
constexpr int kZTreatmentBoardLevel4 = 5;
constexpr int kZBoardRaised = 1410065408;          // the treatment board while its card is open
