// Command line of the game binary and the environment defaults behind it.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/application.h"

namespace eng {
namespace {

// The whole string must be consumed, so "1.5s" fails, as do "inf", "nan" and out-of-range values.
// The output is written only on success.
bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || errno != 0 || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The first character must be a digit because strtoull also accepts blanks and a sign, and would
// wrap "-1" to the largest value.
bool parseU64(const std::string& s, uint64_t& out) {
  if (s.empty() || !std::isdigit((unsigned char)s[0])) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (*end != '\0' || errno != 0) return false;
  out = v;
  return true;
}

// Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails on "720x2". The
// upper bound also keeps the casts to int lossless, and neither output changes unless both sides
// pass.
bool parseWindow(const std::string& s, int& w, int& h) {
  size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  if (!parseU64(s.substr(0, x), a) || !parseU64(s.substr(x + 1), b)) return false;
  if (a == 0 || b == 0 || a > 16384 || b > 16384) return false;
  w = int(a);
  h = int(b);
  return true;
}

}  // namespace

// Goes from the running binary to its sibling share folder: /usr/bin/game leads to
// /usr/share/tindlewick/assets. An empty result means no such folder, and setUpCommon() then falls
// back to the build's asset paths.
std::string installedAssetDir() {
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length must come from its result.
  std::string dir(exe, size_t(n));
  dir.erase(dir.find_last_of('/'));
  char real[PATH_MAX];
  if (!::realpath((dir + "/../share/tindlewick/assets").c_str(), real)) return {};
  struct stat st;
  if (::stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return real;
}

std::string defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG convention asks. Only the last fallback below
  // starts with a dot, which makes runApplication() skip moving an old save.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tindlewick";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/tindlewick";
  return "./tindlewick-data";
}

std::string languageFromEnvironment() {
  // The POSIX order of precedence; an empty variable counts as unset. "de_DE.UTF-8" gives "de",
  // and a value that does not start with two letters passes the choice on to the next variable.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !v[0]) continue;
    std::string s = v;
    if (s == "C" || s == "POSIX" || s.compare(0, 2, "C.") == 0) return "en";
    if (s.size() >= 2 && std::isalpha((unsigned char)s[0]) && std::isalpha((unsigned char)s[1])) {
      return {char(std::tolower((unsigned char)s[0])), char(std::tolower((unsigned char)s[1]))};
    }
  }
  return "en";
}

// Fills the options as it goes, so a failure leaves the earlier ones set, and a repeated option
// keeps its last value.
bool parseRunOptions(int argc, char** argv, RunOptions& out, std::string* error) {
  auto bad = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    std::string value;
    bool inlineValue = false;
    if (arg.compare(0, 2, "--") == 0) {
      // Cuts at the first '=', so a value may hold more of them: "--trace=a=b" gives "a=b".
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        inlineValue = true;
      }
    }
    auto takeValue = [&](std::string& v) {
      // The flag, not the text, tells whether a value was given, so "--data-dir=" passes as an
      // empty value.
      if (inlineValue) {
        v = value;
        return true;
      }
      if (i + 1 >= argc || !argv[i + 1]) return false;
      // Moves the loop's own index, so the value is not read again as an argument.
      v = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      if (inlineValue) return bad("--headless takes no value");
      out.headless = true;
    } else if (arg == "--script" || arg == "--data-dir" || arg == "--assets" || arg == "--trace" ||
               arg == "--device-lang" || arg == "--seed" || arg == "--exit-after" ||
               arg == "--window") {
      if (!takeValue(v)) return bad(arg + " needs a value");
      if (arg == "--script") {
        out.script = v;
      } else if (arg == "--data-dir") {
        out.dataDir = v;
      } else if (arg == "--assets") {
        out.assetsDir = v;
      } else if (arg == "--trace") {
        out.traceFile = v;
      } else if (arg == "--device-lang") {
        if (v.size() < 2 || !std::isalpha((unsigned char)v[0]) || !std::isalpha((unsigned char)v[1]))
          return bad("--device-lang wants a language code such as en, got \"" + v + "\"");
        // Keeps two lower-case letters, the form languageFromEnvironment() returns: "pt-BR"
        // becomes "pt".
        out.deviceLang = {char(std::tolower((unsigned char)v[0])), char(std::tolower((unsigned char)v[1]))};
      } else if (arg == "--seed") {
        if (!parseU64(v, out.seed)) return bad("--seed wants a whole number, got \"" + v + "\"");
      } else if (arg == "--exit-after") {
        double s = 0;
        // Negative values are refused because checkExitAfter() takes them as no time limit.
        if (!parseDouble(v, s) || s < 0) return bad("--exit-after wants seconds >= 0, got \"" + v + "\"");
        out.exitAfter = s;
      } else if (arg == "--window") {
        if (!parseWindow(v, out.windowW, out.windowH))
          return bad("--window wants WIDTHxHEIGHT, got \"" + v + "\"");
      }
    } else {
      // Uses argv, since arg has already lost any "=value" part. Unknown options land here too and
      // are not an error.
      out.extra.push_back(argv[i] ? argv[i] : "");
    }
  }
  return true;
}

}  // namespace eng
