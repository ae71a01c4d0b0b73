// The one-time move of the save file into the data folder: never lost, never over a newer save,
// and the game binary brings a save from its old working-folder place along at start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/save_move.h"

using eng::SaveMove;

namespace {

std::string tempDir() {
  char buf[] = "/tmp/tw-save-XXXXXX";
  return ::mkdtemp(buf) ? std::string(buf) : std::string("/tmp");
}

bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(SaveMove, OutcomesKeepEverySave) {
  struct Case {
    const char* name;
    const char* oldText;       // null: no old save
    const char* newText;       // null: no save at the new place yet
    const char* leftover;      // a ".moving" copy from a move cut short, or null
    SaveMove want;
    const char* newAfter;      // what the new place holds afterwards
    bool oldKept;
  };
  const Case cases[] = {
      {"moves into a new folder", "{\"Stars\":7}", nullptr, nullptr, SaveMove::Moved, "{\"Stars\":7}", false},
      {"empty save still moves", "", nullptr, nullptr, SaveMove::Moved, "", false},
      {"a newer save wins, the old stays", "{\"Stars\":1}", "{\"Stars\":9}", nullptr, SaveMove::KeptBoth,
       "{\"Stars\":9}", true},
      {"nothing to move", nullptr, nullptr, nullptr, SaveMove::Nothing, nullptr, false},
      {"a half copy from last time is replaced", "{\"Stars\":3}", nullptr, "{\"St", SaveMove::Moved,
       "{\"Stars\":3}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = tempDir();
    const std::string oldFile = root + "/old/UserDefault.json";
    const std::string newFile = root + "/share/tindlewick/UserDefault.json";
    ::mkdir((root + "/old").c_str(), 0755);
    if (c.oldText) writeFile(oldFile, c.oldText);
    if (c.newText || c.leftover) {
      ::mkdir((root + "/share").c_str(), 0755);
      ::mkdir((root + "/share/tindlewick").c_str(), 0755);
    }
    if (c.newText) writeFile(newFile, c.newText);
    if (c.leftover) writeFile(newFile + ".moving", c.leftover);

    EXPECT_EQ(eng::moveSaveOnce(oldFile, newFile), c.want);
    if (c.newAfter) {
      EXPECT_EQ(readFile(newFile), c.newAfter);
    } else {
      EXPECT_FALSE(exists(newFile));
    }
    EXPECT_EQ(exists(oldFile), c.oldKept);
    if (c.oldKept) {
      EXPECT_EQ(readFile(oldFile), c.oldText);
    }
    EXPECT_FALSE(exists(newFile + ".moving"));
    // Once is enough: a second call finds nothing to do or keeps both as they are.
    SaveMove again = eng::moveSaveOnce(oldFile, newFile);
    EXPECT_TRUE(again == SaveMove::Nothing || again == SaveMove::KeptBoth);
  }
}

TEST(SaveMove, TheOldSaveStaysWhenTheNewFolderCannotBeMade) {
  const std::string root = tempDir();
  writeFile(root + "/UserDefault.json", "{\"Stars\":5}");
  writeFile(root + "/blocked", "a file where the folder should be");
  EXPECT_EQ(eng::moveSaveOnce(root + "/UserDefault.json", root + "/blocked/tindlewick/UserDefault.json"),
            SaveMove::Failed);
  EXPECT_EQ(readFile(root + "/UserDefault.json"), "{\"Stars\":5}");
}

// Started without --data-dir, the game saves under $XDG_DATA_HOME/tindlewick and brings along the
// save it kept in ./tindlewick-data when it had no home folder.
TEST(SaveMove, TheGameBringsTheOldSaveIntoTheXdgFolder) {
  const std::string root = tempDir();
  ::mkdir((root + "/work").c_str(), 0755);
  ::mkdir((root + "/work/tindlewick-data").c_str(), 0755);
  writeFile(root + "/work/tindlewick-data/UserDefault.json", "{\"level_1_done\":true}");
  const std::string cmd = "cd " + root + "/work && XDG_DATA_HOME=" + root + "/xdg HOME=" + root + " " +
                          TW_EMPTY_APP + " --headless --exit-after 0.1 2>/dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string saved = readFile(root + "/xdg/tindlewick/UserDefault.json");
  EXPECT_NE(saved.find("level_1_done"), std::string::npos) << saved;
  EXPECT_FALSE(exists(root + "/work/tindlewick-data/UserDefault.json"));
}

}  // namespace
