// Shared fixture of the level-11 tests: a headless engine running the leaf-jump game, and helpers
// that play it with taps alone, reading where the next leaf waits from the scene dump the way a
// script would.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../game_test_util.h"
#include "Levels/Phase11.h"
#include "Popups/LeafJumpPopup.h"
#include "Screens/SettingPanel.h"
#include "Toolkit/HintAnimation.h"
#include "engine/application.h"
#include "engine/label.h"
#include "engine/trace.h"

namespace level11 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;

inline const char* const kIntroSentence = "HELP HER TO MOVE TO THE NEXT CHALLENGE.mp3";
inline const char* const kSplash = "jump in water splash.mp3";
inline const char* const kClockPick = "clock time pick.mp3";
inline const char* const kTicking = "Clock Timer.mp3";
inline const char* const kCongratulations = "CONGRATULATIONS .mp3";
inline const char* const kFinale = "level finish particle.mp3";

// Every sprite of that picture in a dump, with its position.
inline void FindSprites(const nlohmann::json& node, const std::string& file, std::vector<Vec2>& out) {
  if (node.value("file", std::string()) == file)
    out.emplace_back(node["position"][0].get<float>(), node["position"][1].get<float>());
  if (node.contains("children"))
    for (const auto& c : node["children"]) FindSprites(c, file, out);
}

class Level11Test : public gametest::LevelTest<Phase11> {
 protected:
  Level11Test() : LevelTest("Phase11") {}

  void SetUp() override { Begin(1); }
  // A fresh game, also after the last one left its scene, on an empty trace.
  void Begin(uint64_t seed) {
    level = nullptr;
    Driver::tearDown();
    eng::Trace::get().clear();
    Start(seed);
  }

  Vec2 World(Vec2 layerPoint) const { return level->convertToWorldSpace(layerPoint); }

  // The lane of the leaf waiting in the next row, read from the dump (0: no leaf there).
  static int NextLaneFromDump() {
    const nlohmann::json dump = nlohmann::json::parse(Driver::dumpJSON());
    std::vector<Vec2> leaves;
    FindSprites(dump, "Phase11_leaf.png", leaves);
    for (const Vec2& p : leaves)
      if (std::abs(p.y - Phase11::kNextRowY) < 1) return LeafLaneAt(p.x);
    return 0;
  }
  // A lane with no leaf in the next row.
  static int WrongLane(int lane) { return lane == 1 ? 3 : 1; }

  // Taps are taken and nothing is on its way.
  bool Ready() const {
    if (!level->isTouchEnabled() || !Idle(level->getFairy())) return false;
    for (int i = 0; i < Phase11::kLeafCount; ++i)
      if (!Idle(level->getLeaf(i))) return false;
    return !level->getIntro() || !level->getIntro()->isBusy();
  }
  void WaitReady(double limit = 5) { ASSERT_TRUE(WaitUntil([&] { return Ready(); }, limit)) << "the game never took taps again"; }

  // The intro: one tap sends it away (and does nothing else).
  void DismissIntro() {
    Driver::advance(1.0);
    gametest::Tap(World(Vec2(384, 500)));
    ASSERT_EQ(level->getIntro()->getTag(), kTagLeafIntroGone);
    WaitReady();
  }

  void TapLane(int lane, float y = Phase11::kNextRowY) { gametest::Tap(World(Vec2(LeafLaneX(lane), y))); }
  // One jump onto the next leaf, read from the dump.
  void GoodJump() {
    const int lane = NextLaneFromDump();
    ASSERT_NE(lane, 0) << "no leaf in the next row";
    const int before = level->getJumpCount();
    TapLane(lane);
    ASSERT_EQ(level->getJumpCount(), before + 1);
    WaitReady();
  }
  void JumpTo(int count) {
    while (level->getJumpCount() < count) {
      SCOPED_TRACE(level->getJumpCount());
      GoodJump();
      if (HasFatalFailure()) return;
    }
  }
  // On purpose into the water: nothing moves on, she comes back.
  void Fall() {
    const int lane = NextLaneFromDump();
    const int before = level->getJumpCount();
    const Vec2 home = level->getFairy()->getPosition();
    TapLane(WrongLane(lane));
    ASSERT_EQ(level->getJumpCount(), before);
    WaitReady();
    ASSERT_EQ(level->getFairy()->getPosition(), home);
  }
  // The far bank once it has come down, tapped in its middle.
  void TapBank() {
    ASSERT_TRUE(WaitUntil([&] { return Idle(level->getFarBank()); }, 2));
    ASSERT_EQ(level->getFarBank()->getPosition(), Vec2(388, 850));
    gametest::Tap(gametest::WorldCentre(level->getFarBank()));
  }

  // The sentences and effects of the game's own voice, in the order the trace has them.
  static std::vector<std::string> SoundsInTrace(const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const eng::TraceEvent& e : eng::Trace::get().eventsOfType("sound")) {
      if (e.get("op") != "play") continue;
      const std::string f = e.get("file");
      for (const std::string& w : wanted)
        if (f == w) out.push_back(f);
    }
    return out;
  }

  std::string TimeText() const { return level->getTimeLabel()->getString(); }

  // The hint hand, once it shows, and the screen point its fingertip is drawn at.
  bool HandShown() const {
    const eng::Sprite* hand = level->getFrame().hint->getHand();
    return hand->isVisible() && hand->getScaleX() > 0 && hand->getOpacity() > 40;
  }
  Vec2 HandTip() const {
    const eng::Sprite* hand = level->getFrame().hint->getHand();
    const eng::Size s = hand->getContentSize();
    return hand->convertToWorldSpace(Vec2(kHandFingertip.x * s.width, kHandFingertip.y * s.height));
  }
  // A tap where the hand points, once it shows.
  void TapWhereTheHandPoints(double patience = 8) {
    ASSERT_TRUE(WaitUntil([&] { return HandShown(); }, patience)) << "no hand showed the way";
    gametest::Tap(HandTip());
  }

  bool OnLevelScreen() const {
    eng::Scene* s = Driver::runningScene();
    return s && s->getSceneName() == "LevelScreen";
  }
};

}  // namespace level11
