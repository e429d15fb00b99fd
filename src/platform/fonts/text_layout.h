// Text of several lines: splitting at line breaks, word wrapping for labels
// that wrap, and the size a block of lines takes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace auralith::platform {

class Font;

// "\r\n", "\r" and "\n" each end a line. n breaks make n + 1 lines, so a text
// ending in a break has an empty last line and "" is one empty line.
std::vector<std::string_view> SplitLines(std::string_view text);
int CountLines(std::string_view text);

// Breaks text into lines no wider than maxWidth where it can: lines end at the
// hard line breaks and, within a line, before a word that would overflow. The
// blanks at a wrap point are dropped; blanks leading a line of the text and
// trailing its last word are kept. A word wider than maxWidth is not split: it
// stands on its own line.
std::vector<std::string> wrapLines(const Font& font, std::string_view text, int maxWidth);

struct TextBlockSize {
  int width = 0;   // widest line
  int height = 0;  // lines * font height
};
TextBlockSize MeasureLines(const Font& font, const std::vector<std::string>& lines);
TextBlockSize MeasureText(const Font& font, std::string_view text);

}  // namespace auralith::platform
