// Persistent store: typed round trips, defaults, corrupt files, flush atomicity across a kill.
#include <gtest/gtest.h>
#include <climits>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store.h"
#include "engine/trace.h"
#include "test_util.h"

using eng::UserDefault;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = twtest::makeTempDir();
    path = dir + "/UserDefault.json";
    UserDefault::get().open(path);
    eng::Trace::get().clear();
  }
  void TearDown() override {
    UserDefault::get().clearForTests();
    UserDefault::get().open("");
  }
  std::string dir, path;
};

TEST_F(StoreTest, ValuesOfEveryTypeSurviveAFlushAndReopen) {
  UserDefault& u = UserDefault::get();
  u.setBoolForKey("IsLocalAppLanguage", true);
  u.setIntegerForKey("MyMultiLanguageID", 42);
  u.setIntegerForKey("negative", -7);
  u.setFloatForKey("Scale_Ratio", 0.75f);
  u.setFloatForKey("AdScaleRatio", 1.0f);
  u.setStringForKey("1000", "Phase_1 spine \"quoted\" \xc3\xa9");
  u.setStringForKey("empty", "");
  u.flush();

  u.open(path);
  EXPECT_TRUE(u.getBoolForKey("IsLocalAppLanguage"));
  EXPECT_EQ(u.getIntegerForKey("MyMultiLanguageID"), 42);
  EXPECT_EQ(u.getIntegerForKey("negative"), -7);
  EXPECT_FLOAT_EQ(u.getFloatForKey("Scale_Ratio"), 0.75f);
  EXPECT_FLOAT_EQ(u.getFloatForKey("AdScaleRatio"), 1.0f);
  EXPECT_EQ(u.getStringForKey("1000"), "Phase_1 spine \"quoted\" \xc3\xa9");
  EXPECT_TRUE(u.hasKey("empty"));
  EXPECT_EQ(u.getStringForKey("empty", "def"), "");
}

TEST_F(StoreTest, AbsentKeysGiveTheDefaultOrTheZeroValue) {
  UserDefault& u = UserDefault::get();
  EXPECT_FALSE(u.getBoolForKey("isLaunchFirstTime"));
  EXPECT_TRUE(u.getBoolForKey("isLaunchFirstTime", true));
  EXPECT_EQ(u.getIntegerForKey("MyMultiLanguageID"), 0);
  EXPECT_EQ(u.getIntegerForKey("MyMultiLanguageID", 10), 10);
  EXPECT_EQ(u.getFloatForKey("Scale_Ratio"), 0.0f);
  EXPECT_EQ(u.getFloatForKey("Scale_Ratio", 2.5f), 2.5f);
  EXPECT_EQ(u.getStringForKey("x"), "");
  EXPECT_EQ(u.getStringForKey("x", "d"), "d");
  EXPECT_FALSE(u.hasKey("x"));
}

TEST_F(StoreTest, UnflushedWritesStayInMemoryUntilALaterFlush) {
  UserDefault& u = UserDefault::get();
  u.setBoolForKey("isLaunchFirstTime", true);   // no flush of its own
  EXPECT_TRUE(u.getBoolForKey("isLaunchFirstTime"));
  EXPECT_FALSE(twtest::exists(path));

  u.open(path);   // as if the process ended here
  EXPECT_FALSE(u.getBoolForKey("isLaunchFirstTime"));

  u.setBoolForKey("isLaunchFirstTime", true);
  u.setIntegerForKey("SpineResetData", 1000);
  u.flush();      // the marker goes out with the writes that follow it
  u.open(path);
  EXPECT_TRUE(u.getBoolForKey("isLaunchFirstTime"));
  EXPECT_EQ(u.getIntegerForKey("SpineResetData"), 1000);
}

TEST_F(StoreTest, DeletedKeysAreGoneAfterReopen) {
  UserDefault& u = UserDefault::get();
  u.setIntegerForKey("a", 1);
  u.setIntegerForKey("b", 2);
  u.flush();
  u.deleteValueForKey("a");
  u.flush();
  u.open(path);
  EXPECT_FALSE(u.hasKey("a"));
  EXPECT_EQ(u.getIntegerForKey("b"), 2);
}

TEST_F(StoreTest, EverySetIsTracedWithKeyAndTypedValue) {
  UserDefault& u = UserDefault::get();
  u.setBoolForKey("CUT THE STRAP", true);
  u.setIntegerForKey("SpineIndex", 1);
  u.setFloatForKey("AdScaleRatio", 1.5f);
  u.setStringForKey("1001", "a\"b");
  auto ev = eng::Trace::get().eventsOfType("store");
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].get("key"), "CUT THE STRAP");
  EXPECT_EQ(ev[0].get("value"), "true");
  EXPECT_EQ(ev[1].get("value"), "1");
  EXPECT_EQ(ev[2].get("value"), "1.5");
  EXPECT_EQ(ev[3].get("value"), "a\"b");
  EXPECT_NE(ev[3].json().find(R"("key":"1001","value":"a\"b")"), std::string::npos) << ev[3].json();
}

TEST_F(StoreTest, CorruptFilesAreSetAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"garbage", "\x01\x02 not a store"},
      {"truncated", "{\n\t\"MyMultiLanguageID\": 3,\n\t\"IsLocalAppLa"},
      {"empty file", ""},
      {"array root", "[1, 2]"},
      {"nested value", "{\"a\": {\"b\": 1}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink((path + ".corrupt").c_str());
    twtest::writeFile(path, c.bytes);
    twtest::LogCapture logs;
    UserDefault::get().open(path);
    EXPECT_FALSE(UserDefault::get().hasKey("MyMultiLanguageID"));
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_TRUE(logs.contains("corrupt"));
    EXPECT_FALSE(twtest::exists(path));
    EXPECT_EQ(twtest::readFile(path + ".corrupt"), c.bytes);

    // The store works again afterwards.
    UserDefault::get().setIntegerForKey("MyMultiLanguageID", 5);
    UserDefault::get().flush();
    UserDefault::get().open(path);
    EXPECT_EQ(UserDefault::get().getIntegerForKey("MyMultiLanguageID"), 5);
  }
}

TEST_F(StoreTest, StoredIntegersOutsideTheIntRangeClampToIt) {
  struct Case {
    const char* json;
    int value;
  };
  const Case cases[] = {
      {"3000000000", INT32_MAX},
      {"-3000000000", INT32_MIN},
      {"9223372036854775807", INT32_MAX},
      {"18446744073709551615", INT32_MAX},    // above INT64_MAX: read back as -1 before
      {"-9223372036854775809", INT32_MIN},    // below INT64_MIN: a real to the JSON reader
      {"1e300", INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    UserDefault::get().open("");
    twtest::writeFile(path, std::string("{\"n\": ") + c.json + "}");
    UserDefault::get().open(path);
    EXPECT_EQ(UserDefault::get().getIntegerForKey("n"), c.value);
  }
  UserDefault::get().open("");
  twtest::writeFile(path, twtest::readFile(std::string(TW_SOURCE_DIR) + "/tests/engine/faults/store-uint64.json"));
  UserDefault::get().open(path);
  EXPECT_EQ(UserDefault::get().getIntegerForKey("MyMultiLanguageID"), INT32_MAX);
}

TEST_F(StoreTest, AFlushKilledMidWriteLeavesTheLastFlushedState) {
  // The child flushes a committed state, signals, then keeps rewriting a large store until it is
  // killed. Whatever moment the kill lands on, the file on disk is one complete flushed state.
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipefd[0]);
    UserDefault& u = UserDefault::get();
    u.open(path);
    u.setStringForKey("committed", "yes");
    u.setIntegerForKey("generation", 0);
    u.flush();
    char c = 'r';
    if (::write(pipefd[1], &c, 1) != 1) ::_exit(3);
    std::string big(1 << 20, 'x');
    for (int gen = 1;; ++gen) {
      u.setIntegerForKey("generation", gen);
      u.setStringForKey("payload", big + std::to_string(gen));
      u.flush();
    }
  }
  ::close(pipefd[1]);
  char c = 0;
  ASSERT_EQ(::read(pipefd[0], &c, 1), 1);
  ::close(pipefd[0]);
  ::usleep(30000);   // let it get into the rewrite loop
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  twtest::LogCapture logs;
  UserDefault& u = UserDefault::get();
  u.open(path);
  EXPECT_FALSE(logs.contains("corrupt"));
  EXPECT_FALSE(twtest::exists(path + ".corrupt"));
  EXPECT_EQ(u.getStringForKey("committed"), "yes");
  int gen = u.getIntegerForKey("generation", -1);
  ASSERT_GE(gen, 0);
  if (gen > 0) {
    EXPECT_EQ(u.getStringForKey("payload"), std::string(1 << 20, 'x') + std::to_string(gen));
  }
  EXPECT_FALSE(twtest::exists(path + ".tmp"));   // a half-written temp file is dropped on open
}

TEST_F(StoreTest, AFlushThatCannotWriteKeepsThePreviousFile) {
  UserDefault& u = UserDefault::get();
  u.setIntegerForKey("a", 1);
  u.flush();
  // A directory where the temp file would go makes the write fail.
  ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0755), 0);
  twtest::LogCapture logs;
  u.setIntegerForKey("a", 2);
  u.flush();
  EXPECT_TRUE(logs.contains("Store"));
  ::rmdir((path + ".tmp").c_str());
  u.open(path);
  EXPECT_EQ(u.getIntegerForKey("a"), 1);
}

}  // namespace
