// The hint hand and ring, celebration particles and the pan / pinch zoom controller.
#include "Toolkit/EXZoomController1.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/ParticleSetup.h"
#include "engine/director.h"
#include "engine/particle.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Runs the hint hand and ring, the particle bursts and the zoom controller inside a real scene, on
// a clock that moves only when the test steps the engine. A test starts an effect, moves to a
// chosen moment with At(), and reads position, opacity, scale or children of the nodes. SetUp
// reads t0_ after the scene has run one frame, so the times in the tests count from a running
// scene. The zoom tests add a content node twice the window's size, with the controller attached,
// and feed it touches through the driver.
class LevelToolsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    My_ScreenSize = eng::Size(768, 1024);
    eng::Director::get().setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
    scene_ = eng::Scene::create();
    eng::Director::get().runWithScene(scene_);
    eng::Driver::step(1);
    t0_ = eng::Driver::now();
  }
  // Times count from t0_ and not from the previous call: At(2.5) after At(1.9) runs 0.6 seconds,
  // and a time already past runs nothing. The 1e-9 keeps rounding in the summed frame times from
  // costing an extra frame.
  void At(double t) {   // runs frames until t seconds after the test's start
    while (eng::Driver::now() + 1e-9 < t0_ + t) eng::Driver::step(1);
  }
  eng::Scene* scene_ = nullptr;
  double t0_ = 0;
};

// ---- hints ----------------------------------------------------------------------------------------------

TEST_F(LevelToolsTest, OneWayHintWaitsSlidesVanishesAndComesBack) {
  HintAnimation* hint = HintAnimation::create();
  scene_->addChild(hint);
  // Waits 2 seconds, then slides for 1. The count is one below the 32-bit maximum, so the rounds
  // do not run out during the test.
  hint->OneWayHintAnimation(2, 100, 200, 400, 500, 4294967294u, 1);
  eng::Sprite* hand = hint->getHand();
  At(1.9);
  EXPECT_EQ(hand->getOpacity(), 0);
  // The hand stands 50 to the right of the x it was given, with y unchanged, so the slide runs
  // from (150, 200) to (450, 500). The two-way form below adds no such shift.
  EXPECT_EQ(hand->getPosition(), eng::Vec2(150, 200));
  At(2.5);
  EXPECT_EQ(hand->getOpacity(), 255);
  EXPECT_TRUE(hand->isVisible());
  EXPECT_GT(hand->getPositionX(), 150);
  EXPECT_LT(hand->getPositionX(), 450);
  At(3.05);
  EXPECT_FALSE(hand->isVisible());          // reached (450, 500), gone
  // It is moved back to the start while invisible, so the jump is not seen.
  EXPECT_EQ(hand->getPosition(), eng::Vec2(150, 200));
  At(3.25);
  EXPECT_TRUE(hand->isVisible());
  At(4.1);
  EXPECT_GT(hand->getPositionX(), 400);     // sliding again
}

TEST_F(LevelToolsTest, TwoWayHintEndsShownAtItsStart) {
  HintAnimation* hint = HintAnimation::create();
  scene_->addChild(hint);
  // With a delay of 0.5 and 1 second each way, the hand reaches the far point at 1.5 and is back
  // at 2.5.
  hint->TwoWayHintAnimation(0.5f, 100, 100, 300, 300, 1, 1);
  At(0.4);
  EXPECT_EQ(hint->getHand()->getOpacity(), 0);
  At(1.5);
  // Half a unit of slack, because a frame need not fall exactly on the turning point.
  EXPECT_NEAR(hint->getHand()->getPositionX(), 300, 0.5);
  EXPECT_NEAR(hint->getHand()->getPositionY(), 300, 0.5);
  At(3.0);
  EXPECT_EQ(hint->getHand()->getPosition(), eng::Vec2(100, 100));
  EXPECT_EQ(hint->getHand()->getOpacity(), 255);
  // With a count of 1 the action ends by itself; nothing goes on moving the hand that stays shown.
  EXPECT_EQ(hint->getHand()->getNumberOfRunningActions(), 0u);
}

TEST_F(LevelToolsTest, HidingDuringTheDelayCancelsTheShowAndBlinkBringsItBack) {
  HintAnimation* hint = HintAnimation::create();
  scene_->addChild(hint);
  hint->OneWayHintAnimation(2, 100, 200, 400, 500, 4294967295u, 1);
  At(1.0);
  hint->HideHint();
  // Well past the 2 second delay, so a show that was merely postponed by HideHint would be caught
  // here.
  At(4.0);
  EXPECT_EQ(hint->getHand()->getOpacity(), 0);
  // Hiding both clears the opacity and parks the hand far outside the 768 by 1024 screen.
  EXPECT_EQ(hint->getHand()->getPosition(), eng::Vec2(10000, 100000));

  hint->BlinkHint(eng::Vec2(200, 300), 0.2f);
  // The hand is shrunk as soon as the blink is requested, before its 0.2 second delay has passed.
  EXPECT_FLOAT_EQ(hint->getHand()->getScaleX(), 0);
  At(4.45);
  EXPECT_EQ(hint->getHand()->getPosition(), eng::Vec2(200, 300));
  // Only above zero, since the blink may be partway through a fade at this moment.
  EXPECT_GT(hint->getHand()->getOpacity(), 0);
  EXPECT_FLOAT_EQ(hint->getHand()->getScaleX(), 1);
}

// A blink replaced during its delay (while the hand is still shrunk to nothing) must not leave
// the next sliding hand invisible.
TEST_F(LevelToolsTest, ASlideAfterABlinkCutShortIsSeen) {
  HintAnimation* hint = HintAnimation::create();
  scene_->addChild(hint);
  hint->BlinkHint(eng::Vec2(200, 300), 1);
  At(0.3);
  hint->TwoWayHintAnimation(0.1f, 100, 200, 400, 500, 4294967295u, 1);
  At(0.6);
  EXPECT_FLOAT_EQ(hint->getHand()->getScaleX(), 1);
  EXPECT_EQ(hint->getHand()->getOpacity(), 255);
  // The same replacement with no frame in between and no delay, so the scale must be restored even
  // when the blink never got to run.
  hint->BlinkHint(eng::Vec2(200, 300), 1);
  hint->OneWayHintAnimation(0, 100, 200, 400, 500, 4294967295u, 1);
  At(0.7);
  EXPECT_FLOAT_EQ(hint->getHand()->getScaleX(), 1);
}

// The fingertip forms start and end the hand's fingertip on the points, whatever its anchor.
TEST_F(LevelToolsTest, TipHintsRunTheFingertipBetweenThePoints) {
  HintAnimation* hint = HintAnimation::create();
  scene_->addChild(hint);
  eng::Sprite* hand = hint->getHand();
  // kHandFingertip is a fraction of the sprite's size. Going through the node's own space gives
  // the fingertip's true place in the scene, whatever the anchor or position.
  auto tip = [&] {
    const eng::Size s = hand->getContentSize();
    return hand->convertToWorldSpace(eng::Vec2(kHandFingertip.x * s.width, kHandFingertip.y * s.height));
  };
  const eng::Vec2 from(100, 200), to(400, 500);
  for (eng::Vec2 anchor : {eng::Vec2(0.5f, 0.5f), kHandFingertip}) {
    hand->setAnchorPoint(anchor);
    // The clock keeps running through both rounds of the loop, so each round measures its moments
    // from its own start.
    const double t = eng::Driver::now() - t0_;
    hint->OneWayHintTip(0.5f, from, to, 4294967295u, 1);
    At(t + 0.3);   // waiting, unseen, where it starts
    EXPECT_LT(tip().distance(from), 1);
    At(t + 1.0);
    // 0.5 waiting plus half of the 1 second slide puts the tip midway, at (250, 350). The path is
    // about 424 long, so one frame of 1/60 second covers about 7; a limit of 12 allows for being a
    // frame off.
    EXPECT_LT(tip().distance((from + to) * 0.5f), 12);
    // Replaces the slide while it is halfway. With no delay, it reaches the far point at t + 2 and
    // is back at t + 3.
    hint->TwoWayHintTip(0, from, to, 1, 1);
    At(t + 2.0);
    EXPECT_LT(tip().distance(to), 12);
    At(t + 3.1);
    EXPECT_LT(tip().distance(from), 1);
  }
}

TEST_F(LevelToolsTest, RoundHintPulsesUnseenUntilItsDelay) {
  HintAnimation* hint = HintAnimation::create();
  scene_->addChild(hint);
  hint->RoundHint(eng::Vec2(300, 300), 3);
  eng::Sprite* ring = hint->getRing();
  EXPECT_EQ(ring->getZOrder(), 100000);
  // Start values outside the expected range, so that the first sample replaces both.
  float minScale = 10, maxScale = 0;
  // Steps frame by frame instead of using At(), because the opacity must be zero on each frame and
  // the smallest and largest scale have to be caught on the way.
  while (eng::Driver::now() < t0_ + 2.9) {
    eng::Driver::step(1);
    EXPECT_EQ(ring->getOpacity(), 0);
    minScale = std::min(minScale, ring->getScaleX());
    maxScale = std::max(maxScale, ring->getScaleX());
  }
  EXPECT_LT(minScale, 0.35f);
  EXPECT_GT(maxScale, 0.75f);
  At(3.1);
  EXPECT_EQ(ring->getOpacity(), 255);
  hint->HideRoundHint();
  EXPECT_EQ(ring->getOpacity(), 0);
  // Hiding must also stop the pulse, or it would go on running on an unseen ring.
  EXPECT_EQ(ring->getNumberOfRunningActions(), 0u);
}

// ---- particles ----------------------------------------------------------------------------------------------

std::vector<eng::ParticleSystem*> Systems(eng::Node* layer) {
  std::vector<eng::ParticleSystem*> out;
  // Keeps the order of the children; the tests below count on a later burst following an earlier
  // one.
  for (eng::Node* c : layer->getChildren())
    if (auto* p = dynamic_cast<eng::ParticleSystem*>(c)) out.push_back(p);
  return out;
}

TEST_F(LevelToolsTest, ABurstComesAfterItsDelayWithTheLatestFileAndPoint) {
  ParticleSetup* ps = ParticleSetup::create();
  scene_->addChild(ps);
  ps->ResetParticle("confetti.plist", eng::Vec2(10, 10), 0.4f);
  // A second request during the delay replaces the first, so a single burst and a single sound
  // come out, with this file and point.
  ps->ResetParticle("starsExplosion.plist", eng::Vec2(300, 400), 0.4f);
  At(0.35);
  EXPECT_TRUE(Systems(ps).empty());
  At(0.5);
  auto systems = Systems(ps);
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_EQ(systems[0]->getFileName(), "starsExplosion.plist");
  EXPECT_EQ(systems[0]->getPosition(), eng::Vec2(300, 400));
  EXPECT_EQ(systems[0]->getZOrder(), 10000);
  auto plays = Sounds("play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].file, "particle1.mp3");

  // The form that takes a bool: false gives one full-screen sparkle at the given point, true the
  // four-burst finale. Asked for at 0.5, it is due at 1.0.
  ps->ResetParticle(false, eng::Vec2(384, 512), 0.5f);
  At(1.1);
  systems = Systems(ps);
  // The first burst is still a child of the layer, so the new one is at index 1.
  ASSERT_EQ(systems.size(), 2u);
  EXPECT_EQ(systems[1]->getFileName(), "successSparkle_fullScreen.plist");
  EXPECT_EQ(systems[1]->getPosition(), eng::Vec2(384, 512));
}

TEST_F(LevelToolsTest, FinaleIsFourBurstsHalfASecondApart) {
  ParticleSetup* ps = ParticleSetup::create();
  scene_->addChild(ps);
  // The point is not used for the finale; its four bursts have fixed places, listed below.
  ps->ResetParticle(true, eng::Vec2(1, 1), 8);
  // The last burst is due at 8 + 3 * 0.5 = 9.5, so by 12 a fifth would have shown up.
  At(12);
  auto plays = Sounds("play");
  ASSERT_EQ(plays.size(), 4u);
  const double expected[] = {8.0, 8.5, 9.0, 9.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(plays[i].file, "level finish particle.mp3");
    // A burst can start only on a frame, so it may be off by up to one frame of 1/60 second.
    EXPECT_NEAR(plays[i].t - t0_, expected[i], 1.0 / 60 + 1e-6) << i;
  }
  auto systems = Systems(ps);
  ASSERT_EQ(systems.size(), 4u);
  const eng::Vec2 where[] = {{134, 836}, {556, 605}, {209, 296}, {621, 122}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(systems[i]->getFileName(), "sparkel" + std::to_string(i + 1) + ".plist");
    EXPECT_EQ(systems[i]->getPosition(), where[i]);
    EXPECT_EQ(systems[i]->getZOrder(), 100000);
  }
  // The timer must take itself off after the fourth burst.
  EXPECT_FALSE(ps->isScheduled("ResetTimer1"));
}

// ---- zoom -------------------------------------------------------------------------------------------------------

class ZoomTest : public LevelToolsTest {
 protected:
  void SetUp() override {
    LevelToolsTest::SetUp();
    content_ = eng::Node::create();
    content_->setContentSize(eng::Size(1536, 2048));
    scene_->addChild(content_);
    zoom_ = EXZoomController1::controllerWithNode(content_);
    zoom_->setWindowRect(eng::Rect(0, 0, 768, 1024));
    zoom_->setBoundingRect(eng::Rect(0, 0, 1536, 2048));
    // Worked out from the two rectangles, so both must be set before this line. Here it is 768 /
    // 1536 = 1024 / 2048 = 0.5.
    zoom_->zoomOutLimit = zoom_->getOptimalZoomOutLimit();
    zoom_->zoomInLimit = 1.5f;
    scene_->addChild(zoom_);
    zoom_->setTouchEnabled(true);
    eng::Driver::step(1);
  }
  // The content's box in the scene covers the whole window.
  void ExpectCoversWindow() {
    const eng::Rect box = content_->getBoundingBox();
    EXPECT_LE(box.minX(), 0.001f);
    EXPECT_LE(box.minY(), 0.001f);
    EXPECT_GE(box.maxX(), 767.999f);
    EXPECT_GE(box.maxY(), 1023.999f);
  }
  eng::Node* content_ = nullptr;
  EXZoomController1* zoom_ = nullptr;
};

TEST_F(ZoomTest, OptimalZoomOutLimitKeepsTheWindowCovered) {
  EXPECT_FLOAT_EQ(zoom_->getOptimalZoomOutLimit(), 0.5f);
  struct Case { eng::Rect bounds; float limit; };
  // The limit is the larger of window over bounds in width and height: for 500 by 500 that is
  // max(1.536, 2.048) = 2.048. With the smaller ratio one side would leave a gap. A width of zero
  // has no ratio and gives 1.
  for (Case c : {Case{{0, 0, 768, 1024}, 1.0f}, Case{{0, 0, 500, 500}, 2.048f}, Case{{0, 0, 0, 2048}, 1.0f},
                 Case{{0, 0, 1536, 1024}, 1.0f}}) {
    zoom_->setBoundingRect(c.bounds);
    EXPECT_FLOAT_EQ(zoom_->getOptimalZoomOutLimit(), c.limit);
  }
}

TEST_F(ZoomTest, PinchIgnoresTinySpreadsAndFollowsTheRate) {
  // The fingers start 200 apart at scale 1; the later moves are measured against this spread.
  eng::Driver::down(284, 512, 1);
  eng::Driver::down(484, 512, 2);
  eng::Driver::move(486, 512, 2);   // 2 units: inside the dead zone
  EXPECT_FLOAT_EQ(content_->getScaleX(), 1.0f);
  eng::Driver::move(584, 512, 2);   // 100 units: 1 + 100 * 0.002 * 0.9
  EXPECT_NEAR(content_->getScaleX(), 1.18f, 1e-5);
  // The spread is now 1300, so the formula would give 1 + 1100 * 0.0018 = 2.98.
  eng::Driver::move(1584, 512, 2);  // far beyond: capped at the zoom-in limit
  EXPECT_FLOAT_EQ(content_->getScaleX(), 1.5f);
  // The result follows from the starting spread and scale, not from the capped 1.5 just before:
  // 100 apart is 100 less than at the start.
  eng::Driver::move(384, 512, 2);   // closing in: 1 - 100 * 0.002 * 0.9
  EXPECT_NEAR(content_->getScaleX(), 0.82f, 1e-5);
  // A limit changed in the middle of a pinch takes effect on the next move.
  zoom_->zoomOutLimit = 0.7f;
  eng::Driver::move(284, 512, 2);   // 0.64 would be below the zoom-out limit
  EXPECT_FLOAT_EQ(content_->getScaleX(), 0.7f);
  // At 0.7 the content is still about 1075 by 1434, larger than the window, so a position that
  // covers it exists.
  ExpectCoversWindow();
  eng::Driver::up(284, 512, 2);
  eng::Driver::up(284, 512, 1);
  EXPECT_EQ(zoom_->activeTouchCount(), 0u);
}

TEST_F(ZoomTest, PansNeverShowAnEmptyBorder) {
  const eng::Vec2 drags[] = {{700, 0}, {-700, 0}, {0, 900}, {0, -900}, {600, 800}, {-600, -800}};
  // At 0.5 the content is exactly as large as the window, so no drag may move it at all; the
  // larger scales leave room.
  for (float scale : {0.5f, 1.0f, 1.5f}) {
    for (eng::Vec2 d : drags) {
      SCOPED_TRACE(std::to_string(scale) + " " + std::to_string(d.x) + "," + std::to_string(d.y));
      content_->setScale(scale);
      // setScale goes past the controller, and the position left by the previous drag may not suit
      // the new scale, so the controller is made to fit it again.
      zoom_->updatePosition(content_->getPosition());
      eng::Driver::down(384, 512, 1);
      // Ten small moves with a frame after each, so the border is checked during the drag and not
      // only at its end.
      for (int i = 1; i <= 10; ++i) {
        eng::Driver::move(384 + d.x * i / 10, 512 + d.y * i / 10, 1);
        eng::Driver::step(1);
        ExpectCoversWindow();
      }
      eng::Driver::up(384 + d.x, 512 + d.y, 1);
      eng::Driver::advance(1.0);   // any glide after the swipe
      ExpectCoversWindow();
    }
  }
}

TEST_F(ZoomTest, ZoomOnPointPullsThePointToTheWindowCentre) {
  content_->setScale(1.5f);
  content_->setPosition(-200, -300);
  // Centring (0, 0) would put the content at (384, 512) and uncover the window's left and bottom
  // edges, so it is held at the origin.
  zoom_->zoomOnPoint(eng::Vec2(0, 0), 0.1f, 1.0f);
  At(0.3);
  EXPECT_FLOAT_EQ(content_->getScaleX(), 1.0f);
  EXPECT_EQ(content_->getPosition(), eng::Vec2(0, 0));   // as far as the bounds allow

  zoom_->zoomOnPoint(eng::Vec2(768, 1024), 0.2f, 1.5f);
  At(0.7);
  EXPECT_FLOAT_EQ(content_->getScaleX(), 1.5f);
  // At scale 1.5 the point lies at (1152, 1536) within the content, so the content has to stand at
  // (-768, -1024). That is inside the bounds, and the point can reach the centre exactly.
  const eng::Vec2 p = content_->convertToWorldSpace(eng::Vec2(768, 1024));
  EXPECT_NEAR(p.x, 384, 0.01);
  EXPECT_NEAR(p.y, 512, 0.01);
}

}  // namespace
}  // namespace shelltest
