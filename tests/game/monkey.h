// The monkey run of the level and popup tests: one driver that makes seeded random moves (taps,
// drags, back, rests and the level's own right moves) from a table the level gives, aiming half
// its moves at things on screen and never at the places to leave alone. The tests then check that
// nothing crashed and nothing is stuck.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game_test_util.h"
#include "Screens/SettingPanel.h"

namespace gametest {

// One turn of a monkey run: its hand, and an aim point (half the time at a sprite on screen or
// one of the level's own aims, never inside a place to avoid).
struct MonkeyTurn {
  MonkeyHand& hand;
  std::function<Vec2()> point;
};

// A move of the monkey: on each turn the hand draws a chance, and the first move of the table
// whose `below` is above it and whose `can` holds now (none: always) is made.
struct MonkeyMove {
  float below = 1;
  std::function<bool()> can;
  std::function<void(MonkeyTurn&)> make;
};

// The moves every level's monkey makes.
inline MonkeyMove MonkeyBack(float below, std::function<bool()> closes) {
  return {below, std::move(closes), [](MonkeyTurn&) { Driver::back(); }};
}
inline MonkeyMove MonkeyTap(float below) {
  return {below, {}, [](MonkeyTurn& t) { Tap(t.point()); }};
}
// A drag from one aim to another in 2 to 1 + `maxSteps` steps. `stepsFirst` draws the steps, then
// the end, then the start: the order some levels' runs have always drawn in, kept so that their
// seeds still play the same runs.
inline MonkeyMove MonkeyDrag(float below, int maxSteps = 16, bool stepsFirst = false) {
  return {below, {}, [maxSteps, stepsFirst](MonkeyTurn& t) {
            if (stepsFirst) {
              const int steps = 2 + t.hand.below(maxSteps);
              const Vec2 b = t.point(), a = t.point();
              Drag(a, b, steps);
            } else {
              const Vec2 a = t.point(), b = t.point();
              Drag(a, b, 2 + t.hand.below(maxSteps));
            }
          }};
}
// Two fingers around an aim, from `from` apart to `from` + up to `spread` more, in 0.3 s.
inline MonkeyMove MonkeyPinch(float below, float from, float spread) {
  return {below, {}, [from, spread](MonkeyTurn& t) {
            const Vec2 c = t.point();
            Driver::pinch(c.x, c.y, from, from + t.hand.chance() * spread, 0.3);
          }};
}
// Two fingers down on two aims, one after the other, and up together.
inline MonkeyMove MonkeyTwoFingers(float below) {
  return {below, {}, [](MonkeyTurn& t) {
            const Vec2 a = t.point(), b = t.point();
            Driver::down(a.x, a.y, 0);
            Driver::step();
            Driver::down(b.x, b.y, 1);
            Driver::step();
            Driver::up(b.x, b.y, 1);
            Driver::up(a.x, a.y, 0);
            Driver::step();
          }};
}
inline MonkeyMove MonkeyWait(float below = 1, double longest = 3) {
  return {below, {}, [longest](MonkeyTurn& t) { Driver::advance(t.hand.chance() * longest); }};
}

struct MonkeyDef {
  std::function<bool()> running;                   // the run stops once the level has left
  std::function<std::vector<Vec2>()> aims;          // where it aims (none given: the sprites on screen)
  std::function<std::vector<eng::Rect>()> avoid;    // never touched: the buttons that leave
  std::function<void(MonkeyHand&)> eachTurn;        // the level's own draws on every turn, after the chance
  std::vector<MonkeyMove> moves;                    // in order; the last one should always be taken
  std::function<void()> afterTurn;                  // a check after every move
};

// A monkey on a level: it plays while `inLevel` holds and leaves the levels and next buttons
// alone (they leave the level; their own tests cover them). The level adds its moves.
template <class L>
MonkeyDef MonkeyOnLevel(L* level, std::function<bool()> inLevel) {
  MonkeyDef def;
  def.running = std::move(inLevel);
  def.avoid = [level] {
    return std::vector<eng::Rect>{level->getLevelsButton()->getWorldBoundingBox(),
                                  level->getSettingPanel()->getButton(SettingPanel::kNext)->getWorldBoundingBox()};
  };
  return def;
}

// Seeded random moves for `seconds` of virtual time, or until the level leaves.
inline void MonkeyRun(const MonkeyDef& def, uint64_t seed, double seconds) {
  MonkeyHand hand(seed);
  const double end = Driver::now() + seconds;
  while (Driver::now() < end && def.running()) {
    const std::vector<Vec2> targets = def.aims ? def.aims() : OnScreenSprites(Driver::runningScene());
    const std::vector<eng::Rect> avoid = def.avoid ? def.avoid() : std::vector<eng::Rect>{};
    MonkeyTurn turn{hand, [&] { return hand.point(targets, avoid); }};
    const float r = hand.chance();
    if (def.eachTurn) def.eachTurn(hand);
    for (const MonkeyMove& m : def.moves) {
      if (r >= m.below || (m.can && !m.can())) continue;
      m.make(turn);
      break;
    }
    if (def.afterTurn) def.afterTurn();
  }
}

// After a monkey run: a level that has left reaches the level map within 5 s; one still running
// is given `settle` seconds. True when it is still running then, to be looked at.
inline bool StillRunningAfterTheMonkey(const std::function<bool()>& inLevel, double settle) {
  if (!inLevel()) {
    EXPECT_TRUE(WaitUntil([] { return Driver::runningScene()->getSceneName() == "LevelScreen"; }, 5));
    return false;
  }
  Driver::advance(settle);
  return inLevel();
}

// How a level's monkey plays it without any art (see LevelMonkeyTest::PlayWithoutAnyArt).
struct WithoutArtRun {
  uint64_t seed = 31;
  double settle = 4;          // seconds between the story page going and the monkey
  double seconds = 30;        // the monkey's run
  bool board = true;          // the level's board is there even without its pictures
  bool stillRunning = true;   // the monkey leaves the level running
  int backs = 4;              // back presses to the level map at the most
  double backEvery = 2;       // seconds before each of them
};

// The monkey tests of a level on its fixture `F`: the level gives its monkey (Play) and what
// "not stuck" means after it (ExpectNotStuck); the runs every level makes are here.
template <class F>
class LevelMonkeyTest : public F {
 protected:
  virtual void Play(uint64_t seed, double seconds) = 0;
  virtual void ExpectNotStuck() = 0;

  // A fresh level for each seed, played from its story page on.
  void PlayFromTheStoryOn(std::initializer_list<uint64_t> seeds, double seconds) {
    for (uint64_t seed : seeds) {
      SCOPED_TRACE(seed);
      this->Start(seed);
      Play(seed, seconds);
      ExpectNotStuck();
    }
  }

  // Every picture, sound, skeleton and particle file missing: empty nodes and log lines. The
  // story page still leaves by itself, the level still runs under the monkey, and back closes
  // what is open, then leaves for the level map.
  void PlayWithoutAnyArt(const WithoutArtRun& run = {}) {
    this->Start(run.seed, std::string(TW_BINARY_DIR) + "/no-such-asset-pack");
    ASSERT_TRUE(WaitUntil([&] { return this->level->getChildByTag(kTagStoryView) == nullptr; }, 20));
    if (run.board) {
      ASSERT_NE(this->level->getBoard(), nullptr);
    }
    Driver::advance(run.settle);
    Play(run.seed, run.seconds);
    ExpectNotStuck();
    const std::function<bool()> inLevel = [this] { return this->InLevel(); };
    if (run.stillRunning) {
      ASSERT_TRUE(inLevel());
    }
    EXPECT_TRUE(BackOutToTheLevelMap(inLevel, run.backs, run.backEvery));
  }
};

}  // namespace gametest
