// The generated asset pack read back through the game's own readers: every image decodes at the
// size the layouts rely on, every skeleton has the bones, slots and animations the levels use,
// every particle file and the localization table parse, and every sound decodes (spoken
// sentences lasting the time the game gives them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/particle.h"
#include "engine/texture.h"
#include "engine/value.h"
#include "spine/atlas.h"
#include "spine/skeleton_data.h"

namespace {

std::string packDir() {
  const char* env = std::getenv("TW_TEST_ASSETS");   // another pack, e.g. the shared copy
  return env && *env ? env : TW_ASSET_DIR;
}

std::string readText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The generator's list of what it made; empty when no pack was generated.
const nlohmann::json& pack() {
  static nlohmann::json index = [] {
    const std::string text = readText(packDir() + "/.index.json");
    if (text.empty()) return nlohmann::json::object();
    return nlohmann::json::parse(text, nullptr, false);
  }();
  return index;
}

std::vector<nlohmann::json> entries(const std::string& kind) {
  std::vector<nlohmann::json> out;
  if (!pack().is_object() || !pack().contains("assets")) return out;
  for (const auto& e : pack()["assets"])
    if (e.value("kind", "") == kind) out.push_back(e);
  return out;
}

#define REQUIRE_PACK(kind)                                                             \
  const auto items = entries(kind);                                                    \
  if (items.empty()) GTEST_SKIP() << "no generated pack (or no " kind ") at " << packDir()

}  // namespace

TEST(AssetPack, ImagesDecodeAtTheirLayoutSize) {
  REQUIRE_PACK("image");
  for (const auto& e : items) {
    const std::string name = e["name"];
    eng::RefPtr<eng::Image> img(eng::Image::createFromFile(packDir() + "/" + name));
    ASSERT_TRUE(img) << name;
    if (e.contains("size")) {
      EXPECT_EQ(img->width(), e["size"][0].get<int>()) << name;
      EXPECT_EQ(img->height(), e["size"][1].get<int>()) << name;
    }
    // nothing is fully transparent: every picture shows something
    bool seen = false;
    for (size_t i = 3; i < img->pixels().size() && !seen; i += 4) seen = img->pixels()[i] != 0;
    EXPECT_TRUE(seen) << name << " is empty";
    eng::AutoreleasePool::drain();
  }
}

TEST(AssetPack, SkeletonsHaveTheNamesTheLevelsUse) {
  REQUIRE_PACK("skeleton");
  for (const auto& e : items) {
    const std::string base = e["name"];
    const std::string json = e["files"][0], atlasFile = e["files"][1];
    auto atlas = spine::Atlas::fromFile(packDir() + "/" + atlasFile);
    ASSERT_TRUE(atlas) << atlasFile;
    ASSERT_FALSE(atlas->pages().empty()) << atlasFile;
    auto data = spine::SkeletonData::readJson(readText(packDir() + "/" + json), atlas.get(), 1, json);
    ASSERT_TRUE(data) << json;
    for (const auto& [anim, seconds] : e["animations"].items()) {
      const spine::Animation* a = data->findAnimation(anim);
      ASSERT_NE(a, nullptr) << base << " lacks animation " << anim;
      EXPECT_NEAR(a->getDuration(), seconds.get<double>(), 1e-3) << base << " " << anim;
    }
    for (const auto& b : e["bones"]) EXPECT_NE(data->findBone(b.get<std::string>()), nullptr) << base << " bone " << b;
    for (const auto& s : e["slots"]) EXPECT_NE(data->findSlot(s.get<std::string>()), nullptr) << base << " slot " << s;
    // every attachment of the default skin finds its region
    ASSERT_NE(data->getDefaultSkin(), nullptr) << base;
    for (const auto& [key, att] : data->getDefaultSkin()->attachments())
      EXPECT_NE(atlas->findRegion(att->getName()), nullptr) << base << " region " << att->getName();
    EXPECT_GT(data->getWidth(), 0) << base;
    EXPECT_GT(data->getHeight(), 0) << base;
  }
}

TEST(AssetPack, ParticleFilesParseWithTheirTexture) {
  REQUIRE_PACK("particle");
  for (const auto& e : items) {
    const std::string name = e["name"];
    const eng::ValueMap cfg = eng::plist::readDictionary(packDir() + "/" + name);
    ASSERT_FALSE(cfg.empty()) << name;
    for (const char* key : {"maxParticles", "duration", "particleLifespan", "emitterType", "angle",
                            "startParticleSize", "finishParticleSize", "blendFuncSource",
                            "blendFuncDestination", "startColorAlpha", "textureFileName"})
      EXPECT_TRUE(cfg.count(key)) << name << " lacks " << key;
    EXPECT_GT(cfg.at("maxParticles").asDouble(), 0) << name;
    EXPECT_GT(cfg.at("particleLifespan").asDouble(), 0) << name;
    // the embedded texture is a gzipped PNG, and the named texture file ships beside it
    const auto bytes = eng::inflateMaybe(eng::base64Decode(cfg.at("textureImageData").asString()));
    eng::RefPtr<eng::Image> tex(eng::Image::createFromMemory(bytes.data(), bytes.size()));
    EXPECT_TRUE(tex) << name;
    eng::RefPtr<eng::Image> file(eng::Image::createFromFile(packDir() + "/" + cfg.at("textureFileName").asString()));
    EXPECT_TRUE(file) << name << " " << cfg.at("textureFileName").asString();
    // and the engine's emitter accepts it
    {
      eng::RefPtr<eng::ParticleSystem> ps(eng::ParticleSystem::create(packDir() + "/" + name));
      EXPECT_TRUE(ps->isLoaded()) << name;
      EXPECT_GT(ps->getTotalParticles(), 0u) << name;
    }
    eng::AutoreleasePool::drain();
  }
  eng::TextureCache::get().removeAll();
}

TEST(AssetPack, LocalizationTableHoldsEveryKeyInEveryLanguage) {
  REQUIRE_PACK("strings");
  for (const auto& e : items) {
    const std::string name = e["name"];
    const eng::ValueMap table = eng::plist::readDictionary(packDir() + "/" + name);
    ASSERT_FALSE(table.empty()) << name;
    for (const auto& k : e["keys"]) {
      const std::string key = k;
      ASSERT_TRUE(table.count(key)) << key;
      const eng::Value& row = table.at(key);
      ASSERT_EQ(row.asArray().size(), 55u) << key;
      for (size_t i = 0; i < 55; ++i) EXPECT_FALSE(row.at(i).asString().empty()) << key << " [" << i << "]";
      EXPECT_EQ(row.at(13).asString(), key);                 // English is the key itself
      EXPECT_NE(row.at(19).asString(), key) << key;          // French is translated
      EXPECT_NE(row.at(54).asString(), key) << key;          // and so is Chinese
    }
  }
}

TEST(AssetPack, SoundsDecodeAndSentencesFitTheirTime) {
  std::vector<nlohmann::json> items;
  for (const char* kind : {"voice", "sfx", "music"})
    for (const auto& e : entries(kind)) items.push_back(e);
  if (items.empty()) GTEST_SKIP() << "no generated pack at " << packDir();
  for (const auto& e : items) {
    const std::string name = e["name"];
    const double d = eng::AudioEngine::soundDuration(packDir() + "/" + name);
    EXPECT_GT(d, 0.02) << name;
    if (e.contains("duration")) {
      EXPECT_NEAR(d, e["duration"].get<double>(), 0.15) << name;
    }
  }
}

// Every sentence comes in each language of the language popup, in a file of the English name in
// the language's folder, lasting its English slot: the time the game gives it or, where the game
// times it by its file, the English file's own length.
TEST(AssetPack, EverySentenceIsVoicedInEveryLanguageWithinItsSlot) {
  const auto items = entries("voice");
  std::map<std::string, nlohmann::json> english;
  std::map<std::string, std::map<std::string, nlohmann::json>> byLanguage;
  for (const auto& e : items) {
    if (e.contains("lang")) byLanguage[e["lang"].get<std::string>()][e["english"].get<std::string>()] = e;
    else english[e["name"].get<std::string>()] = e;
  }
  if (english.empty() || byLanguage.empty()) GTEST_SKIP() << "no voices in other languages at " << packDir();
  EXPECT_EQ(byLanguage.size(), 10u);
  for (const char* code : {"zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi"}) {
    const auto& voiced = byLanguage[code];
    for (const auto& [name, e] : english) {
      SCOPED_TRACE(std::string(code) + " " + name);
      ASSERT_TRUE(voiced.count(name)) << "no sentence";
      const std::string file = packDir() + "/lang/" + code + "/" + name;
      const double slot = e.contains("duration") ? e["duration"].get<double>()
                                                 : eng::AudioEngine::soundDuration(packDir() + "/" + name);
      EXPECT_NEAR(eng::AudioEngine::soundDuration(file), slot, 0.15);
    }
  }
}
