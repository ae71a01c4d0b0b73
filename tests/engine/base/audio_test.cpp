// Audio engine in recording mode (ids, stops, missing files, lengths in virtual time) and the
// SDL_mixer backend on the dummy audio driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <iterator>
#include <memory>

#include "engine/audio.h"
#include "engine/trace.h"
#include "engine/value.h"
#include "test_util.h"

using eng::AudioEngine;

namespace {

// A silent 16-bit mono WAV of the given length.
std::string wav(double seconds, int rate = 8000) {
  uint32_t samples = uint32_t(seconds * rate);
  uint32_t dataBytes = samples * 2;
  std::string w;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xff); };
  auto u16 = [&](uint16_t v) { w += char(v & 0xff); w += char(v >> 8); };
  w += "RIFF"; u32(36 + dataBytes); w += "WAVE";
  w += "fmt "; u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  w += "data"; u32(dataBytes);
  w.append(dataBytes, '\0');
  return w;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = twtest::makeTempDir();
    twtest::writeFile(dir + "/GOOD JOB .mp3.wav", wav(0.5));
    twtest::writeFile(dir + "/tap.wav", wav(0.25));
    twtest::writeFile(dir + "/music.wav", wav(2.0));
    std::string d = dir;
    eng::setAssetResolver([d](const std::string& n) {
      std::string p = d + "/" + n;
      return twtest::exists(p) ? p : std::string();
    });
    twtest::g_now = 0;
    eng::setVirtualClock(twtest::testClock);
    AudioEngine::get().setBackend(nullptr);
    AudioEngine::get().reset();
    eng::Trace::get().clear();
  }
  void TearDown() override {
    AudioEngine::get().setBackend(nullptr);
    AudioEngine::get().reset();
    eng::setAssetResolver(nullptr);
    eng::setLocalizedAssetResolver(nullptr);
    eng::setVirtualClock(nullptr);
  }
  std::string dir;
};

TEST_F(AudioTest, EffectsGetIncreasingIdsAndStopByIdOrAll) {
  AudioEngine& a = AudioEngine::get();
  unsigned t1 = a.playEffect("tap.wav");
  unsigned t2 = a.playEffect("GOOD JOB .mp3.wav");
  unsigned t3 = a.playEffect("tap.wav", true);
  EXPECT_EQ(t1, 1u);
  EXPECT_EQ(t2, 2u);
  EXPECT_EQ(t3, 3u);
  EXPECT_TRUE(a.isEffectPlaying(t1) && a.isEffectPlaying(t2) && a.isEffectPlaying(t3));
  a.stopEffect(t2);
  EXPECT_FALSE(a.isEffectPlaying(t2));
  EXPECT_TRUE(a.isEffectPlaying(t1));
  a.stopAllEffects();
  EXPECT_FALSE(a.isEffectPlaying(t1) || a.isEffectPlaying(t3));

  const auto& r = a.records();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].op, "play");
  EXPECT_EQ(r[0].file, "tap.wav");
  EXPECT_EQ(r[2].loop, true);
  EXPECT_EQ(r[3].op, "stop");
  EXPECT_EQ(r[3].id, t2);
  EXPECT_EQ(r[3].file, "GOOD JOB .mp3.wav");
  EXPECT_EQ(r[4].op, "stopAll");
  auto ev = eng::Trace::get().eventsOfType("sound");
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[1].get("file"), "GOOD JOB .mp3.wav");
  EXPECT_EQ(ev[1].get("id"), "2");
}

TEST_F(AudioTest, MissingFileLogsAndGivesIdZeroEmptyNameIsSilent) {
  AudioEngine& a = AudioEngine::get();
  {
    twtest::LogCapture logs;
    EXPECT_EQ(a.playEffect("NOT THERE .mp3"), 0u);
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_TRUE(logs.contains("NOT THERE .mp3"));
  }
  {
    twtest::LogCapture logs;
    EXPECT_EQ(a.playEffect(""), 0u);
    EXPECT_TRUE(logs.lines.empty());
  }
  ASSERT_EQ(a.records().size(), 1u);
  EXPECT_EQ(a.records()[0].id, 0u);
  EXPECT_EQ(a.playEffect("tap.wav"), 1u);   // a failure uses up no id
  EXPECT_FALSE(a.isEffectPlaying(0));
}

TEST_F(AudioTest, RecordedEffectsEndAfterTheirLengthEvenMutedOrPaused) {
  AudioEngine& a = AudioEngine::get();
  EXPECT_NEAR(AudioEngine::soundDuration("GOOD JOB .mp3.wav"), 0.5, 1e-3);
  EXPECT_EQ(AudioEngine::soundDuration("absent.wav"), 0.0);
  a.setEffectsVolume(0);
  unsigned id = a.playEffect("GOOD JOB .mp3.wav");
  a.pauseAllEffects();
  unsigned id2 = a.playEffect("tap.wav");
  EXPECT_NE(id, 0u);
  EXPECT_NE(id2, 0u);
  twtest::g_now = 0.49;
  EXPECT_TRUE(a.isEffectPlaying(id));
  EXPECT_FALSE(a.isEffectPlaying(id2));
  twtest::g_now = 0.51;
  EXPECT_FALSE(a.isEffectPlaying(id));
  unsigned loop = a.playEffect("tap.wav", true);
  twtest::g_now = 100;
  EXPECT_TRUE(a.isEffectPlaying(loop));
}

TEST_F(AudioTest, MusicStateAndVolumes) {
  AudioEngine& a = AudioEngine::get();
  a.playBackgroundMusic("music.wav", true);
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  a.setBackgroundMusicVolume(0);
  a.pauseBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  a.resumeBackgroundMusic();
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  a.setBackgroundMusicVolume(3);   // clamped
  EXPECT_EQ(a.getBackgroundMusicVolume(), 1.0f);
  a.stopBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  a.playBackgroundMusic("music.wav", false);
  twtest::g_now = 2.1;
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  a.playBackgroundMusic("absent.wav", true);
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  std::vector<std::string> ops;
  for (const auto& r : a.records()) ops.push_back(r.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"music", "musicVolume", "pauseMusic", "resumeMusic",
                                            "musicVolume", "stopMusic", "music", "music"}));
}

TEST_F(AudioTest, MP3LengthComesFromTheDecodedStream) {
  // A 0.5 s tone encoded by lame; the gapless info in its header drops the encoder padding.
  std::string mp3 = std::string(TW_SOURCE_DIR) + "/tests/engine/base/data/HALF SECOND .mp3";
  EXPECT_NEAR(AudioEngine::soundDuration(mp3), 0.5, 0.03);
  twtest::writeFile(dir + "/broken.mp3", "ID3 not really an mp3");
  EXPECT_EQ(AudioEngine::soundDuration(dir + "/broken.mp3"), 0.0);
}

// Stands in for the device: hands out its own handles (never the engine's ids) and keeps which
// are still sounding, so a stop that stays in the engine's books is heard here as a sound that
// keeps playing.
class DeviceBackend : public eng::AudioBackend {
 public:
  struct Sounding { std::string path; bool loop; };
  // Shared with the test, so a test that stops early leaves nothing dangling.
  std::shared_ptr<std::map<unsigned, Sounding>> sounding = std::make_shared<std::map<unsigned, Sounding>>();
  bool playMusic(const std::string&, bool) override { return true; }
  void stopMusic() override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  void setMusicVolume(float) override {}
  unsigned playEffect(const std::string& path, bool loop, float) override {
    (*sounding)[next] = {path, loop};
    return next++;
  }
  void stopEffect(unsigned handle) override { sounding->erase(handle); }
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void setEffectsVolume(float) override {}
  bool isEffectPlaying(unsigned handle) const override { return sounding->count(handle) > 0; }
  unsigned next = 700;
};

TEST_F(AudioTest, StopsByIdAndStopAllReachTheDevice) {
  auto backend = std::make_unique<DeviceBackend>();
  auto sounding = backend->sounding;
  auto& device = *sounding;
  AudioEngine& a = AudioEngine::get();
  a.setBackend(std::move(backend));
  unsigned once = a.playEffect("tap.wav");
  unsigned rain = a.playEffect("tap.wav", true);
  unsigned bag = a.playEffect("GOOD JOB .mp3.wav", true);
  unsigned voice = a.playEffect("GOOD JOB .mp3.wav");
  ASSERT_EQ(device.size(), 4u);
  // Loops stopped by id, long after their file's length has passed.
  twtest::g_now = 30;
  a.stopEffect(rain);
  ASSERT_EQ(device.size(), 3u);
  for (auto& [handle, snd] : device) EXPECT_FALSE(snd.loop && snd.path.find("tap.wav") != std::string::npos);
  a.stopEffect(bag);
  a.stopEffect(once);
  ASSERT_EQ(device.size(), 1u);
  EXPECT_NE(device.begin()->second.path.find("GOOD JOB"), std::string::npos);
  EXPECT_TRUE(a.isEffectPlaying(voice));
  a.stopEffect(rain);   // stopped twice: nothing else is cut
  EXPECT_EQ(device.size(), 1u);
  // Everything at once, loops included.
  a.playEffect("tap.wav", true);
  a.playEffect("GOOD JOB .mp3.wav", true);
  a.stopAllEffects();
  EXPECT_TRUE(device.empty());
  // A backend swapped out takes its sounds with it.
  a.playEffect("tap.wav", true);
  a.setBackend(nullptr);
  EXPECT_TRUE(device.empty());
}

// The player hears the sentence in their language, while the record, the trace and the length the
// effect is timed by stay those of the name the game gave and its default file.
TEST_F(AudioTest, TheLanguageVersionIsHeardButTheDefaultFileTimesIt) {
  twtest::writeFile(dir + "/fr-GOOD JOB .mp3.wav", wav(0.8));
  std::string d = dir;
  eng::setLocalizedAssetResolver([d](const std::string& n) {
    std::string p = d + "/fr-" + n;
    return twtest::exists(p) ? p : std::string();
  });
  auto backend = std::make_unique<DeviceBackend>();
  auto sounding = backend->sounding;
  AudioEngine& a = AudioEngine::get();
  a.setBackend(std::move(backend));
  a.playEffect("GOOD JOB .mp3.wav");
  a.playEffect("tap.wav");   // no language version: the default file
  ASSERT_EQ(sounding->size(), 2u);
  EXPECT_EQ(sounding->begin()->second.path, dir + "/fr-GOOD JOB .mp3.wav");
  EXPECT_EQ(std::next(sounding->begin())->second.path, dir + "/tap.wav");
  a.setBackend(nullptr);
  a.reset();
  unsigned id = a.playEffect("GOOD JOB .mp3.wav");
  ASSERT_EQ(a.records().size(), 1u);
  EXPECT_EQ(a.records()[0].file, "GOOD JOB .mp3.wav");
  EXPECT_EQ(a.records()[0].heard, dir + "/fr-GOOD JOB .mp3.wav");
  twtest::g_now = 0.51;   // over by the default file's 0.5 s, not the heard 0.8 s
  EXPECT_FALSE(a.isEffectPlaying(id));
  EXPECT_NEAR(AudioEngine::soundDuration("GOOD JOB .mp3.wav"), 0.5, 1e-3);
}

TEST_F(AudioTest, SDLBackendPlaysAndStopsOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto backend = AudioEngine::createSDLBackend();
  if (!backend) GTEST_SKIP() << "SDL audio did not open";
  AudioEngine& a = AudioEngine::get();
  a.setBackend(std::move(backend));
  unsigned id = a.playEffect("music.wav");
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(a.isEffectPlaying(id));
  a.setEffectsVolume(0);
  EXPECT_TRUE(a.isEffectPlaying(id));   // muted, still going
  a.stopEffect(id);
  EXPECT_FALSE(a.isEffectPlaying(id));
  unsigned looped = a.playEffect("tap.wav", true);
  a.pauseAllEffects();
  EXPECT_TRUE(a.isEffectPlaying(looped));
  a.resumeAllEffects();
  a.stopAllEffects();
  EXPECT_FALSE(a.isEffectPlaying(looped));
  a.playBackgroundMusic("music.wav", true);
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  a.stopBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
}

}  // namespace
