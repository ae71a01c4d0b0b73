// Persistent key-value store (bool / int / float / string). Kept in one file in the data
// directory; flush() replaces it atomically (temp file, fsync, rename), so the last flushed state
// survives a crash mid-write. A corrupt file is set aside as "*.corrupt" with one log line.
// On disk: "UserDefault.json" in the data directory (the application opens it there), one JSON
// object with a member per key (true/false, whole numbers, reals, strings), so the host side
// can read the keys it shares with a plain JSON reader.
#pragma once

#include <string>

namespace eng {

class UserDefault {
 public:
  static UserDefault& get();
  // Opens (or re-opens) the store at path; called by the application at start.
  void open(const std::string& path);
  const std::string& path() const;

  bool getBoolForKey(const std::string& key, bool def = false);
  int getIntegerForKey(const std::string& key, int def = 0);
  float getFloatForKey(const std::string& key, float def = 0.0f);
  std::string getStringForKey(const std::string& key, const std::string& def = "");
  void setBoolForKey(const std::string& key, bool v);
  void setIntegerForKey(const std::string& key, int v);
  void setFloatForKey(const std::string& key, float v);
  void setStringForKey(const std::string& key, const std::string& v);
  bool hasKey(const std::string& key) const;
  void deleteValueForKey(const std::string& key);
  void flush();
  void clearForTests();   // forget everything in memory and on disk
};

}  // namespace eng
