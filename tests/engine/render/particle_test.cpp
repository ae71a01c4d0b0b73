// Particle systems read from particle property lists: loading, lenient number types, blend
// factors, embedded and file textures, emission, duration, auto-removal; drawing on GL.
#include <map>

#include "engine/particle.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/value.h"
#include "render_test_util.h"

using namespace eng;
using namespace rt;

namespace {

// A particle file as an editor writes it; `over` replaces or adds keys (value = the element).
std::string particlePlist(const std::map<std::string, std::string>& over = {}) {
  // The map sorts its keys, so they are written in alphabetical order and not in the order listed
  // here.
  std::map<std::string, std::string> keys = {
      {"maxParticles", "<real>100</real>"},          {"duration", "<real>-1</real>"},
      {"particleLifespan", "<real>1</real>"},        {"particleLifespanVariance", "<real>0</real>"},
      {"emitterType", "<real>0.0</real>"},           {"angle", "<real>90</real>"},
      {"angleVariance", "<real>360</real>"},         {"speed", "<real>60</real>"},
      {"speedVariance", "<real>10</real>"},          {"gravityx", "<real>0</real>"},
      {"gravityy", "<real>-20</real>"},              {"sourcePositionx", "<real>160</real>"},
      {"sourcePositiony", "<real>240</real>"},       {"sourcePositionVariancex", "<real>-4.5</real>"},
      {"sourcePositionVariancey", "<real>0</real>"}, {"startParticleSize", "<real>16</real>"},
      {"startParticleSizeVariance", "<real>4</real>"}, {"finishParticleSize", "<real>-1</real>"},
      {"startColorRed", "<real>1</real>"},           {"startColorGreen", "<real>1</real>"},
      {"startColorBlue", "<real>0</real>"},          {"startColorAlpha", "<real>1</real>"},
      {"finishColorRed", "<real>1</real>"},          {"finishColorGreen", "<real>0</real>"},
      {"finishColorBlue", "<real>0</real>"},         {"finishColorAlpha", "<real>1</real>"},
      {"blendFuncSource", "<integer>770</integer>"}, {"blendFuncDestination", "<integer>1</integer>"},
      {"yCoordFlipped", "<integer>1</integer>"},     {"configName", "<string>sparkle</string>"},
  };
  for (auto& [k, v] : over) {
    // An empty value leaves the key out of the file altogether. To test a key whose number is
    // empty, pass an element such as <integer></integer>.
    if (v.empty()) keys.erase(k);
    else keys[k] = v;
  }
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (auto& [k, v] : keys) s += "  <key>" + k + "</key>\n  " + v + "\n";
  return s + "</dict>\n</plist>\n";
}

// A soft white dot, 8 x 8, as an embedded gzip + base64 TIFF.
std::string embeddedDot() {
  // Every pixel is white and only alpha falls off, by 60 for each step away from (4, 4): 255, 195,
  // 135, 75, then 0 from distance 4 on. base64() wraps its output, so the loader also has to cope
  // with line breaks inside the string.
  return "<string>" + base64(gzip(tiffRGBA(8, 8, [](int x, int y) {
           int d = std::abs(x - 4) + std::abs(y - 4);
           return Color4B(255, 255, 255, uint8_t(d < 4 ? 255 - d * 60 : 0));
         }))) + "</string>";
}

class ParticleTest : public ::testing::Test {
 protected:
  // The fixed seed makes the random spread of speed, size, position and life the same on each run.
  void SetUp() override { Random::seed(7); }
  void TearDown() override {
    Director::get().reset();
    AutoreleasePool::drain();
  }
  // Writes the list into the scratch folder and creates the system by its bare name, which is
  // found because ScratchDir made that folder the search path. Looped cases reuse one name, so
  // they count on the file being read anew each time.
  ParticleSystem* load(const std::string& name, const std::string& text) {
    dir.writeBytes(name, text);
    return ParticleSystem::create(name);
  }
  ScratchDir dir;
};

}  // namespace

TEST_F(ParticleTest, MalformedFilesGiveEmptyInactiveSystems) {
  struct Case { const char* name; std::string text; };
  // The first three fail as property lists of the expected shape; the last three parse well but
  // hold a value the system must refuse.
  const Case cases[] = {
      {"not xml", "this is not a plist"},
      {"binary plist", "bplist00\x01\x02"},
      {"array root", "<plist><array><real>1</real></array></plist>"},
      {"no particles", particlePlist({{"maxParticles", "<real>0</real>"}})},
      {"unknown blend factor", particlePlist({{"blendFuncSource", "<integer>123</integer>"}})},
      {"unknown emitter type", particlePlist({{"emitterType", "<real>3</real>"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so that the line count below belongs to this file alone.
    LogCapture logs;
    ParticleSystem* ps = load("bad.plist", c.text);
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->isLoaded());
    EXPECT_FALSE(ps->isActive());
    // On a loaded system this would start emission. Here it must change nothing, and the update
    // after it must emit nothing.
    ps->resetSystem();
    ps->update(0.5f);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_GE(logs.lines.size(), 1u);
  }
  LogCapture logs;
  ParticleSystem* missing = ParticleSystem::create("nothere.plist");
  EXPECT_FALSE(missing->isLoaded());
  // A missing file is reported exactly once, while a malformed one may log several lines.
  EXPECT_EQ(logs.lines.size(), 1u);
}

TEST_F(ParticleTest, RealsIntegersAndEmptyNumbersReadAlike) {
  ParticleSystem* reals = load("r.plist", particlePlist({{"textureImageData", embeddedDot()}}));
  // Swaps integer and real against the defaults, leaves gravityy empty and drops gravityx. None of
  // this may stop the file from loading or change the values checked below.
  ParticleSystem* ints = load("i.plist", particlePlist({{"maxParticles", "<integer>100</integer>"},
                                                         {"emitterType", "<integer>0</integer>"},
                                                         {"blendFuncSource", "<real>770</real>"},
                                                         {"blendFuncDestination", "<real>1.0</real>"},
                                                         {"gravityy", "<integer></integer>"},
                                                         {"gravityx", ""},
                                                         {"textureImageData", embeddedDot()}}));
  for (ParticleSystem* ps : {reals, ints}) {
    EXPECT_TRUE(ps->isLoaded());
    EXPECT_FALSE(ps->isActive());                 // systems start stopped
    EXPECT_EQ(ps->getTotalParticles(), 100u);
    EXPECT_EQ(ps->getDuration(), -1);
    // Blend factors are stored as OpenGL numbers: 770 is source alpha and 1 is one.
    EXPECT_EQ(ps->getBlendFunc(), (BlendFunc{BF_SRC_ALPHA, BF_ONE}));
    EXPECT_EQ(ps->getPosition(), Vec2(160, 240));
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
  }
  // With both factor keys left out, blendAdditive alone has to give the same additive pair.
  ParticleSystem* legacy = load("l.plist", particlePlist({{"blendFuncSource", ""}, {"blendFuncDestination", ""},
                                                           {"blendAdditive", "<true/>"}}));
  EXPECT_EQ(legacy->getBlendFunc(), (BlendFunc{BF_SRC_ALPHA, BF_ONE}));
}

TEST_F(ParticleTest, EmissionRateFollowsPoolAndLifespan) {
  // (maxParticles, lifespan, variance) -> particles after 0.5 s (rate = max / typical life).
  struct Case { int max; const char* life; const char* var; unsigned expect; };
  // Half a second at 100 per second is about 50, at 19.7 about 9.85 and at 142.5 about 71. The
  // times are summed from float steps of 0.01, so the last particle may fall just outside, hence
  // the tolerance of 1.
  const Case cases[] = {
      {100, "1", "0", 49},       // 100 per second
      {197, "10", "0", 9},       // 19.7 per second
      {285, "0.0", "2", 71},     // a zero life takes the variance: 142.5 per second
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    ParticleSystem* ps = load("e.plist", particlePlist({{"maxParticles", "<integer>" + std::to_string(c.max) + "</integer>"},
                                                         {"particleLifespan", std::string("<real>") + c.life + "</real>"},
                                                         {"particleLifespanVariance", std::string("<real>") + c.var + "</real>"}}));
    ps->resetSystem();
    unsigned emitted = 0;
    for (int i = 0; i < 50; ++i) ps->update(0.01f);
    emitted = ps->getParticleCount();
    // The text is wrapped in std::string because comparing two char pointers would compare
    // addresses. With no variance each particle outlives the half second, so the live count equals
    // the number emitted; otherwise only a lower bound of 71 / 3 = 23 is certain.
    if (std::string(c.var) == "0") EXPECT_NEAR(emitted, c.expect, 1);
    else EXPECT_GT(emitted, c.expect / 3);    // some die at once with a zero life
  }
}

TEST_F(ParticleTest, DurationStopsEmissionAndFinishedSystemsCanRemoveThemselves) {
  Scene* scene = Scene::create();
  ParticleSystem* ps = load("d.plist", particlePlist({{"duration", "<real>0.3</real>"},
                                                       {"particleLifespan", "<real>0.5</real>"}}));
  ps->setAutoRemoveOnFinish(true);
  scene->addChild(ps);
  Director::get().runWithScene(scene);
  ps->resetSystem();
  EXPECT_TRUE(ps->isActive());
  // Emission ends at 0.3 s, but the particles live for 0.5 s, so the last ones are still in flight
  // and the system must stay in the scene.
  for (int i = 0; i < 20; ++i) Director::get().mainLoop(1 / 60.f);   // 0.33 s
  EXPECT_FALSE(ps->isActive());
  EXPECT_GT(ps->getParticleCount(), 0u);                               // live ones finish
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  // The total is now 1 s, past the 0.8 s at which the last particle dies. From here on only the
  // scene is asked, since removal may have freed ps.
  for (int i = 0; i < 40; ++i) Director::get().mainLoop(1 / 60.f);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, StopAndResetAndRadiusMode) {
  // Emitter type 1 moves particles by radius and angle, here from radius 100 towards 0 while
  // turning 90 degrees a second.
  ParticleSystem* ps = load("r.plist", particlePlist({{"emitterType", "<real>1</real>"},
                                                       {"maxRadius", "<real>100</real>"},
                                                       {"minRadius", "<real>0</real>"},
                                                       {"rotatePerSecond", "<real>90</real>"},
                                                       {"angleVariance", "<real>0</real>"},
                                                       {"particleLifespan", "<real>2</real>"}}));
  ASSERT_TRUE(ps->isLoaded());
  ps->resetSystem();
  // Only 0.6 s pass against a life of 2 s, so nothing has died yet when the live count is taken.
  for (int i = 0; i < 30; ++i) ps->update(0.02f);
  unsigned live = ps->getParticleCount();
  EXPECT_GT(live, 0u);
  ps->stopSystem();
  ps->update(0.02f);
  EXPECT_FALSE(ps->isActive());
  // A stopped system adds no particles, so the count can only stay or fall.
  EXPECT_LE(ps->getParticleCount(), live);
  ps->resetSystem();
  // A reset empties the pool at once and starts emission again; new particles appear only with the
  // next update.
  EXPECT_EQ(ps->getParticleCount(), 0u);
  EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleTest, TextureFileBesideThePlistComesFirst) {
  // The file is 5 pixels wide and the embedded dot 8, so the width tells which of the two was
  // used.
  dir.writePNG("dot.png", 5, 5, [](int, int) { return WHITE; });
  ParticleSystem* ps = load("f.plist", particlePlist({{"textureFileName", "<string>dot.png</string>"},
                                                       {"textureImageData", embeddedDot()}}));
  ASSERT_NE(ps->getTexture(), nullptr);
  EXPECT_EQ(ps->getTexture()->getPixelsWide(), 5);
  // The named file does not exist, so the embedded picture has to step in.
  ParticleSystem* fallback = load("g.plist", particlePlist({{"textureFileName", "<string>gone.png</string>"},
                                                             {"textureImageData", embeddedDot()}}));
  ASSERT_NE(fallback->getTexture(), nullptr);
  EXPECT_EQ(fallback->getTexture()->getPixelsWide(), 8);
  LogCapture logs;
  ParticleSystem* corrupt = load("c.plist", particlePlist({{"textureImageData", "<string>H4sIAAAA%%%</string>"}}));
  // A picture that cannot be decoded costs only the texture; the system itself still counts as
  // loaded.
  EXPECT_TRUE(corrupt->isLoaded());
  EXPECT_EQ(corrupt->getTexture(), nullptr);
}

TEST_F(ParticleTest, EmbeddedTIFFDecodesToItsPixels) {
  // A single lit pixel away from the corner shows up any shift in the strip offset, and its alpha
  // of 251 shows that the value is kept exactly.
  const std::string tif = tiffRGBA(64, 64, [](int x, int y) {
    return (x == 32 && y == 32) ? Color4B(255, 255, 255, 251) : Color4B(0, 0, 0, 0);
  });
  // Undoes base64 and then gzip, the reverse of the order used to embed the picture.
  auto bytes = inflateMaybe(base64Decode(base64(gzip(tif))));
  RefPtr<Image> img(Image::createFromMemory(bytes.data(), bytes.size()));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width(), 64);
  EXPECT_EQ(img->pixel(0, 0), Color4B(0, 0, 0, 0));
  EXPECT_EQ(img->pixel(32, 32), Color4B(255, 255, 255, 251));
  // The pixels take 64 * 64 * 4 = 16384 bytes and the directory comes after them, so 2000 bytes
  // hold neither the whole strip nor the directory that describes it.
  std::string truncated = tif.substr(0, 2000);
  EXPECT_FALSE(RefPtr<Image>(Image::createFromMemory((const unsigned char*)truncated.data(), truncated.size())));
}

// Adds the scratch folder to the GL context fixture. Nothing is seeded here, so a test that
// depends on random values has to seed them itself.
class ParticleGL : public GLTest {
 protected:
  ScratchDir dir;
};

TEST_F(ParticleGL, AStartedSystemDrawsItsParticles) {
  Random::seed(3);
  // At a speed of at most 20 and without gravity, a particle travels under 7 points in the 20
  // frames below and stays inside the 64 x 64 screen.
  dir.writeBytes("spark.plist", particlePlist({{"textureImageData", embeddedDot()},
                                              {"speed", "<real>10</real>"},
                                              {"gravityy", "<real>0</real>"}}));
  RefPtr<ParticleSystem> ps(ParticleSystem::create("spark.plist"));
  // Replaces the file's own position of (160, 240), which lies off this small screen.
  ps->setPosition(32, 32);
  // The system has not been started, so this frame must stay black; it proves that the light
  // counted later comes from particles.
  RefPtr<Image> before = shoot(ps.get());
  ps->resetSystem();
  for (int i = 0; i < 20; ++i) ps->update(1 / 60.f);
  RefPtr<Image> after = shoot(ps.get());
  // Counts pixels by their red channel, because red stays at 1 from the start colour to the finish
  // colour while green fades out.
  auto lit = [](Image* img) {
    int n = 0;
    for (int y = 0; y < img->height(); ++y)
      for (int x = 0; x < img->width(); ++x) n += img->pixel(x, y).r > 60;
    return n;
  };
  EXPECT_EQ(lit(before.get()), 0);
  EXPECT_GT(lit(after.get()), 20);
  // The figures are those of the last frame shot: all particles go out in one draw call, with one
  // quad for each.
  EXPECT_EQ(renderer->stats().drawCalls, 1u);
  EXPECT_EQ(renderer->stats().quads, ps->getParticleCount());
}

// One half-transparent white particle on black, blended the editor's usual way (source alpha,
// one minus source alpha): half grey. Alpha applied twice (the texture is premultiplied) would
// give a quarter.
TEST_F(ParticleGL, AHalfTransparentWhiteParticleOnBlackIsHalfGrey) {
  // The picture is fully opaque, so the only transparency comes from the particle's colour.
  const std::string solid = "<string>" + base64(gzip(tiffRGBA(8, 8, [](int, int) {
                              return Color4B(255, 255, 255, 255);
                            }))) + "</string>";
  // A single particle without speed, gravity or spread stays on the emitter, and its constant size
  // of 32 covers 16 to 48 on both axes, well around the pixel read below.
  std::map<std::string, std::string> one = {
      {"textureImageData", solid},           {"maxParticles", "<real>1</real>"},
      {"particleLifespan", "<real>1</real>"}, {"speed", "<real>0</real>"},
      {"speedVariance", "<real>0</real>"},   {"gravityy", "<real>0</real>"},
      {"sourcePositionVariancex", "<real>0</real>"}, {"startParticleSize", "<real>32</real>"},
      {"sourcePositionx", "<real>0</real>"},     {"sourcePositiony", "<real>0</real>"},
      {"startParticleSizeVariance", "<real>0</real>"}, {"finishParticleSize", "<real>32</real>"},
      {"blendFuncSource", "<integer>770</integer>"}, {"blendFuncDestination", "<integer>771</integer>"},
  };
  // Start and finish colours are the same, so the result does not depend on the particle's age
  // when the frame is shot.
  for (const char* c : {"startColor", "finishColor"}) {
    for (const char* ch : {"Red", "Green", "Blue"}) one[std::string(c) + ch] = "<real>1</real>";
    one[std::string(c) + "Alpha"] = "<real>0.5</real>";
  }
  dir.writeBytes("half.plist", particlePlist(one));
  RefPtr<ParticleSystem> ps(ParticleSystem::create("half.plist"));
  ps->setPosition(32, 32);
  ps->resetSystem();
  // Stops at the first particle, since running on for another second would outlast its life. 70
  // frames are about 1.17 s, enough for the one due after a second.
  for (int i = 0; i < 70 && ps->getParticleCount() == 0; ++i) ps->update(1 / 60.f);   // one a second
  ASSERT_EQ(ps->getParticleCount(), 1u);
  RefPtr<Image> img = shoot(ps.get());
  const Color4B c = img->pixel(W / 2, H / 2);
  // Half of 255 over black is 127.5; alpha applied twice would give about 64, far outside the
  // tolerance.
  for (int v : {int(c.r), int(c.g), int(c.b)}) EXPECT_NEAR(v, 128, 3);
}
