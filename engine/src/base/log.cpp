// Engine log: one formatted line to stderr, the optional sink and the run trace.
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/trace.h"

namespace eng {
namespace {

// Formats printf-style messages into single lines and hands each one to the console, an optional
// sink and the run trace. log and logDebug format first and then go through emit, which picks the
// destinations under one mutex and calls them after releasing it. The same mutex guards the quiet
// flag, the debug flag and both callback slots.
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}
LogSink& console() {
  static LogSink s;
  return s;
}
bool g_quiet = false;

bool debugFromEnvironment() {
  const char* v = std::getenv("TW_LOG_DEBUG");
  return v && *v && std::string(v) != "0";
}
bool& debugOn() {
  static bool on = debugFromEnvironment();
  return on;
}

void emit(const std::string& line, bool debug) {
  // The callbacks are copied under the lock and run outside it. The mutex is not recursive, so a
  // sink that logs or calls a setter would otherwise deadlock.
  LogSink copy, toConsole;
  {
    std::lock_guard<std::mutex> lock(logMutex());
    // Quiet and debug settings gate the console alone: with debug off, a logDebug line still
    // reaches the sink and the trace.
    if (!g_quiet && (!debug || debugOn())) {
      if (console()) {
        toConsole = console();
      } else {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
      }
    }
    copy = sink();
  }
  if (toConsole) toConsole(line);
  if (copy) copy(line);
  Trace::get().record("log", {Trace::str("msg", line)});
}

__attribute__((format(printf, 1, 0))) std::string format(const char* fmt, va_list ap) {
  char stackBuf[512];
  va_list ap2;
  // The first vsnprintf uses up ap, so the second pass for a long message needs its own copy.
  va_copy(ap2, ap);
  int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, ap);
  std::string line;
  if (n < 0) {
    line = fmt;
  } else if (size_t(n) < sizeof stackBuf) {
    line.assign(stackBuf, size_t(n));
  } else {
    // n leaves out the terminator: 511 characters still fit the stack buffer, and a 600-character
    // message needs 601 bytes here.
    std::vector<char> big(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap2);
    line.assign(big.data(), size_t(n));
  }
  va_end(ap2);
  // One event per line: a trailing newline from printf-style callers is not part of it.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace

void log(const char* fmt, ...) {
  if (!fmt) return;
  va_list ap;
  va_start(ap, fmt);
  std::string line = format(fmt, ap);
  va_end(ap);
  emit(line, false);
}

void logDebug(const char* fmt, ...) {
  if (!fmt) return;
  va_list ap;
  va_start(ap, fmt);
  std::string line = format(fmt, ap);
  va_end(ap);
  emit(line, true);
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

void setLogDebug(bool on) {
  std::lock_guard<std::mutex> lock(logMutex());
  debugOn() = on;
}

bool logDebugOn() {
  std::lock_guard<std::mutex> lock(logMutex());
  return debugOn();
}

void setLogConsole(LogSink c) {
  std::lock_guard<std::mutex> lock(logMutex());
  console() = std::move(c);
}

}  // namespace eng
