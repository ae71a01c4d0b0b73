// Moving the player's save file from an old folder into its current one, once, so that nothing is
// ever lost: the copy is written beside the new name, flushed to disk, read back and compared,
// and only then renamed into place; the old file is removed last, once the new one reads back
// the same. Any failure leaves the old file where it was.
#pragma once

#include <string>

namespace eng {

enum class SaveMove {
  Nothing,    // no old file
  Moved,      // the old file now lives at the new path and is gone from the old one
  KeptBoth,   // a save already exists at the new path: neither is touched
  Failed,     // could not copy or verify; the old file is left in place
};

// Moves oldFile to newFile (creating newFile's folder). Logs one line for every outcome but Nothing.
SaveMove moveSaveOnce(const std::string& oldFile, const std::string& newFile);

// Where the game used to keep its save when it found no home folder: ./tindlewick-data.
std::string legacyDataDir();

}  // namespace eng
