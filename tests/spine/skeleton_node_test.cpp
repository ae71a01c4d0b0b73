// The skeleton node and the game's additions on it: loading from files (and bad files), the
// per-frame update in a running scene, drawing, bounds, bone-attached sprites, slot textures.
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "SkeletonSprite.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "spine/skeleton_animation.h"
#include "spine_test_util.h"

using spine::SkeletonAnimation;
using spinetest::LogCapture;

namespace {

// Counts what reaches the renderer and keeps the last frame's triangles.
class CountingRenderer : public eng::NoDrawRenderer {
 public:
  // Holds the vertices by value, so a test can look at them after the draw call has returned. The
  // texture is a plain pointer, kept to compare identity.
  struct Draw {
    eng::Texture2D* texture;
    eng::BlendFunc blend;
    std::vector<eng::Vertex> vertices;
    int indexCount;
  };
  // A quad is recorded as 6 indices, the two triangles it stands for, so tests can treat both
  // kinds of draw alike.
  void drawQuad(eng::Texture2D* t, const eng::BlendFunc& b, const eng::Vertex q[4]) override {
    draws.push_back({t, b, std::vector<eng::Vertex>(q, q + 4), 6});
  }
  void drawTriangles(eng::Texture2D* t, const eng::BlendFunc& b, const eng::Vertex* v, const uint16_t* idx,
                     int n) override {
    // The call passes no vertex count, so it is derived from the highest index: 0, 1, 2, 2, 3, 0
    // gives 3 and therefore 4 vertices. Even with n = 0 one vertex is copied, so v must point to
    // at least one.
    int maxIndex = 0;
    for (int i = 0; i < n; ++i) maxIndex = std::max(maxIndex, int(idx[i]));
    draws.push_back({t, b, std::vector<eng::Vertex>(v, v + maxIndex + 1), n});
  }
  // Grows until a test clears it; a second visit with the same renderer adds to the first.
  std::vector<Draw> draws;
};

// Tests count on these numbers. bone4 rests at (20, 30) turned 45, and "walk" moves it by (10, 20)
// and turns it 90 over 1 s. "Idle" lasts 0.5 s through its rotate keys, though its attachment key
// is at 0.25 s. The slot order body, eye, glow is the expected draw order.
const char* kJson = R"({"skeleton":{"spine":"3.8.99"},
  "bones":[{"name":"root"},{"name":"bone4","parent":"root","x":20,"y":30,"rotation":45}],
  "slots":[{"name":"body","bone":"root","attachment":"body"},
           {"name":"eye","bone":"bone4","attachment":"eye","color":"ff000080"},
           {"name":"glow","bone":"root","attachment":"ghost","blend":"additive"}],
  "skins":[{"name":"default","attachments":{
     "body":{"body":{"y":30,"width":40,"height":60}},
     "eye":{"eye":{"x":1,"width":8,"height":8},"shut":{"width":8,"height":2}},
     "glow":{"ghost":{"width":4,"height":4}}}}],
  "animations":{
    "walk":{"bones":{"bone4":{"translate":[{"x":0,"y":0},{"time":1,"x":10,"y":20}],
                              "rotate":[{"angle":0},{"time":1,"angle":90}]}}},
    "Idle":{"slots":{"eye":{"attachment":[{"time":0.25,"name":"shut"}]}},
            "bones":{"bone4":{"rotate":[{"angle":0},{"time":0.5,"angle":0}]}}}
  }})";

// "ghost" is not in the atlas: that slot draws nothing.
const char* kAtlas = "chars.png\nsize: 64, 64\nfilter: Linear, Linear\nbody\n  bounds: 0, 0, 40, 60\neye\n"
                     "  bounds: 40, 0, 8, 8\nshut\n  bounds: 40, 10, 8, 2\n";

// Runs the node inside a real scene and main loop, without creating a GL view. Files go into a new
// temporary directory for each test, which is also the only search path, so names resolve there
// alone.
class SkeletonNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tw-spine-XXXXXX";
    dir = ::mkdtemp(tmpl);
    write("girl.json", kJson);
    write("girl.atlas", kAtlas);
    png("chars.png", 64, 64);
    png("eyeA.png", 10, 10);
    png("eyeB.png", 12, 6);
    eng::FileUtils::get().setSearchPaths({dir});
    scene = eng::Scene::create();
    eng::Director::get().runWithScene(scene);
    // One frame passes while the scene is still empty, so nodes added by the test start counting
    // from their own first frame.
    frame();
  }
  void TearDown() override {
    eng::Director::get().reset();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  // A failed ASSERT in here leaves only this helper, not the test that called it.
  void png(const std::string& name, int w, int h) {
    eng::RefPtr<eng::Image> img(eng::Image::create(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img->setPixel(x, y, eng::Color4B(200, 100, 50, 255));
    ASSERT_TRUE(img->savePNG(dir + "/" + name));
  }
  // Steps by a fixed 1/60 s rather than the clock, so frame(30) is 0.5 s of animation on any
  // machine.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) eng::Director::get().mainLoop(1.0f / 60);
  }
  // The node is added to the scene, which keeps it alive; the returned pointer is good only while
  // it stays there.
  SkeletonAnimation* girl() {
    SkeletonAnimation* g = SkeletonAnimation::createWithFile("girl.json", "girl.atlas");
    scene->addChild(g);
    return g;
  }
  std::string dir;
  eng::Scene* scene = nullptr;
};

}  // namespace

TEST_F(SkeletonNodeTest, LoadsPlaysAndAdvancesEveryFrame) {
  // Has to exist before girl() runs, because the missing region is reported while loading.
  LogCapture log;
  SkeletonAnimation* g = girl();
  ASSERT_TRUE(g->isLoaded());
  EXPECT_TRUE(log.contains("ghost"));   // the region missing from the atlas is reported
  EXPECT_EQ(g->getJsonFile(), "girl.json");
  ASSERT_EQ(g->getSkeletonData()->getAnimations().size(), 2u);
  EXPECT_EQ(g->getSkeletonData()->getAnimations()[0]->getName(), "walk");
  EXPECT_FLOAT_EQ(g->getSkeletonData()->findAnimation("Idle")->getDuration(), 0.5f);
  EXPECT_NE(g->getAtlas()->pages()[0]->texture, nullptr);

  EXPECT_EQ(g->getCurrent(1), nullptr);
  spine::TrackEntry* e = g->setAnimation(1, "walk", false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(g->getCurrent(1), e);
  EXPECT_EQ(g->addAnimation(1, "Idle", false), e->next);
  frame(30);   // the scheduler drives the node: half of "walk"
  EXPECT_NEAR(g->getCurrent(1)->trackTime, 0.5f, 1e-3);
  // Halfway through "walk" the bone has moved 5 of 10 from its setup x of 20. World values here
  // are in the skeleton's own space, without the node's position.
  EXPECT_NEAR(g->findBone("bone4")->getWorldX(), 25, 1e-2);
  EXPECT_NEAR(g->findBone("bone4")->getRotation(), 45 + 45, 1e-2);
  // 70 frames in all are about 1.17 s: past the 1 s of "walk", so the queued entry has taken over,
  // and before "Idle" would end at 1.5 s.
  frame(40);
  EXPECT_EQ(g->getCurrent(1)->animation->getName(), "Idle");
  EXPECT_EQ(g->getCurrent(1)->next, nullptr);

  g->setTimeScale(0.5f);
  EXPECT_FLOAT_EQ(g->getTimeScale(), 0.5f);

  // Drops the load messages so that the count below starts from zero.
  log.lines.clear();
  EXPECT_EQ(g->setAnimation(0, "idle", true), nullptr);   // names are exact
  EXPECT_EQ(g->addAnimation(0, "nope", true), nullptr);
  EXPECT_EQ(g->findBone("nope"), nullptr);
  EXPECT_EQ(g->findSlot("nope"), nullptr);
  // Must come before the setAttachment calls, so that only the four lookups above are counted.
  EXPECT_EQ(log.lines.size(), 4u);   // one line for each unknown name
  EXPECT_FALSE(g->setAttachment("eye", "nope"));
  EXPECT_TRUE(g->setAttachment("eye", "shut"));
  // An empty name is a valid request that clears the slot, so it returns true where an unknown
  // name returns false.
  EXPECT_TRUE(g->setAttachment("eye", ""));
  EXPECT_EQ(g->findSlot("eye")->getAttachment(), nullptr);

  g->clearTracks();
  EXPECT_EQ(g->getCurrent(1), nullptr);
  // Clearing the tracks alone doesn't have to restore the pose; this call does. The world position
  // is right at once, with no frame in between.
  g->setToSetupPose();
  EXPECT_EQ(g->findSlot("eye")->getAttachment()->getName(), "eye");
  EXPECT_FLOAT_EQ(g->findBone("bone4")->getWorldX(), 20);
}

TEST_F(SkeletonNodeTest, BadFilesGiveAnEmptyNode) {
  write("broken.json", R"({"bones":[{"name":"root"},{"na)");
  write("orphan.json", R"({"bones":[{"name":"root"},{"name":"b","parent":"ghost"}]})");
  write("broken.atlas", "p.png\nsize: 10\n");
  write("nopage.atlas", "missing.png\nsize: 64, 64\nbody\n  bounds: 0, 0, 40, 60\n");
  // loads tells whether a skeleton is expected. A missing page image is the one case that still
  // loads: bones and animations work, but there is no texture to draw with.
  const struct {
    const char *json, *atlas;
    bool loads;
  } cases[] = {
      {"absent.json", "girl.atlas", false}, {"girl.json", "absent.atlas", false},
      {"broken.json", "girl.atlas", false}, {"orphan.json", "girl.atlas", false},
      {"girl.json", "broken.atlas", false}, {"girl.json", "nopage.atlas", true},
      {"", "", false},
  };
  for (auto& c : cases) {
    LogCapture log;
    SkeletonAnimation* g = SkeletonAnimation::createWithFile(c.json, c.atlas);
    ASSERT_NE(g, nullptr);
    scene->addChild(g);
    EXPECT_EQ(g->isLoaded(), c.loads) << c.json << " " << c.atlas;
    // Counted right after loading, before the calls below can add lines of their own.
    if (c.loads) EXPECT_GE(log.lines.size(), 1u) << c.json << " " << c.atlas;
    else EXPECT_EQ(log.lines.size(), 1u) << c.json << " " << c.atlas;   // one clear line
    // Everything stays harmless on it.
    g->setAnimation(1, "walk", true);
    g->addAnimation(1, "Idle", false);
    g->setFlipX(true);
    frame(3);
    // A separate visit with a fresh renderer records what the node would draw, which has to be
    // nothing in all the cases, loaded or not.
    CountingRenderer r;
    g->visit(r, eng::AffineTransform::identity(), 255);
    EXPECT_TRUE(r.draws.empty()) << c.json << " " << c.atlas;   // no image, nothing drawn
    if (!c.loads) {
      // setAnimation was called above on this track, so null shows that the call had no effect
      // without a skeleton.
      EXPECT_EQ(g->getCurrent(1), nullptr);
      EXPECT_EQ(g->getSkeletonData(), nullptr);
      EXPECT_EQ(g->getSkeleton(), nullptr);
      EXPECT_EQ(g->findBone("root"), nullptr);
      EXPECT_FALSE(g->setAttachment("eye", "shut"));
      EXPECT_FALSE(g->EyeRotation_setTexture("eyeA.png", "eye", 0, 0));
      EXPECT_EQ(g->getBoundingBox().size.width, 0);
    }
    g->clearTracks();
    g->setToSetupPose();
    // Leaves the scene empty for the next case. The scene may have held the last reference, so g
    // isn't used after this.
    g->removeFromParent();
  }
}

TEST_F(SkeletonNodeTest, DrawsSlotsInOrderWithColourBlendAndNodeTransform) {
  SkeletonAnimation* g = girl();
  g->setPosition(100, 200);
  g->setScale(2);
  frame();
  CountingRenderer r;
  // Visits from the scene and not from g, so the node's position and scale reach the vertices: -20
  // * 2 + 100 = 60 on the left and 60 * 2 + 200 = 320 at the top.
  scene->visit(r, eng::AffineTransform::identity(), 255);
  ASSERT_EQ(r.draws.size(), 2u);   // body, eye; the ghost has no region
  const auto& body = r.draws[0];
  EXPECT_EQ(body.texture, g->getAtlas()->pages()[0]->texture);
  EXPECT_EQ(body.indexCount, 6);
  // Body: 40 x 60 centred at (0, 30) -> (-20, 0)..(20, 60), doubled and moved.
  EXPECT_NEAR(body.vertices[0].x, 60, 1e-3);    // bottom left
  EXPECT_NEAR(body.vertices[0].y, 200, 1e-3);
  EXPECT_NEAR(body.vertices[2].x, 140, 1e-3);   // top right
  EXPECT_NEAR(body.vertices[2].y, 320, 1e-3);
  EXPECT_NEAR(body.vertices[0].u, 0, 1e-6);
  // The region takes rows 0 to 60 of the 64-row page and v grows downwards, so the bottom edge of
  // the body is at 60 / 64.
  EXPECT_NEAR(body.vertices[0].v, 60.0f / 64, 1e-6);
  EXPECT_EQ(body.blend, eng::BlendFunc::ALPHA_PREMULTIPLIED);
  const auto& eye = r.draws[1];
  // The slot's ff000080 arrives as red 255 and alpha 128: the colour in the vertex isn't
  // multiplied by the alpha.
  EXPECT_EQ(eye.vertices[0].r, 255);
  EXPECT_EQ(eye.vertices[0].g, 0);
  EXPECT_EQ(eye.vertices[0].a, 128);

  // Node opacity multiplies in; flipping mirrors around the node's position.
  g->setOpacity(128);
  g->setFlipX(true);
  // Without this the first visit's two draws would still be at the front and be checked again.
  r.draws.clear();
  scene->visit(r, eng::AffineTransform::identity(), 255);
  ASSERT_EQ(r.draws.size(), 2u);
  EXPECT_EQ(r.draws[0].vertices[0].a, 128);
  // Vertex 0 keeps its index but is mirrored: local x goes from -20 to 20, so 20 * 2 + 100 = 140.
  EXPECT_NEAR(r.draws[0].vertices[0].x, 140, 1e-3);
  // Slot and node alpha multiply: 128 * 128 / 255 is about 64.
  EXPECT_NEAR(r.draws[1].vertices[0].a, 64, 1);
}

TEST_F(SkeletonNodeTest, BoundingBoxIsTheDrawnCharacter) {
  SkeletonAnimation* g = girl();
  g->setPosition(300, 100);
  frame();
  // Body (-20..20, 0..60) and the eye at bone4; the skeleton origin is at the feet.
  const eng::Rect local = g->getSkeletonBounds();
  EXPECT_FLOAT_EQ(local.minX(), -20);
  EXPECT_FLOAT_EQ(local.minY(), -2);   // the ghost (not drawn) still counts: -2..2 at the origin
  // The content size follows the bounds of the pose, so it is not a fixed size taken from the
  // file.
  EXPECT_EQ(g->getContentSize(), local.size);
  const eng::Rect box = g->getBoundingBox();
  EXPECT_TRUE(box.containsPoint(eng::Vec2(300, 150)));   // the middle of the body
  EXPECT_TRUE(box.containsPoint(eng::Vec2(285, 110)));   // left of the origin, inside the body
  // 330 is 30 right of the origin. The eye, an 8 x 8 square turned 45 near x = 20.7, reaches only
  // to about 26.4.
  EXPECT_FALSE(box.containsPoint(eng::Vec2(330, 150)));
  g->setScale(2);
  // At scale 2 the point is (-15, 50) in the skeleton's space, inside the body. Unscaled it would
  // be 30 left of the origin and outside.
  EXPECT_TRUE(g->getBoundingBox().containsPoint(eng::Vec2(270, 200)));
}

TEST_F(SkeletonNodeTest, SpriteFollowsItsBoneFrameAfterFrame) {
  SkeletonAnimation* g = girl();
  g->setPosition(50, 60);
  // create also makes the sprite a child of the skeleton node, so its position is in the
  // skeleton's space and (50, 60) doesn't appear in the checks below.
  SkeletonSprite* s = SkeletonSprite::create("eyeA.png", g);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getParent(), g);
  EXPECT_EQ(s->getContentSize(), eng::Size(10, 10));
  s->CanUpdateScaling(false);
  s->CanUpdateRotation(false);
  // A value set by hand, which must survive the frames below while following is switched off.
  s->setRotation(12);
  s->AttachBone("bone4", 10, -5);
  g->setAnimation(1, "walk", true);
  // Checked after each frame, so a sprite that lagged one frame behind its bone would fail.
  for (int i = 0; i < 20; ++i) {
    frame();
    const spine::Bone* b = g->findBone("bone4");
    EXPECT_NEAR(s->getPositionX(), b->getWorldX() + 10, 1e-4) << "frame " << i;
    EXPECT_NEAR(s->getPositionY(), b->getWorldY() - 5, 1e-4) << "frame " << i;
  }
  // 20 frames are a third of "walk", about 23.3. This rules out passing the loop with a bone that
  // stood still.
  EXPECT_GT(g->findBone("bone4")->getWorldX(), 21);   // it did move
  EXPECT_FLOAT_EQ(s->getRotation(), 12);              // not following rotation
  EXPECT_FLOAT_EQ(s->getScaleX(), 1);

  // Following rotation: offset 30 and a bone turned 45 gives -15.
  g->clearTracks();
  // Puts the bone back to its setup angle of 45, which the expected value below depends on.
  g->setToSetupPose();
  s->CanUpdateRotation(true);
  s->SetOffsetRotation(30);
  frame();
  EXPECT_FLOAT_EQ(s->getRotation(), -15);
}

TEST_F(SkeletonNodeTest, SpriteEdgeCases) {
  SkeletonAnimation* g = girl();
  SkeletonSprite* loose = SkeletonSprite::create("eyeB.png", g);
  ASSERT_NE(loose, nullptr);
  loose->setPosition(7, 8);
  frame(5);
  EXPECT_EQ(loose->getPosition(), eng::Vec2(7, 8));   // never attached: stays where put

  {
    LogCapture log;
    SkeletonSprite* lost = SkeletonSprite::create("eyeA.png", g);
    lost->setPosition(1, 2);
    lost->AttachBone("no such bone", 3, 4);
    EXPECT_TRUE(log.contains("Argument must be non-NULL, Can not find Bone"));
    // Failing to attach is reported once, and the frames after it leave the sprite where it was
    // put.
    EXPECT_EQ(log.lines.size(), 1u);
    frame(2);
    EXPECT_EQ(lost->getPosition(), eng::Vec2(1, 2));
  }
  {
    LogCapture log;
    EXPECT_EQ(SkeletonSprite::create("", g), nullptr);
    EXPECT_TRUE(log.contains("Invalid filename for sprite"));
    EXPECT_EQ(SkeletonSprite::create("absent.png", g), nullptr);
  }
  // From a sprite's texture: the whole texture is the picture.
  eng::Sprite* src = eng::Sprite::create("eyeB.png");
  SkeletonSprite* copy = SkeletonSprite::create(src, g);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getTexture(), src->getTexture());
  EXPECT_EQ(copy->getTextureRect(), eng::Rect(0, 0, 12, 6));

  // Following scale adds the offset scale to the bone's world scale.
  copy->AttachBone("bone4", 0, 0);
  frame();
  // The bone isn't scaled, so its world scale is 1; the sum stays 1 because no offset scale has
  // been set.
  EXPECT_NEAR(copy->getScaleX(), 1, 1e-5);

  // Hidden while track 0 plays an excluded animation.
  copy->AddExcludedAnimation("walk");
  // Track 0 is the one that counts here. Visibility is settled during the frame, so each change of
  // animation needs a frame() before the check.
  g->setAnimation(0, "walk", true);
  frame();
  EXPECT_FALSE(copy->isVisible());
  g->setAnimation(0, "Idle", true);
  frame();
  EXPECT_TRUE(copy->isVisible());
}

TEST_F(SkeletonNodeTest, SlotTextureShowsOnlyTheLatestImage) {
  SkeletonAnimation* g = girl();
  frame();
  spine::Slot* eye = g->findSlot("eye");
  ASSERT_TRUE(g->EyeRotation_setTexture("eyeA.png", "eye", 2, 0));
  // The second call has to replace the first image, not add to it. The fraction in 4.7 is there to
  // show the truncation.
  ASSERT_TRUE(g->EyeRotation_setTexture("eyeB.png", "eye", 4.7f, -1));
  auto* att = dynamic_cast<spine::RegionAttachment*>(eye->getAttachment());
  ASSERT_NE(att, nullptr);
  // The texture cache returns the same object for the same name, so comparing pointers is enough
  // to tell the images apart.
  EXPECT_EQ(att->texture, eng::TextureCache::get().addImage("eyeB.png"));
  // Placed like the old eye (x = 1), scale 0.9, shifted by the truncated dx = 4:
  // left = -12/2 * 0.9 + 4 * 0.9 + 1 = -0.8, bottom = -6/2 * 0.9 - 1 * 0.9 = -3.6.
  EXPECT_FLOAT_EQ(att->x, 1);
  EXPECT_FLOAT_EQ(att->scaleX, 0.9f);
  EXPECT_NEAR(att->offset[0], -0.8f, 1e-5);
  EXPECT_NEAR(att->offset[1], -3.6f, 1e-5);
  // The right edge is the left edge plus the scaled image width: -0.8 + 10.8 = 10.
  EXPECT_NEAR(att->offset[4], -0.8f + 12 * 0.9f, 1e-5);
  EXPECT_FLOAT_EQ(att->uvs[2], 0);   // whole image, top left
  EXPECT_FLOAT_EQ(att->uvs[3], 0);

  CountingRenderer r;
  g->visit(r, eng::AffineTransform::identity(), 255);
  // Each comparison adds 0 or 1, so the totals say how many draws used each image.
  int withB = 0, withA = 0;
  for (auto& d : r.draws) {
    withB += d.texture == eng::TextureCache::get().addImage("eyeB.png");
    withA += d.texture == eng::TextureCache::get().addImage("eyeA.png");
  }
  EXPECT_EQ(withB, 1);
  EXPECT_EQ(withA, 0);

  // Following the touch calls it on every move: what the earlier calls made is released.
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(g->EyeRotation_setTexture(i % 2 ? "eyeA.png" : "eyeB.png", "eye", float(i % 5), 0));
    // Drawing now and then between the swaps makes sure that replacing an attachment which has
    // already been drawn works too.
    if (i % 50 == 0) g->visit(r, eng::AffineTransform::identity(), 255);
  }
  // After 500 swaps one attachment is left, the one on show; a count that grew with the calls
  // would mean that old ones are being kept.
  EXPECT_EQ(g->ownedAttachmentCount(), 1u);
  // Fetched again because the attachment att pointed to was replaced in the loop and may be gone.
  att = dynamic_cast<spine::RegionAttachment*>(eye->getAttachment());

  LogCapture log;
  EXPECT_FALSE(g->EyeRotation_setTexture("eyeA.png", "no slot", 0, 0));
  EXPECT_FALSE(g->EyeRotation_setTexture("absent.png", "eye", 0, 0));
  EXPECT_EQ(eye->getAttachment(), att);   // unchanged by the failed calls
  EXPECT_GE(log.lines.size(), 2u);
}

TEST_F(SkeletonNodeTest, SceneDumpShowsFileTracksAndDrawnBox) {
  SkeletonAnimation* g = girl();
  g->setPosition(300, 100);
  g->setAnimation(1, "walk", true);
  g->addAnimation(1, "Idle", false);
  frame();
  const auto dump = nlohmann::json::parse(eng::Driver::dumpJSON(scene));
  const nlohmann::json* found = nullptr;
  // found points into dump, so dump must stay alive and unchanged while it is used.
  for (auto& c : dump["children"])
    if (c.contains("skeleton")) found = &c;
  ASSERT_NE(found, nullptr);
  EXPECT_EQ((*found)["skeleton"], "girl.json");
  EXPECT_EQ((*found)["loaded"], true);
  // Only track 1 has been set, and it is the only entry: track 0 below it isn't listed as an empty
  // one.
  ASSERT_EQ((*found)["tracks"].size(), 1u);
  EXPECT_EQ((*found)["tracks"][0]["track"], 1);
  EXPECT_EQ((*found)["tracks"][0]["animation"], "walk");
  EXPECT_EQ((*found)["tracks"][0]["queued"], nlohmann::json::array({"Idle"}));
  // 300 - 20 = 280, as the body reaches 20 to the left of the node's position.
  EXPECT_FLOAT_EQ((*found)["bbox"][0].get<float>(), 280);   // the body's left edge, not the origin
}

TEST_F(SkeletonNodeTest, ListenersSeeCompletionsAndMayRemoveTheNode) {
  SkeletonAnimation* g = girl();
  std::vector<std::string> seen;
  g->setStartListener([&](spine::TrackEntry* e) { seen.push_back("start " + e->animation->getName()); });
  g->setCompleteListener([&](spine::TrackEntry* e) {
    seen.push_back("complete " + e->animation->getName());
    // The scene held the node, so this can drop its last reference while the update is still
    // running; the update must not touch freed members afterwards.
    g->removeFromParent();   // the node goes in the middle of its own update
  });
  g->setAnimation(0, "Idle", false);
  // 40 frames are about 0.67 s, enough to pass the 0.5 s of "Idle".
  frame(40);
  // Exactly one completion: the listener isn't called again in the remaining frames. g must not be
  // used from here on.
  EXPECT_EQ(seen, (std::vector<std::string>{"start Idle", "complete Idle"}));
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SkeletonNodeTest, BoundingBoxThroughANodePointer) {
  SkeletonAnimation* g = girl();
  g->setPosition(300, 100);
  frame();
  const eng::Node* n = g;   // hit tests that hold plain nodes see the drawn character too
  // The call through the base pointer has to reach the skeleton's own version, so this fails if
  // the override no longer matches, for instance by losing const.
  EXPECT_EQ(n->getBoundingBox(), g->getBoundingBox());
  EXPECT_TRUE(n->getBoundingBox().containsPoint(eng::Vec2(285, 110)));
  EXPECT_EQ(n->getWorldBoundingBox(), g->getBoundingBox());   // the scene is the world
}
