// Asset lookup through ordered search paths, and the writable data directory.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "engine/texture.h"
#include "engine/value.h"

namespace eng {

namespace {

// Finds asset files by name and names the folder the game may write to. The settings live in one
// shared state that every FileUtils call reads, so setSearchPaths has to come before lookups that
// depend on it. Plain lookups go through the search paths in order; localized ones first try the
// language folder inside each path, for listed names only. Reading goes through the plain lookup,
// and the writable folder is chosen and created when first asked for.
struct FileState {
  std::vector<std::string> searchPaths;
  std::string writable;
  std::function<std::string()> languageFolder;
  std::set<std::string> localized;
  std::set<std::string> reportedMissing;   // "folder/name" already logged
};

FileState& state() {
  static FileState s;
  return s;
}

bool isRegularFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty string stays empty instead of turning into the root folder.
std::string withSlash(std::string d) {
  if (!d.empty() && d.back() != '/') d += '/';
  return d;
}

// mkdir -p
bool makeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::string cur;
  for (size_t i = 0; i < dir.size(); ++i) {
    cur += dir[i];
    // For "/a/b/" this makes "/a/" and then "/a/b/", leaving out the lone "/". EEXIST is no
    // failure, since parents often exist already.
    if ((dir[i] == '/' || i + 1 == dir.size()) && cur != "/") {
      if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

FileUtils& FileUtils::get() {
  static FileUtils f;
  return f;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
  auto& s = state().searchPaths;
  s.clear();
  for (const auto& d : dirs) if (!d.empty()) s.push_back(withSlash(d));
  // Plists and sounds find their files the same way images do.
  setAssetResolver([](const std::string& n) { return FileUtils::get().fullPathForFilename(n); });
  setLocalizedAssetResolver([](const std::string& n) { return FileUtils::get().fullPathForLocalizedFilename(n); });
}

void FileUtils::setLanguageFolder(std::function<std::string()> folder, std::set<std::string> names) {
  FileState& s = state();
  s.languageFolder = std::move(folder);
  s.localized = std::move(names);
  // Lets files missing under the new setup be logged once more.
  s.reportedMissing.clear();
  setLocalizedAssetResolver([](const std::string& n) { return FileUtils::get().fullPathForLocalizedFilename(n); });
}

void FileUtils::clearLanguageFolder() { setLanguageFolder(nullptr, {}); }

std::string FileUtils::languageFolder() const {
  const FileState& s = state();
  // Asked at each lookup, so the result follows the current language without another
  // setLanguageFolder.
  std::string folder = s.languageFolder ? s.languageFolder() : std::string();
  // a folder inside the pack only: no way up or out of the search paths
  if (folder.empty() || folder[0] == '/' || folder.find("..") != std::string::npos) return "";
  return withSlash(folder);
}

std::string FileUtils::fullPathForLocalizedFilename(const std::string& name) const {
  FileState& s = state();
  if (name.empty() || name[0] == '/' || !s.localized.count(name)) return fullPathForFilename(name);
  const std::string folder = languageFolder();
  if (folder.empty()) return fullPathForFilename(name);
  // With folder "fr/" and paths "a/" and "b/", x.png is tried as a/fr/x.png, b/fr/x.png, a/x.png,
  // b/x.png. A localized file in a later path thus beats the default in an earlier one.
  for (const auto& dir : s.searchPaths) {
    std::string p = dir + folder + name;
    if (isRegularFile(p)) return p;
  }
  std::string fallback = fullPathForFilename(name);
  if (s.reportedMissing.insert(folder + name).second)
    log("FileUtils: no \"%s\" in %s, using the default file", name.c_str(), folder.c_str());
  return fallback;
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return state().searchPaths; }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return "";
  if (name[0] == '/') return isRegularFile(name) ? name : "";
  // The first folder that has the file wins, so earlier search paths override later ones.
  for (const auto& dir : state().searchPaths) {
    std::string p = dir + name;
    if (isRegularFile(p)) return p;
  }
  // A relative path that exists from the working directory (tools, tests).
  if (state().searchPaths.empty() && isRegularFile(name)) return name;
  return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

// A missing, unreadable or empty file gives the same empty result; isFileExist can tell a missing
// one apart.
std::vector<unsigned char> FileUtils::getData(const std::string& name) const {
  std::vector<unsigned char> out;
  std::string path = fullPathForFilename(name);
  if (path.empty()) return out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

std::string FileUtils::getString(const std::string& name) const {
  std::vector<unsigned char> d = getData(name);
  return std::string(d.begin(), d.end());
}

// An empty dir brings back the default at the next getWritablePath.
void FileUtils::setWritablePath(const std::string& dir) { state().writable = withSlash(dir); }

std::string FileUtils::getWritablePath() const {
  // A reference into the shared state, so the default chosen below is stored and the environment
  // isn't read again on later calls.
  auto& w = state().writable;
  if (w.empty()) {
    // Default: the user's data folder for the game.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) w = withSlash(xdg) + "tindlewick/";
    else if (home && *home) w = withSlash(home) + ".local/share/tindlewick/";
    else w = "./";
  }
  // Tried on each call, so a folder deleted meanwhile is made again. The path is returned even
  // when this fails.
  if (!makeDirs(w)) log("FileUtils: can't create writable folder '%s'", w.c_str());
  return w;
}

}  // namespace eng
