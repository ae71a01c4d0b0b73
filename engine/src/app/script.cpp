// The headless script format: one command per line, '#' comments, design-space points.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/application.h"

namespace eng {
namespace {

// Turns script text into a list of commands, checking everything before any of it can be played.
// Each line loses its comment and outer blanks, its first word is looked up in a table of shapes,
// and the rest is read either as one file name or as numbers whose count the shape limits.
// Durations and finger ids get range checks on top. The first bad line ends the parse with an
// empty list and a message naming that line.
struct CommandShape {
  const char* name;
  ScriptCommand::Op op;
  int minArgs, maxArgs;   // numbers after the name; -1 = takes a file name
};

// A new command needs a row here; if it carries a duration or a finger id, it must also join the
// matching check in parseScript.
const CommandShape kCommands[] = {
    {"wait", ScriptCommand::Op::Wait, 1, 1},         {"tap", ScriptCommand::Op::Tap, 2, 2},
    {"down", ScriptCommand::Op::Down, 2, 3},         {"move", ScriptCommand::Op::Move, 2, 3},
    {"up", ScriptCommand::Op::Up, 2, 3},             {"drag", ScriptCommand::Op::Drag, 5, 5},
    {"pinch", ScriptCommand::Op::Pinch, 5, 5},       {"back", ScriptCommand::Op::Back, 0, 0},
    {"screenshot", ScriptCommand::Op::Screenshot, -1, -1},
    {"dump", ScriptCommand::Op::Dump, -1, -1},       {"quit", ScriptCommand::Op::Quit, 0, 0},
};

// The driver counts frames of 1/60 s in an unsigned: longer durations can't be played.
constexpr double kMaxDurationSeconds = double(UINT_MAX) / 60.0;

// A string of blanks gives "", which is how lines with only spaces or a comment come to be
// skipped.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The whole token must be a finite number: "12abc" stops at 'a', "1e999" overflows and sets errno,
// and "nan" and "inf" fail the finite test. out is left alone on failure.
bool number(const std::string& tok, double& out) {
  char* end = nullptr;
  // strtod sets errno on a range error but doesn't clear it on success, so an old value must go
  // first.
  errno = 0;
  double v = std::strtod(tok.c_str(), &end);
  if (tok.empty() || *end != '\0' || errno != 0 || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

// Replaces whatever out held. On success error, if given, is emptied; on failure it holds the
// message and out is empty, so half a script is never handed back.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string* error) {
  out.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    // The cut comes before any parsing, so a file name can't contain '#'.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    // Quotes the raw line, comment included, so that the author can find it. It returns false for
    // use in a return statement.
    auto fail = [&](const std::string& why) {
      if (error) *error = "script line " + std::to_string(lineNo) + ": " + why + ": " + trim(raw);
      out.clear();
      return false;
    };
    // With no blank in the line sp is npos, and substr then takes the whole line as the name.
    size_t sp = line.find_first_of(" \t");
    std::string name = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : trim(line.substr(sp));
    const CommandShape* shape = nullptr;
    for (const CommandShape& s : kCommands)
      if (name == s.name) shape = &s;
    if (!shape) return fail("unknown command \"" + name + "\"");
    ScriptCommand cmd;
    cmd.op = shape->op;
    cmd.line = lineNo;
    if (shape->minArgs < 0) {
      if (rest.empty()) return fail(name + " needs a file name");
      // The rest is taken whole, so "dump my file.txt" keeps the space in its name.
      cmd.file = rest;
    } else {
      std::istringstream ts(rest);
      std::string tok;
      while (ts >> tok) {
        double v = 0;
        if (!number(tok, v)) return fail("\"" + tok + "\" is not a number");
        cmd.args.push_back(v);
      }
      int n = int(cmd.args.size());
      if (n < shape->minArgs || n > shape->maxArgs) {
        std::string want = shape->minArgs == shape->maxArgs
                               ? std::to_string(shape->minArgs)
                               : std::to_string(shape->minArgs) + " or " + std::to_string(shape->maxArgs);
        return fail(name + " takes " + want + " numbers, got " + std::to_string(n));
      }
      if (shape->op == ScriptCommand::Op::Wait || shape->op == ScriptCommand::Op::Drag ||
          shape->op == ScriptCommand::Op::Pinch) {
        // The duration is the last number: the only one for wait, the fifth for drag and pinch.
        // The count check above guarantees that it exists.
        if (cmd.args.back() < 0) return fail("a duration can't be negative");
        if (cmd.args.back() > kMaxDurationSeconds)
          return fail("a duration can't be longer than " + std::to_string(long(kMaxDurationSeconds)) + " s");
      }
      if (shape->op == ScriptCommand::Op::Down || shape->op == ScriptCommand::Op::Move ||
          shape->op == ScriptCommand::Op::Up) {
        // The finger id may be left out: "down 10 20" becomes 10, 20, 0. After this line these
        // commands hold three numbers, so reading args[2] is valid.
        if (n == 2) cmd.args.push_back(0);
        double id = cmd.args[2];
        if (id < 0 || id > 1000 || id != std::floor(id)) return fail("a finger id is a whole number 0..1000");
      }
    }
    out.push_back(std::move(cmd));
  }
  if (error) error->clear();
  return true;
}

}  // namespace eng
