// Skeleton JSON reader: defaults, version shapes, curves, rotation, durations, malformed input.
#include <cmath>

#include "spine_test_util.h"

using namespace spine;
using spinetest::LogCapture;
using spinetest::load;
using spinetest::oneBone;

namespace {

// Pose of bone "b" after applying animation "a" at time t.
Bone sampleBone(const SkeletonData& data, float t, const char* anim = "a") {
  // Each call poses a new skeleton, so samples don't influence one another and can be taken in any
  // order of time.
  Skeleton sk(data);
  const Animation* a = data.findAnimation(anim);
  EXPECT_NE(a, nullptr);
  // EXPECT_NE doesn't stop the function, so the check keeps a missing animation from being
  // dereferenced. The bone then comes back in its setup pose.
  if (a) a->apply(sk, -1, t, false, nullptr);
  // Returned by value because sk dies here. Callers should read only plain numbers from the copy,
  // and the data must contain a bone named "b", since the result of findBone is dereferenced
  // unchecked.
  return *sk.findBone("b");
}

}  // namespace

// Skins are written here as an object keyed by skin name; other tests in this file use the array
// form, and both have to load.
TEST(SkeletonJson, DefaultsForOmittedFields) {
  auto d = load(R"({
    "bones":[{"name":"root"},{"name":"b","parent":"root","x":3}],
    "slots":[{"name":"plain","bone":"b"},{"name":"six","bone":"b","color":"ff000080"},
             {"name":"rgb","bone":"b","color":"00ff00"}],
    "skins":{"default":{"plain":{"key":{"width":4,"height":2}},
                        "six":{"key2":{"name":"named","width":4,"height":2}},
                        "rgb":{"key3":{"name":"n3","path":"p3","width":4,"height":2}}}},
    "animations":{"a":{"bones":{"b":{"rotate":[{"angle":10},{"time":1,"angle":20}]}}}}})");
  ASSERT_TRUE(d);
  const BoneData& b = *d->findBone("b");
  EXPECT_EQ(b.scaleX, 1);
  EXPECT_EQ(b.scaleY, 1);
  EXPECT_EQ(b.rotation, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.inherit, Inherit::Normal);
  EXPECT_EQ(d->findSlot("plain")->color, Color(1, 1, 1, 1));
  // The last two digits are alpha: 80 hex is 128, giving 128 / 255, about 0.502.
  EXPECT_NEAR(d->findSlot("six")->color.a, 128 / 255.0f, 1e-6);
  // Six digits carry no alpha, which then has to be 1 and not 0.
  EXPECT_EQ(d->findSlot("rgb")->color, Color(0, 1, 0, 1));
  EXPECT_EQ(d->findSlot("plain")->blend, BlendMode::Normal);
  EXPECT_EQ(d->findSlot("plain")->attachmentName, "");
  const Skin& skin = *d->getDefaultSkin();
  // The first argument is the slot's index in file order: plain is 0, six is 1 and rgb is 2.
  auto* r1 = dynamic_cast<RegionAttachment*>(skin.getAttachment(0, "key"));
  auto* r2 = dynamic_cast<RegionAttachment*>(skin.getAttachment(1, "key2"));
  auto* r3 = dynamic_cast<RegionAttachment*>(skin.getAttachment(2, "key3"));
  ASSERT_TRUE(r1 && r2 && r3);   // type defaults to region
  EXPECT_EQ(r1->getName(), "key");
  EXPECT_EQ(r1->path, "key");     // path falls back to name falls back to key
  EXPECT_EQ(r2->getName(), "named");
  EXPECT_EQ(r2->path, "named");
  // An explicit path wins over both the name "n3" and the key "key3".
  EXPECT_EQ(r3->path, "p3");
  EXPECT_EQ(r1->scaleX, 1);
  // A first key without "time" is at 0.
  EXPECT_FLOAT_EQ(sampleBone(*d, 0).rotation, 10);
}

TEST(SkeletonJson, VersionShapesSampleAlike) {
  // The same rotate (0 -> 100 over 2 s, ease [0,1,0,1]) and translate (stepped) in three
  // editor generations. The curve has x(s) = s^3, y(s) = 3s - 3s^2 + s^3: at t/T = 1/8, s = 1/2,
  // so the value is 87.5% of the way.
  const std::string v37 = oneBone("3.7.94", R"("a":{"bones":{"b":{
      "rotate":[{"time":0,"angle":0,"curve":[0,1,0,1]},{"time":2,"angle":100}],
      "translate":[{"time":0,"x":0,"y":0,"curve":"stepped"},{"time":1,"x":8,"y":-4}]}}})");
  // In 3.8 files the curve is spread over the key: curve is c1, followed by c2, c3 and c4. With c4
  // omitted as 1 this is (0, 1, 0, 1), the same as the 3.7 array. The first key's time and angle
  // are left out and count as 0.
  const std::string v38 = oneBone("3.8.99", R"("a":{"bones":{"b":{
      "rotate":[{"curve":0,"c2":1,"c3":0},{"time":2,"angle":100}],
      "translate":[{"curve":"stepped"},{"time":1,"x":8,"y":-4}]}}})");
  // 4.x gives control points in seconds and value units. Both are (0, 100); divided by the 2 s
  // span and the change of 100 they become (0, 1, 0, 1). The rotation key is also called "value"
  // instead of "angle".
  const std::string v40 = oneBone("4.0.64", R"("a":{"bones":{"b":{
      "rotate":[{"value":0,"curve":[0,100,0,100]},{"time":2,"value":100}],
      "translate":[{"curve":"stepped"},{"time":1,"x":8,"y":-4}]}}})");
  const std::string v37obj = spinetest::withObjectSkins(v37);
  for (const std::string* text : {&v37obj, &v38, &v40}) {
    auto d = load(*text);
    ASSERT_TRUE(d) << *text;
    EXPECT_NEAR(sampleBone(*d, 0).rotation, 0, 1e-3);
    // 0.25 s of 2 s is the 1/8 worked out above, so 100 * 0.875 = 87.5. A linear reading would
    // give 12.5.
    EXPECT_NEAR(sampleBone(*d, 0.25f).rotation, 87.5f, 1e-2);
    EXPECT_NEAR(sampleBone(*d, 2).rotation, 100, 1e-3);
    EXPECT_EQ(sampleBone(*d, 0.5f).x, 0);   // stepped holds
    // At exactly the second key's time the new value counts; the stepped hold ends just before it.
    EXPECT_EQ(sampleBone(*d, 1).x, 8);
    EXPECT_EQ(sampleBone(*d, 1).y, -4);
  }
  // No null check is needed here, because the loop above has already asserted that each of the
  // three texts loads.
  auto a = load(v37obj), b = load(v38), c = load(v40);
  // These times have no hand-computed value; it is enough that the three formats agree with one
  // another.
  for (float t : {0.1f, 0.5f, 1.3f}) {
    EXPECT_NEAR(sampleBone(*a, t).rotation, sampleBone(*b, t).rotation, 1e-3) << t;
    EXPECT_NEAR(sampleBone(*a, t).rotation, sampleBone(*c, t).rotation, 1e-3) << t;
  }
}

// The four numbers after the kind are the two control points as x1, y1, x2, y2, in a space where
// the curve runs from (0, 0) to (1, 1). apply takes the x, the share of time passed, and returns
// the y, the share of the change.
TEST(SkeletonJson, CurveEvaluation) {
  struct Case {
    const char* name;
    Curve curve;
    float t, want;
  } cases[] = {
      {"linear", {Curve::Linear, 0, 0, 1, 1}, 0.3f, 0.3f},
      {"stepped", {Curve::Stepped, 0, 0, 1, 1}, 0.99f, 0},
      {"ease in-out start", {Curve::Bezier, 0.25f, 0, 0.75f, 1}, 0, 0},
      {"ease in-out middle", {Curve::Bezier, 0.25f, 0, 0.75f, 1}, 0.5f, 0.5f},
      {"ease in-out end", {Curve::Bezier, 0.25f, 0, 0.75f, 1}, 1, 1},
      {"asymmetric", {Curve::Bezier, 0, 1, 0, 1}, 0.125f, 0.875f},
      // c3 / c4 omitted in 3.8 files mean 1: (0.5, 0, 1, 1) at s = 1/2 is x = 0.6875, y = 0.5.
      {"omitted c3", {Curve::Bezier, 0.5f, 0, 1, 1}, 0.6875f, 0.5f},
  };
  // In the asymmetric case s = 1/2 gives x = 1/8 and y = 1 - 1/8 = 0.875. The symmetric ease must
  // hit its ends and its middle exactly within the tolerance.
  for (const Case& c : cases) EXPECT_NEAR(c.curve.apply(c.t), c.want, 1e-4) << c.name;

  // The 3.8 reader must take the omitted c3 as 1 (0 would give a different value).
  auto d = load(oneBone("3.8.99", R"("a":{"bones":{"b":{"translate":[
      {"x":0,"curve":0.5,"c2":0},{"time":1,"x":100}]}}})"));
  ASSERT_TRUE(d);
  // At x = 0.6875 the right curve is halfway, so 50 of 100. With c3 read as 0 the same time would
  // give about 96.
  EXPECT_NEAR(sampleBone(*d, 0.6875f).x, 50, 0.05);

  // 4.x absolute curve on a key that does not start at 0: from t = 1 to 3, value 10 -> 30,
  // control points (1, 30) and (1, 30) in absolute terms: normalised (0, 1, 0, 1).
  auto e = load(oneBone("4.0.64", R"("a":{"bones":{"b":{"translate":[
      {"time":1,"x":10,"curve":[1,30,1,30,1,0,1,0]},{"time":3,"x":30}]}}})"));
  ASSERT_TRUE(e);
  // 1.25 s is 0.25 s into a 2 s span, again 1/8, so the value is 10 + 17.5 = 27.5. The array holds
  // four numbers for x followed by four for y; y stays at 0 and its control values are 0 too.
  EXPECT_NEAR(sampleBone(*e, 1.25f).x, 10 + 20 * 0.875f, 0.05);
}

// Before 4.x the difference is brought into the half turn either way: 350 to 10 is +20, so halfway
// is 350 + 10 = 360, and -170 to 170 is -20, giving -180. The result isn't wrapped back, hence 360
// and not 0. In 4.x the plain mean counts: (350 + 10) / 2 = 180, and 0 to 600 passes 300.
TEST(SkeletonJson, RotationBetweenKeys) {
  struct Case {
    const char* version;
    float from, to, want;   // at 50 %
  } cases[] = {
      {"3.8.99", 350, 10, 360},   // the short way round through 0
      {"3.6.53", -170, 170, -180},
      {"4.0.64", 350, 10, 180},   // 4.x interpolates plain numbers
      {"4.0.64", 0, 600, 300},
  };
  for (const Case& c : cases) {
    // The first character of the version picks the key name, since rotate keys use "value" in 4.x
    // and "angle" before.
    const std::string k = std::string(c.version[0] == '4' ? "value" : "angle");
    auto d = load(oneBone(c.version, R"("a":{"bones":{"b":{"rotate":[{")" + k + "\":" + std::to_string(c.from) +
                                         R"(},{"time":1,")" + k + "\":" + std::to_string(c.to) + "}]}}}"));
    ASSERT_TRUE(d);
    EXPECT_NEAR(sampleBone(*d, 0.5f).rotation, c.want, 1e-3) << c.version << " " << c.from << "->" << c.to;
  }
}

TEST(SkeletonJson, DurationIsTheLastKeyOfAnyTimeline) {
  // Each animation puts its last key in a different kind of timeline: bone, event and draw order.
  // In "order" the draw order key at 2 s has to win over the slot key at 0.75 s. The event "hit"
  // is defined in the second argument, which begins with a comma because it is added to the
  // surrounding object.
  auto d = load(oneBone("3.8.99", R"(
      "rot":{"bones":{"b":{"rotate":[{"angle":0},{"time":0.5,"angle":5}]}}},
      "ev":{"bones":{"b":{"rotate":[{"angle":0},{"time":0.5,"angle":5}]}},"events":[{"time":1.25,"name":"hit"}]},
      "order":{"drawOrder":[{"time":2}],"slots":{"s":{"attachment":[{"time":0.75,"name":null}]}}},
      "empty":{})",
                        R"(,"events":{"hit":{"int":3}})"));
  ASSERT_TRUE(d);
  EXPECT_FLOAT_EQ(d->findAnimation("rot")->getDuration(), 0.5f);
  EXPECT_FLOAT_EQ(d->findAnimation("ev")->getDuration(), 1.25f);
  EXPECT_FLOAT_EQ(d->findAnimation("order")->getDuration(), 2);
  // With no timelines the duration is 0, and the animation is still kept, as the count of 4 below
  // confirms.
  EXPECT_FLOAT_EQ(d->findAnimation("empty")->getDuration(), 0);
  // Animations keep the file's order and exact names.
  ASSERT_EQ(d->getAnimations().size(), 4u);
  EXPECT_EQ(d->getAnimations()[0]->getName(), "rot");
  // Lookup is case sensitive, so "ROT" must not find "rot".
  EXPECT_EQ(d->findAnimation("ROT"), nullptr);
}

// The third argument of load is the scale, here 0.5. It applies to positions, lengths and sizes,
// both in the setup pose and in translate keys.
TEST(SkeletonJson, ScaleMultipliesLengths) {
  auto d = load(R"({"bones":[{"name":"root","x":2,"y":3,"length":4}],"slots":[{"name":"s","bone":"root"}],
      "skins":[{"name":"default","attachments":{"s":{"r":{"x":1,"width":10,"height":6}}}}],
      "animations":{"a":{"bones":{"root":{"translate":[{"x":5}],"scale":[{"x":2}]}}}}})",
                nullptr, 0.5f);
  ASSERT_TRUE(d);
  EXPECT_FLOAT_EQ(d->findBone("root")->x, 1);
  EXPECT_FLOAT_EQ(d->findBone("root")->length, 2);
  // The static_cast relies on an attachment without "type" being a region.
  auto* r = static_cast<RegionAttachment*>(d->getDefaultSkin()->getAttachment(0, "r"));
  EXPECT_FLOAT_EQ(r->width, 5);
  EXPECT_FLOAT_EQ(r->x, 0.5f);
  Skeleton sk(*d);
  d->findAnimation("a")->apply(sk, -1, 0, false, nullptr);
  // The key adds to the setup position: 2 * 0.5 = 1 from the bone plus 5 * 0.5 = 2.5 from the key.
  // Scaling only one of them would give 6 or 4.5.
  EXPECT_FLOAT_EQ(sk.getBones()[0].x, 1 + 2.5f);   // translation scaled
  EXPECT_FLOAT_EQ(sk.getBones()[0].scaleX, 2);     // scale factors are not
}

TEST(SkeletonJson, MalformedInputGivesNullAndALogLine) {
  // These faults hit what the rest refers to, such as the bone list, parents, slot bones or the
  // type of a whole section, so the load has to give up altogether. Less central damage belongs in
  // the next test.
  const struct {
    const char* what;
    const char* json;
  } bad[] = {
      {"empty", ""},
      {"truncated", R"({"bones":[{"name":"root"},{"name":"b","par)"},
      {"not an object", "[1,2,3]"},
      {"bones of the wrong type", R"({"bones":5})"},
      {"bone name of the wrong type", R"({"bones":[{"name":3}]})"},
      {"unknown parent bone", R"({"bones":[{"name":"root"},{"name":"b","parent":"nobody"}]})"},
      {"second root", R"({"bones":[{"name":"root"},{"name":"b"}]})"},
      {"duplicate bone", R"({"bones":[{"name":"root"},{"name":"root","parent":"root"}]})"},
      {"slot on an unknown bone", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"x"}]})"},
      {"slots of the wrong type", R"({"bones":[{"name":"root"}],"slots":{"s":1}})"},
      {"skins of the wrong type", R"({"bones":[{"name":"root"}],"skins":7})"},
  };
  for (auto& c : bad) {
    // A new capture for each case, so the count below covers that load alone.
    LogCapture log;
    EXPECT_FALSE(load(c.json)) << c.what;
    // Exactly one line: an error must not be logged again on its way out, and the line has to name
    // the file.
    EXPECT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_TRUE(log.contains("test.json")) << c.what;
  }
}

TEST(SkeletonJson, BadPartsAreSkippedAndTheRestLoads) {
  // Here the damaged item is dropped and the rest kept. The mesh with index 7 has only 3 vertices
  // (6 uvs). In the weighted mesh each vertex starts with a bone count and a bone index, and index
  // 5 doesn't exist beside the single root.
  const struct {
    const char* what;
    const char* json;
  } partly[] = {
      {"numbers of the wrong type",
       R"({"bones":[{"name":"root","x":"far","rotation":null,"scaleX":[1]}],
           "animations":{"a":{"bones":{"root":{"rotate":[{"time":"soon","angle":"big"}]}}}}})"},
      {"timeline of the wrong type", R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":"oops"}}}}})"},
      {"unknown bone and slot in an animation",
       R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"x":{"rotate":[{}]}},"slots":{"y":{"color":[{}]}}}}})"},
      {"skin naming an unknown slot", R"({"bones":[{"name":"root"}],"skins":[{"name":"default","attachments":{"q":{"r":{}}}}]})"},
      {"mesh with a triangle index out of range",
       R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"m"}],
           "skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","uvs":[0,0,1,0,1,1],
           "vertices":[0,0,1,0,1,1],"triangles":[0,1,7]}}}}]})"},
      {"weighted mesh naming a missing bone",
       R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
           "skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","uvs":[0,0,1,0,1,1],
           "vertices":[1,5,0,0,1, 1,0,1,0,1, 1,0,1,1,1],"triangles":[0,1,2]}}}}]})"},
      {"draw order naming an unknown slot", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
           "animations":{"a":{"drawOrder":[{"offsets":[{"slot":"zz","offset":1}]}]}}})"},
      {"unknown event", R"({"bones":[{"name":"root"}],"animations":{"a":{"events":[{"name":"boom"}]}}})"},
      {"unknown attachment type", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
           "skins":[{"name":"default","attachments":{"s":{"r":{"type":"hologram"}}}}]})"},
      {"unknown editor version", R"({"skeleton":{"spine":"9.1"},"bones":[{"name":"root"}]})"},
  };
  for (auto& c : partly) {
    LogCapture log;
    auto d = load(c.json);
    ASSERT_TRUE(d) << c.what;
    // At least one line instead of exactly one, because a case can hold several faults: the first
    // has wrong types in x, scaleX, time and angle.
    EXPECT_GE(log.lines.size(), 1u) << c.what;
    // What did load can be posed and animated.
    Skeleton sk(*d);
    // Runs through whatever timelines survived, so a half-read one left in the data would show up
    // here and not later in the game.
    for (Animation* a : d->getAnimations()) a->apply(sk, -1, 0.5f, true, nullptr);
    sk.updateWorldTransform();
  }
}

TEST(SkeletonJson, EveryValueSwappedForJunkStillLoadsSafely) {
  // A skeleton using every timeline kind; each scalar in turn becomes a value of another type or
  // an extreme number. Whatever loads must pose, animate and measure without trouble.
  const std::string base = R"({"skeleton":{"spine":"3.8.99"},
    "bones":[{"name":"root"},{"name":"b","parent":"root","x":1,"rotation":30,"scaleX":2,"transform":"noScale"}],
    "slots":[{"name":"s","bone":"b","attachment":"r","color":"ff00ff80"},{"name":"m","bone":"root","attachment":"m"}],
    "skins":[{"name":"default","attachments":{"s":{"r":{"width":10,"height":4,"rotation":15}},
      "m":{"m":{"type":"mesh","uvs":[0,0,1,0,1,1],"vertices":[1,1,0,0,1, 1,1,5,0,1, 1,0,5,5,1],"triangles":[0,1,2],"hull":3}}}}],
    "events":{"e":{"int":1,"float":0.5,"string":"x"}},
    "animations":{"a":{
      "bones":{"b":{"rotate":[{"angle":0,"curve":0.25,"c3":0.75},{"time":1,"angle":350}],
                    "translate":[{"x":1,"y":2,"curve":"stepped"},{"time":0.5,"x":3}],
                    "scale":[{"x":2},{"time":1,"y":0.5}],"shear":[{"x":10}]}},
      "slots":{"s":{"attachment":[{"time":0.2,"name":null},{"time":0.4,"name":"r"}],
                    "color":[{"color":"ffffffff"},{"time":1,"color":"00000000"}]}},
      "deform":{"default":{"m":{"m":[{"offset":1,"vertices":[1,2,3]},{"time":1}]}}},
      "drawOrder":[{"time":0.3,"offsets":[{"slot":"s","offset":1}]}],
      "events":[{"time":0.5,"name":"e","int":7}]}}})";
  // Other types first, then extreme and negative numbers. -7 and 0 matter most where a number is
  // an index, count or size, such as triangles, bone indices or widths.
  const char* junk[] = {"\"x\"", "null", "[]", "{}", "-1e30", "1e30", "-7", "0"};
  size_t mutations = 0;
  for (size_t i = 0; i < base.size(); ++i) {
    // A number counts only directly after a colon, comma or bracket. One that follows a space,
    // like the second and third groups in "vertices", is left alone. The character before keeps
    // digits inside names or colours from matching.
    const bool number = (isdigit(base[i]) || base[i] == '-') && i > 0 && (base[i - 1] == ':' || base[i - 1] == ',' || base[i - 1] == '[');
    // Only strings after a colon are values, so object keys are never replaced.
    const bool string = base[i] == '"' && i > 0 && base[i - 1] == ':';
    if (!number && !string) continue;
    size_t end = i + 1;
    // end moves one past the value: past the last digit, point or exponent letter for a number,
    // past the closing quote for a string. That is enough because the base text has no escaped
    // quotes.
    if (number) while (end < base.size() && (isdigit(base[end]) || base[end] == '.' || base[end] == 'e')) ++end;
    else end = base.find('"', i + 1) + 1;
    for (const char* j : junk) {
      // Built from the untouched base each time, so every text carries one change and a failure
      // points to a single value.
      const std::string text = base.substr(0, i) + j + base.substr(end);
      LogCapture quiet;
      auto d = load(text);
      ++mutations;
      // Refusing the file is a valid outcome; what matters is that data which does load can be
      // used.
      if (!d) continue;
      Skeleton sk(*d);
      for (Animation* a : d->getAnimations()) {
        std::vector<Event> events;
        // The times include one before the start, several on or between keys and one far past the
        // end. The earlier time is passed along so that event timelines run over a range as well.
        for (float t : {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 7.0f}) a->apply(sk, t - 0.2f, t, true, &events);
        AnimationState state;
        state.setAnimation(0, a, true);
        // Queues the animation after itself with a negative delay, to exercise the change of entry
        // with odd durations. Five updates of 0.3 s make 1.5 s, longer than the 1 s of the
        // unchanged animation.
        state.addAnimation(0, a, false, -3);
        for (int k = 0; k < 5; ++k) {
          state.update(0.3f);
          state.apply(sk);
        }
      }
      sk.updateWorldTransform();
      float x0, y0, x1, y1;
      // The bounds aren't compared with anything, since junk input has no right answer; the call
      // only has to finish.
      sk.getBounds(x0, y0, x1, y1);
    }
  }
  // Each value found gives 8 mutations, counted even when the load fails, so more than 300 means
  // at least 38 values. Without this a broken scan would pass by testing nothing.
  EXPECT_GT(mutations, 300u);   // the scan did reach the values
}
