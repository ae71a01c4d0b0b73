// Persistent store: typed values in memory, one JSON object on disk, replaced atomically.
#include "engine/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/trace.h"
#include "engine/value.h"

namespace eng {
namespace {

// Keeps typed settings in memory and saves them as one JSON object. open loads the file, getters
// and setters work on the map alone, and flush writes changes out, so a value that is set but not
// flushed is lost when the process ends. The methods share one StoreState through st(); no lock
// guards it, so calls must not overlap between threads. Setters mark it dirty and record the new
// value in the trace, and flush skips the write when the encoded text equals what the file already
// holds.
struct StoreState {
  std::string path;
  std::map<std::string, Value> values;
  // Set by the setters and by a delete that removed something. Without it flush does nothing.
  bool dirty = false;
  bool onDisk = false;     // `written` is what the file holds: read at open or last flushed
  std::string written;
};

StoreState& st() {
  static StoreState s;
  return s;
}

// "a/b.json" gives "a", "/b.json" gives "/", and a bare file name gives ".".
std::string dirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates every missing directory on the way to dir.
void makeDirs(const std::string& dir) {
  if (dir.empty()) return;
  std::string cur;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a", then "/a/b". Results
    // of mkdir are ignored because an existing directory also reports an error; a real failure
    // shows when flush opens its temp file.
    pos = dir.find('/', pos + 1);
    cur = dir.substr(0, pos);
    if (!cur.empty()) ::mkdir(cur.c_str(), 0755);
  }
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // write may take only part of the data or be interrupted by a signal, so the loop goes on from
    // where it stopped.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// A rename changes the directory, not the file, so the directory needs its own sync for the new
// name to survive a power loss. Failure here is ignored.
void fsyncDir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Keys come out in sorted order, so the same values give the same text. The comparison in flush
// depends on that.
std::string encodeStore(const std::map<std::string, Value>& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : values) {
    switch (v.type()) {
      case Value::Type::Bool: j[k] = v.asBool(); break;
      case Value::Type::Integer: j[k] = v.asInt(); break;
      case Value::Type::Real: {
        double d = v.asDouble();
        // JSON has no infinity or NaN. The library would write null, and decodeStore rejects a
        // whole file that holds one.
        j[k] = std::isfinite(d) ? d : 0.0;
        break;
      }
      default: j[k] = v.asString(); break;
    }
  }
  // The replace handler swaps invalid UTF-8 for a substitute character; by default dump would
  // throw on it.
  return j.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Returns false when the text is not a complete store (corrupt or cut short).
bool decodeStore(const std::string& text, std::map<std::string, Value>& out) {
  // With exceptions turned off, a syntax error gives a discarded value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const nlohmann::json& v = it.value();
    // The unsigned test must come before the integer one: is_number_integer is true for unsigned
    // values too, and reading a large one as int64_t would wrap.
    if (v.is_boolean()) out[it.key()] = Value(v.get<bool>());
    else if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX))
      out[it.key()] = Value((long long)INT64_MAX);   // beyond 64 bits signed: the largest we hold
    else if (v.is_number_integer()) out[it.key()] = Value((long long)v.get<int64_t>());
    else if (v.is_number_float()) out[it.key()] = Value(v.get<double>());
    else if (v.is_string()) out[it.key()] = Value(v.get<std::string>());
    else return false;
  }
  return true;
}

void traceSet(const std::string& key, TraceField value) {
  value.key = "value";
  Trace::get().record("store", {Trace::str("key", key), std::move(value)});
}

const Value* find(const std::string& key) {
  auto it = st().values.find(key);
  return it == st().values.end() ? nullptr : &it->second;
}

}  // namespace

UserDefault& UserDefault::get() {
  static UserDefault u;
  return u;
}

// Drops whatever is in memory, flushed or not, so pending changes must be flushed before switching
// paths. An empty path gives a store that lives in memory only, as flush then returns early.
void UserDefault::open(const std::string& path) {
  StoreState& s = st();
  s.path = path;
  s.values.clear();
  s.dirty = false;
  s.onDisk = false;
  s.written.clear();
  if (path.empty()) return;
  makeDirs(dirOf(path));
  // A temp file left by a flush that never finished is not the store.
  ::unlink((path + ".tmp").c_str());
  struct stat sb;
  if (::stat(path.c_str(), &sb) != 0) return;   // first run: nothing stored yet
  std::string text;
  // Decoded into a separate map, because decodeStore may have filled in some entries before it
  // meets a bad one.
  std::map<std::string, Value> loaded;
  if (readFileBytes(path, text) && decodeStore(text, loaded)) {
    s.values = std::move(loaded);
    s.onDisk = true;
    s.written = std::move(text);
    return;
  }
  // Moved aside because the next flush would replace it. A file that exists but cannot be read is
  // treated the same way, and an earlier ".corrupt" file is overwritten.
  std::string aside = path + ".corrupt";
  if (::rename(path.c_str(), aside.c_str()) == 0)
    log("Store: \"%s\" is corrupt; kept as \"%s\", starting empty", path.c_str(), aside.c_str());
  else
    log("Store: \"%s\" is corrupt and could not be set aside (%s); starting empty", path.c_str(),
        std::strerror(errno));
}

const std::string& UserDefault::path() const { return st().path; }

bool UserDefault::getBoolForKey(const std::string& key, bool def) {
  const Value* v = find(key);
  return v ? v->asBool() : def;
}

int UserDefault::getIntegerForKey(const std::string& key, int def) {
  const Value* v = find(key);
  if (!v) return def;
  // Stored integers have 64 bits, so the result is clamped: 3000000000 reads as 2147483647.
  long long i = v->asInt();
  if (i > INT32_MAX) return INT32_MAX;
  if (i < INT32_MIN) return INT32_MIN;
  return int(i);
}

float UserDefault::getFloatForKey(const std::string& key, float def) {
  const Value* v = find(key);
  return v ? v->asFloat() : def;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) {
  const Value* v = find(key);
  return v ? v->asString() : def;
}

void UserDefault::setBoolForKey(const std::string& key, bool v) {
  st().values[key] = Value(v);
  st().dirty = true;
  traceSet(key, Trace::boolean("value", v));
}

void UserDefault::setIntegerForKey(const std::string& key, int v) {
  st().values[key] = Value(v);
  st().dirty = true;
  traceSet(key, Trace::integer("value", v));
}

void UserDefault::setFloatForKey(const std::string& key, float v) {
  // Widening a float is exact, but the file shows the digits of the double: 0.1f is written as
  // 0.10000000149011612.
  st().values[key] = Value(double(v));
  st().dirty = true;
  traceSet(key, Trace::num("value", double(v)));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& v) {
  st().values[key] = Value(v);
  st().dirty = true;
  traceSet(key, Trace::str("value", v));
}

bool UserDefault::hasKey(const std::string& key) const { return find(key) != nullptr; }

// Deleting a missing key does not mark the store dirty. Unlike the setters, this records no trace
// event.
void UserDefault::deleteValueForKey(const std::string& key) {
  if (st().values.erase(key)) st().dirty = true;
}

// Writes a temp file, syncs it and only then renames it over the store, so a crash leaves either
// the old file or the new one, complete. After a failure dirty stays set and the next flush tries
// again.
void UserDefault::flush() {
  StoreState& s = st();
  if (!s.dirty || s.path.empty()) return;
  // Values set again to what they were: the file already says exactly this (launch stores the
  // same settings every time, each followed by a flush).
  std::string content = encodeStore(s.values);
  if (s.onDisk && content == s.written) {
    s.dirty = false;
    return;
  }
  std::string dir = dirOf(s.path);
  makeDirs(dir);
  std::string tmp = s.path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("Store: cannot write \"%s\" (%s)", tmp.c_str(), std::strerror(errno));
    return;
  }
  bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
  // Saved at once, since close and unlink below may change errno before it is logged.
  int err = errno;
  // close runs even after a failed write, to release the descriptor; its own error counts only if
  // nothing failed earlier.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), s.path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    log("Store: flush of \"%s\" failed (%s); the previous file is kept", s.path.c_str(),
        std::strerror(err));
    return;
  }
  fsyncDir(dir);
  s.dirty = false;
  s.onDisk = true;
  s.written = std::move(content);
}

// The path is kept, so a later set and flush create the file anew.
void UserDefault::clearForTests() {
  StoreState& s = st();
  s.values.clear();
  s.dirty = false;
  s.onDisk = false;
  s.written.clear();
  if (!s.path.empty()) {
    ::unlink(s.path.c_str());
    ::unlink((s.path + ".tmp").c_str());
    ::unlink((s.path + ".corrupt").c_str());
  }
}

}  // namespace eng
