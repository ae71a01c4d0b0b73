// Debug log lines: always in the sink and the trace, on the console only with debug lines on.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/trace.h"
#include "test_util.h"

namespace {

class LogLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Trace::get().clear();
    wasOn_ = eng::logDebugOn();
    eng::setLogConsole([this](const std::string& l) { console_.push_back(l); });
  }
  void TearDown() override {
    eng::setLogConsole(nullptr);
    eng::setLogDebug(wasOn_);
    eng::setLogQuiet(false);
  }
  bool wasOn_ = false;
  std::vector<std::string> console_;
};

TEST_F(LogLevelTest, DebugLinesReachTheConsoleOnlyWhenSwitchedOn) {
  struct Case { bool debugOn; bool quiet; std::vector<std::string> console; };
  const Case cases[] = {
      {false, false, {"Image: missing \"a.png\""}},
      {true, false, {"Image: missing \"a.png\"", "384.0*POSX"}},
      {true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "debug " << c.debugOn << " quiet " << c.quiet);
    twtest::LogCapture logs;
    eng::Trace::get().clear();
    console_.clear();
    eng::setLogDebug(c.debugOn);
    eng::setLogQuiet(c.quiet);
    eng::log("Image: missing \"%s\"", "a.png");
    eng::logDebug("%.1f*POSX\n", 384.0);
    EXPECT_EQ(console_, c.console);
    // whatever the console shows, tests and the trace see every line
    EXPECT_EQ(logs.lines, (std::vector<std::string>{"Image: missing \"a.png\"", "384.0*POSX"}));
    EXPECT_EQ(eng::Trace::get().eventsOfType("log").size(), 2u);
  }
}

}  // namespace
