// Scheduler forms, their timing, and cancellation: unscheduling during a call, a callback that
// removes its own node, removal from the tree and scene replacement.
#include "core_fixture.h"

using namespace eng;
using coretest::Recorder;

namespace {

class SchedulerTest : public coretest::NodeInSceneTest {
 protected:
  // Two decimals hide float rounding in the summed time, so a run can be compared as plain text
  // such as "1.50".
  std::string now() const {
    char buf[32];
    snprintf(buf, sizeof buf, "%.2f", Director::get().getTotalTime());
    return buf;
  }
};

// A repeat of 3 means four runs in all. The 16 frames cover 4 s, well past the last run at 2.5 s,
// to show that the timer ends and removes itself.
TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
  // First run after the delay, then `repeat` more at the interval.
  node->schedule("tick", [&](float) { rec(now()); }, 0.5f, 3, 1.0f);
  step(0.25f, 16);
  EXPECT_EQ(rec.joined(), "1.00,1.50,2.00,2.50");
  EXPECT_FALSE(node->isScheduled("tick"));
}

// A 1 s frame holds two 0.5 s intervals, so the callback runs twice and gets the interval as dt,
// not the frame's length. The four runs are used up after two frames and the third adds nothing.
TEST_F(SchedulerTest, ShortIntervalsCatchUpWithinALongFrame) {
  std::vector<float> dts;
  node->schedule("t", [&](float dt) { dts.push_back(dt); }, 0.5f, 3, 0);
  step(1.0f, 3);
  EXPECT_EQ(dts, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(SchedulerTest, OnceAfterADelayAndEveryFrame) {
  int frame = 0, firedAt = -1, frames = 0;
  float lastDt = 0;
  node->scheduleOnce("once", [&](float) { firedAt = frame; }, 0.3f);
  node->schedule("each", [&](float dt) {
    ++frames;
    lastDt = dt;
  });
  // The loop counter is the captured variable itself, so firedAt receives the number of the frame
  // in progress. Rounding in the sum of 18 steps must not push the call to frame 19.
  for (frame = 1; frame <= 30; ++frame) step(1.0f / 60);
  EXPECT_EQ(firedAt, 18);   // 18 frames of 1/60 s make 0.3 s
  EXPECT_FALSE(node->isScheduled("once"));
  EXPECT_EQ(frames, 30);
  EXPECT_FLOAT_EQ(lastDt, 1.0f / 60);
  node->unschedule("each");
  step(1.0f / 60);
  EXPECT_EQ(frames, 30);
}

// The calls are made in a different order from the expected one: scheduleUpdate comes last but
// runs first. The timers follow the order of scheduling across nodes, not their keys, so b
// precedes a.
TEST_F(SchedulerTest, UpdateCallbacksThenActionsThenTimersInScheduleOrder) {
  struct Updater : Node {
    Recorder* rec = nullptr;
    void update(float) override { (*rec)("update"); }
  };
  auto* u = new Updater();
  u->autorelease();
  u->rec = &rec;
  scene->addChild(u);
  node->schedule("b", [&](float) { rec("timer-b"); });
  u->schedule("a", [&](float) { rec("timer-a"); });
  node->runAction(CallFunc::create([&] { rec("action"); }));
  u->scheduleUpdate();
  step(0.1f);
  EXPECT_EQ(rec.joined(), "update,action,timer-b,timer-a");
}

// The first callback stays and takes the new interval, so two 0.5 s frames run it twice; at the
// old 1 s it would have run once. The second callback is dropped.
TEST_F(SchedulerTest, SchedulingTheSameKeyAgainOnlyChangesTheInterval) {
  int a = 0, b = 0;
  node->schedule("k", [&](float) { ++a; }, 1.0f);
  node->schedule("k", [&](float) { ++b; }, 0.5f);
  step(0.5f, 2);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 0);
}

// The victim is due in the same frame but comes after its killer, so it must be skipped. In the
// second frame the killer schedules "late" again under the same key, which leaves the existing
// timer in place to run.
TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndOthers) {
  Node* other = Node::create();
  scene->addChild(other);
  node->schedule("self", [&](float) {
    rec("self");
    node->unschedule("self");
  });
  node->schedule("killer", [&](float) {
    rec("killer");
    other->unschedule("victim");
    // Scheduled during the frame: runs from the next frame on.
    other->schedule("late", [&](float) { rec("late"); });
  });
  other->schedule("victim", [&](float) { rec("victim"); });
  step(0.1f);
  EXPECT_EQ(rec.joined(), "self,killer");
  rec.clear();
  step(0.1f);
  EXPECT_EQ(rec.joined(), "killer,late");
}

// The second timer belongs to the removed node and must not run, even though it was due in the
// same frame. The other node's timer must still run in both frames, undisturbed by the removal.
TEST_F(SchedulerTest, CallbackRemovingItsOwnNode) {
  Node* other = Node::create();
  scene->addChild(other);
  node->schedule("first", [&](float) {
    rec("first");
    node->removeFromParent();   // frees the node and everything it scheduled
  });
  node->schedule("second", [&](float) { rec("second"); });
  other->schedule("other", [&](float) { rec("other"); });
  step(0.1f, 2);
  EXPECT_EQ(rec.joined(), "first,other,other");
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

// Paused time is not made up: after one paused and one live frame of 0.5 s the move stands at 5,
// not 10, and the timer has run once.
TEST_F(SchedulerTest, PauseAndResumeATarget) {
  int n = 0;
  node->schedule("t", [&](float) { ++n; });
  node->runAction(MoveBy::create(1, Vec2(10, 0)));
  node->pauseSchedulerAndActions();
  step(0.5f);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(node->getPositionX(), 0);
  node->resumeSchedulerAndActions();
  step(0.5f);
  EXPECT_EQ(n, 1);
  EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
}

TEST_F(SchedulerTest, RemovalAndSceneReplacementCancelCallbacks) {
  // These references keep the node and the old scene alive after they leave the tree, so they can
  // be added again or queried.
  RefPtr<Node> kept(node);
  RefPtr<Scene> oldScene(scene);
  int n = 0;
  node->schedule("t", [&](float) { ++n; });
  scene->scheduleOnce("s", [&](float) { rec("scene"); }, 0.2f);
  node->removeFromParent();
  EXPECT_FALSE(node->isScheduled("t"));
  // Adding the node back does not revive the timer; removal cancelled it for good.
  scene->addChild(node);
  step(0.1f);
  EXPECT_EQ(n, 0);

  Director::get().replaceScene(Scene::create());
  // The scene's one-shot had 0.1 s left when the scene was replaced. These 0.5 s go well past
  // that, so silence means it was cancelled and not merely late.
  step(0.1f, 5);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_FALSE(scene->isScheduled("s"));
}

// The timer is accepted but held while the node is outside the running scene; unlike a removed
// node's timer, it starts once the node enters.
TEST_F(SchedulerTest, CallbacksOfANodeOutsideTheSceneWaitForItToEnter) {
  RefPtr<Node> loose(Node::create());
  int n = 0;
  loose->schedule("t", [&](float) { ++n; });
  step(0.1f);
  EXPECT_EQ(n, 0);
  scene->addChild(loose.get());
  step(0.1f);
  EXPECT_EQ(n, 1);
}

// A global callback belongs to no node. The time scale stretches the frame before the interval is
// checked: 0.25 s * 2 reaches 0.5 s in one step. After unscheduling, the further 2 s of scaled
// time would have given four more runs.
TEST_F(SchedulerTest, GlobalCallbacksAndTimeScale) {
  int n = 0;
  Scheduler::get().scheduleGlobal("house", [&](float) { ++n; }, 0.5f);
  Scheduler::get().setTimeScale(2);
  step(0.25f);
  EXPECT_EQ(n, 1);
  Scheduler::get().unscheduleGlobal("house");
  step(0.25f, 4);
  EXPECT_EQ(n, 1);
}

}  // namespace
