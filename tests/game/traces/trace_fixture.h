// Recorded traces that guard finished levels from drift: a run's sound, bridge, scene and store
// events (with their virtual times) are compared line by line with a file under expected/.
// TW_RECORD_TRACES=1 in the environment writes the files instead; a change that alters a level
// on purpose re-records them in the same commit and says why.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "App/Globals.h"
#include "engine/audio.h"
#include "engine/texture.h"
#include "../game_test_util.h"
#include "../monkey.h"
#include "engine/trace.h"

namespace tracetest {

inline std::vector<std::string> RecordedLines() {
  std::vector<std::string> out;
  for (const eng::TraceEvent& e : eng::Trace::get().events())
    if (e.type == "sound" || e.type == "bridge" || e.type == "scene" || e.type == "store") out.push_back(e.json());
  return out;
}

inline std::string ExpectedPath(const std::string& name) {
  return std::string(TW_SOURCE_DIR) + "/tests/game/traces/expected/" + name + ".jsonl";
}

// Compares the run so far with the recorded file (or records it).
inline void ExpectTraceMatches(const std::string& name) {
  const std::vector<std::string> actual = RecordedLines();
  const char* record = std::getenv("TW_RECORD_TRACES");
  if (record && std::string(record) == "1") {
    std::ofstream out(ExpectedPath(name), std::ios::trunc);
    for (const std::string& l : actual) out << l << '\n';
    ASSERT_TRUE(bool(out)) << "could not write " << ExpectedPath(name);
    return;
  }
  // The actual run lands next to the build for a diff.
  {
    std::ofstream out(std::string(TW_BINARY_DIR) + "/" + name + ".actual.jsonl", std::ios::trunc);
    for (const std::string& l : actual) out << l << '\n';
  }
  std::ifstream in(ExpectedPath(name));
  ASSERT_TRUE(bool(in)) << "no recorded trace " << ExpectedPath(name) << " (run with TW_RECORD_TRACES=1)";
  std::vector<std::string> expected;
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) expected.push_back(l);
  const size_t n = std::min(expected.size(), actual.size());
  for (size_t i = 0; i < n; ++i) {
    ASSERT_EQ(actual[i], expected[i]) << name << ": first difference at event " << i << " (see "
                                      << TW_BINARY_DIR << "/" << name << ".actual.jsonl)";
  }
  ASSERT_EQ(actual.size(), expected.size()) << name << ": the runs agree on the first " << n << " events";
}

// The languages a recorded run is played again in: the player's language changes which voice is
// heard, never what the game does or when.
struct Language { int id; const char* folder; };
inline const std::vector<Language>& OtherLanguages() {
  static const std::vector<Language> l = {{29, "lang/ko/"}, {2, "lang/ar/"}};
  return l;
}

// Every sentence played so far was heard from the language's folder (sound effects, which come
// in no language, from the pack itself); and there was at least one.
inline void ExpectVoicesHeardFrom(const std::string& folder) {
  std::set<std::string> voiced;
  std::istringstream list(eng::FileUtils::get().getString("lang/voices.txt"));
  for (std::string l; std::getline(list, l);) voiced.insert(l);
  size_t sentences = 0;
  for (const eng::AudioRecord& r : eng::AudioEngine::get().records()) {
    if (r.op != "play" || r.file.empty()) continue;
    if (voiced.count(r.file)) {
      ++sentences;
      EXPECT_NE(r.heard.find("/" + folder + r.file), std::string::npos) << r.file << " heard from " << r.heard;
    } else {
      EXPECT_EQ(r.heard.find("/lang/"), std::string::npos) << r.file << " heard from " << r.heard;
    }
  }
  EXPECT_GT(sentences, 0u);
}

// The recorded run `name` played again in each other language: `start` sets up a fresh level,
// `play` plays it; the trace is the recorded one and the sentences are heard in the language.
inline void ExpectSameRunInOtherLanguages(const std::string& name, const std::function<void()>& start,
                                          const std::function<void()>& play) {
  for (const Language& lang : OtherLanguages()) {
    SCOPED_TRACE(lang.folder);
    start();
    LanguageID = lang.id;
    play();
    ExpectTraceMatches(name);
    ExpectVoicesHeardFrom(lang.folder);
  }
}

// The traced levels' monkey: it plays while `inLevel` holds, aims half its moves at the level's
// aim points (the rest anywhere but the two top corners' buttons); the level adds its moves.
inline gametest::MonkeyDef TraceMonkey(const std::function<bool()>& inLevel,
                                       const std::function<std::vector<eng::Vec2>()>& targets) {
  gametest::MonkeyDef def;
  def.running = inLevel;
  def.aims = targets;
  def.avoid = [] { return std::vector<eng::Rect>{eng::Rect(0, 900, 140, 124), eng::Rect(630, 900, 138, 124)}; };
  return def;
}

// A seeded monkey for `seconds`: taps and drags, rests, and now and then back while something
// `closable` is open; then 5 quiet seconds.
inline void MonkeyPlay(uint64_t seed, double seconds, const std::function<bool()>& inLevel,
                       const std::function<std::vector<eng::Vec2>()>& targets, const std::function<bool()>& closable) {
  gametest::MonkeyDef def = TraceMonkey(inLevel, targets);
  def.moves = {gametest::MonkeyBack(0.02f, closable), gametest::MonkeyTap(0.5f), gametest::MonkeyDrag(0.9f),
               gametest::MonkeyWait()};
  gametest::MonkeyRun(def, seed, seconds);
  eng::Driver::advance(5);
}

}  // namespace tracetest
