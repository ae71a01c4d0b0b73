/*
 * Builds the scrolling map and turns a touch into a sound, a small animation or a change of scene.
 * The touch handlers first sort out pinches and pans; a remaining tap is tested against the
 * stations, then the houses, the mini game and the cat. A chosen station or the home button stores
 * its target in the shared RunningLevel, locks input and schedules Navigation(), which reads that
 * number after a short wait and builds the scene. A do-nothing delay run on the background marks a
 * change in progress, and keyBackClicked() looks for it before acting.
 */
#include "Screens/LevelScreen.h"

#include <string>

#include "App/Globals.h"
#include "App/ScenePictures.h"
#include "App/SceneRegistry.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "Screens/IrisTransition.h"
#include "Screens/MainScreen.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/EXZoomController1.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "spine/skeleton_animation.h"

namespace {
// Index 0 belongs to level 1, so readers subtract one: level 3 is entry 2, near (121, 255).
const eng::Vec2 kStations[10] = {
    {429.980591f, 78.669479f},  {277.180237f, 158.635712f}, {121.462219f, 255.459686f},
    {109.575348f, 382.325043f}, {317.163361f, 529.073853f}, {410.961578f, 595.856506f},
    {548.741211f, 665.664856f}, {468.883087f, 729.637817f}, {430.953156f, 859.312805f},
    {478.932892f, 979.262146f},
};
// Same indexing as kStations, but with its own offsets: level 1 sparkles about 59 units right of
// and 15 above its station, level 7 about 6 below. Moving a station means moving its entry here as
// well.
const eng::Vec2 kSparkles[10] = {
    {488.874634f, 93.798225f},  {324.187408f, 155.609955f}, {169.441956f, 252.433945f},
    {153.448715f, 400.263397f}, {325.159973f, 531.018982f}, {467.910522f, 594.775879f},
    {548.741211f, 659.829468f}, {467.910522f, 718.615479f}, {413.987335f, 848.506531f},
    {460.994507f, 970.184875f},
};
// These are picture centres. init() puts the anchor on the bottom edge and lowers each house by
// half its content height to match.
const eng::Vec2 kHouses[4] = {
    {567.760254f, 406.098785f}, {145.452087f, 591.966248f},
    {677.551697f, 816.520081f}, {205.426758f, 908.373169f},
};
const eng::Vec2 kBgItems[5] = {
    {68.619667f, 377.138031f}, {728.449158f, 441.111023f}, {662.531006f, 579.86322f},
    {389.024902f, 614.875488f}, {171.495148f, 778.482056f},
};
const eng::Vec2 kPows[5] = {
    {706.404419f, 54.679611f}, {247.246933f, 260.430573f}, {327.105103f, 473.962006f},
    {510.81131f, 584.834106f}, {445.001251f, 673.661438f},
};
const eng::Vec2 kMiniGame(602.664429f, 583.969604f);
const std::vector<std::string> kCatIdle = {"Down", "Idle_EB", "Idle_Happy_EB", "Idle_Happy",
                                           "Idle", "Left", "Right", "Up"};

std::string phaseName(int level) { return "Phase" + std::to_string(level); }
}  // namespace

// A level outside 1 ... 10 gives a default Vec2 instead of reading past the table.
eng::Vec2 LevelScreen::StationPoint(int level) {
  return (level >= 1 && level <= 10) ? kStations[level - 1] : eng::Vec2();
}
eng::Vec2 LevelScreen::SparklePoint(int level) {
  return (level >= 1 && level <= 10) ? kSparkles[level - 1] : eng::Vec2();
}

// The array has eleven slots and slot 0 stays null, so a level is its own index here, unlike in
// the point tables.
eng::Sprite* LevelScreen::getStation(int level) const {
  return (level >= 1 && level <= 10) ? stations[level] : nullptr;
}
eng::Sprite* LevelScreen::getHouse(int n) const { return (n >= 1 && n <= 4) ? houses[n] : nullptr; }

bool LevelScreen::init() {
  if (!ScreenLayer::init()) return false;
  isScroll = false;
  isMainScreen = false;
  demoClass::setMultiTouchOn(true);   // pinch zoom needs two fingers
  scheduleEnabledKeyBack(KeyBackDelay("LevelScreen"));
  GoogleAnalytics::sendScreen("Tindlewick_LevelScreen");

  eng::Size win = eng::Director::get().getWinSize();

  mapLayer = eng::Layer::create();
  addChild(mapLayer);
  background = createSprite(mapLayer, "LevelScreen_Bg_Ipad.png", 0, 0);
  // Anchored at its lower left corner, the picture grows up and right from the layer's origin,
  // which is where the zoom controller's bounding rect starts.
  background->setAnchorPoint(eng::Vec2(0, 0));
  eng::Size bg = background->getContentSize();

  zoom = EXZoomController1::controllerWithNode(mapLayer);
  // Without a controller the map still opens, and taps keep working because the touch handlers
  // don't use zoom.
  if (zoom) {
    zoom->setWindowRect(eng::Rect(0, 0, win.width, win.height));
    // The content size is unscaled, so the screen factors are applied here: a picture 1000 wide
    // with POSX at 0.5 bounds the map to 500.
    zoom->setBoundingRect(eng::Rect(0, 0, bg.width * POSX, bg.height * POSY));
    zoom->zoomOutLimit = zoom->getOptimalZoomOutLimit();
    zoom->zoomInLimit = 2.0f;
    addChild(zoom);
    zoom->setTouchEnabled(true);
  }

  auto cb = [this](eng::MenuItem* item) { ButtonAction(item); };
  homeButton = eng::MenuItemImage::create("Setting_Panel_6.png", "Setting_Panel_6.png", cb);
  homeButton->setTag(kHomeTag);
  homeButton->setScale(POSX, POSY * BTN_SCALE_Y);
  homeButton->setPosition(50.681301f, 971.265503f);
  languageButton = eng::MenuItemImage::create("Setting_Multi.png", "Setting_Multi.png", cb);
  languageButton->setTag(kLanguageTag);
  languageButton->setScale(POSX, POSY * BTN_SCALE_Y);
  languageButton->setPosition(146.532715f, 971.265503f);
  cornerMenu = eng::Menu::create({homeButton, languageButton});
  cornerMenu->setPosition(0, 0);
  // The menu is a child of the screen and not of mapLayer, so the corner buttons stay put while
  // the map pans and zooms.
  addChild(cornerMenu, 100);

  // Decoration first, so the stations and houses sit on top of it.
  AddParticle(mapLayer, "SkyParticle.plist", eng::Vec2(384, 1024), false, false, 0);
  createSprite(mapLayer, "LevelScreen_water-part.png", 281.286621f, 841.37439f);
  createSprite(mapLayer, "LevelScreen_bridge.png", 367.088226f, 762.488831f);
  for (int i = 0; i < 5; ++i) createSprite(mapLayer, numberedName("LevelScreen_Bg_Item_%d.png", i + 1), kBgItems[i]);
  for (int i = 0; i < 5; ++i) createSprite(mapLayer, numberedName("LevelScreen_Pow_%d.png", i + 1), kPows[i]);

  for (int level = 1; level <= 10; ++level) {
    stations[level] = createSprite(mapLayer, numberedName("LevelScreen_Level_%d.png", level), kStations[level - 1]);
    stations[level]->setTag(level);
  }
  miniGame = createSprite(mapLayer, "Level_Minigame.png", kMiniGame);
  miniGame->setScaleX(BTN_SCALE_X);
  for (int n = 1; n <= 4; ++n) {
    eng::Sprite* h = createSprite(mapLayer, numberedName("LevelScreen_Home%d.png", n), kHouses[n - 1]);
    // With the anchor at the foot, the stretch played on a tap grows upwards and the house stays
    // on the ground. Lowering it by half the height makes up for the moved anchor: a centre at y
    // 406 and a height of 100 give a foot at 356.
    h->setAnchorPoint(eng::Vec2(0.5f, 0));
    h->setScaleY(BTN_SCALE_Y);
    h->setPositionY(kHouses[n - 1].y - h->getContentSize().height / 2);
    houses[n] = h;
  }

  cat = createSkeletonAnimation(mapLayer, "Cat_1.json", "Cat_1.atlas", 0.7f * POSX, 0.7f * POSY * BTN_SCALE_Y,
                                eng::Vec2(688.466003f, 40.847614f), 6);
  if (cat) {
    cat->setAnimation(1, "Idle", true);
    addIdleCharacter(cat, kCatIdle, true);
  }

  scheduleRandomAnimation();
  scheduleOnce("ShowMore", [this](float) { ShowMore(); }, 1.0f);
  scheduleScaleMyView();
  ScaleMyView_Init();
  return true;
}

// The popup is looked up by its tag each time, so there is no flag to keep in step when it is
// removed.
bool LevelScreen::languagePopupOpen() const { return getChildByTag(kTagMainPopup) != nullptr; }

// Uses both buttons unchecked, so it may run only after init() has created them. The menu's own
// enabled state is separate, and callers switch cornerMenu themselves.
void LevelScreen::TouchOn() {
  ScreenLayer::TouchOn();
  homeButton->setEnabled(true);
  languageButton->setEnabled(true);
}

void LevelScreen::TouchOff() {
  ScreenLayer::TouchOff();
  homeButton->setEnabled(false);
  languageButton->setEnabled(false);
}

void LevelScreen::ShowMore() {
  demoClass::Show_Banner();
  demoClass::ShowFullScreenAd();
  demoClass::Promotion_ShowMoreButton();
  demoClass::Promotion_ShowHomeScreenPopup(false);
}

// ---- touches ---------------------------------------------------------------------------------------------

void LevelScreen::touchesBegan(const eng::TouchList& t) {
  if (t.empty()) return;
  // A second finger makes the gesture a pinch until every finger is up: none of its fingers is
  // a tap, wherever it lifts.
  const size_t down = eng::TouchDispatcher::get().activeTouches();
  if (down >= 2) pinching = true;
  else if (down == 1) pinching = false;   // the first finger of a new gesture
  // Kept in screen space on purpose: the map travels with a panning finger, so in map space start
  // and end would nearly coincide and a pan would pass for a tap.
  touchBegan = touchInNode(t.front(), this);
  touchPoint = touchInNode(t.front(), mapLayer);
}

void LevelScreen::touchesMoved(const eng::TouchList& t) {
  if (!t.empty()) touchPoint = touchInNode(t.front(), mapLayer);
}

void LevelScreen::touchesEnded(const eng::TouchList& t) {
  if (t.empty()) return;
  eng::Touch* touch = t.front();
  touchPoint = touchInNode(touch, mapLayer);
  if (pinching) {
    // The last finger clears the flag but still returns. With two fingers down, the first to lift
    // leaves a count of 1 and the second brings it to 0, and neither chooses a level.
    if (eng::TouchDispatcher::get().activeTouches() == 0) pinching = false;
    return;
  }
  if (languagePopupOpen()) return;
  // Only the distance between start and end counts: 149 units is still a tap, 150 is a pan, and a
  // drag that comes back to its start is a tap.
  if (touchInNode(touch, this).distance(touchBegan) >= kPanDistance) return;   // that was a pan

  for (int level = 1; level <= 10; ++level) {
    // Bounding boxes are in the parent's space, hence the test with the point converted to
    // mapLayer.
    if (stations[level]->getBoundingBox().containsPoint(touchPoint)) {
      chooseLevel(level);
      return;
    }
  }

  for (int n = 1; n <= 4; ++n) {
    eng::Sprite* h = houses[n];
    // A house that is still bouncing is skipped, so the one-second stretch can't stack. There is
    // no return after a hit, so the mini game and cat tests below still run.
    if (!h->getBoundingBox().containsPoint(touchPoint) || h->getNumberOfRunningActions() > 0) continue;
    eng::AudioEngine::get().playEffect(numberedName("Home_%d.mp3", n));
    h->runAction(eng::Sequence::create(
        {eng::EaseBackInOut::create(eng::ScaleTo::create(0.5f, POSX, 1.1f * POSY * BTN_SCALE_Y)),
         eng::EaseBackInOut::create(eng::ScaleTo::create(0.5f, POSX, POSY * BTN_SCALE_Y))}));
  }

  if (miniGame->getBoundingBox().containsPoint(touchPoint)) {
    chooseMiniGame();
  } else if (cat && cat->getNumberOfRunningActions() == 0 && cat->getBoundingBox().containsPoint(touchPoint)) {
    // The delay changes nothing on screen; it keeps the action count above zero, which blocks
    // another tap on the cat for four seconds.
    cat->runAction(eng::DelayTime::create(4.0f));
    // Clearing the tracks leaves the skeleton in its last pose, so the setup pose is restored
    // before the reaction starts.
    cat->clearTracks();
    cat->setToSetupPose();
    cat->setAnimation(1, "Tap", false);
    eng::AudioEngine::get().playEffect("happylaugh.mp3");
  }
  logTouchPoint();
}

void LevelScreen::chooseLevel(int level) {
  // Checked before anything is locked or hidden, so an early return has nothing to undo.
  if (!HasScene(phaseName(level))) {
    eng::log("level %d is not available yet", level);
    return;
  }
  demoClass::Promotion_HideMoreButton();
  resetparticle(level);
  eng::AudioEngine::get().playEffect("particle1.mp3");
  DisabledKeyBack();
  TouchOff();
  RunningLevel = level;
  PreloadScenePictures(phaseName(level));   // decoded on workers while the station pulses
  SettingPanel::TappEffect(stations[level], 0);
  cornerMenu->setEnabled(false);
  // Marks the scene change for keyBackClicked(). Ten seconds far outlast the 0.4 second wait, and
  // Navigation() stops the delay if the scene can't be built.
  background->runAction(eng::DelayTime::create(10.0f));
  scheduleOnce("Navigation", [this](float) { Navigation(); }, 0.4f);
}

// The mini game is looked up as "Phase11" and stores 11, the top of the range that Navigation()
// sends to the scene registry.
void LevelScreen::chooseMiniGame() {
  if (!HasScene(phaseName(11))) {
    eng::log("level %d is not available yet", 11);
    return;
  }
  DisabledKeyBack();
  demoClass::Promotion_HideMoreButton();
  TouchOff();
  TapSound();
  SettingPanel::TappEffect(miniGame, 0);
  cornerMenu->setEnabled(false);
  RunningLevel = 11;
  PreloadScenePictures(phaseName(11));
  scheduleOnce("Navigation", [this](float) { Navigation(); }, 0.3f);
}

void LevelScreen::resetparticle(int level) {
  if (level < 1 || level > 10) return;
  // Each call adds another particle system to the map layer, so the sparkle pans and zooms with
  // its station.
  AddParticle(mapLayer, "levelSparkle.plist", kSparkles[level - 1], false, false, 100);
}

// ---- corner buttons and navigation ------------------------------------------------------------------------

void LevelScreen::ButtonAction(eng::MenuItem* item) {
  if (!item || languagePopupOpen()) return;
  if (item->getTag() == kHomeTag) {
    DisabledKeyBack();
    demoClass::setMultiTouchOn(false);
    demoClass::Promotion_HideMoreButton();
    TapSound();
    cornerMenu->setEnabled(false);
    TouchOff();
    SettingPanel::TappEffect(item, 0);
    // 12 is no phase here: Navigation() takes it as the main screen.
    RunningLevel = 12;
    background->runAction(eng::DelayTime::create(10.0f));
    scheduleOnce("Navigation", [this](float) { Navigation(); }, 0.3f);
  } else if (item->getTag() == kLanguageTag) {
    TapSound();
    // The popup works with one finger; closing it has to turn multi-touch on again or the map can
    // no longer be pinched.
    demoClass::setMultiTouchOn(false);
    SettingPanel::TappEffect(item, 0);
    OpenLanguagePopup(this, kZLanguagePopupOnMap);
  }
}

void LevelScreen::Navigation() {
  eng::Scene* next = nullptr;
  if (RunningLevel >= 1 && RunningLevel <= 11) next = MakeScene(phaseName(RunningLevel));
  else if (RunningLevel == 12) next = MainScreen::scene();
  else return;
  if (!next) {
    // The level could not be built: give the map back to the player.
    background->stopAllActions();
    // Lifts the input locks taken by chooseLevel(): the menu, then touches with the corner
    // buttons, then the back key.
    cornerMenu->setEnabled(true);
    TouchOn();
    EnabledKeyBack();
    return;
  }
  ReplaceSceneWithIris(next, 1.0f);
}

void LevelScreen::keyBackClicked() {
  if (background->getNumberOfRunningActions() > 0) return;   // a scene change is on its way
  if (languagePopupOpen()) {
    // Back closes only the popup; it takes another press to leave the map.
    removeChildByTag(kTagMainPopup);
    demoClass::Promotion_ShowMoreButton();
    // Same as the popup's own close: the map pinches with two fingers again.
    demoClass::setMultiTouchOn(true);
    return;
  }
  // Makes a second back press within three seconds return at the first check.
  background->runAction(eng::DelayTime::create(3.0f));
  demoClass::Promotion_HideMoreButton();
  cornerMenu->setEnabled(false);
  TouchOff();
  DisabledKeyBack();
  eng::AudioEngine::get().stopAllEffects();
  // Goes straight to the main screen without RunningLevel or Navigation(), as no button pulse has
  // to finish first.
  ReplaceSceneWithIris(MainScreen::scene(), 1.0f);
}
