// The remembered window size: parsing, reading with its sanity checks, atomic replacement.
#include "engine/window_size.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/log.h"
#include "engine/value.h"

namespace eng {
namespace {

// Keeps a window size as one short text line such as "1280x720". Reading goes through a strict
// parse and a comparison with the screen, and a refused value leaves the caller's width and height
// unchanged. Writing fills a temporary file and renames it over the old one, so a reader sees
// either the old size or the new one.
constexpr int kMaxWindowSide = 16384;

// Five digits at most keep v at 99999 or less, so the sum can't overflow an int. Signs, blanks and
// the empty string are refused.
bool parseSide(const std::string& s, int& out) {
  if (s.empty() || s.size() > 5) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < kMinWindowSide || v > kMaxWindowSide) return false;
  out = v;
  return true;
}

}  // namespace

bool parseWindowSize(const std::string& text, int& w, int& h) {
  std::string t = text;
  // The newline goes before the carriage return, so "800x600\r\n" loses both. One line ending is
  // removed, no more.
  if (!t.empty() && t.back() == '\n') t.pop_back();
  if (!t.empty() && t.back() == '\r') t.pop_back();
  const size_t x = t.find('x');
  if (x == std::string::npos) return false;
  int a = 0, b = 0;
  // The split is at the first 'x'; in "800x600x2" the second side would be "600x2", which
  // parseSide refuses.
  if (!parseSide(t.substr(0, x), a) || !parseSide(t.substr(x + 1), b)) return false;
  w = a;
  h = b;
  return true;
}

bool readWindowSize(const std::string& path, int screenW, int screenH, int& w, int& h) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return false;   // nothing remembered yet
  std::string text;
  int a = 0, b = 0;
  if (!S_ISREG(st.st_mode) || st.st_size > 64 || !readFileBytes(path, text) || !parseWindowSize(text, a, b)) {
    log("Window: the remembered size in %s is not usable; the window fits the screen", path.c_str());
    return false;
  }
  // A screen side of 0 or less turns this test off. A size equal to the screen passes: on 1920 x
  // 1080, 1920 x 1080 is kept and 1921 x 1000 is not.
  if (screenW > 0 && screenH > 0 && (a > screenW || b > screenH)) {
    log("Window: the remembered size %d x %d is larger than the screen (%d x %d); the window fits the screen",
        a, b, screenW, screenH);
    return false;
  }
  w = a;
  h = b;
  return true;
}

bool writeWindowSize(const std::string& path, int w, int h) {
  // The temporary file is in the same directory, as rename() can't cross file systems.
  const std::string tmp = path + ".tmp";
  const std::string line = std::to_string(w) + "x" + std::to_string(h) + "\n";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  if (ok) {
    ok = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    // The flush comes before the rename, so the new name can't point to data that never reached
    // the disk. With ok on the right, fsync and close run even after an earlier step failed.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    log("Window: can't keep the window size in %s: %s", path.c_str(), std::strerror(errno));
    ::unlink(tmp.c_str());
  }
  return ok;
}

}  // namespace eng
