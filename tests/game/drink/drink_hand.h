// A finger for the drink popup, for any test that meets it inside a level: read the shown
// combination from the top panel's pictures, drag its bottles to the bowl and stir.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "../game_test_util.h"
#include "Popups/DrinkPopup.h"
#include "engine/sprite.h"

namespace drinkhand {

using eng::Driver;
using eng::Vec2;

// The bottle number an indicator of the top panel shows, read from its picture (0: none).
inline int ShownBottle(const eng::Sprite* indicator) {
  const std::string& f = indicator->getFileName();
  const size_t at = f.find_last_of('_');
  return at == std::string::npos ? 0 : std::atoi(f.c_str() + at + 1);
}
inline std::vector<int> Shown(const DrinkPopup* popup) {
  std::vector<int> c;
  for (int s = 0; s < DrinkPopup::kSlotCount; ++s) c.push_back(ShownBottle(popup->getIndicator(s)));
  return c;
}

inline Vec2 BottleGrip(const DrinkPopup* popup, int number) {
  return gametest::WorldCentre(popup->getBottle(number - 1));
}
inline Vec2 PourPoint(const DrinkPopup* popup) {
  const eng::Rect r = DrinkPopup::pouringArea();
  return popup->convertToWorldSpace(Vec2(r.midX(), r.midY()));
}
inline Vec2 StirPoint(const DrinkPopup* popup) {
  const eng::Rect r = DrinkPopup::stirringArea();
  return popup->convertToWorldSpace(Vec2(r.midX(), r.midY()));
}
inline Vec2 SpoonGrip(const DrinkPopup* popup) { return gametest::WorldCentre(popup->getSpoon()); }

// Slid in (it may still be speaking).
inline bool SettledIn(const DrinkPopup* popup) { return popup && popup->getPosition() == Vec2(0, 0); }

// Pours the three shown bottles in the panel's order and brings the spoon into the bowl; false
// when a step did not come (the popup never took touches again, or the spoon never came).
inline bool MakeDrink(DrinkPopup* popup) {
  for (int bottle : Shown(popup)) {
    if (!gametest::WaitUntil([&] { return popup->isTouchEnabled(); }, 8)) return false;
    gametest::Drag(BottleGrip(popup, bottle), PourPoint(popup), 10);
  }
  if (!gametest::WaitUntil([&] {
        return popup->isTouchEnabled() && gametest::Idle(popup->getSpoon()) && popup->getSpoon()->getPositionX() > 0;
      }, 8))
    return false;
  gametest::Drag(SpoonGrip(popup), StirPoint(popup), 10);
  return popup->isFinished();
}

}  // namespace drinkhand
