// Touch and back-key dispatch: claiming and swallowing, all-at-once delegates, priorities and
// front-most ties, the multi-touch switch, disabled dispatch, removal during dispatch.
#include <functional>

#include "core_fixture.h"

using namespace eng;
using coretest::CoreTest;
using coretest::Recorder;

namespace {

// A layer that records every touch and back-key call; what touchBegan answers is settable.
class Pad : public Layer {
 public:
  // The pad is autoreleased, so a test must add it to the scene or hold it in a RefPtr. The claims
  // argument matters only for OneByOne pads, because touchesBegan returns nothing.
  static Pad* make(Recorder* rec, std::string name, TouchMode mode, bool claims = true) {
    auto* p = new Pad();
    p->init();
    p->autorelease();
    p->rec_ = rec;
    p->name_ = std::move(name);
    p->claims_ = claims;
    p->setTouchMode(mode);
    p->setTouchEnabled(true);
    return p;
  }
  // Records first and runs the hook second, so the call is logged even when the hook changes the
  // scene. claims_ is read after the hook, so a hook must not free its own pad.
  bool touchBegan(Touch* t) override {
    (*rec_)(name_ + ".began" + std::to_string(t->getID()));
    if (onBegan) onBegan();
    return claims_;
  }
  void touchMoved(Touch* t) override { (*rec_)(name_ + ".moved" + std::to_string(t->getID())); }
  void touchEnded(Touch* t) override { (*rec_)(name_ + ".ended" + std::to_string(t->getID())); }
  // The capital letter in the recorded name tells all-at-once calls from one-by-one ones. Only
  // l[0] is logged, so the list must not be empty and further touches in it leave no trace.
  void touchesBegan(const TouchList& l) override {
    (*rec_)(name_ + ".Began" + std::to_string(l[0]->getID()));
    if (onBegan) onBegan();
  }
  void touchesMoved(const TouchList& l) override { (*rec_)(name_ + ".Moved" + std::to_string(l[0]->getID())); }
  void touchesEnded(const TouchList& l) override { (*rec_)(name_ + ".Ended" + std::to_string(l[0]->getID())); }
  void keyBackClicked() override {
    (*rec_)(name_ + ".back");
    if (onBack) onBack();
  }
  // Optional hooks that let a test change the scene in the middle of a dispatch; an empty one is
  // skipped.
  std::function<void()> onBegan, onBack;

 private:
  Recorder* rec_ = nullptr;
  std::string name_;
  bool claims_ = true;
};

class TouchTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    scene = runScene();
  }
  TouchDispatcher& td() { return TouchDispatcher::get(); }
  Scene* scene = nullptr;
  // Pads keep a raw pointer to this recorder. As a fixture member it outlives the test body and
  // TearDown.
  Recorder rec;
};

TEST_F(TouchTest, SwallowingClaimerHidesTheTouchFromEveryoneAfterIt) {
  auto* all = Pad::make(&rec, "all", TouchMode::AllAtOnce);
  auto* one = Pad::make(&rec, "one", TouchMode::OneByOne);
  scene->addChild(all, 5);   // in front, but all-at-once delegates always come last
  scene->addChild(one);
  td().touchDown(0, Vec2(10, 10));
  td().touchMove(0, Vec2(20, 10));
  td().touchUp(0, Vec2(20, 10));
  // The default pad claims and swallows, so it gets the whole touch, while "all" sees neither the
  // start nor the end of it.
  EXPECT_EQ(rec.joined(), "one.began0,one.moved0,one.ended0");
}

TEST_F(TouchTest, UnclaimedOrNonSwallowedTouchesReachAllAtOnceDelegates) {
  auto* all = Pad::make(&rec, "all", TouchMode::AllAtOnce);
  auto* one = Pad::make(&rec, "one", TouchMode::OneByOne, /*claims=*/false);
  scene->addChild(all);
  scene->addChild(one);
  td().touchDown(0, Vec2(10, 10));
  td().touchUp(0, Vec2(10, 10));
  // Refusing in touchBegan also means no ended call for "one": the rest of touch 0 goes to "all"
  // alone.
  EXPECT_EQ(rec.joined(), "one.began0,all.Began0,all.Ended0");

  rec.clear();
  auto* share = Pad::make(&rec, "share", TouchMode::OneByOne);
  share->setSwallowsTouches(false);
  // With "one" gone, "share" is the only one-by-one pad left, so the second half shows claiming
  // without swallowing.
  one->removeFromParent();
  scene->addChild(share);
  td().touchDown(1, Vec2(10, 10));
  td().touchUp(1, Vec2(10, 10));
  EXPECT_EQ(rec.joined(), "share.began1,all.Began1,share.ended1,all.Ended1");
}

TEST_F(TouchTest, PriorityThenFrontMostDecidesTheOrder) {
  // None of these pads claims; a claiming one would swallow the touch and cut the recorded order
  // short.
  auto* back = Pad::make(&rec, "back", TouchMode::OneByOne, false);
  auto* front = Pad::make(&rec, "front", TouchMode::OneByOne, false);
  auto* later = Pad::make(&rec, "later", TouchMode::OneByOne, false);
  auto* menu = Pad::make(&rec, "menu", TouchMode::OneByOne, false);
  // A lower number is served earlier: -128 puts "menu" first although its z of -10 places it
  // behind the others.
  menu->setTouchPriority(-128);
  scene->addChild(menu, -10);
  scene->addChild(front, 2);
  scene->addChild(back, 1);
  scene->addChild(later, 2);   // same z as front, arrived later: more in front
  auto* deep = Pad::make(&rec, "deep", TouchMode::OneByOne, false);
  back->addChild(deep);        // deeper than its parent, still behind the z 2 layers
  td().touchDown(0, Vec2(1, 1));
  EXPECT_EQ(rec.joined(), "menu.began0,later.began0,front.began0,deep.began0,back.began0");
}

TEST_F(TouchTest, MultiTouchOffLetsOnlyTheFirstFingerThrough) {
  auto* all = Pad::make(&rec, "all", TouchMode::AllAtOnce);
  scene->addChild(all);
  td().setMultiTouchEnabled(false);
  td().touchDown(0, Vec2(1, 1));
  td().touchDown(1, Vec2(2, 2));
  td().touchMove(1, Vec2(3, 3));
  // Finger 1 went down while finger 0 was held, so its move and up are dropped along with its
  // down.
  td().touchUp(1, Vec2(3, 3));
  td().touchUp(0, Vec2(1, 1));
  td().touchDown(1, Vec2(2, 2));   // the first finger is up: this one is first now
  EXPECT_EQ(rec.joined(), "all.Began0,all.Ended0,all.Began1");
  // Only the second press of finger 1 counts; the one refused earlier left nothing behind.
  EXPECT_EQ(td().activeTouches(), 1u);

  rec.clear();
  // Finger 1 is still down here, so finger 2 gets through as a real second touch.
  td().setMultiTouchEnabled(true);
  td().touchDown(2, Vec2(2, 2));
  EXPECT_EQ(rec.joined(), "all.Began2");
}

TEST_F(TouchTest, DisabledDispatchIgnoresTouchesForTheirWholeLife) {
  auto* all = Pad::make(&rec, "all", TouchMode::AllAtOnce);
  scene->addChild(all);
  td().setEnabled(false);
  td().touchDown(0, Vec2(1, 1));
  // Dispatch is back on before the move and the up, yet they stay silent because the down of this
  // touch was never taken in.
  td().setEnabled(true);
  td().touchMove(0, Vec2(2, 2));
  td().touchUp(0, Vec2(2, 2));
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(TouchTest, DelegatesRemovedDuringDispatchAreNotCalled) {
  auto* first = Pad::make(&rec, "first", TouchMode::OneByOne, false);
  auto* second = Pad::make(&rec, "second", TouchMode::OneByOne, false);
  auto* all = Pad::make(&rec, "all", TouchMode::AllAtOnce);
  scene->addChild(first, 2);
  scene->addChild(second, 1);
  scene->addChild(all);
  // "first" has the higher z and runs while "second" and "all" are still waiting for this touch.
  // One is dropped by removal, the other by its touch switch.
  first->onBegan = [&] {
    second->removeFromParent();   // frees it
    all->setTouchEnabled(false);
  };
  td().touchDown(0, Vec2(1, 1));
  EXPECT_EQ(rec.joined(), "first.began0");
}

TEST_F(TouchTest, TouchLocationsAreInGLCoordinates) {
  Vec2 seen;
  // A local struct can't use the test's local variables, so the address of seen is handed over
  // through out. It must be set before the first touch, as touchBegan writes through it unchecked.
  struct Catch : Layer {
    Vec2* out = nullptr;
    bool touchBegan(Touch* t) override {
      *out = t->getLocation();
      return true;
    }
  };
  auto* c = new Catch();
  c->init();
  c->autorelease();
  c->out = &seen;
  c->setTouchMode(TouchMode::OneByOne);
  c->setTouchEnabled(true);
  scene->addChild(c);
  td().touchDown(3, Vec2(10, 24));
  // Input y counts down from the top and GL y counts up from the bottom: on a canvas 1024 high, 24
  // becomes 1024 - 24 = 1000.
  EXPECT_EQ(seen, Vec2(10, 1000));
  // A layer that leaves the scene stops receiving touches; one that comes back gets them again.
  RefPtr<Node> keep(c);
  c->removeFromParent();
  td().touchUp(3, Vec2(10, 24));
  // Cleared so that the location left by touch 3 can't pass for a new call.
  seen = Vec2();
  td().touchDown(4, Vec2(5, 5));
  EXPECT_EQ(seen, Vec2());
  scene->addChild(c);
  td().touchDown(5, Vec2(5, 5));
  EXPECT_EQ(seen, Vec2(5, 1019));
}

TEST_F(TouchTest, BackKeyReachesEveryEnabledRunningLayerFrontMostFirst) {
  auto* a = Pad::make(&rec, "a", TouchMode::AllAtOnce);
  auto* b = Pad::make(&rec, "b", TouchMode::AllAtOnce);
  auto* c = Pad::make(&rec, "c", TouchMode::AllAtOnce);
  auto* off = Pad::make(&rec, "off", TouchMode::AllAtOnce);
  // Never added to the scene, so this RefPtr is what keeps it alive. Its key is enabled below,
  // which leaves not running as the reason it is skipped.
  RefPtr<Pad> loose(Pad::make(&rec, "loose", TouchMode::AllAtOnce));
  // "off" is left out on purpose: at z 9 it would answer first if a disabled layer were called.
  for (Pad* p : {a, b, c, loose.get()}) p->setKeypadEnabled(true);
  scene->addChild(a, 1);
  scene->addChild(b, 3);
  scene->addChild(c, 2);
  scene->addChild(off, 9);
  BackKeyDispatcher::get().dispatchBack();
  EXPECT_EQ(rec.joined(), "b.back,c.back,a.back");

  // b's handler removes c (not called) and turns a's key off (not called either).
  rec.clear();
  // b has the highest z, so its handler runs before the turns of c and a, and both changes must
  // take effect within the same dispatch.
  b->onBack = [&] {
    c->removeFromParent();
    a->setKeypadEnabled(false);
  };
  BackKeyDispatcher::get().dispatchBack();
  EXPECT_EQ(rec.joined(), "b.back");
}

}  // namespace
