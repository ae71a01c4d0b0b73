// The remembered window size: what the file may hold, when it is refused (with one log line) and
// how it is replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/log.h"
#include "engine/window_size.h"

namespace {

// Checks the text form of the remembered window size, the reading of it against a screen size, and
// its rewriting on disk. The tests go from parsing a string, to reading a file, to a write
// followed by a read. Scratch gives a test its own folder, and Logs catches engine log lines
// through the global sink while it lives, then clears the sink and the quiet flag. Since that sink
// is process-wide and holds a pointer to the Logs object, one Logs at a time should be alive, and
// it must not be moved or copied.
struct Logs {
  std::vector<std::string> lines;
  Logs() {
    eng::setLogQuiet(true);
    eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~Logs() {
    eng::setLogSink(nullptr);
    eng::setLogQuiet(false);
  }
};

struct Scratch {
  std::string dir;
  Scratch() {
    char buf[] = "/tmp/tw-winsize-XXXXXX";
    dir = ::mkdtemp(buf) ? buf : "/tmp";
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
  // The temporary stream is destroyed at the end of its statement, so the text is flushed and
  // closed before the path is returned. Binary mode keeps line endings byte for byte.
  std::string put(const std::string& text) const {
    std::ofstream(dir + "/window-size", std::ios::binary) << text;
    return dir + "/window-size";
  }
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(WindowSize, FileTextIsWidthByHeightInPoints) {
  struct Case { std::string text; bool ok; int w, h; };
  // Each side has a range: 64 passes and 63 is refused, as is 16385. One line ending is allowed, a
  // second is not. The last case passes the length 8 explicitly, because a plain C string would
  // end at the embedded NUL and test "800" again.
  const Case cases[] = {
      {"1024x768", true, 1024, 768},
      {"600x800\n", true, 600, 800},
      {"600x800\r\n", true, 600, 800},
      {"64x64", true, 64, 64},
      {"", false, 0, 0},
      {"\n", false, 0, 0},
      {"800", false, 0, 0},
      {"800x", false, 0, 0},
      {"x600", false, 0, 0},
      {"63x600", false, 0, 0},          // too small to find again on the screen
      {"-800x600", false, 0, 0},
      {"+800x600", false, 0, 0},
      {" 800x600", false, 0, 0},
      {"800x600 ", false, 0, 0},
      {"800x600\n\n", false, 0, 0},
      {"800X600", false, 0, 0},
      {"800x600x2", false, 0, 0},
      {"99999999999x600", false, 0, 0},
      {"16385x600", false, 0, 0},
      {std::string("800\0x600", 8), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from -1, a value no case expects, shows whether a refused parse wrote to the
    // outputs.
    int w = -1, h = -1;
    EXPECT_EQ(eng::parseWindowSize(c.text, w, h), c.ok);
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    } else {
      EXPECT_EQ(w, -1) << "a refused size leaves the output alone";
    }
  }
}

TEST(WindowSize, ReadRefusesBrokenAndTooLargeSizesWithOneLogLine) {
  struct Case {
    const char* name;
    const char* text;     // null: no file
    int screenW, screenH;
    bool ok;
    size_t logLines;
  };
  // The screen limit is inclusive: 1920 wide fits a 1920 screen, 1921 does not. A screen of 0 by 0
  // turns the check off, so 4000x3000 is accepted.
  const Case cases[] = {
      {"first run: no file, nothing said", nullptr, 1920, 1080, false, 0},
      {"fits", "800x600\n", 1920, 1080, true, 0},
      {"exactly the screen", "1920x1080", 1920, 1080, true, 0},
      {"wider than the screen", "1921x600", 1920, 1080, false, 1},
      {"taller than the screen", "800x1081", 1920, 1080, false, 1},
      {"screen unknown: not checked", "4000x3000", 0, 0, true, 0},
      {"broken", "big", 1920, 1080, false, 1},
      {"empty", "", 1920, 1080, false, 1},
      {"long garbage", "1234567890123456789012345678901234567890123456789012345678901234567890x1", 1920, 1080,
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const std::string path = c.text ? s.put(c.text) : s.dir + "/window-size";
    Logs logs;
    int w = 0, h = 0;
    EXPECT_EQ(eng::readWindowSize(path, c.screenW, c.screenH, w, h), c.ok);
    EXPECT_EQ(logs.lines.size(), c.logLines);
  }
  {
    SCOPED_TRACE("a folder where the file should be");
    Scratch s;
    ::mkdir((s.dir + "/window-size").c_str(), 0755);
    Logs logs;
    int w = 0, h = 0;
    EXPECT_FALSE(eng::readWindowSize(s.dir + "/window-size", 1920, 1080, w, h));
    EXPECT_EQ(logs.lines.size(), 1u);
  }
}

TEST(WindowSize, WriteReplacesTheFileWholeAndReadsBack) {
  Scratch s;
  // The old text is longer than "700x900\n", so a write that did not drop the old content would
  // leave a tail for slurp to find.
  const std::string path = s.put("garbage that was there before, longer than the new line");
  ASSERT_TRUE(eng::writeWindowSize(path, 700, 900));
  EXPECT_EQ(slurp(path), "700x900\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  int w = 0, h = 0;
  ASSERT_TRUE(eng::readWindowSize(path, 1920, 1080, w, h));
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 900);

  Logs logs;
  EXPECT_FALSE(eng::writeWindowSize(s.dir + "/no-such-folder/window-size", 700, 900));
  EXPECT_EQ(logs.lines.size(), 1u);
  EXPECT_EQ(slurp(path), "700x900\n") << "a failed write elsewhere leaves the file alone";
}

}  // namespace
