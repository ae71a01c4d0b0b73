// Node factories, effects and timeline actions.
#include "Toolkit/Sentences.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "Toolkit/SkeletonNode.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Checks the toolkit's node factories, scale and movement effects, and timeline actions against a
// live scene stepped frame by frame on a virtual clock. The fixture starts each test with a 768 by
// 1024 canvas and a running scene holding one layer, and the tests hang their nodes on that layer.
// Tests that need another canvas size change My_ScreenSize before calling a factory. Effects and
// actions show results only as frames are stepped, so a test calls one, advances the clock and
// then reads the node or the audio records. Times are compared with a start time read from the
// driver, because the clock has already moved when a test body begins.
class ToolkitTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A global that some tests overwrite, so it is set again before each test. At this size both
    // canvas factors are 1, which is why TapEffect is expected to end at scale 1.
    My_ScreenSize = eng::Size(768, 1024);
    eng::Director::get().setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
    scene_ = eng::Scene::create();
    layer_ = eng::Layer::create();
    scene_->addChild(layer_);
    eng::Director::get().runWithScene(scene_);
    eng::Driver::step(1);
  }
  // Runs frames until the virtual clock reaches t (seconds since the fixture started).
  static void AdvanceTo(double t) {
    while (eng::Driver::now() + 1e-9 < t) eng::Driver::step(1);
  }
  eng::Scene* scene_ = nullptr;
  eng::Layer* layer_ = nullptr;
};

// ---- factories ------------------------------------------------------------------------------------

TEST_F(ToolkitTest, SpritesTakeTheCanvasScaleOnlyOnALayer) {
  My_ScreenSize = eng::Size(1536, 2048);   // POSX = POSY = 2
  eng::Sprite* onLayer = createSprite(layer_, "old.png", 10, 20);
  eng::Sprite* onSprite = createSprite(onLayer, "old.png", eng::Vec2(1, 2), 7);
  eng::Sprite* withZ = createSprite(layer_, "old.png", 5, 6, 3);
  eng::Sprite* atPoint = createSprite(layer_, "old.png", eng::Vec2(7, 8));
  eng::Texture2D* tex = eng::TextureCache::get().addImage("new.png");
  eng::Sprite* fromTexture = createSprite(onLayer, tex, 3, 4, 9);

  // One row per overload and parent kind. The canvas factor 2 is expected where the parent is the
  // layer and 1 where it is a sprite, since a child already inherits its parent's scale. Positions
  // are expected exactly as passed, and z is 0 where it is left out.
  struct Row { eng::Sprite* s; eng::Node* parent; eng::Vec2 pos; int z; float scale; };
  for (const Row& r : {Row{onLayer, layer_, {10, 20}, 0, 2}, Row{onSprite, onLayer, {1, 2}, 7, 1},
                       Row{withZ, layer_, {5, 6}, 3, 2}, Row{atPoint, layer_, {7, 8}, 0, 2},
                       Row{fromTexture, onLayer, {3, 4}, 9, 1}}) {
    EXPECT_EQ(r.s->getParent(), r.parent);
    EXPECT_EQ(r.s->getPosition(), r.pos);
    EXPECT_EQ(r.s->getZOrder(), r.z);
    EXPECT_FLOAT_EQ(r.s->getScaleX(), r.scale);
    EXPECT_FLOAT_EQ(r.s->getScaleY(), r.scale);
  }
  EXPECT_EQ(fromTexture->getTexture(), tex);
}

TEST_F(ToolkitTest, BackgroundAndLabelsAlwaysTakeTheCanvasScale) {
  // A landscape canvas is measured against 1024 by 768 instead of 768 by 1024: 1536 / 1024 = 1.5
  // and 1024 / 768 = 4/3. The unequal factors would expose swapped axes.
  My_ScreenSize = eng::Size(1536, 1024);   // landscape canvas: POSX 1.5, POSY 4/3
  // Not a layer, so the rule createSprite follows would leave a child at scale 1; backgrounds and
  // labels must scale here all the same.
  eng::Node* plain = eng::Node::create();
  layer_->addChild(plain);
  eng::Sprite* bg = createBackground(plain, "old.png", "anything at all");
  // The centre of the canvas: 1536 / 2 and 1024 / 2.
  EXPECT_EQ(bg->getPosition(), eng::Vec2(768, 512));
  EXPECT_FLOAT_EQ(bg->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(bg->getScaleY(), 1024.0f / 768.0f);
  EXPECT_EQ(bg->getZOrder(), 0);

  // The three calls differ only in the trailing tag and z. Leaving z out gives 1, which puts a
  // label above the background's 0.
  eng::Label* a = createLabel(plain, "Hi", "", 10, 20, 30, eng::Color3B(1, 2, 3));
  eng::Label* b = createLabel(plain, "Hi", "", 10, 20, 30, eng::Color3B(1, 2, 3), 42);
  eng::Label* c = createLabel(plain, "Hi", "", 10, 20, 30, eng::Color3B(1, 2, 3), 43, 5);
  for (eng::Label* l : {a, b, c}) {
    EXPECT_EQ(l->getAnchorPoint(), eng::Vec2(0.5f, 0.7f));
    EXPECT_EQ(l->getFontFillColor(), eng::Color3B(1, 2, 3));
    EXPECT_FLOAT_EQ(l->getScaleX(), 1.5f);
    EXPECT_EQ(l->getParent(), plain);
  }
  EXPECT_EQ(a->getZOrder(), 1);
  EXPECT_EQ(b->getTag(), 42);
  EXPECT_EQ(b->getZOrder(), 1);
  EXPECT_EQ(c->getTag(), 43);
  EXPECT_EQ(c->getZOrder(), 5);
}

TEST_F(ToolkitTest, ParticlesCanStartStoppedAndRemoveThemselves) {
  // The two flags are start stopped and remove on finish, followed by the z order.
  eng::ParticleSystem* p = AddParticle(layer_, "missing.plist", eng::Vec2(3, 4), true, true, 12);
  EXPECT_EQ(p->getParent(), layer_);
  EXPECT_EQ(p->getZOrder(), 12);
  EXPECT_EQ(p->getPosition(), eng::Vec2(3, 4));
  EXPECT_FALSE(p->isActive());
  EXPECT_TRUE(p->isAutoRemoveOnFinish());
  eng::ParticleSystem* q = AddParticle(layer_, "missing.plist", eng::Vec2(), false, false, 0);
  EXPECT_FALSE(q->isAutoRemoveOnFinish());
}

TEST_F(ToolkitTest, ParticlesAddedRunningEmitAndStoppedOnesWaitForTheirStart) {
  eng::ParticleSystem* running = AddParticle(layer_, "drops.plist", eng::Vec2(100, 100), false, false, 0);
  eng::ParticleSystem* stopped = AddParticle(layer_, "drops.plist", eng::Vec2(200, 100), true, false, 0);
  // Without a loaded definition a count of zero would prove nothing about the stopped system
  // below.
  ASSERT_TRUE(running->isLoaded());
  EXPECT_TRUE(running->isActive());
  EXPECT_FALSE(stopped->isActive());
  AdvanceTo(eng::Driver::now() + 0.5);
  EXPECT_GT(running->getParticleCount(), 0u);
  EXPECT_EQ(stopped->getParticleCount(), 0u);
  stopped->resetSystem();
  AdvanceTo(eng::Driver::now() + 0.5);
  EXPECT_GT(stopped->getParticleCount(), 0u);
}

TEST_F(ToolkitTest, SkeletonsAndAnimationDurations) {
  // The two scales differ so that a mix-up of the axes would show.
  spine::SkeletonAnimation* sk =
      createSkeletonAnimation(layer_, "kitten.json", "kitten.atlas", 0.5f, 0.25f, eng::Vec2(100, 200), 4);
  ASSERT_NE(sk, nullptr);
  ASSERT_TRUE(sk->isLoaded());
  EXPECT_EQ(sk->getParent(), layer_);
  EXPECT_EQ(sk->getZOrder(), 4);
  EXPECT_FLOAT_EQ(sk->getScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(sk->getScaleY(), 0.25f);
  EXPECT_EQ(sk->getPosition(), eng::Vec2(100, 200));
  EXPECT_FLOAT_EQ(sk->getTimeScale(), 1.0f);

  EXPECT_FLOAT_EQ(GetAnimationDuration(sk, "Walk"), 1.5f);
  EXPECT_FLOAT_EQ(GetAnimationDuration(sk, "Idle"), 0.75f);
  EXPECT_FLOAT_EQ(GetAnimationDuration(sk, "walk"), 0.0f);   // names are exact
  // An unknown name and a null skeleton both give 0 rather than failing, so a delay built from the
  // result would be zero long.
  EXPECT_FLOAT_EQ(GetAnimationDuration(sk, "Jump"), 0.0f);
  EXPECT_FLOAT_EQ(GetAnimationDuration(nullptr, "Walk"), 0.0f);
}

TEST_F(ToolkitTest, SetAnimationClearsEveryTrackAddAnimationQueues) {
  spine::SkeletonAnimation* sk = createSkeletonAnimation(layer_, "kitten.json", "kitten.atlas", 1, 1, {}, 0);
  ASSERT_TRUE(sk->isLoaded());
  // Both tracks are filled first, so the empty track 0 below can only come from the action, which
  // itself names track 1.
  sk->setAnimation(0, "Idle", true);
  sk->setAnimation(1, "Idle", true);
  sk->runAction(SetAnimation::create(sk, "Walk", false, 1));
  eng::Driver::step(2);
  EXPECT_EQ(sk->getCurrent(0), nullptr);
  ASSERT_NE(sk->getCurrent(1), nullptr);
  EXPECT_EQ(sk->getCurrent(1)->animation->getName(), "Walk");

  // Walk lasts 1.5 s and only a few frames have passed, so Idle has to wait behind it as the
  // track's next entry.
  sk->runAction(AddAnimation::create(sk, "Idle", true, 1));
  eng::Driver::step(2);
  ASSERT_NE(sk->getCurrent(1), nullptr);
  EXPECT_EQ(sk->getCurrent(1)->animation->getName(), "Walk");   // still playing, Idle queued
  ASSERT_NE(sk->getCurrent(1)->next, nullptr);
  EXPECT_EQ(sk->getCurrent(1)->next->animation->getName(), "Idle");
}

// ---- effects ---------------------------------------------------------------------------------------

TEST_F(ToolkitTest, TapEffectEndsAtTheCanvasScale) {
  eng::Node* n = eng::Node::create();
  layer_->addChild(n);
  // Starting away from 1 shows that the effect ends at the canvas scale and does not return to the
  // scale it found.
  n->setScale(0.5f);
  TapEffect(n);
  eng::Driver::advance(0.5);
  EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(n->getScaleY(), 1.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ToolkitTest, PulseSwingsBelowTheRestingScaleUntilStopped) {
  eng::Node* n = eng::Node::create();
  layer_->addChild(n);
  n->setScale(0.8f, 0.6f);
  ScaleInOutEffect(n);
  // The starting extremes lie outside the expected range, so the first frame replaces them all.
  float minX = 10, maxX = 0, minY = 10, maxY = 0;
  for (int i = 0; i < 60; ++i) {
    eng::Driver::step(1);
    minX = std::min(minX, n->getScaleX());
    maxX = std::max(maxX, n->getScaleX());
    minY = std::min(minY, n->getScaleY());
    maxY = std::max(maxY, n->getScaleY());
  }
  // The swing is a fixed 0.1 taken from each axis, not a ratio: 0.8 falls to 0.7 and 0.6 to 0.5.
  EXPECT_NEAR(minX, 0.7f, 1e-4);
  EXPECT_NEAR(maxX, 0.8f, 1e-4);
  EXPECT_NEAR(minY, 0.5f, 1e-4);
  EXPECT_NEAR(maxY, 0.6f, 1e-4);
  // The pulse can be stopped in mid-swing, so the caller passes the resting scale to restore. The
  // frames stepped afterwards show that nothing still drives the node.
  stopScaleEffect(n, 0.8f, 0.6f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  eng::Driver::step(5);
  EXPECT_FLOAT_EQ(n->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(n->getScaleY(), 0.6f);
}

TEST_F(ToolkitTest, TwoQuickPopsSettleAboveTheStartScale) {
  eng::Node* n = eng::Node::create();
  layer_->addChild(n);
  ScaleInOutEffectOnce(n);
  eng::Driver::step(4);
  // Caught while the first pop is still growing. The second pop takes this value as its resting
  // scale, so the node settles here and not at 1.
  const float read = n->getScaleX();
  ASSERT_GT(read, 1.0f);
  ScaleInOutEffectOnce(n);
  eng::Driver::advance(1.0);
  EXPECT_FLOAT_EQ(n->getScaleX(), read);
  EXPECT_FLOAT_EQ(n->getScaleY(), read);
}

TEST_F(ToolkitTest, MoveToPositionWaitsThenGlides) {
  eng::Node* n = eng::Node::create();
  layer_->addChild(n);
  // The last argument is the wait before the glide. At 0.45 s the node has not moved, and by 1.55
  // s it has arrived.
  MoveToPositionEffect(n, eng::Vec2(300, 400), 0.5f);
  eng::Driver::advance(0.45);
  EXPECT_EQ(n->getPosition(), eng::Vec2(0, 0));
  eng::Driver::advance(1.1);
  EXPECT_EQ(n->getPosition(), eng::Vec2(300, 400));
}

TEST_F(ToolkitTest, PressFeedbackShrinksOnceAndIgnoresABusyNode) {
  eng::Node* n = eng::Node::create();
  layer_->addChild(n);
  n->setScale(1.0f, 0.74f);
  // The second argument is how many running actions the node may have and still react. The press
  // takes 0.2 from each axis, so 1.0 goes to 0.8 and 0.74 to 0.54.
  PressFeedback(n, 0);
  eng::Driver::step(12);   // 0.2 s: at the bottom of the press
  EXPECT_NEAR(n->getScaleX(), 0.8f, 1e-4);
  EXPECT_NEAR(n->getScaleY(), 0.54f, 1e-4);
  // One action is running and none is allowed, so the call does nothing. A second press from here
  // would take the smaller scale as its start.
  PressFeedback(n, 0);     // busy: no second shrink
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  eng::Driver::advance(0.5);
  EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(n->getScaleY(), 0.74f);

  n->runAction(eng::DelayTime::create(5));
  PressFeedback(n, 1);     // one running action is allowed
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
}

TEST_F(ToolkitTest, TapSoundPlaysTheTapEffectOnce) {
  TapSound();
  auto plays = Sounds("play");
  // Asserted, not just expected, because the next lines index the list.
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].file, "Tap button.mp3");
  EXPECT_FALSE(plays[0].loop);
}

// ---- timeline actions --------------------------------------------------------------------------------

TEST_F(ToolkitTest, TwoSentencesInARowCutTheFirstAtItsLength) {
  const double t0 = eng::Driver::now();
  layer_->runAction(eng::Sequence::create({SoundAction::create("A.mp3", 1.0f), SoundAction::create("B.mp3", 1.0f)}));
  AdvanceTo(t0 + 2.5);
  auto plays = Sounds("play");
  auto stops = Sounds("stop");
  ASSERT_EQ(plays.size(), 2u);
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(plays[0].file, "A.mp3");
  EXPECT_EQ(plays[1].file, "B.mp3");
  EXPECT_EQ(stops[0].id, plays[0].id);
  // A cut lands on a frame boundary, so it may come up to one frame (1/60 s) after the nominal
  // second.
  EXPECT_NEAR(stops[0].t - t0, 1.0, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(plays[1].t, stops[0].t, 1e-9);     // B starts in the frame A is cut
  EXPECT_EQ(stops[1].id, plays[1].id);
  EXPECT_NEAR(stops[1].t - t0, 2.0, 1.0 / 60 + 1e-6);
}

TEST_F(ToolkitTest, StoppingANodeSilencesOnlyItsSentence) {
  // A sound started outside any action. Its id must not turn up among the stops, which shows that
  // the action stops its own sound and not every effect.
  const unsigned other = eng::AudioEngine::get().playEffect("C.mp3");
  eng::Node* speaker = eng::Node::create();
  layer_->addChild(speaker);
  speaker->runAction(SoundAction::create("A.mp3", 3.0f));
  eng::Driver::step(10);
  speaker->stopAllActions();
  auto stops = Sounds("stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].file, "A.mp3");
  EXPECT_NE(stops[0].id, other);
  // Runs past the sentence's full 3 s, when a leftover stop would have fired.
  eng::Driver::advance(3.5);
  EXPECT_EQ(Sounds("stop").size(), 1u);   // stopped once, not again at its end
}

TEST_F(ToolkitTest, ImageChangeSwapsThePictureAsItsStepEnds) {
  eng::Sprite* s = createSprite(layer_, "old.png", 0, 0);
  eng::Texture2D* oldTex = s->getTexture();
  eng::Texture2D* newTex = eng::TextureCache::get().addImage("new.png");
  // If both names gave the same texture, the checks below would pass without any swap.
  ASSERT_NE(oldTex, newTex);
  // Negative means the step after the change has not run yet; the callback overwrites it with the
  // clock.
  double nextStepAt = -1;
  const double t0 = eng::Driver::now();
  s->runAction(eng::Sequence::create({ImageChange::create("new.png", 0.5f),
                                      eng::CallFunc::create([&] { nextStepAt = eng::Driver::now(); })}));
  AdvanceTo(t0 + 0.45);
  EXPECT_EQ(s->getTexture(), oldTex);
  EXPECT_LT(nextStepAt, 0);
  AdvanceTo(t0 + 0.55);
  EXPECT_EQ(s->getTexture(), newTex);
  EXPECT_NEAR(nextStepAt - t0, 0.5, 1.0 / 60 + 1e-6);

  // The zero-length form swaps at once; stopping a running change does not cancel it.
  eng::Sprite* t = createSprite(layer_, "old.png", 0, 0);
  t->runAction(ImageChange::create("new.png"));
  eng::Driver::step(1);
  EXPECT_EQ(t->getTexture(), newTex);
  eng::Sprite* u = createSprite(layer_, "old.png", 0, 0);
  eng::Action* change = u->runAction(ImageChange::create("new.png", 0.3f));
  eng::Driver::step(2);
  u->stopAction(change);
  // Goes well past the 0.3 s length, so the swap is due although its action was stopped after two
  // frames.
  eng::Driver::advance(0.5);
  EXPECT_EQ(u->getTexture(), newTex);
}

TEST_F(ToolkitTest, TagAndZOrderChangeInTheFrameTheyStart) {
  eng::Node* a = eng::Node::create();
  eng::Node* b = eng::Node::create();
  layer_->addChild(a, 1);
  layer_->addChild(b, 2);
  bool after = false;
  // None of these steps takes time, so the whole sequence has to finish within the single frame
  // below.
  a->runAction(eng::Sequence::create({TagChange::create(2373), ZorderChange::create(5),
                                      eng::CallFunc::create([&] { after = true; })}));
  eng::Driver::step(1);
  EXPECT_EQ(a->getTag(), 2373);
  EXPECT_EQ(a->getZOrder(), 5);
  EXPECT_TRUE(after);
  // Node a began before b with z 1 against 2; at z 5 it must have moved to the end of the layer's
  // child list.
  EXPECT_EQ(layer_->getChildren().back(), a);
}

TEST_F(ToolkitTest, PraiseGateSpeaksOnlyWhileTheSpeakerIsQuiet) {
  auto plays = [](const std::string& file) {
    unsigned n = 0;
    for (const auto& r : eng::AudioEngine::get().records())
      if (r.op == "play" && r.file == file) ++n;
    return n;
  };
  const Sentence odd{"ODD .mp3", 1.0f}, even{"EVEN .mp3", 1.0f};
  // A busy speaker says nothing and draws no random bit.
  eng::Random::seed(7);
  // Peeks at the first number of this seed, then seeds again so the gate draws the same one. Any
  // other draw before the successful PraiseIfQuiet would break the prediction.
  const uint32_t first = eng::Random::next();
  eng::Random::seed(7);
  layer_->runAction(eng::DelayTime::create(2.0f));
  EXPECT_FALSE(PraiseIfQuiet(layer_, odd, even));
  EXPECT_FALSE(SpeakIfQuiet(layer_, odd));
  eng::Driver::step(1);
  EXPECT_EQ(plays("ODD .mp3") + plays("EVEN .mp3"), 0u);
  // Quiet again: the bit drawn now is the one a busy gate left alone, and it picks the sentence.
  layer_->stopAllActions();
  EXPECT_TRUE(PraiseIfQuiet(layer_, odd, even));
  eng::Driver::step(1);
  // The lowest bit chooses: 1 gives the first sentence, 0 the second.
  EXPECT_EQ(plays((first & 1u) ? "ODD .mp3" : "EVEN .mp3"), 1u);
  // The sentence now being spoken closes the gate for its length; an empty choice says nothing.
  EXPECT_FALSE(SpeakIfQuiet(layer_, even));
  // The sentence lasts 1.0 s, so after 1.1 s the speaker is quiet and the refusal on the next line
  // is due to the empty sentence alone.
  AdvanceTo(eng::Driver::now() + 1.1);
  EXPECT_FALSE(SpeakIfQuiet(layer_, Sentence{}));
  EXPECT_TRUE(SpeakIfQuiet(layer_, even));
  // Speak with a delay starts the sentence when the delay is over, busy or not.
  layer_->stopAllActions();
  // The random choice above may already have played this file once, so the check compares with a
  // count taken now.
  const unsigned before = plays("ODD .mp3");
  Speak(layer_, odd, 0.5f);
  AdvanceTo(eng::Driver::now() + 0.4);
  EXPECT_EQ(plays("ODD .mp3"), before);
  AdvanceTo(eng::Driver::now() + 0.2);
  EXPECT_EQ(plays("ODD .mp3"), before + 1);
}

}  // namespace
}  // namespace shelltest
