// Command line options and the script format.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/application.h"

using eng::RunOptions;
using eng::ScriptCommand;

namespace {

// The strings are taken by value because argv needs writable char pointers that stay valid during
// the call. The program name goes first, as in a real argv, and the list has no closing null, so
// its length comes from argc alone.
bool parse(std::vector<std::string> args, RunOptions& o, std::string* err) {
  std::vector<char*> argv;
  static std::string prog = "tindlewick";
  argv.push_back(prog.data());
  for (auto& a : args) argv.push_back(a.data());
  return eng::parseRunOptions(int(argv.size()), argv.data(), o, err);
}

TEST(RunOptions, EveryOptionInBothSpellings) {
  RunOptions o;
  std::string err;
  // Only --assets uses the = spelling here; the other values follow as separate arguments. FR
  // comes back in lower case, and the unknown --game-flag is kept in extra instead of being
  // refused.
  ASSERT_TRUE(parse({"--headless", "--script", "s.txt", "--seed", "99", "--data-dir", "/d",
                     "--assets=/a", "--trace", "t.jsonl", "--device-lang", "FR", "--exit-after",
                     "2.5", "--window", "1024x768", "--game-flag"},
                    o, &err))
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.seed, 99u);
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.assetsDir, "/a");
  EXPECT_EQ(o.traceFile, "t.jsonl");
  EXPECT_EQ(o.deviceLang, "fr");
  EXPECT_DOUBLE_EQ(o.exitAfter, 2.5);
  EXPECT_EQ(o.windowW, 1024);
  EXPECT_EQ(o.windowH, 768);
  EXPECT_EQ(o.extra, std::vector<std::string>{"--game-flag"});
}

TEST(RunOptions, BadValuesAreRefusedWithTheOptionNamed) {
  // Beyond malformed numbers, the list has a zero width, a width that is too large, an option
  // without its value and a switch given a value it doesn't take.
  const std::vector<std::vector<std::string>> bad = {
      {"--seed", "-1"},        {"--seed", "12abc"},   {"--exit-after", "-3"},
      {"--exit-after", "soon"}, {"--window", "800"},  {"--window", "0x600"},
      {"--window", "99999x10"}, {"--device-lang", "1"}, {"--script"},
      {"--headless=yes"},
  };
  for (const auto& args : bad) {
    RunOptions o;
    std::string err;
    EXPECT_FALSE(parse(args, o, &err)) << args[0];
    // Cuts the argument at '=' so that "--headless=yes" is looked for as "--headless". Without an
    // '=', find returns npos and substr keeps the whole argument.
    EXPECT_NE(err.find(args[0].substr(0, args[0].find('='))), std::string::npos) << err;
  }
}

TEST(RunOptions, LanguageFromTheEnvironment) {
  struct Case {
    const char *lcAll, *lcMessages, *lang, *want;
  };
  // LC_ALL goes before LC_MESSAGES, which goes before LANG, and the part before the underscore is
  // the language: ja_JP wins over pt_BR and de_DE and gives "ja". A set LC_ALL of "C" means
  // English and does not fall through to fr_FR.
  const Case cases[] = {
      {"", "", "de_DE.UTF-8", "de"},
      {"", "pt_BR", "de_DE.UTF-8", "pt"},
      {"ja_JP", "pt_BR", "de_DE", "ja"},
      {"C", "", "fr_FR", "en"},
      {"", "", "", "en"},
  };
  std::string saved[3];
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // Tells a variable that was unset from one that was empty, so that the loop at the end can
  // restore either state.
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // setenv has run.
    saved[i] = v ? v : "";
  }
  for (const Case& c : cases) {
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LC_MESSAGES", c.lcMessages, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(eng::languageFromEnvironment(), c.want) << c.lcAll << "/" << c.lcMessages << "/" << c.lang;
  }
  for (int i = 0; i < 3; ++i) {
    if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}

TEST(RunOptions, DataDirectoryFollowsXdg) {
  const char* h = std::getenv("HOME");
  std::string home = h ? h : "";
  const char* x = std::getenv("XDG_DATA_HOME");
  std::string xdg = x ? x : "";
  // An absolute XDG_DATA_HOME is used as the base, with the game's folder appended; HOME matters
  // only once this one is unusable.
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(eng::defaultDataDir(), "/x/data/tindlewick");
  setenv("XDG_DATA_HOME", "relative", 1);   // not absolute: ignored
  setenv("HOME", "/home/kit", 1);
  EXPECT_EQ(eng::defaultDataDir(), "/home/kit/.local/share/tindlewick");
  setenv("HOME", home.c_str(), 1);
  if (x) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

TEST(Script, EveryCommandParses) {
  const std::string text =
      "# a comment line\n"
      "wait 1.5\n"
      "tap 100 200   # trailing comment\n"
      "down 1 2\n"
      "down 1 2 3\n"
      "move 4 5 3\n"
      "up 6 7\n"
      "\n"
      "drag 10 20 30 40 0.5\n"
      "pinch 384 512 100 300 1\n"
      "back\n"
      "screenshot shots/level 1.png\n"
      "dump out.json\n"
      "quit\n";
  std::vector<ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(eng::parseScript(text, cmds, &err)) << err;
  using Op = ScriptCommand::Op;
  struct Want {
    Op op;
    std::vector<double> args;
    std::string file;
    int line;
  };
  // A finger left out becomes id 0, so down, move and up always hold three numbers. A file name
  // runs to the end of the line, so the space in "shots/level 1.png" stays.
  const std::vector<Want> want = {
      {Op::Wait, {1.5}, "", 2},
      {Op::Tap, {100, 200}, "", 3},
      {Op::Down, {1, 2, 0}, "", 4},
      {Op::Down, {1, 2, 3}, "", 5},
      {Op::Move, {4, 5, 3}, "", 6},
      {Op::Up, {6, 7, 0}, "", 7},
      {Op::Drag, {10, 20, 30, 40, 0.5}, "", 9},
      {Op::Pinch, {384, 512, 100, 300, 1}, "", 10},
      {Op::Back, {}, "", 11},
      {Op::Screenshot, {}, "shots/level 1.png", 12},
      {Op::Dump, {}, "out.json", 13},
      {Op::Quit, {}, "", 14},
  };
  // Has to stop the test on a mismatch, since the loop indexes both lists by the same i.
  ASSERT_EQ(cmds.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cmds[i].op, want[i].op);
    EXPECT_EQ(cmds[i].args, want[i].args);
    EXPECT_EQ(cmds[i].file, want[i].file);
    EXPECT_EQ(cmds[i].line, want[i].line);
  }
}

TEST(Script, ABadLineIsNamedAndNothingIsKept) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message gives the line number, the reason and then the line itself. The longest duration
  // is 4294967295 / 60 rounded down: 71582788 s is 4294967280 frames and fits, while 71582789 s
  // would need 4294967340.
  const Case cases[] = {
      {"wait 1\njump 3 4\n", "script line 2: unknown command \"jump\": jump 3 4"},
      {"tap 100\n", "script line 1: tap takes 2 numbers, got 1: tap 100"},
      {"tap 1 2 3\n", "script line 1: tap takes 2 numbers, got 3: tap 1 2 3"},
      {"\n\nwait soon\n", "script line 3: \"soon\" is not a number: wait soon"},
      {"wait -1\n", "script line 1: a duration can't be negative: wait -1"},
      {"down 1 2 1.5\n", "script line 1: a finger id is a whole number 0..1000: down 1 2 1.5"},
      {"screenshot\n", "script line 1: screenshot needs a file name: screenshot"},
      {"drag 1 2 3 4\n", "script line 1: drag takes 5 numbers, got 4: drag 1 2 3 4"},
      {"back 1\n", "script line 1: back takes 0 numbers, got 1: back 1"},
      {"wait nan\n", "script line 1: \"nan\" is not a number: wait nan"},
      // Beyond the frames the driver can count (2^32 - 1 of 1/60 s): refused, not waited as 0.
      {"wait 1\nwait 1e300\nquit\n", "script line 2: a duration can't be longer than 71582788 s: wait 1e300"},
      {"drag 1 2 3 4 1e12\n", "script line 1: a duration can't be longer than 71582788 s: drag 1 2 3 4 1e12"},
      {"pinch 1 2 3 4 71582789\n", "script line 1: a duration can't be longer than 71582788 s: pinch 1 2 3 4 71582789"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptCommand> cmds;
    std::string err;
    EXPECT_FALSE(eng::parseScript(c.text, cmds, &err)) << c.text;
    EXPECT_EQ(err, c.message);
    // In the first case "wait 1" is valid and comes before the bad line, yet it must not be left
    // in the list either.
    EXPECT_TRUE(cmds.empty());
  }
}

}  // namespace
