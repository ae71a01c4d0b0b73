// Animation state: queues and delays, set / clear, time scale, completion and events, and the
// pose the tracks leave on the skeleton.
#include <cmath>

#include "spine_test_util.h"

using namespace spine;
using spinetest::load;

namespace {

// "a" 1 s (bone b rotates 0 -> 90), "b" 0.5 s (b moves x 0 -> 10), "c" 2 s (eye blinks),
// "ev" 1 s with events at 0 and 0.5.
const char* kJson = R"({"skeleton":{"spine":"3.8.99"},
  "bones":[{"name":"root"},{"name":"b","parent":"root"}],
  "slots":[{"name":"eye","bone":"b","attachment":"open"}],
  "skins":[{"name":"default","attachments":{"eye":{"open":{"width":4,"height":4},"closed":{"width":4,"height":1}}}}],
  "events":{"step":{"int":1},"tap":{"string":"x"}},
  "animations":{
    "a":{"bones":{"b":{"rotate":[{"angle":0},{"time":1,"angle":90}]}}},
    "b":{"bones":{"b":{"translate":[{"x":0},{"time":0.5,"x":10}]}}},
    "c":{"slots":{"eye":{"attachment":[{"time":0,"name":"closed"},{"time":0.5,"name":"open"},{"time":2,"name":null}]}}},
    "ev":{"events":[{"time":0,"name":"step"},{"time":0.5,"name":"tap","string":"y"},{"time":1,"name":"step","int":2}]}
  }})";

class AnimationStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = load(kJson);
    ASSERT_TRUE(data);
    skeleton = std::make_unique<Skeleton>(*data);
    state.setListener([this](TrackEntry* e, EventType t, const Event* ev) {
      std::string name = e->animation ? e->animation->getName() : "?";
      switch (t) {
        case EventType::Start: log.push_back("start " + name); break;
        case EventType::End: log.push_back("end " + name); break;
        case EventType::Complete: log.push_back("complete " + name); break;
        case EventType::Event:
          log.push_back("event " + ev->data->name + " " + std::to_string(ev->intValue) + ev->stringValue);
          break;
        default: break;
      }
    });
  }
  Animation* anim(const char* n) { return data->findAnimation(n); }
  // Steps dt at a time, applying after each step like the node does.
  void run(float seconds, float dt = 0.1f) {
    for (float t = 0; t < seconds - 1e-5f; t += dt) {
      state.update(dt);
      state.apply(*skeleton);
      skeleton->updateWorldTransform();
    }
  }
  std::string current(int track = 0) {
    TrackEntry* e = state.getCurrent(track);
    return e ? e->animation->getName() : "none";
  }
  std::unique_ptr<SkeletonData> data;
  std::unique_ptr<Skeleton> skeleton;
  AnimationState state;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(AnimationStateTest, QueuedEntriesStartWhenThePreviousEnds) {
  struct Case {
    const char* what;
    bool firstLoops;
    float before;        // time played before the queueing call
    float delay;
    float startsAt;      // total time at which "b" becomes current
  } cases[] = {
      {"delay 0 after a 1 s entry", false, 0, 0, 1.0f},
      {"negative delay starts earlier", false, 0, -0.25f, 0.75f},
      {"positive delay counts from the previous start", false, 0, 1.5f, 1.5f},
      {"looping predecessor: its next loop end", true, 2.5f, 0, 3.0f},
  };
  for (const Case& c : cases) {
    AnimationState s;
    s.setAnimation(0, anim("a"), c.firstLoops);
    float t = 0;
    for (; t < c.before - 1e-4f; t += 0.05f) s.update(0.05f);
    TrackEntry* queued = s.addAnimation(0, anim("b"), false, c.delay);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(s.getCurrent(0)->next, queued) << c.what;
    // Just before: still "a"; one small step past it: "b", with the leftover as its time.
    s.update(c.startsAt - t - 0.01f);
    EXPECT_EQ(s.getCurrent(0)->animation->getName(), "a") << c.what;
    s.update(0.03f);
    ASSERT_EQ(s.getCurrent(0)->animation->getName(), "b") << c.what;
    EXPECT_NEAR(s.getCurrent(0)->trackTime, 0.02f, 1e-4) << c.what;
    EXPECT_EQ(s.getCurrent(0)->next, nullptr) << c.what;
  }
}

TEST_F(AnimationStateTest, AQueueOfSeveralPlaysInOrderAndLeftoverTimeCarries) {
  state.setAnimation(1, anim("b"), false);
  state.addAnimation(1, anim("a"), false, 0);
  state.addAnimation(1, anim("b"), false, 0);
  run(0.3f, 0.3f);
  EXPECT_EQ(current(1), "b");
  run(0.3f, 0.3f);   // 0.6: "a" since 0.5
  EXPECT_EQ(current(1), "a");
  EXPECT_NEAR(state.getCurrent(1)->trackTime, 0.1f, 1e-5);
  ASSERT_NE(state.getCurrent(1)->next, nullptr);
  run(1.2f, 0.3f);   // 1.8: the last "b" since 1.5, nothing after it
  EXPECT_EQ(current(1), "b");
  EXPECT_EQ(state.getCurrent(1)->next, nullptr);
  run(1.0f, 0.5f);   // a finished entry stays current, holding its last frame
  EXPECT_EQ(current(1), "b");
  EXPECT_FLOAT_EQ(skeleton->findBone("b")->x, 10);
  EXPECT_EQ(current(0), "none");
}

TEST_F(AnimationStateTest, SetClearsTheQueueAndClearKeepsThePose) {
  state.setAnimation(0, anim("a"), false);
  state.addAnimation(0, anim("b"), false, 0);
  state.addAnimation(0, anim("b"), false, 0);
  TrackEntry* e = state.setAnimation(0, anim("c"), true);
  EXPECT_EQ(state.getCurrent(0), e);
  EXPECT_EQ(e->next, nullptr);
  EXPECT_EQ(e->trackTime, 0);

  state.setAnimation(0, anim("a"), false);
  run(0.5f);
  EXPECT_NEAR(skeleton->findBone("b")->rotation, 45, 1e-3);
  state.clearTracks();
  EXPECT_EQ(state.getCurrent(0), nullptr);
  run(0.5f);
  EXPECT_NEAR(skeleton->findBone("b")->rotation, 45, 1e-3);   // the pose stays
  skeleton->setToSetupPose();
  skeleton->updateWorldTransform();
  EXPECT_EQ(skeleton->findBone("b")->rotation, 0);

  // Unknown track numbers and empty tracks are harmless.
  state.clearTrack(7);
  state.clearTrack(-1);
  EXPECT_EQ(state.getCurrent(42), nullptr);
  EXPECT_EQ(state.setAnimation(-1, anim("a"), false), nullptr);
  EXPECT_EQ(state.addAnimation(0, nullptr, false, 0), nullptr);
}

TEST_F(AnimationStateTest, ReplacedAnimationLeavesNothingStuck) {
  state.setAnimation(0, anim("a"), false);
  run(0.5f);
  EXPECT_NEAR(skeleton->findBone("b")->rotation, 45, 1e-3);
  state.setAnimation(0, anim("b"), false);   // keys only x: the rotation goes back to setup
  run(0.2f);
  EXPECT_NEAR(skeleton->findBone("b")->rotation, 0, 1e-3);
  EXPECT_NEAR(skeleton->findBone("b")->x, 4, 1e-3);
}

TEST_F(AnimationStateTest, HigherTracksOverrideWhatTheyKey) {
  state.setAnimation(0, anim("a"), true);
  state.setAnimation(1, anim("b"), true);
  run(0.25f, 0.25f);
  EXPECT_NEAR(skeleton->findBone("b")->rotation, 22.5f, 1e-3);   // from track 0
  EXPECT_NEAR(skeleton->findBone("b")->x, 5, 1e-3);              // from track 1
}

TEST_F(AnimationStateTest, TimeScale) {
  state.setAnimation(0, anim("a"), false);
  state.addAnimation(0, anim("b"), false, 0);
  state.setTimeScale(2);
  run(0.4f);
  EXPECT_EQ(current(), "a");
  EXPECT_NEAR(state.getCurrent(0)->trackTime, 0.8f, 1e-4);
  run(0.2f);   // 1.2 s of animation time
  EXPECT_EQ(current(), "b");
  EXPECT_NEAR(state.getCurrent(0)->trackTime, 0.2f, 1e-4);
  // The entry's own scale multiplies in.
  state.setTimeScale(1);
  state.getCurrent(0)->timeScale = 0.5f;
  run(0.2f);
  EXPECT_NEAR(state.getCurrent(0)->trackTime, 0.3f, 1e-4);
}

TEST_F(AnimationStateTest, CompletionAndEvents) {
  state.setAnimation(0, anim("ev"), true);
  run(2.5f, 0.25f);
  const std::vector<std::string> want = {
      "start ev",       "event step 1",   // the key at 0 fires on the first apply
      "event tap 0y",                     // key values override the event's setup values
      "complete ev",    "event step 2",   "event step 1",  // the loop end: tail, then the new start
      "event tap 0y",   "complete ev",    "event step 2",  "event step 1", "event tap 0y"};
  EXPECT_EQ(log, want);

  log.clear();
  state.setAnimation(0, anim("b"), false);
  run(1.0f, 0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"end ev", "start b", "complete b"}));   // once, not looping
  log.clear();
  state.clearTrack(0);
  EXPECT_EQ(log, (std::vector<std::string>{"end b"}));
}

TEST_F(AnimationStateTest, ListenersMayChangeTracks) {
  // A complete listener that queues the next animation, as idle loops do.
  int completes = 0;
  state.setListener([&](TrackEntry* e, EventType t, const Event*) {
    if (t != EventType::Complete) return;
    ++completes;
    if (e->animation->getName() == "b") state.setAnimation(0, anim("a"), false);
  });
  state.setAnimation(0, anim("b"), false);
  run(0.6f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(current(), "a");
  run(1.2f);
  EXPECT_EQ(completes, 2);
}

TEST_F(AnimationStateTest, AttachmentTimelineSwitches) {
  Slot& eye = *skeleton->findSlot("eye");
  state.setAnimation(0, anim("c"), false);
  struct Step {
    float dt;
    const char* shown;
  } steps[] = {{0.25f, "closed"}, {0.5f, "open"}, {1.0f, "open"}, {0.25f, ""}, {0.5f, ""}};
  for (const Step& s : steps) {
    state.update(s.dt);
    state.apply(*skeleton);
    EXPECT_EQ(eye.getAttachment() ? eye.getAttachment()->getName() : "", s.shown) << "at " << s.dt;
  }
  skeleton->setSlotsToSetupPose();
  EXPECT_EQ(eye.getAttachment()->getName(), "open");
}

TEST_F(AnimationStateTest, IdleLoopQueueingWhenNothingIsQueued) {
  // The screens' idle pattern: every frame, when track 1 has nothing queued after its current
  // entry, queue one pick followed by "b" three times (no loop, no delay).
  std::vector<std::pair<std::string, float>> starts;   // animation, time it became current
  float now = 0;
  state.setListener([&](TrackEntry* e, EventType t, const Event*) {
    if (t == EventType::Start) starts.push_back({e->animation->getName(), now});
  });
  state.setAnimation(1, anim("a"), false);
  for (int frame = 0; frame < 350; ++frame) {   // 5.83 s at 60 frames a second
    TrackEntry* cur = state.getCurrent(1);
    if (!cur || !cur->next) {
      state.addAnimation(1, anim("a"), false, 0);
      for (int k = 0; k < 3; ++k) state.addAnimation(1, anim("b"), false, 0);
    }
    now += 1.0f / 60;
    state.update(1.0f / 60);
    state.apply(*skeleton);
  }
  // "a" (1 s) then a, b, b, b (2.5 s) repeating: a at 0, a at 1, b at 2, 2.5, 3, a at 3.5, ...
  const std::vector<std::pair<std::string, float>> want = {
      {"a", 0}, {"a", 1}, {"b", 2}, {"b", 2.5f}, {"b", 3}, {"a", 3.5f}, {"b", 4.5f}, {"b", 5}, {"b", 5.5f}};
  ASSERT_EQ(starts.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(starts[i].first, want[i].first) << i;
    EXPECT_NEAR(starts[i].second, want[i].second, 1.0f / 60 + 1e-4) << i;   // within the frame
  }
}
