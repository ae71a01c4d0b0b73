// Trace lines and log lines: format, virtual time, file output flushed per line.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/trace.h"
#include "test_util.h"

using eng::Trace;

namespace {

// Checks that events reach the shared Trace with the right JSON text, and that log calls arrive
// there as events too. SetUp empties the trace and installs a hand-moved clock at zero, so
// expected times can be written out exactly. Each test records, then reads back through the event
// list, a type filter or the output file. TearDown closes the file and removes the clock, since
// both belong to process-wide state that would otherwise reach the next test.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Trace::get().clear();
    twtest::g_now = 0;
    eng::setVirtualClock(twtest::testClock);
  }
  void TearDown() override {
    Trace::get().close();
    eng::setVirtualClock(nullptr);
  }
};

TEST_F(TraceTest, EachEventIsOneJsonObjectWithTypeAndVirtualTime) {
  twtest::g_now = 2.5;
  Trace::get().record("sound", {Trace::str("op", "play"), Trace::str("file", "GOOD JOB .mp3"),
                                Trace::integer("id", 3), Trace::boolean("loop", false),
                                Trace::num("value", 0.25)});
  twtest::g_now = 3;
  Trace::get().record("bridge", {Trace::str("op", "showAd"), Trace::str("arg", "line\nbreak \"q\"")});
  // 13/60 is 0.21666..., so the JSON text shows it rounded to 0.216667 while the event keeps the
  // full double.
  twtest::g_now = 13.0 / 60;   // a frame time
  Trace::get().record("scene", {Trace::str("name", "MainScreen")});
  const auto& ev = Trace::get().events();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[2].json(), R"({"type":"scene","t":0.216667,"name":"MainScreen"})");
  EXPECT_DOUBLE_EQ(ev[2].t, 13.0 / 60);   // kept exact in memory
  EXPECT_EQ(ev[0].json(),
            R"({"type":"sound","t":2.5,"op":"play","file":"GOOD JOB .mp3","id":3,"loop":false,"value":0.25})");
  // Parsing the line back shows that the newline and quotes were escaped into valid JSON, and that
  // the original text returns.
  auto j = nlohmann::json::parse(ev[1].json());
  EXPECT_EQ(j["type"], "bridge");
  EXPECT_EQ(j["t"], 3.0);
  EXPECT_EQ(j["arg"], "line\nbreak \"q\"");
  EXPECT_EQ(ev[1].get("arg"), "line\nbreak \"q\"");
  // get() hands numbers back as text, and an absent key gives an empty string.
  EXPECT_EQ(ev[0].get("id"), "3");
  EXPECT_EQ(ev[0].get("absent"), "");
}

TEST_F(TraceTest, FileGetsEveryLineAsItIsRecorded) {
  std::string path = twtest::makeTempDir() + "/trace.jsonl";
  Trace::get().openFile(path);
  Trace::get().record("scene", {Trace::str("name", "Phase2")});
  // Readable before close: a crash right after keeps the line.
  EXPECT_EQ(twtest::readFile(path), "{\"type\":\"scene\",\"t\":0.0,\"name\":\"Phase2\"}\n");
  eng::log("hello %d", 5);
  Trace::get().close();
  std::string text = twtest::readFile(path);
  EXPECT_NE(text.find("{\"type\":\"log\",\"t\":0.0,\"msg\":\"hello 5\"}\n"), std::string::npos) << text;
}

TEST_F(TraceTest, InvalidUtf8IsReplacedNotDropped) {
  Trace::get().record("log", {Trace::str("msg", std::string("bad \xff byte"))});
  // With exceptions off, bad JSON yields a discarded value, so the assertion below reports it
  // instead of a throw.
  auto j = nlohmann::json::parse(Trace::get().events().back().json(), nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_NE(j["msg"].get<std::string>().find("byte"), std::string::npos);
}

TEST_F(TraceTest, MemoryRecordingCanBeSwitchedOff) {
  Trace::get().setEnabled(false);
  Trace::get().record("log", {});
  // SetUp does not restore this flag, so the test must switch it back on itself.
  Trace::get().setEnabled(true);
  EXPECT_TRUE(Trace::get().events().empty());
}

TEST_F(TraceTest, LogLinesReachSinkAndTraceAndAssertsOnlyWhenFalse) {
  twtest::LogCapture logs;
  eng::setLogQuiet(true);
  eng::log("missing \"%s\"\n", "Phase_1_bottle.png");
  std::string longArg(2000, 'z');
  eng::log("%s", longArg.c_str());
  eng::logAssert(true, "never");
  eng::logAssert(false, "bone not found");
  eng::setLogQuiet(false);
  // Four calls give three lines, because the true assert logs nothing. The first line also loses
  // its trailing newline.
  ASSERT_EQ(logs.lines.size(), 3u);
  EXPECT_EQ(logs.lines[0], "missing \"Phase_1_bottle.png\"");
  EXPECT_EQ(logs.lines[1], longArg);
  EXPECT_EQ(logs.lines[2], "Assert failed: bone not found");
  auto ev = Trace::get().eventsOfType("log");
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[2].get("msg"), "Assert failed: bone not found");
}

}  // namespace
