// Shared fixture of the level-9 tests: a headless engine running the level, and helpers that drag
// a toy onto its silhouette or elsewhere and design a gift box with touches alone.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Levels/Phase9.h"
#include "Popups/GiftView.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/ParticleSetup.h"
#include "engine/actions.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/particle.h"
#include "engine/sprite.h"

namespace level9 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;
using gametest::WorldPos;

// Every sentence the level speaks after a placement, and when a decoy is let go.
inline const std::vector<std::string>& PraiseFiles() {
  static const std::vector<std::string> f = {"AMAZING .mp3",   "AWESOME .mp3",     "EXCELLENT .mp3",          "FANTASTIC .mp3",
                                             "MARVELOUS .mp3", "PERFECT .mp3",     "SUPER COOL .mp3",         "SUPER JOB .mp3",
                                             "THAT'S IMPRESSIVE .mp3", "THAT'S NICE .mp3", "WONDERFUL .mp3"};
  return f;
}
inline const std::vector<std::string>& ScoldFiles() {
  static const std::vector<std::string> f = {"A AW .mp3", "OOPS TRY 1 MORE TIME .mp3", "THAT'S NOT THE RIGHT 1.mp3",
                                             "THAT'S WRONG .mp3"};
  return f;
}
// Plays of any of the files, from the given virtual time on.
inline unsigned CountAny(const std::vector<std::string>& files, double from = -1) {
  unsigned n = 0;
  for (const std::string& f : files) n += CountPlays(f, from);
  return n;
}
// The play times of any of the files, in order.
inline std::vector<double> TimesOfAny(const std::vector<std::string>& files) {
  std::vector<double> out;
  for (const std::string& f : files)
    for (double t : PlayTimes(f)) out.push_back(t);
  std::sort(out.begin(), out.end());
  return out;
}

class Level9Test : public gametest::LevelTest<Phase9> {
 protected:
  Level9Test() : LevelTest("Phase9") {}

  Vec2 World(Vec2 layerPoint) const { return level->convertToWorldSpace(layerPoint); }
  eng::Sprite* Toy(int n) const { return level->getToy(n); }
  GiftView* Gift() const { return level->getGiftView(); }

  // The finger point (layer space) that puts toy n's middle on its silhouette: toys are drawn
  // above the finger.
  Vec2 ShelfFinger(int n) const {
    const eng::Rect b = level->silhouetteBox(n);
    return Vec2(b.midX(), b.midY() - 30 - float(I5_Height));
  }
  static Vec2 FloorFinger() { return Vec2(700, 380); }   // far from the shelf and every toy

  // The story tapped away, the shelf in and the entry sentence over.
  void OpenShelf() {
    DismissStory();
    ASSERT_TRUE(WaitUntil([&] { return level->getShelf()->getPosition() == Vec2(0, 0) && Idle(level->getShelf()); }, 5));
    WaitQuiet();
  }
  void WaitQuiet() { ASSERT_TRUE(WaitUntil([&] { return Idle(level); }, 15)); }
  bool ToyReady(int n) const {
    return Toy(n)->isVisible() && Idle(Toy(n)) && level->isTouchEnabled() && !Gift() &&
           !level->getChildByTag(kTagStoryView);
  }
  void DragToy(int n, Vec2 fingerLayer, int steps = 12) {
    ASSERT_TRUE(WaitUntil([&] { return ToyReady(n); }, 10)) << "toy " << n << " never ready";
    gametest::Drag(WorldPos(Toy(n)), World(fingerLayer), steps);
  }

  // ---- the gift box designer ---------------------------------------------------------------------
  void WaitGiftIn() {
    ASSERT_TRUE(WaitUntil([&] {
      GiftView* g = Gift();
      return g && Idle(g) && g->getScale() == 1.0f;
    }, 10)) << "the designer never grew in";
  }
  void Press(const eng::Node* n) {
    gametest::TapNode(n);
    Driver::advance(0.5);
    ASSERT_TRUE(WaitUntil([&] { return !Gift() || Idle(Gift()); }, 5));
  }
  // A box and a bow, then Done.
  void DesignGift(int box = 2) {
    WaitGiftIn();
    GiftView* g = Gift();
    Press(g->getOptionButton(GiftView::kBox, box));
    Press(g->getCategoryButton(GiftView::kBow));
    Press(g->getOptionButton(GiftView::kBow, 1));
    Press(g->getDoneButton());
    ASSERT_TRUE(WaitUntil([&] { return Gift() == nullptr; }, 3)) << "the designer never left";
  }

  // Toy n onto its silhouette (a gift box designed on the way), until it is placed.
  void Place(int n) {
    DragToy(n, ShelfFinger(n));
    if (Phase9::isGift(n)) DesignGift(n);
    ASSERT_TRUE(WaitUntil([&] { return !level->getSilhouette(n)->isVisible(); }, 3)) << "toy " << n << " not placed";
  }
};

}  // namespace level9
