// Random hands on every screen for twenty virtual minutes: taps, drags, pinches and back presses,
// then the player must still find the way back to the title and into the map.
#include <random>

#include "engine/touch.h"
#include "screens_fixture.h"

namespace screenstest {
namespace {

class MonkeyTest : public ScreensTest {
 protected:
  // Coarse frames keep twenty minutes cheap; actions and timers only see the elapsed time.
  static constexpr float kDt = 0.05f;
  static void Frame(unsigned n = 1) {
    for (unsigned i = 0; i < n; ++i) eng::Director::get().mainLoop(kDt);
  }

  void Monkey(std::mt19937& rng, double seconds) {
    std::uniform_real_distribution<float> x(0, 768), y(0, 1024), unit(0, 1);
    auto& touch = eng::TouchDispatcher::get();
    auto view = [](float px, float py) { return Vec2(px, 1024 - py); };
    for (double t = 0; t < seconds;) {
      const float r = unit(rng);
      unsigned frames = 2;
      if (r < 0.45f) {                         // tap
        Vec2 p(x(rng), y(rng));
        touch.touchDown(0, view(p.x, p.y));
        Frame();
        touch.touchUp(0, view(p.x, p.y));
        Frame();
      } else if (r < 0.65f) {                  // drag
        Vec2 a(x(rng), y(rng)), b(x(rng), y(rng));
        frames = 2 + unsigned(unit(rng) * 10);
        touch.touchDown(0, view(a.x, a.y));
        Frame();
        for (unsigned i = 1; i <= frames; ++i) {
          float f = float(i) / float(frames);
          touch.touchMove(0, view(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f));
          Frame();
        }
        touch.touchUp(0, view(b.x, b.y));
        Frame();
        frames += 2;
      } else if (r < 0.75f) {                  // pinch
        Vec2 c(x(rng), y(rng));
        float d1 = 20 + unit(rng) * 300, d2 = 20 + unit(rng) * 300;
        frames = 6;
        touch.touchDown(0, view(c.x - d1 / 2, c.y));
        touch.touchDown(1, view(c.x + d1 / 2, c.y));
        Frame();
        for (unsigned i = 1; i <= 4; ++i) {
          float d = d1 + (d2 - d1) * float(i) / 4;
          touch.touchMove(0, view(c.x - d / 2, c.y));
          touch.touchMove(1, view(c.x + d / 2, c.y));
          Frame();
        }
        touch.touchUp(0, view(c.x - d2 / 2, c.y));
        touch.touchUp(1, view(c.x + d2 / 2, c.y));
        Frame();
      } else if (r < 0.85f) {                  // back
        eng::BackKeyDispatcher::get().dispatchBack();
        Frame();
        frames = 1;
      } else {                                 // a pause
        frames = 1 + unsigned(unit(rng) * 60);
        Frame(frames);
      }
      // A child's hand needs a moment between two gestures.
      unsigned rest = 2 + unsigned(unit(rng) * 8);
      Frame(rest);
      t += (frames + rest) * kDt;
    }
    touch.cancelAll();
  }

  // What a player would do: back (and waiting) until the title is up and its menu usable.
  bool BackToTheTitle() {
    for (int i = 0; i < 30; ++i) {
      Driver::advance(3.5);
      auto* m = Find<MainScreen>("MainScreen");
      if (RunningName() == "MainScreen" && m && !m->getChildByTag(kTagMainPopup) && m->getMainMenu()->isEnabled())
        return true;
      Driver::back();
    }
    return false;
  }
};

TEST_F(MonkeyTest, TwentyMinutesOfRandomHandsLeaveNothingStuck) {
  unsigned seed = 7;
  for (const char* start : {"MainScreen", "LevelScreen", "Phase2"}) {
    SCOPED_TRACE(start);
    Driver::tearDown();
    ClearSceneRegistry();
    std::filesystem::remove_all(dataDir);
    Start(seed);
    RegisterAllLevels();
    RunScene(start);
    std::mt19937 rng(seed++);
    Monkey(rng, 20 * 60);

    ASSERT_TRUE(BackToTheTitle()) << "stuck on " << RunningName();
    auto* m = Find<MainScreen>("MainScreen");
    Press(m->getPlayButton());
    EXPECT_TRUE(WaitUntil([] { return RunningName() == "LevelScreen"; }, 5));
  }
}

}  // namespace
}  // namespace screenstest
