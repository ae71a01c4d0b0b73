// One-time move of the save file into the current data folder (see save_move.h).
#include "engine/save_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "engine/log.h"

namespace eng {

namespace {

// Moves the save in steps that leave the old file in place until the new one has been proven good.
// The bytes are read into memory, written to a side file next to the destination, flushed, read
// back, then given their final name with link() and read back once more. Only after that is the
// old file unlinked. The small helpers report failure through their result and leave errno for the
// caller's log line. Existence is tested with lstat, so a symbolic link whose target is gone still
// counts as present.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// An empty optional means the read failed; an empty string means the file was there but held
// nothing.
std::optional<std::string> readAll(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt a read before any byte arrives; that is a retry, not an error.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return out;
}

// Writes the bytes to a fresh file (never over an existing one) and flushes them to disk.
bool writeSynced(const std::string& path, const std::string& bytes) {
  // O_EXCL makes the open fail if the name exists, which is why the caller unlinks a leftover part
  // file first.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    // write() may take fewer bytes than asked for, so the loop goes on from the count already
    // written.
    done += size_t(n);
  }
  bool ok = ::fsync(fd) == 0;
  // close() stands first so that the descriptor is closed even when fsync failed; either failure
  // makes the result false.
  return ::close(fd) == 0 && ok;
}

// "/data/save" gives "/data", "/save" gives "/", and a bare "save" gives ".", so the result can be
// opened as a directory.
std::string parentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes the directory entry itself, since fsync on a file doesn't cover its name. This is best
// effort: a failure isn't reported.
void syncDir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// For "/data/app" this makes "/data", then, once find returns npos, the full path. Results are
// ignored because an existing directory is also an error here; a directory that really can't be
// made shows up when the part file is opened.
void makeDirs(const std::string& dir) {
  for (size_t pos = 1; pos != std::string::npos;) {
    pos = dir.find('/', pos + 1);
    ::mkdir(dir.substr(0, pos).c_str(), 0755);
  }
}

}  // namespace

SaveMove moveSaveOnce(const std::string& oldFile, const std::string& newFile) {
  if (oldFile.empty() || newFile.empty() || oldFile == newFile || !exists(oldFile)) return SaveMove::Nothing;
  // A save at the new path wins over the old one, and neither file is touched.
  if (exists(newFile)) {
    log("Save: %s is kept; the older save at %s is left alone", newFile.c_str(), oldFile.c_str());
    return SaveMove::KeptBoth;
  }
  auto fail = [&](const char* why) {
    log("Save: could not move %s to %s (%s); it stays where it is", oldFile.c_str(), newFile.c_str(), why);
    return SaveMove::Failed;
  };
  std::optional<std::string> bytes = readAll(oldFile);
  if (!bytes) return fail(std::strerror(errno));

  const std::string dir = parentOf(newFile);
  makeDirs(dir);
  // The part file sits in the destination's own directory because link() can't cross file systems.
  const std::string part = newFile + ".moving";
  ::unlink(part.c_str());   // a copy left by a move that was cut short
  if (!writeSynced(part, *bytes)) {
    // The reason is taken before unlink, which may overwrite errno.
    const char* why = std::strerror(errno);
    ::unlink(part.c_str());
    return fail(why);
  }
  std::optional<std::string> copy = readAll(part);
  if (!copy || *copy != *bytes) {
    ::unlink(part.c_str());
    return fail("the copy reads back different");
  }
  // link() never replaces a file: a save that appeared at the new path meanwhile wins.
  if (::link(part.c_str(), newFile.c_str()) != 0) {
    const char* why = std::strerror(errno);
    ::unlink(part.c_str());
    return fail(why);
  }
  ::unlink(part.c_str());
  // The new name must reach the disk before the old file goes, or a power cut could lose both.
  syncDir(dir);
  std::optional<std::string> placed = readAll(newFile);
  if (!placed || *placed != *bytes) return fail("the new save reads back different");
  // The result is still Moved if this fails, as the new save is already verified. A later call
  // would then find both files and keep the new one.
  if (::unlink(oldFile.c_str()) != 0) {
    log("Save: moved %s to %s; the old copy could not be removed (%s)", oldFile.c_str(), newFile.c_str(),
        std::strerror(errno));
  } else {
    syncDir(parentOf(oldFile));
    log("Save: moved %s to %s", oldFile.c_str(), newFile.c_str());
  }
  return SaveMove::Moved;
}

// The path is made absolute, so a later change of working directory doesn't affect it. If the
// directory can't be read, or doesn't fit the buffer, the relative name is returned.
std::string legacyDataDir() {
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return "tindlewick-data";
  return std::string(cwd) + "/tindlewick-data";
}

}  // namespace eng
