// Engine log: one formatted line to stderr, the optional sink and the run trace.
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/trace.h"

namespace eng {
namespace {

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}
bool g_quiet = false;

void emit(const std::string& line) {
  LogSink copy;
  {
    std::lock_guard<std::mutex> lock(logMutex());
    if (!g_quiet) {
      std::fprintf(stderr, "%s\n", line.c_str());
      std::fflush(stderr);
    }
    copy = sink();
  }
  if (copy) copy(line);
  Trace::get().record("log", {Trace::str("msg", line)});
}

}  // namespace

void log(const char* fmt, ...) {
  if (!fmt) return;
  char stackBuf[512];
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, ap);
  va_end(ap);
  std::string line;
  if (n < 0) {
    line = fmt;
  } else if (size_t(n) < sizeof stackBuf) {
    line.assign(stackBuf, size_t(n));
  } else {
    std::vector<char> big(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap2);
    line.assign(big.data(), size_t(n));
  }
  va_end(ap2);
  // One event per line: a trailing newline from printf-style callers is not part of it.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  emit(line);
}

void logAssert(bool condition, const char* msg) {
  if (condition) return;
  log("Assert failed: %s", msg ? msg : "");
}

void setLogSink(LogSink s) {
  std::lock_guard<std::mutex> lock(logMutex());
  sink() = std::move(s);
}

void setLogQuiet(bool quiet) {
  std::lock_guard<std::mutex> lock(logMutex());
  g_quiet = quiet;
}

}  // namespace eng
