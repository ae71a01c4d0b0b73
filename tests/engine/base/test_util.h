// Small helpers shared by the engine service tests: scratch directories, files, a settable clock
// and a log capture.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/trace.h"

namespace twtest {

inline std::string makeTempDir() {
  const char* t = std::getenv("TMPDIR");
  std::string tmpl = std::string(t && t[0] ? t : "/tmp") + "/tw-base-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  return ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string("/tmp");
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A clock tests move by hand.
inline double g_now = 0;
inline double testClock() { return g_now; }

// Collects log lines while alive.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() { eng::setLogSink(nullptr); }
  bool contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace twtest
