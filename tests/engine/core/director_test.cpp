// Director: scene replacement direct and through a transition (incoming enters at the start,
// outgoing exits at the end, touches blocked meanwhile), frame loop switches, design resolution.
#include "core_fixture.h"
#include "engine/trace.h"

using namespace eng;
using coretest::CoreTest;
using coretest::Recorder;

namespace {

// A scene that records its life cycle and how its own actions fare.
class LoggedScene : public Scene {
 public:
  // Sets rec_ and name_ only after init(), so they must be in place before the scene enters: the
  // life-cycle overrides write through rec_ without a null check. The caller receives an
  // autoreleased pointer and must run it, hand it to a transition or hold it in a RefPtr to keep
  // it.
  static LoggedScene* make(Recorder* rec, std::string name) {
    auto* s = new LoggedScene();
    s->init();
    s->autorelease();
    s->rec_ = rec;
    s->name_ = std::move(name);
    return s;
  }
  // The enter and ready events are recorded after the base call, the leaving, exit and cleanup
  // events before it, so each is logged while the scene is still fully set up.
  void onEnter() override {
    Scene::onEnter();
    (*rec_)(name_ + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    (*rec_)(name_ + ".ready");
  }
  void onExitTransitionDidStart() override {
    (*rec_)(name_ + ".leaving");
    Scene::onExitTransitionDidStart();
  }
  void onExit() override {
    (*rec_)(name_ + ".exit");
    Scene::onExit();
  }
  void cleanup() override {
    (*rec_)(name_ + ".cleanup");
    Scene::cleanup();
  }

 private:
  // Borrowed, not owned: the recorder has to outlive the scene.
  Recorder* rec_ = nullptr;
  std::string name_;
};

// Finishes after its duration, like the game's own transitions.
class TimedTransition : public TransitionScene {
 public:
  static TimedTransition* make(float d, Scene* in) {
    auto* t = new TimedTransition();
    t->initWithDuration(d, in);
    t->autorelease();
    return t;
  }
  // Runs on the transition's own action list, so it advances only with the frames. With duration_
  // 1, the scenes swap visibility at 0.5 s and finish() is called at 1 s.
  void startTransition() override {
    runAction(Sequence::create({DelayTime::create(duration_ / 2), CallFunc::create([this] { hideOutShowIn(); }),
                                DelayTime::create(duration_ / 2), CallFunc::create([this] { finish(); })}));
  }
};

class DirectorTest : public CoreTest {
 protected:
  // A fixture member rather than a local, because TearDown resets the director and a scene still
  // running then records its exit events here.
  Recorder rec;
  Director& dir() { return Director::get(); }
};

TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheNextFrame) {
  auto* a = LoggedScene::make(&rec, "A");
  // runWithScene takes effect at once, without a frame; replaceScene below only notes the next
  // scene.
  dir().runWithScene(a);
  EXPECT_EQ(dir().getRunningScene(), a);
  Node* n = Node::create();
  a->addChild(n);
  int ticks = 0;
  n->schedule("t", [&](float) { ++ticks; });
  auto* b = LoggedScene::make(&rec, "B");
  dir().replaceScene(b);
  EXPECT_EQ(dir().getRunningScene(), a);
  EXPECT_EQ(dir().getNextScene(), b);
  rec.clear();
  step(1.0f / 60);
  EXPECT_EQ(dir().getRunningScene(), b);
  EXPECT_EQ(rec.joined(), "A.leaving,A.exit,A.cleanup,B.enter,B.ready");
  // The swap comes before timers run in that frame, so the outgoing scene's every-frame callback
  // never gets a tick.
  EXPECT_EQ(ticks, 0);
}

TEST_F(DirectorTest, TransitionEntersIncomingAtStartAndExitsOutgoingAtEnd) {
  auto* a = LoggedScene::make(&rec, "A");
  dir().runWithScene(a);
  // The extra reference keeps the node alive past A's cleanup, so its action count can still be
  // read at the end.
  RefPtr<Node> outNode(Node::create());
  a->addChild(outNode.get());
  // An endless action cannot run out by itself, so a count of zero later shows that the cleanup
  // stopped it.
  outNode->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  auto* b = LoggedScene::make(&rec, "B");
  int replaced = 0;
  dir().setSceneReplacedHook([&] { ++replaced; });
  rec.clear();
  dir().replaceScene(TimedTransition::make(1, b));
  step(1.0f / 60);
  // A has only begun to leave: its exit waits for the end of the transition, so both scenes are
  // running in between.
  EXPECT_EQ(rec.joined(), "A.leaving,B.enter");
  EXPECT_TRUE(b->isRunning());
  EXPECT_TRUE(a->isRunning());
  EXPECT_FALSE(TouchDispatcher::get().isEnabled());
  EXPECT_NE(dynamic_cast<TransitionScene*>(dir().getRunningScene()), nullptr);

  // Touches during the transition go nowhere, even after it ends.
  struct All : Layer {
    int* n = nullptr;
    void touchesBegan(const TouchList&) override { ++*n; }
    void touchesEnded(const TouchList&) override { ++*n; }
  };
  int touches = 0;
  auto* pad = new All();
  pad->init();
  pad->autorelease();
  pad->n = &touches;
  pad->setTouchEnabled(true);
  b->addChild(pad);
  // B is already running and the pad is listening, so only the disabled dispatcher keeps this
  // touch from it.
  TouchDispatcher::get().touchDown(0, Vec2(1, 1));

  rec.clear();
  step(1.0f / 60, 58);   // 59 frames: not over yet
  EXPECT_TRUE(rec.events.empty());
  step(1.0f / 60, 2);    // finished at 60, handed over at the start of the next frame
  // The outgoing scene exits before the incoming one is told it is ready, and is cleaned up last.
  // A.leaving is absent because it was recorded when the transition began.
  EXPECT_EQ(rec.joined(), "A.exit,B.ready,A.cleanup");
  EXPECT_EQ(dir().getRunningScene(), b);
  EXPECT_TRUE(b->isVisible());
  EXPECT_TRUE(TouchDispatcher::get().isEnabled());
  EXPECT_EQ(outNode->getNumberOfRunningActions(), 0u);
  // The hook fires for each swap of the running scene: A to the transition, then the transition to
  // B.
  EXPECT_EQ(replaced, 2);
  // Touch 0 went down while touches were blocked, so its release is not delivered either. The new
  // touch 1 does arrive, which shows that the pad works and the zero was due to the blocking.
  TouchDispatcher::get().touchUp(0, Vec2(1, 1));
  EXPECT_EQ(touches, 0);
  TouchDispatcher::get().touchDown(1, Vec2(1, 1));
  EXPECT_EQ(touches, 1);
}

// The base class does not wait for its duration of 1 s: the first frame starts the transition and
// the second already has B running.
TEST_F(DirectorTest, ABareTransitionFinishesAtOnce) {
  dir().runWithScene(Scene::create());
  auto* b = LoggedScene::make(&rec, "B");
  dir().replaceScene(TransitionScene::create(1, b));
  step(1.0f / 60, 2);
  EXPECT_EQ(dir().getRunningScene(), b);
  EXPECT_EQ(rec.joined(), "B.enter,B.ready");
}

// The transition is replaced after 0.1 s of its 1 s, long before its sequence reaches finish().
// Both inner scenes must still exit and touches must be enabled again, or the next scene would get
// no input. The RefPtrs keep A and B alive for the checks.
TEST_F(DirectorTest, ReplacingAnUnfinishedTransitionEndsBothItsScenes) {
  RefPtr<Scene> a(LoggedScene::make(&rec, "A"));
  RefPtr<Scene> b(LoggedScene::make(&rec, "B"));
  dir().runWithScene(a.get());
  dir().replaceScene(TimedTransition::make(1, b.get()));
  step(0.1f);
  rec.clear();
  auto* c = LoggedScene::make(&rec, "C");
  dir().replaceScene(c);
  step(0.1f);
  EXPECT_EQ(dir().getRunningScene(), c);
  EXPECT_FALSE(a->isRunning());
  EXPECT_FALSE(b->isRunning());
  EXPECT_TRUE(c->isRunning());
  EXPECT_TRUE(TouchDispatcher::get().isEnabled());
}

// Three frames of 0.5 s tell the switches apart. The stopped one adds neither time nor a frame;
// the paused one counts as a frame and adds 0.5 s but leaves the action alone; the resumed one
// moves the node halfway, to 5 of 10. That makes 2 frames and 1.0 s.
TEST_F(DirectorTest, StoppedLoopDoesNothingAndPauseFreezesTime) {
  dir().runWithScene(Scene::create());
  Node* n = Node::create();
  dir().getRunningScene()->addChild(n);
  n->runAction(MoveBy::create(1, Vec2(10, 0)));
  dir().stopAnimation();
  step(0.5f);
  EXPECT_EQ(dir().getTotalTime(), 0);
  EXPECT_EQ(n->getPositionX(), 0);
  dir().startAnimation();
  dir().pause();
  step(0.5f);
  EXPECT_EQ(n->getPositionX(), 0);
  EXPECT_DOUBLE_EQ(dir().getTotalTime(), 0.5);
  dir().resume();
  step(0.5f);
  EXPECT_NEAR(n->getPositionX(), 5, 1e-4);
  EXPECT_EQ(dir().getTotalFrames(), 2u);
  EXPECT_DOUBLE_EQ(virtualNow(), 1.0);
}

TEST_F(DirectorTest, ExactFitStretchesEachAxis) {
  dir().setFrameSize(1536, 768);
  dir().setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
  EXPECT_EQ(dir().getWinSize(), Size(768, 1024));
  EXPECT_EQ(dir().getVisibleSize(), Size(768, 1024));
  // Each axis has its own factor: 1536 / 768 = 2 and 768 / 1024 = 0.75.
  EXPECT_EQ(dir().getScaleFactors(), Vec2(2, 0.75f));
  EXPECT_EQ(dir().frameToView(Vec2(1536, 768)), Vec2(768, 1024));
  // Divides by the factors without flipping y: 768 / 2 = 384 and 384 / 0.75 = 512.
  EXPECT_EQ(dir().frameToView(Vec2(768, 384)), Vec2(384, 512));
  // The GL and UI conversions mirror y within the design height, so y 0 becomes 1024 - 0 = 1024,
  // and back again.
  EXPECT_EQ(dir().convertToGL(Vec2(100, 0)), Vec2(100, 1024));
  EXPECT_EQ(dir().convertToUI(Vec2(100, 1024)), Vec2(100, 0));
}

TEST_F(DirectorTest, ResetEndsTheTreeAndCallsTheHooks) {
  int hooked = 0;
  dir().addResetHook([&] { ++hooked; });
  auto* a = LoggedScene::make(&rec, "A");
  dir().runWithScene(a);
  a->schedule("t", [](float) {});
  dir().reset();
  // The first two events come from runWithScene; reset() then takes the scene through the same
  // exit steps as a replacement, with no frame needed.
  EXPECT_EQ(rec.joined(), "A.enter,A.ready,A.leaving,A.exit,A.cleanup");
  EXPECT_EQ(dir().getRunningScene(), nullptr);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(ActionManager::get().totalActions(), 0u);
  dir().addResetHook(nullptr);   // ignored
}

}  // namespace
