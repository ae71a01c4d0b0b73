// The level table: every registered level has a row, and a level without one still opens.
#include <gtest/gtest.h>

#include <set>

#include "../game_test_util.h"
#include "Screens/LevelTable.h"

namespace {

TEST(LevelTable, EveryRegisteredLevelHasARow) {
  gametest::SetUpEngine(1);
  int levels = 0;
  for (const std::string& name : RegisteredSceneNames()) {
    // rfind with start 0 matches only at the beginning of the name, so scenes without the "Phase"
    // prefix are skipped.
    if (name.rfind("Phase", 0) != 0) continue;
    ++levels;
    const LevelRow* row = FindLevelRowByClass(name);
    ASSERT_NE(row, nullptr) << name << " is registered but has no row in the level table";
    // Compares row pointers: the lookups by class and by number must reach the same row.
    EXPECT_EQ(FindLevelRow(row->level), row) << name;
  }
  // Without this, an empty registry would skip the loop body and pass unnoticed.
  EXPECT_GT(levels, 0);
  eng::Driver::tearDown();
  ClearSceneRegistry();
}

TEST(LevelTable, RowsAreUniqueAndCoverEveryLevel) {
  std::set<int> seen;
  for (const LevelRow& r : LevelRows()) {
    EXPECT_TRUE(seen.insert(r.level).second) << "two rows for level " << r.level;
    // The row numbered 12 must carry class Phase11; any other row's class ends in its own number,
    // so level 4 needs "Phase4".
    EXPECT_EQ(r.className, "Phase" + std::to_string(r.level == 12 ? 11 : r.level));
  }
  for (int level = 1; level <= 11; ++level) EXPECT_NE(FindLevelRow(level), nullptr) << level;
  EXPECT_EQ(FindLevelRow(11), FindLevelRow(12)) << "the mini game answers to both numbers";
  EXPECT_FALSE(FindLevelRow(11)->hasStory);
}

TEST(LevelTable, AMissingRowFallsBackToTheDefaults) {
  EXPECT_EQ(FindLevelRow(42), nullptr);
  EXPECT_EQ(FindLevelRowByClass("Phase42"), nullptr);
  const LevelRow& r = LevelRowOrDefault(42);
  EXPECT_EQ(r.panelZ, 1000);
  EXPECT_EQ(r.keyBackDelay, 3.0f);
  EXPECT_FALSE(r.hasStory);
}

}  // namespace
