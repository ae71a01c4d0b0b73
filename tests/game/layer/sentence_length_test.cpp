// A sentence without its own length speaks as long as its voice file; one with a length keeps it.
#include <gtest/gtest.h>

#include "../game_test_util.h"
#include "Toolkit/Sentences.h"
#include "engine/audio.h"
#include "engine/layer.h"

namespace {

TEST(SentenceLength, FromTheVoiceFileUnlessGiven) {
  gametest::SetUpEngine(1);
  const std::string file = "GOOD JOB .mp3";
  const double voice = eng::AudioEngine::soundDuration(file);
  ASSERT_GT(voice, 0.2) << "the pack has the voice";
  EXPECT_FLOAT_EQ(SentenceSeconds({file, 0}), float(voice));
  EXPECT_FLOAT_EQ(SentenceSeconds({file, 0.1f}), 0.1f);
  EXPECT_EQ(SentenceSeconds({"no such voice.mp3", 0}), 0.0f);
  EXPECT_EQ(SentenceSeconds({}), 0.0f);

  // The speaker stays busy (the praise gate closed) for the voice's length.
  eng::Layer* speaker = eng::Layer::create();
  eng::Director::get().runWithScene(ScreenLayer::wrapInScene(speaker));
  eng::Driver::step();
  Speak(speaker, {file, 0});
  eng::Driver::advance(voice - 0.1);
  EXPECT_FALSE(SpeakIfQuiet(speaker, {file, 0}));
  eng::Driver::advance(0.2);
  EXPECT_TRUE(SpeakIfQuiet(speaker, {file, 0}));
  eng::Driver::tearDown();
  ClearSceneRegistry();
}

}  // namespace
