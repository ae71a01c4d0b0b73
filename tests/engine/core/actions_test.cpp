// Action timing and composition: exact time hand-off in sequences and repeats, instants inside
// sequences, eases ending on their end values, stop() reaching nested steps, the busy count.
#include <cmath>
#include <functional>

#include "core_fixture.h"

using namespace eng;
using coretest::Recorder;

namespace {

// An interval that records its start, its fractions and its stop.
class Probe : public ActionInterval {
 public:
  // The recorder is held as a bare pointer, so it must outlive the probe and its clones.
  static Probe* create(float d, Recorder* rec, std::string name) {
    auto* p = new Probe();
    p->initWithDuration(d);
    p->rec_ = rec;
    p->name_ = std::move(name);
    p->autorelease();
    return p;
  }
  void startWithTarget(Node* t) override {
    ActionInterval::startWithTarget(t);
    (*rec_)(name_ + ".start");
  }
  void update(float t) override { last = t; }
  void stop() override {
    // The flag is checked before logging, so a probe already marked as stopped adds no second stop
    // event.
    if (stopped_) return;
    (*rec_)(name_ + ".stop");
    ActionInterval::stop();
  }
  // The copy shares the recorder and the name, so its events look the same as the original's. The
  // last fraction is not carried over.
  Probe* clone() const override { return create(duration_, rec_, name_); }
  // -1 lies outside the 0 to 1 range of fractions, so it means that no update has come yet.
  float last = -1;

 private:
  Recorder* rec_ = nullptr;
  std::string name_;
};

class ActionsTest : public coretest::NodeInSceneTest {};

TEST_F(ActionsTest, SequenceHandsLeftoverTimeToTheNextStep) {
  node->runAction(Sequence::create({MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 100))}));
  step(0.3f, 4);   // 1.2 s: the first move is done, the second has run 0.2 s
  EXPECT_FLOAT_EQ(node->getPositionX(), 100);
  // 0.2 s of a 1 s move over 100 units gives 20. The tolerance absorbs the rounding of summed
  // float steps.
  EXPECT_NEAR(node->getPositionY(), 20, 1e-3);
  step(0.3f, 3);   // 2.1 s
  EXPECT_EQ(node->getPosition(), Vec2(100, 100));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceAtOddFrameRateEndsOnTime) {
  // 1/7 s frames never line up with the 0.5 s steps.
  int frame = 0;
  // The callbacks capture the frame counter by reference, so each logs the frame in which it
  // really runs, not the value at creation.
  node->runAction(Sequence::create({MoveTo::create(0.5f, Vec2(50, 0)),
                                    CallFunc::create([&] { rec("a@" + std::to_string(frame)); }),
                                    MoveTo::create(0.5f, Vec2(50, 50)),
                                    CallFunc::create([&] { rec("b@" + std::to_string(frame)); })}));
  // Three frames reach 0.429 s and four reach 0.571 s, so the 0.5 s step ends in frame 4. The
  // 0.071 s left over moves y to about 7.14 in that same frame.
  for (frame = 1; frame <= 4; ++frame) step(1.0f / 7);
  EXPECT_EQ(rec.joined(), "a@4");
  EXPECT_NEAR(node->getPositionY(), 50 * ((4.0 / 7 - 0.5) / 0.5), 1e-3);
  // The loop continues from frame 5. The second callback is due at 1.0 s, nominally the end of
  // frame 7, so rounding must not push it into frame 8.
  for (; frame <= 7; ++frame) step(1.0f / 7);
  EXPECT_EQ(rec.joined(), "a@4,b@7");
  EXPECT_EQ(node->getPosition(), Vec2(50, 50));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

struct EndCase {
  const char* name;
  // A factory rather than a finished action, because the same case is run once per frame length
  // and each run needs a fresh action.
  std::function<FiniteTimeAction*()> make;
  double duration;
};

TEST_F(ActionsTest, CompositesEndOnTimeAtAnyFrameRate) {
  const EndCase cases[] = {
      {"spawn of unequal parts", [] { return Spawn::create({MoveBy::create(0.5f, Vec2(1, 0)), DelayTime::create(1)}); }, 1.0},
      {"sequence of spawns", [] {
         // The longer part decides each spawn's length: 0.3 s, then 0.4 s, together 0.7 s.
         return Sequence::create({Spawn::create({DelayTime::create(0.3f), ScaleTo::create(0.2f, 2)}),
                                  Spawn::create({DelayTime::create(0.4f)})});
       }, 0.7},
      {"repeat of a sequence", [] {
         // Four rounds of 0.1 + 0.15 s make 1.0 s; the callback between the delays adds no time.
         return Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([] {}), DelayTime::create(0.15f)}), 4);
       }, 1.0},
      {"eased sequence", [] {
         return EaseSineInOut::create(Sequence::create({MoveBy::create(0.35f, Vec2(1, 1)), DelayTime::create(0.4f)}));
       }, 0.75},
      {"instants only", [] { return Sequence::create({Place::create(Vec2(1, 1)), Show::create()}); }, 0.0},
  };
  for (float dt : {1.0f / 7, 1.0f / 60, 0.05f}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at dt " + std::to_string(dt));
      Node* n = Node::create();
      scene->addChild(n);
      // A negative firedAt means the follow-up has not run. The 200-frame cap covers over 3 s even
      // at 1/60 s, so a callback that does not come fails the check below instead of hanging the
      // loop.
      double firedAt = -1, t = 0;
      n->runAction(Sequence::create({c.make(), CallFunc::create([&] { firedAt = t; })}));
      for (int i = 0; i < 200 && firedAt < 0; ++i) {
        // Time advances before the step, so the callback reads the time at the end of its own
        // frame.
        t += dt;
        step(dt);
      }
      // The follow-up runs in the first frame that reaches the end, never a frame late.
      EXPECT_GE(firedAt + 1e-6, c.duration);
      // For 0.7 s at 1/7 s frames, the callback runs at 5/7 = 0.714 s, and the frame before ended
      // at 0.571 s, still short of the end. The small margin also lets the zero-length case pass,
      // where firedAt - dt is 0.
      EXPECT_LT(firedAt - dt, c.duration + 1e-6);
      n->removeFromParent();
    }
  }
}

TEST_F(ActionsTest, ActionsRunFromAnActionStartInTheNextFrame) {
  node->runAction(CallFuncN::create([](Node* n) { n->runAction(MoveBy::create(0.5f, Vec2(10, 0))); }));
  step(0.25f);
  EXPECT_EQ(node->getPositionX(), 0);
  // The callback has finished and left, so the one action counted is the move it started, which
  // has not advanced yet.
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  step(0.25f);
  EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
}

TEST_F(ActionsTest, InstantsRunInTheFrameTheySequenceReachesThem) {
  int frame = 0;
  // The name is captured by value because it is a parameter of the outer lambda and is gone once
  // that returns; the recorder and frame counter outlive the actions.
  auto mark = [&](const char* n) { return CallFunc::create([&, n] { rec(std::string(n) + "@" + std::to_string(frame)); }); };
  node->runAction(Sequence::create({mark("a"), mark("b"), DelayTime::create(0.1f), mark("c"), Hide::create(),
                                    Place::create(Vec2(7, 8))}));
  for (frame = 1; frame <= 6; ++frame) step(1.0f / 60);
  // Both leading instants run in frame 1. The 0.1 s delay spans six frames of 1/60 s, so c lands
  // in frame 6, and Hide and Place follow without waiting for another frame.
  EXPECT_EQ(rec.joined(), "a@1,b@1,c@6");
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->getPosition(), Vec2(7, 8));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  // A sequence of instants only is over after one frame.
  rec.clear();
  node->runAction(Sequence::create({mark("x"), Show::create(), mark("y")}));
  // runAction only registers the sequence: it still counts as running until the next step, even
  // though it takes no time.
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  step(1.0f / 60);
  EXPECT_EQ(rec.events.size(), 2u);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatCountsWholeIterationsWithExactLeftover) {
  node->runAction(Repeat::create(MoveBy::create(0.3f, Vec2(30, 0)), 3));
  step(0.25f, 2);   // 0.5 s: one iteration and 0.2 s of the next
  // One full round gives 30, and 0.2 of 0.3 s gives another 20.
  EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
  step(0.25f, 2);   // 1.0 s: finished at 0.9 s
  // The 0.1 s beyond the third round is dropped, so x stays at 90 rather than running on to 100.
  EXPECT_FLOAT_EQ(node->getPositionX(), 90);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  int count = 0;
  node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++count; })}), 3));
  // Rounds end at 0.25, 0.5 and 0.75 s, so 0.7 s has seen two of them.
  step(0.1f, 7);
  EXPECT_EQ(count, 2);
  step(0.1f, 1);   // 0.8 s
  EXPECT_EQ(count, 3);
  step(0.1f, 5);
  EXPECT_EQ(count, 3);
}

TEST_F(ActionsTest, RepeatOfTheLargestCountDoesNotOverflow) {
  // This is the largest 32-bit unsigned count. At 0.5 s each the total is about 2.1e9 s, which
  // must survive as a float without wrapping.
  auto* r = Repeat::create(DelayTime::create(0.5f), 4294967295u);
  node->runAction(r);
  EXPECT_GT(r->getDuration(), 2.0e9f);
  step(10, 1);    // twenty iterations in one long frame
  EXPECT_EQ(r->getCompleted(), 20u);
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

  // Zero-time iterations cannot hang a frame.
  unsigned calls = 0;
  auto* instant = Repeat::create(CallFunc::create([&] { ++calls; }), 4294967295u);
  node->runAction(instant);
  step(1.0f / 60, 2);
  EXPECT_GT(calls, 0u);
  // The count would allow billions of calls, so this bound shows that the work done in one frame
  // is limited while the repeat stays unfinished.
  EXPECT_LT(calls, 100000u);
  EXPECT_FALSE(instant->isDone());

  // Nothing to repeat: done at once.
  auto* none = Repeat::create(DelayTime::create(1), 0);
  // A separate node is needed because the first still runs the two huge repeats, so its count
  // could not drop to zero.
  Node* other = Node::create();
  scene->addChild(other);
  other->runAction(none);
  step(1.0f / 60);
  EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
  int count = 0;
  node->runAction(RepeatForever::create(CallFunc::create([&] { ++count; })));
  step(1.0f / 60, 5);
  EXPECT_EQ(count, 5);

  // A timed inner action carries its leftover into the next round.
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(RepeatForever::create(MoveBy::create(0.3f, Vec2(10, 0))));
  step(0.25f, 2);
  // After 0.5 s one round of 0.3 s has given 10, and the next has run 0.2 s, which adds about
  // 6.67.
  EXPECT_NEAR(n->getPositionX(), 10 + 10 * (0.2 / 0.3), 1e-3);
}

struct EaseCase {
  const char* name;
  std::function<ActionInterval*(ActionInterval*)> make;
  float mid;   // eased value at t = 0.5 (NAN: not checked)
};

TEST_F(ActionsTest, EveryEaseEndsExactlyOnTheEndValue) {
  // A mid value is the eased fraction at half time, checked as a position on a 100-unit move:
  // ExponentialIn expects 2^-5 = 0.03125, so x is near 3.1, and Out2 expects the square root of
  // 0.5, so x is near 70.7.
  const EaseCase cases[] = {
      {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, NAN},
      {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, NAN},
      {"BackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0.5f},
      {"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 1 - std::cos(0.25f * 3.14159265f)},
      {"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, std::sin(0.25f * 3.14159265f)},
      {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.5f},
      {"ExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, std::pow(2.0f, -5.0f)},
      {"ExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 1 - std::pow(2.0f, -5.0f)},
      {"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, NAN},
      {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.3f); }, NAN},
      {"BounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, NAN},
      {"BounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, NAN},
      {"BounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.5f},
      {"In2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.25f},
      {"Out2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, std::sqrt(0.5f)},
      {"InOut2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    scene->addChild(n);
    n->setPosition(0, 0);
    n->runAction(c.make(MoveTo::create(1, Vec2(100, 0))));
    step(0.5f);
    // NAN compares unequal even to itself, so the marker has to be tested with isnan.
    if (!std::isnan(c.mid)) {
      EXPECT_NEAR(n->getPositionX(), 100 * c.mid, 0.05);
    }
    // Four more frames bring the total to about 1.07 s, past the end. The check is exact because
    // an ease formula's own rounding must not leave the node slightly off its target.
    step(1.0f / 7, 4);
    EXPECT_EQ(n->getPositionX(), 100.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionsTest, EaseOverASequenceEndsOnTheLastValue) {
  // The "pop" of a button: back-out over [scale to 1.1, scale to 1].
  node->setScale(0.5f);
  node->runAction(EaseBackOut::create(Sequence::create({ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f)})));
  float highest = 0;
  for (int i = 0; i < 40; ++i) {
    // Forty frames last 0.67 s, enough to pass the 0.6 s sequence.
    step(1.0f / 60);
    highest = std::max(highest, node->getScaleX());
  }
  // Back-out goes beyond its end value before it settles, so the sequence receives fractions above
  // 1 and then falling ones. It must still finish on the second scale, 1.0, not on the 1.1 of the
  // first.
  EXPECT_GT(highest, 1.05f);
  EXPECT_EQ(node->getScaleX(), 1.0f);
  EXPECT_EQ(node->getScaleY(), 1.0f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StoppingReachesTheRunningNestedSteps) {
  node->runAction(Sequence::create({Spawn::create({Probe::create(1, &rec, "p1"), Probe::create(2, &rec, "p2")}),
                                    Probe::create(1, &rec, "p3")}));
  node->runAction(RepeatForever::create(Probe::create(1, &rec, "f")));
  node->runAction(Speed::create(EaseSineIn::create(Probe::create(1, &rec, "e")), 0.5f));
  step(0.5f);
  // Drops the start events, so that the check sees only what stopping causes.
  rec.clear();
  node->stopAllActions();
  // Stops come in the order the actions were run, and in list order inside the spawn. They also
  // pass through RepeatForever, Speed and the ease to reach the inner probe.
  EXPECT_EQ(rec.joined(), "p1.stop,p2.stop,f.stop,e.stop");   // p3 never started
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceStopsEachStepAsItMovesOn) {
  node->runAction(Sequence::create({Probe::create(0.1f, &rec, "a"), Probe::create(0.1f, &rec, "b")}));
  step(0.15f);
  // At 0.15 s the first step has ended at 0.1 s. Its stop must come before the next step's start,
  // so the two do not overlap.
  EXPECT_EQ(rec.joined(), "a.start,a.stop,b.start");
  step(0.15f);
  // A step that simply runs out is stopped as well, so stop() is not a sign of cancelling.
  EXPECT_EQ(rec.joined(), "a.start,a.stop,b.start,b.stop");
}

TEST_F(ActionsTest, RunningActionCountIsTheBusyFlag) {
  node->runAction(DelayTime::create(1));
  node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  step(0.5f, 2);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);   // the delay finished
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  auto* tagged = DelayTime::create(1);
  tagged->setTag(7);
  node->runAction(tagged);
  EXPECT_EQ(node->getActionByTag(7), tagged);
  node->stopActionByTag(7);
  EXPECT_EQ(node->getActionByTag(7), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  // One action object runs in one place at a time; a finished one may run again.
  RefPtr<Action> once(MoveBy::create(0.5f, Vec2(10, 0)));
  Node* other = Node::create();
  scene->addChild(other);
  // While the action runs, the two further calls have no effect: the first node still counts one
  // action and the other none. The RefPtr keeps the object alive so that it can be run again after
  // it finishes.
  node->runAction(once.get());
  node->runAction(once.get());
  other->runAction(once.get());
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
  step(0.5f);
  other->runAction(once.get());
  step(0.5f);
  // x is 10 and not 20, which shows that the repeated call did not queue a second move.
  EXPECT_FLOAT_EQ(node->getPositionX(), 10);
  EXPECT_FLOAT_EQ(other->getPositionX(), 10);
}

TEST_F(ActionsTest, ActionThatRemovesItsNodeEndsSafely) {
  // Removing the node in the middle of its own sequence must also cancel the remaining steps, so
  // "after" is not recorded.
  node->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(),
                                    CallFunc::create([&] { rec("after"); })}));
  Node* other = Node::create();
  scene->addChild(other);
  // The same rule without a removal: a callback that stops the node's actions cancels the sequence
  // it is running in.
  other->runAction(Sequence::create({CallFuncN::create([&](Node* n) { n->stopAllActions(); }),
                                     CallFunc::create([&] { rec("other-after"); })}));
  step(0.05f, 4);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_TRUE(rec.events.empty());
  // Checks the manager's total as well, since a stopped or orphaned action left behind there would
  // not show in a node's own count.
  EXPECT_EQ(ActionManager::get().totalActions(), 0u);
}

TEST_F(ActionsTest, ActionsRunOnlyWhileTheNodeIsInTheRunningScene) {
  // The RefPtr keeps the node alive while it has no parent, before it is added and again after it
  // is removed.
  RefPtr<Node> loose(Node::create());
  loose->runAction(MoveBy::create(1, Vec2(10, 0)));
  step(0.5f);
  EXPECT_EQ(loose->getPositionX(), 0);   // not in a scene: paused
  scene->addChild(loose.get());
  step(0.5f);
  EXPECT_NEAR(loose->getPositionX(), 5, 1e-4);
  loose->removeFromParent();                   // cleanup cancels it
  EXPECT_EQ(loose->getNumberOfRunningActions(), 0u);
  scene->addChild(loose.get());
  step(0.5f);
  // x stays at 5: the cancelled move does not resume when the node returns to the scene.
  EXPECT_NEAR(loose->getPositionX(), 5, 1e-4);
}

TEST_F(ActionsTest, IntervalKindsEndOnTheirValues) {
  node->setPosition(10, 10);
  node->setRotation(350);
  node->setOpacity(255);
  node->runAction(Spawn::create({JumpBy::create(1, Vec2(100, 0), 50, 3), RotateTo::create(1, 10),
                                 FadeTo::create(1, 100), TintTo::create(1, 10, 20, 30),
                                 ScaleBy::create(1, 2, 3)}));
  // A quarter of the time is three quarters of the first of three jumps, so the node is above its
  // start height. Rotation goes from 350 to 10 by adding 20 degrees, not by turning back 340.
  step(0.25f);
  EXPECT_GT(node->getPositionY(), 10);   // in the air
  EXPECT_GT(node->getRotation(), 350);  // the short way, through 360
  step(0.25f, 3);
  EXPECT_EQ(node->getPosition(), Vec2(110, 10));
  // The turn passes through 360 but must end on the requested 10, not on 370.
  EXPECT_EQ(node->getRotation(), 10);
  EXPECT_EQ(node->getOpacity(), 100);
  EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
  EXPECT_EQ(node->getScaleX(), 2);
  EXPECT_EQ(node->getScaleY(), 3);

  node->setVisible(true);
  node->runAction(Blink::create(1, 5));
  // Five blinks in 1 s take 0.2 s each, so 0.05 s falls in the hidden first part of a blink.
  step(0.05f);
  EXPECT_FALSE(node->isVisible());
  step(0.15f, 10);
  EXPECT_TRUE(node->isVisible());   // restored
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  node->setPosition(0, 0);
  node->runAction(CardinalSplineTo::create(1, {Vec2(0, 0), Vec2(100, 0), Vec2(100, 100)}, 0));
  step(0.5f);
  // Three points make two equal segments, so half time lands on the middle point.
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
  step(0.5f);
  EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(ActionsTest, CloneAndReverseAreFreshActions) {
  // The RefPtr keeps the sequence alive after it finishes, because it is still needed for
  // reverse() and clone().
  RefPtr<Sequence> seq(Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), ScaleBy::create(0.5f, 2)}));
  node->runAction(seq.get());
  step(1);
  // The reverse undoes both steps, so x returns to 0 and the scale to 1.
  node->runAction(seq->reverse());
  step(1);
  EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
  EXPECT_NEAR(node->getScaleX(), 1, 1e-6);
  // The clone must start from the beginning although its source has already finished, which moves
  // x from 0 to 10 again.
  node->runAction(seq->clone());
  step(1);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-4);

  bool got = false;
  RefPtr<Integer> obj(Integer::create(42));
  // The cast is valid because the object handed to the callback is the Integer passed here. The
  // flag stays false if the callback does not run, so a lost call fails too.
  node->runAction(CallFuncO::create([&](Ref* o) { got = static_cast<Integer*>(o)->getValue() == 42; }, obj.get()));
  step(0.1f);
  EXPECT_TRUE(got);
}

}  // namespace
