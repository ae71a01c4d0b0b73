// The level map: a tall picture with ten level stations and the mini-game station, panned and
// pinch-zoomed by its zoom controller; a station tap sets RunningLevel and starts that level.
//
// Navigation() builds "Phase<RunningLevel>" (1 ... 11) or the main screen (12) through the scene
// registry; a level whose scene is not registered logs "level N is not available yet" and the map
// stays usable.
#pragma once

#include <string>
#include <vector>

#include "Screens/ScreenCommon.h"

namespace eng { class Layer; class Menu; class MenuItem; class Sprite; }
class EXZoomController1;
namespace spine { class SkeletonAnimation; }

class LevelScreen : public ScreenLayer {
 public:
  static constexpr int kHomeTag = 564;
  static constexpr int kLanguageTag = 565;
  static constexpr float kPanDistance = 150;   // a touch that moved this far is a pan

  static LevelScreen* create() { return createLayer<LevelScreen>(); }
  static eng::Scene* scene() { return sceneWith<LevelScreen>(); }
  bool init() override;

  void touchesBegan(const eng::TouchList& t) override;
  void touchesMoved(const eng::TouchList& t) override;
  void touchesEnded(const eng::TouchList& t) override;
  void keyBackClicked() override;

  void TouchOn() override;     // also the two corner buttons
  void TouchOff() override;
  void ButtonAction(eng::MenuItem* item);
  void Navigation();
  void resetparticle(int level);
  void ShowMore();

  // Station and sparkle points of levels 1 ... 10 (design space, map units).
  static eng::Vec2 StationPoint(int level);
  static eng::Vec2 SparklePoint(int level);

  // For tests and tools.
  eng::Layer* getMapLayer() const { return mapLayer; }
  eng::Sprite* getBackground() const { return background; }
  eng::Sprite* getStation(int level) const;     // 1 ... 10
  eng::Sprite* getMiniGameStation() const { return miniGame; }
  eng::Sprite* getHouse(int n) const;           // 1 ... 4
  spine::SkeletonAnimation* getCat() const { return cat; }
  EXZoomController1* getZoomController() const { return zoom; }
  eng::Menu* getCornerMenu() const { return cornerMenu; }

 private:
  bool languagePopupOpen() const;
  void chooseLevel(int level);
  void chooseMiniGame();

  eng::Layer* mapLayer = nullptr;
  eng::Sprite* background = nullptr;
  EXZoomController1* zoom = nullptr;
  eng::Menu* cornerMenu = nullptr;
  eng::MenuItem* homeButton = nullptr;
  eng::MenuItem* languageButton = nullptr;
  eng::Sprite* stations[11] = {};
  eng::Sprite* miniGame = nullptr;
  eng::Sprite* houses[5] = {};
  spine::SkeletonAnimation* cat = nullptr;
  eng::Vec2 touchBegan;        // screen-layer space
  bool pinching = false;       // two fingers were down since the first one of this gesture
};
