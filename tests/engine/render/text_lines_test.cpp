// Line breaking: lines filled as far as they fit, broken only where the script allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text_lines.h"

namespace {

// Every character one unit wide.
float Chars(const std::string& s) {
  float n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string FirstChar(const std::string& s) {
  if (s.empty()) return "";
  const unsigned char c = static_cast<unsigned char>(s[0]);
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
  return s.substr(0, n);
}
std::string LastChar(const std::string& s) {
  size_t i = s.size();
  while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;
  return i > 0 ? s.substr(i - 1) : "";
}

TEST(TextLines, FillLinesAndBreakWhereTheScriptAllows) {
  struct Case {
    const char* what;
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"words stay whole", "the quick brown fox", 10, {"the quick", "brown fox"}},
      {"a word wider than the line is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"newlines always break", "ab\ncd", 10, {"ab", "cd"}},
      {"fits on one line", "hello", 10, {"hello"}},
      {"empty text", "", 10, {}},
      // The ideographic comma may not begin a line: the word before it goes down with it.
      {"no line starts with a comma", "この歯のクリーニングキットは、長い間", 14,
       {"この歯のクリーニングキット", "は、長い間"}},
      // A small kana (and the prolonged sound mark) may not begin a line either.
      {"no line starts with a small kana", "おしゃれ", 2, {"お", "しゃ", "れ"}},
      {"nor with the prolonged sound mark", "ねケーキ", 2, {"ね", "ケー", "キ"}},
      // An opening bracket may not end a line: it goes down with what it opens.
      {"no line ends with an opening bracket", "ねこは「はい」と言った", 4, {"ねこは", "「はい」", "と言った"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(eng::BreakTextLines(c.text, c.width, Chars), c.lines);
  }
}

// The story sentences of the Japanese and Chinese columns at any width: no line starts with
// closing punctuation, none ends with opening punctuation, and nothing is lost.
TEST(TextLines, CjkPunctuationRulesHoldAtEveryWidth) {
  const std::string texts[] = {
      "あなた、スタイリッシュな彼助けることができますか？",
      "この歯のクリーニングキットは、長い間使用されていません。「はい」と彼女は言った。",
      "这个牙齿清洁套件已经很长时间没有使用了，你能帮助再次设计它，帮助她时尚地旅行吗？",
  };
  const std::string closing[] = {"、", "。", "，", "？", "」", "）"};
  const std::string opening[] = {"「", "（"};
  for (const std::string& t : texts) {
    for (float w = 3; w <= 20; ++w) {
      SCOPED_TRACE(testing::Message() << t << " at " << w);
      const std::vector<std::string> lines = eng::BreakTextLines(t, w, Chars);
      std::string joined;
      for (size_t i = 0; i < lines.size(); ++i) {
        joined += lines[i];
        EXPECT_LE(Chars(lines[i]), w) << lines[i];
        if (i > 0) {
          for (const std::string& c : closing) EXPECT_NE(FirstChar(lines[i]), c) << "line " << i << ": " << lines[i];
        }
        if (i + 1 < lines.size()) {
          for (const std::string& o : opening) EXPECT_NE(LastChar(lines[i]), o) << "line " << i << ": " << lines[i];
        }
      }
      EXPECT_EQ(joined, t);
    }
  }
}

}  // namespace
