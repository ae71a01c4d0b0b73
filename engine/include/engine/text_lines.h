// Line breaking for labels with a width: text is broken where its script allows (the Unicode
// line breaking rules: words stay whole, no line starts with closing punctuation or a small kana,
// none ends with opening punctuation), filling each line as far as it fits; a piece wider than
// the line on its own is cut between characters. Newlines in the text always break.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

// `measure` gives the drawn width of a piece of text (the label's font); `width` the line width.
// Lines come back without the spaces or newline they were broken at.
std::vector<std::string> BreakTextLines(const std::string& utf8, float width,
                                        const std::function<float(const std::string&)>& measure);

}  // namespace eng
