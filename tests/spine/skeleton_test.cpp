// Skeleton posing: world transforms, inherit modes, region quads, draw order, attachments.
#include <cmath>
#include <string>

#include "spine_test_util.h"

using namespace spine;
using spinetest::LogCapture;
using spinetest::load;

namespace {

void expectCorners(const float* got, const float (&want)[8], const char* what) {
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " value " << i;
}

}  // namespace

TEST(Skeleton, ThreeBoneChainUnderParentRotationAndScale) {
  // b1 at (10, 0) turned 90; b2 10 along b1 with x scale 2; b3 5 along b2.
  // b1 axes: X = (0, 1), Y = (-1, 0). b2 at (10, 10), X axis (0, 2). b3 at (10, 20).
  auto d = load(R"({"bones":[{"name":"root"},
      {"name":"b1","parent":"root","x":10,"rotation":90},
      {"name":"b2","parent":"b1","x":10,"scaleX":2},
      {"name":"b3","parent":"b2","x":5}]})");
  ASSERT_TRUE(d);
  Skeleton sk(*d);
  sk.updateWorldTransform();
  struct Want {
    const char* bone;
    float x, y, rotX, scaleX;
  } want[] = {{"root", 0, 0, 0, 1}, {"b1", 10, 0, 90, 1}, {"b2", 10, 10, 90, 2}, {"b3", 10, 20, 90, 2}};
  for (const Want& w : want) {
    const Bone& b = *sk.findBone(w.bone);
    EXPECT_NEAR(b.getWorldX(), w.x, 1e-4) << w.bone;
    EXPECT_NEAR(b.getWorldY(), w.y, 1e-4) << w.bone;
    EXPECT_NEAR(b.getWorldRotationX(), w.rotX, 1e-3) << w.bone;
    EXPECT_NEAR(b.getWorldScaleX(), w.scaleX, 1e-4) << w.bone;
  }
  EXPECT_FLOAT_EQ(sk.findBone("b1")->getRotation(), 90);   // own rotation, not the world one

  // Turning the parent moves the chain: b1 at 180 puts b2 at (0, 0) and b3 at (-10, 0).
  sk.findBone("b1")->rotation = 180;
  sk.updateWorldTransform();
  EXPECT_NEAR(sk.findBone("b3")->getWorldX(), -10, 1e-4);
  EXPECT_NEAR(sk.findBone("b3")->getWorldY(), 0, 1e-4);

  // The skeleton's own transform: flipped in x and moved.
  sk.findBone("b1")->rotation = 90;
  sk.scaleX = -1;
  sk.x = 100;
  sk.updateWorldTransform();
  EXPECT_NEAR(sk.findBone("b3")->getWorldX(), 90, 1e-4);
  EXPECT_NEAR(sk.findBone("b3")->getWorldY(), 20, 1e-4);
}

TEST(Skeleton, InheritModesAndShear) {
  auto d = load(R"({"bones":[{"name":"root"},
      {"name":"p","parent":"root","x":10,"rotation":90,"scaleX":3},
      {"name":"only","parent":"p","x":5,"transform":"onlyTranslation"},
      {"name":"norot","parent":"p","x":5,"transform":"noRotationOrReflection"},
      {"name":"noscale","parent":"p","x":5,"transform":"noScale"},
      {"name":"sheared","parent":"root","shearX":30},
      {"name":"mirror","parent":"root","scaleX":-1},
      {"name":"child","parent":"mirror","x":4}]})");
  ASSERT_TRUE(d);
  Skeleton sk(*d);
  sk.updateWorldTransform();
  const Bone& only = *sk.findBone("only");
  // Position through the parent (5 along a 3x-scaled X axis pointing up), own axes untouched.
  EXPECT_NEAR(only.worldX, 10, 1e-4);
  EXPECT_NEAR(only.worldY, 15, 1e-4);
  EXPECT_NEAR(only.a, 1, 1e-5);
  EXPECT_NEAR(only.c, 0, 1e-5);
  EXPECT_NEAR(only.d, 1, 1e-5);
  const Bone& norot = *sk.findBone("norot");
  EXPECT_NEAR(norot.getWorldRotationX(), 0, 1e-3);
  const Bone& noscale = *sk.findBone("noscale");
  EXPECT_NEAR(noscale.getWorldRotationX(), 90, 1e-3);
  EXPECT_NEAR(noscale.getWorldScaleX(), 1, 1e-4);
  // Shear turns the X axis only.
  const Bone& sh = *sk.findBone("sheared");
  EXPECT_NEAR(sh.getWorldRotationX(), 30, 1e-3);
  EXPECT_NEAR(sh.getWorldRotationY(), 90, 1e-3);
  // A parent with x scale -1 mirrors its child's position.
  EXPECT_NEAR(sk.findBone("child")->worldX, -4, 1e-4);
}

// Children that drop their parent's scale under a mirrored parent, or a flipped skeleton: noScale
// keeps the mirror (a unit axis pair of the same handedness as the parent's), noScaleOrReflection
// turns instead (its axes stay right-handed in skeleton space). World axes (a, c) and (b, d).
TEST(Skeleton, NoScaleChildrenUnderMirroredParents) {
  struct Case {
    const char* name;
    float parentScaleX, parentScaleY, skeletonScaleX;
    const char* mode;
    float a, b, c, d, worldX;
  } cases[] = {
      {"mirrored parent", -3, 2, 1, "noScale", -1, 0, 0, 1, -5},
      {"mirrored parent", -3, 2, 1, "noScaleOrReflection", -1, 0, 0, -1, -5},
      {"flipped skeleton", 3, 2, -1, "noScale", -1, 0, 0, 1, -25},
      {"flipped skeleton", 3, 2, -1, "noScaleOrReflection", -1, 0, 0, 1, -25},
      {"mirrored parent, flipped skeleton", -3, 2, -1, "noScale", 1, 0, 0, 1, 5},
      {"mirrored parent, flipped skeleton", -3, 2, -1, "noScaleOrReflection", 1, 0, 0, -1, 5},
      {"parent mirrored in y", 3, -2, 1, "noScale", 1, 0, 0, -1, 25},
      {"parent mirrored in y", 3, -2, 1, "noScaleOrReflection", 1, 0, 0, 1, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << c.mode);
    const std::string json = R"({"bones":[{"name":"root"},{"name":"p","parent":"root","x":10,"scaleX":)" +
                             std::to_string(c.parentScaleX) + R"(,"scaleY":)" + std::to_string(c.parentScaleY) +
                             R"(},{"name":"k","parent":"p","x":5,"transform":")" + c.mode + R"("}]})";
    auto d = load(json);
    ASSERT_TRUE(d);
    Skeleton sk(*d);
    sk.scaleX = c.skeletonScaleX;
    sk.updateWorldTransform();
    const Bone& k = *sk.findBone("k");
    EXPECT_NEAR(k.a, c.a, 1e-4);
    EXPECT_NEAR(k.b, c.b, 1e-4);
    EXPECT_NEAR(k.c, c.c, 1e-4);
    EXPECT_NEAR(k.d, c.d, 1e-4);
    EXPECT_NEAR(k.worldX, c.worldX, 1e-4);
    EXPECT_NEAR(k.worldY, 0, 1e-4);
  }
}

TEST(Skeleton, RegionAttachmentQuads) {
  BoneData bd;
  Bone bone(bd, nullptr);
  bone.worldX = 100;
  bone.worldY = 50;
  float out[8];

  // Untrimmed 20 x 10 turned 90 around its centre (5, 0) in bone space.
  // Corners BL, TL, TR, BR: (-10,-5) -> (5,-10) etc., then + (5, 0) + the bone.
  RegionAttachment r("r");
  r.x = 5;
  r.width = 20;
  r.height = 10;
  r.rotation = 90;
  r.regionWidth = r.regionOriginalWidth = 20;
  r.regionHeight = r.regionOriginalHeight = 10;
  r.updateOffset();
  r.computeWorldVertices(bone, out);
  expectCorners(out, {110, 40, 100, 40, 100, 60, 110, 60}, "rotated");

  // Trimmed: 40 x 20 original, 20 x 10 packed, 5 px stripped from the left and the bottom.
  RegionAttachment t("t");
  t.width = 40;
  t.height = 20;
  t.regionWidth = 20;
  t.regionHeight = 10;
  t.regionOriginalWidth = 40;
  t.regionOriginalHeight = 20;
  t.regionOffsetX = 5;
  t.regionOffsetY = 5;
  t.updateOffset();
  t.computeWorldVertices(bone, out);
  expectCorners(out, {85, 45, 85, 55, 105, 55, 105, 45}, "trimmed");

  // On a bone flipped in x (a = -1) the quad mirrors: left and right swap.
  bone.a = -1;
  RegionAttachment f("f");
  f.width = 20;
  f.height = 10;
  f.x = 3;
  f.regionWidth = f.regionOriginalWidth = 20;
  f.regionHeight = f.regionOriginalHeight = 10;
  f.updateOffset();
  f.computeWorldVertices(bone, out);
  expectCorners(out, {107, 45, 107, 55, 87, 55, 87, 45}, "flipped bone");
}

TEST(Skeleton, RegionUVsFollowTheAtlasRotation) {
  // 30 x 10 upright at (20, 10) on a 100 x 50 page: footprint u 0.2..0.5 (0.2..0.3 turned),
  // v 0.2..0.4 (0.2..0.8 turned). Corners BL, TL, TR, BR.
  struct Case {
    const char* rotate;
    float uv[8];
  } cases[] = {
      {"false", {0.2f, 0.4f, 0.2f, 0.2f, 0.5f, 0.2f, 0.5f, 0.4f}},
      {"true", {0.3f, 0.8f, 0.2f, 0.8f, 0.2f, 0.2f, 0.3f, 0.2f}},
      {"180", {0.5f, 0.2f, 0.5f, 0.4f, 0.2f, 0.4f, 0.2f, 0.2f}},
      {"270", {0.2f, 0.2f, 0.3f, 0.2f, 0.3f, 0.8f, 0.2f, 0.8f}},
  };
  for (const Case& c : cases) {
    auto atlas = Atlas::parse(std::string("p.png\nsize: 100, 50\nr\n  bounds: 20, 10, 30, 10\n  rotate: ") + c.rotate +
                                  "\n",
                              "");
    ASSERT_TRUE(atlas);
    RegionAttachment r("r");
    r.width = 30;
    r.height = 10;
    r.setRegion(*atlas->findRegion("r"));
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(r.uvs[i], c.uv[i], 1e-6) << c.rotate << " uv " << i;
  }
}

TEST(Skeleton, DrawOrderAttachmentsAndSetupPose) {
  auto d = load(R"({"bones":[{"name":"root"}],
      "slots":[{"name":"A","bone":"root"},{"name":"B","bone":"root"},{"name":"C","bone":"root"},
               {"name":"D","bone":"root","attachment":"d1","color":"ff000080"}],
      "skins":[{"name":"default","attachments":{"D":{"d1":{"width":2,"height":2},"d2":{"width":4,"height":4}}}},
               {"name":"alt","attachments":{"D":{"d1":{"width":8,"height":8}}}}],
      "animations":{"move":{"drawOrder":[{"time":0,"offsets":[{"slot":"D","offset":-2}]},{"time":1}],
                            "slots":{"D":{"color":[{"color":"00ff00ff"}]}}}}})");
  ASSERT_TRUE(d);
  Skeleton sk(*d);
  auto order = [&] {
    std::string s;
    for (Slot* slot : sk.getDrawOrder()) s += slot->getName();
    return s;
  };
  EXPECT_EQ(order(), "ABCD");
  const Animation* move = d->findAnimation("move");
  move->apply(sk, -1, 0.5f, false, nullptr);
  EXPECT_EQ(order(), "ADBC");
  move->apply(sk, 0.5f, 1, false, nullptr);
  EXPECT_EQ(order(), "ABCD");   // a key without offsets is the setup order
  move->apply(sk, -1, 0.5f, false, nullptr);
  EXPECT_EQ(sk.findSlot("D")->g, 1);

  Slot& slotD = *sk.findSlot("D");
  EXPECT_EQ(slotD.getAttachment()->getName(), "d1");
  EXPECT_TRUE(sk.setAttachment("D", "d2"));
  EXPECT_EQ(slotD.getAttachment()->getName(), "d2");
  EXPECT_FALSE(sk.setAttachment("D", "nope"));
  EXPECT_EQ(slotD.getAttachment()->getName(), "d2");   // unchanged
  EXPECT_FALSE(sk.setAttachment("nope", "d1"));
  EXPECT_TRUE(sk.setAttachment("D", ""));
  EXPECT_EQ(slotD.getAttachment(), nullptr);

  sk.setSlotsToSetupPose();
  EXPECT_EQ(order(), "ABCD");
  EXPECT_EQ(slotD.getAttachment()->getName(), "d1");
  EXPECT_EQ(slotD.r, 1);
  EXPECT_NEAR(slotD.a, 128 / 255.0f, 1e-6);

  // A skin is searched before the default skin.
  EXPECT_TRUE(sk.setSkin("alt"));
  EXPECT_FLOAT_EQ(static_cast<RegionAttachment*>(slotD.getAttachment())->width, 8);
  EXPECT_TRUE(sk.setAttachment("D", "d2"));   // only in the default skin
  EXPECT_FALSE(sk.setSkin("missing"));

  float x0, y0, x1, y1;
  ASSERT_TRUE(sk.getBounds(x0, y0, x1, y1));
  EXPECT_FLOAT_EQ(x0, -2);
  EXPECT_FLOAT_EQ(y1, 2);
}

TEST(Skeleton, WeightedMeshVertices) {
  // Two bones 10 apart; vertex 0 fully on bone a, vertex 1 half on each, vertex 2 on b.
  auto d = load(R"({"bones":[{"name":"root"},{"name":"a","parent":"root"},{"name":"b","parent":"root","x":10}],
      "slots":[{"name":"s","bone":"root","attachment":"m"}],
      "skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","uvs":[0,0,1,0,1,1],
        "vertices":[1,1,0,0,1, 2,1,0,2,0.5,2,0,2,0.5, 1,2,0,4,1],"triangles":[0,1,2]}}}}]})");
  ASSERT_TRUE(d);
  Skeleton sk(*d);
  sk.updateWorldTransform();
  auto* m = static_cast<MeshAttachment*>(sk.findSlot("s")->getAttachment());
  ASSERT_EQ(m->vertexCount, 3);
  float out[6];
  m->computeWorldVertices(sk, *sk.findSlot("s"), out);
  EXPECT_FLOAT_EQ(out[0], 0);
  EXPECT_FLOAT_EQ(out[1], 0);
  EXPECT_FLOAT_EQ(out[2], 5);   // (0 + 10) / 2
  EXPECT_FLOAT_EQ(out[3], 2);
  EXPECT_FLOAT_EQ(out[4], 10);
  EXPECT_FLOAT_EQ(out[5], 4);
}
