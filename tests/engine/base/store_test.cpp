// Persistent store: typed round trips, defaults, corrupt files, flush atomicity across kills.
#include <gtest/gtest.h>
#include <climits>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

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

// A flush after values were set again to what the file already holds writes nothing (the file
// is not replaced); any change, and a file that went missing, are written.
TEST_F(StoreTest, FlushingUnchangedValuesLeavesTheFileAlone) {
  UserDefault& u = UserDefault::get();
  auto inode = [&] {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  u.setIntegerForKey("SpineIndex", 1);
  u.setBoolForKey("IsAppOpenFirsTime_Spine", false);
  u.flush();
  const ino_t first = inode();
  ASSERT_NE(first, ino_t(0));

  u.setIntegerForKey("SpineIndex", 1);
  u.flush();
  EXPECT_EQ(inode(), first) << "the same values: the file stays";

  u.open(path);   // what a new launch reads
  u.setIntegerForKey("SpineIndex", 1);
  u.setBoolForKey("IsAppOpenFirsTime_Spine", false);
  u.flush();
  EXPECT_EQ(inode(), first) << "the same values after a reopen: the file stays";

  u.setIntegerForKey("SpineIndex", 2);
  u.flush();
  EXPECT_NE(inode(), first) << "a change is written";
  u.open(path);
  EXPECT_EQ(u.getIntegerForKey("SpineIndex"), 2);

  ::unlink(path.c_str());
  u.open(path);
  u.setIntegerForKey("SpineIndex", 2);
  u.flush();
  u.open(path);
  EXPECT_EQ(u.getIntegerForKey("SpineIndex"), 2) << "a missing file is written again";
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

// A writer that keeps flushing a store of growing generations until it is killed, writing one
// byte to `done` after every flush (generation 0 first, with the "committed" key).
[[noreturn]] void flushUntilKilled(const std::string& path, int done, size_t payload) {
  UserDefault& u = UserDefault::get();
  u.open(path);
  u.setStringForKey("committed", "yes");
  u.setIntegerForKey("generation", 0);
  const std::string big(payload, 'x');
  for (int gen = 0;; ++gen) {
    if (gen > 0) {
      u.setIntegerForKey("generation", gen);
      u.setStringForKey("payload", big + std::to_string(gen));
    }
    u.flush();
    char c = 'f';
    if (::write(done, &c, 1) != 1) ::_exit(3);
  }
}

double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

TEST_F(StoreTest, AWriterKilledAtAnyMomentLeavesOneCompleteFlushedState) {
  // Hundreds of kills, each at a random moment of the writer's life: during its first flush
  // (when the file may not exist yet) or within a rewrite after some complete flushes. The
  // moments are spread over the flush time measured on this machine, so slow and fast disks
  // both get kills before, inside and after the rename. Whatever the moment, reopening finds
  // one complete flushed state, never a corrupt file or a leftover temp file.
  // A killed process leaves the page cache behind, so memory-backed files show the same
  // outcomes as a disk without its fsync wait per round.
  std::string file = path;
  if (::access("/dev/shm", W_OK) == 0) {
    char tmpl[] = "/dev/shm/tw-store-XXXXXX";
    if (::mkdtemp(tmpl)) file = std::string(tmpl) + "/UserDefault.json";
  }
  const size_t payload = 1 << 14;
  const int rounds = 200;
  std::mt19937 rng(20261225);
  double firstFlush = 0.002, flushPeriod = 0.002;   // running estimates, seconds
  int sawNothingYet = 0, sawFirst = 0, sawRewrite = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipefd[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipefd), 0);
    ::unlink(file.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipefd[0]);
      flushUntilKilled(file, pipefd[1], payload);
    }
    ::close(pipefd[1]);
    std::uniform_real_distribution<double> within(0.0, 1.2);
    char c = 0;
    if (round % 3 == 0) {   // somewhere in the first flush
      ::usleep(useconds_t(within(rng) * firstFlush * 1e6));
    } else {                 // after 1-3 complete flushes, somewhere in the next one
      const int flushes = std::uniform_int_distribution<int>(1, 3)(rng);
      ASSERT_EQ(::read(pipefd[0], &c, 1), 1);
      firstFlush = 0.8 * firstFlush + 0.2 * secondsSince(start);
      auto last = std::chrono::steady_clock::now();
      for (int i = 1; i < flushes; ++i) {
        ASSERT_EQ(::read(pipefd[0], &c, 1), 1);
        flushPeriod = 0.8 * flushPeriod + 0.2 * secondsSince(last);
        last = std::chrono::steady_clock::now();
      }
      ::usleep(useconds_t(within(rng) * flushPeriod * 1e6));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipefd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    twtest::LogCapture logs;
    UserDefault& u = UserDefault::get();
    u.open(file);
    ASSERT_FALSE(logs.contains("corrupt"));
    ASSERT_FALSE(twtest::exists(file + ".corrupt"));
    ASSERT_FALSE(twtest::exists(file + ".tmp"));   // a half-written temp file is dropped on open
    const int gen = u.getIntegerForKey("generation", -1);
    if (gen < 0) {   // killed before the first flush landed: nothing stored, nothing broken
      ASSERT_FALSE(u.hasKey("committed"));
      ++sawNothingYet;
    } else {
      ASSERT_EQ(u.getStringForKey("committed"), "yes");
      if (gen == 0) {
        ASSERT_FALSE(u.hasKey("payload"));
        ++sawFirst;
      } else {
        ASSERT_EQ(u.getStringForKey("payload"), std::string(payload, 'x') + std::to_string(gen));
        ++sawRewrite;
      }
    }
    u.open("");
  }
  // The kills really landed all over the writer's life.
  EXPECT_GT(sawNothingYet, 0);
  EXPECT_GT(sawFirst, 0);
  EXPECT_GT(sawRewrite, 0);
  std::printf("first flush %.1f ms, flush %.1f ms; kills: %d before the first flush, %d after it, %d mid-rewrite\n", firstFlush * 1e3, flushPeriod * 1e3, sawNothingYet, sawFirst,
              sawRewrite);
  if (file != path) {
    ::unlink(file.c_str());
    ::rmdir(file.substr(0, file.rfind('/')).c_str());
  }
}

// A failed flush keeps the previous file, and the store stays unsaved: once the cause is gone
// (a read-only data folder, a full disk), the next flush writes what the failed one could not.
TEST_F(StoreTest, AFlushThatCannotWriteKeepsThePreviousFileAndTheNextFlushSaves) {
  struct Cause {
    const char* name;
    std::function<bool(const std::string& tmp)> make;
    std::function<void(const std::string& tmp)> remove;
  };
  const Cause causes[] = {
      // A directory where the temp file would go: it cannot even be opened.
      {"temp file cannot be created", [](const std::string& tmp) { return ::mkdir(tmp.c_str(), 0755) == 0; },
       [](const std::string& tmp) { ::rmdir(tmp.c_str()); }},
      // The temp file on a full disk: it opens, the write fails.
      {"disk full", [](const std::string& tmp) { return ::symlink("/dev/full", tmp.c_str()) == 0; },
       [](const std::string& tmp) { ::unlink(tmp.c_str()); }},
  };
  UserDefault& u = UserDefault::get();
  int value = 1;
  for (const Cause& c : causes) {
    SCOPED_TRACE(c.name);
    u.setIntegerForKey("a", value);
    u.flush();
    const std::string before = twtest::readFile(path);
    ASSERT_TRUE(c.make(path + ".tmp"));
    twtest::LogCapture logs;
    u.setIntegerForKey("a", ++value);
    u.flush();
    EXPECT_TRUE(logs.contains("Store"));
    EXPECT_EQ(twtest::readFile(path), before);
    c.remove(path + ".tmp");
    u.flush();  // nothing set since the failure
    u.open(path);
    EXPECT_EQ(u.getIntegerForKey("a"), value);
    ++value;
  }
}

}  // namespace
