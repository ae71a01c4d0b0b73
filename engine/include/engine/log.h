// Engine log: printf-style lines to stderr and to the run trace; assertion reports that log and
// carry on (a bad asset or name never stops the game). Developer detail (touch points, calls that
// have no host on the desktop) goes to logDebug: the sink and the trace always get it, the console
// only with debug lines on (TW_LOG_DEBUG=1 in the environment, or setLogDebug), so a player's
// console shows start-up, warnings and errors only.
#pragma once

#include <functional>
#include <string>

namespace eng {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Logs "Assert failed: <msg>" and continues; in debug builds it does not abort either, the game
// treats engine assertions as log lines.
void logAssert(bool condition, const char* msg);

// Tests can capture every log line (the trace also records them).
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);   // empty function restores the default (stderr only)
void setLogQuiet(bool quiet);    // stop writing to stderr (the sink and trace still get lines)
void setLogDebug(bool on);       // debug lines on the console too (default: TW_LOG_DEBUG)
bool logDebugOn();
// Where console lines go instead of stderr (tests check what a player would see); empty
// restores stderr.
void setLogConsole(LogSink console);

}  // namespace eng
