// Greedy line filling over the break opportunities libunibreak finds.
#include "engine/text_lines.h"

#include <linebreak.h>

#include <mutex>

namespace eng {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// [from, to) without the blanks at its end.
std::string trimmedLine(const std::string& s, size_t from, size_t to) {
  while (to > from && isSpace(s[to - 1])) --to;
  return s.substr(from, to - from);
}

// Length of the UTF-8 character starting at i (1 for a stray byte).
size_t charLength(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return i + n <= s.size() ? n : 1;
}

// A small kana or the prolonged sound mark starts at byte i: Japanese never begins a line with
// one (libunibreak lets them begin one unless told the text is Japanese; every text is held to
// that here, as those marks appear in no other script).
bool smallKanaAt(const std::string& s, size_t i) {
  if (i + 3 > s.size() || static_cast<unsigned char>(s[i]) != 0xE3) return false;
  const unsigned b1 = static_cast<unsigned char>(s[i + 1]), b2 = static_cast<unsigned char>(s[i + 2]);
  const unsigned cp = 0x3000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
  switch (cp) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083: case 0x3085:
    case 0x3087: case 0x308E: case 0x3095: case 0x3096: case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7:
    case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
    case 0x30FC:
      return true;
    default:
      return cp >= 0x31F0 && cp <= 0x31FF;
  }
}

}  // namespace

std::vector<std::string> BreakTextLines(const std::string& text, float width,
                                        const std::function<float(const std::string&)>& measure) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  static std::once_flag once;
  std::call_once(once, [] { init_linebreak(); });
  std::vector<char> brks(text.size());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), nullptr, brks.data());

  size_t start = 0;       // first byte of the line being filled
  size_t fits = 0;        // end of the longest piece from start that fits (0: none yet)
  auto skipBlanks = [&](size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i;
  };
  start = skipBlanks(0);
  for (size_t i = 0; i < text.size(); ++i) {
    if (i + 1 < start) continue;
    const char b = brks[i];
    if (b != LINEBREAK_ALLOWBREAK && b != LINEBREAK_MUSTBREAK) continue;
    if (b == LINEBREAK_ALLOWBREAK && smallKanaAt(text, i + 1)) continue;
    const size_t end = i + 1;
    if (end <= start) continue;
    if (measure(trimmedLine(text, start, end)) <= width) {
      fits = end;
    } else if (fits > start) {
      // Break at the last place that still fitted and try this piece on the next line.
      lines.push_back(trimmedLine(text, start, fits));
      start = skipBlanks(fits);
      fits = 0;
      i = start == 0 ? size_t(-1) : start - 1;
      continue;
    } else {
      // One piece wider than the line: cut it between characters, as much as fits (at least
      // one character a line).
      size_t cut = start + charLength(text, start);
      while (cut < end) {
        const size_t next = cut + charLength(text, cut);
        if (measure(text.substr(start, next - start)) > width) break;
        cut = next;
      }
      if (cut < end) {
        lines.push_back(text.substr(start, cut - start));
        start = cut;
        fits = 0;
        i = start - 1;
        continue;
      }
      fits = end;
    }
    if (b == LINEBREAK_MUSTBREAK) {
      lines.push_back(trimmedLine(text, start, fits));
      start = skipBlanks(end);
      fits = 0;
    }
  }
  if (start < text.size()) {
    const std::string rest = trimmedLine(text, start, text.size());
    if (!rest.empty()) lines.push_back(rest);
  }
  return lines;
}

}  // namespace eng
