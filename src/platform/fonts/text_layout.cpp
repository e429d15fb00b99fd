#include "platform/fonts/text_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/fonts/font.h"

namespace auralith::platform {

namespace {

// Where the line starting at `start` ends, and where the next one begins.
struct LineEnd {
  std::size_t end;
  std::size_t next;  // npos when this is the last line
};

LineEnd FindLineEnd(std::string_view text, std::size_t start) {
  const std::size_t br = text.find_first_of("\r\n", start);
  if (br == std::string_view::npos) return {text.size(), std::string_view::npos};
  // A pair counts as one break: in "a\r\nb" br is 1 and next is 3, where a lone "\r" would give 2.
  const bool crlf = text[br] == '\r' && br + 1 < text.size() && text[br + 1] == '\n';
  return {br, br + (crlf ? 2 : 1)};
}

template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  std::size_t start = 0;
  for (;;) {
    const LineEnd e = FindLineEnd(text, start);
    visit(text.substr(start, e.end - start));
    if (e.next == std::string_view::npos) return;
    // After a final break start equals text.size(), which still gives one empty line before the
    // loop ends.
    start = e.next;
  }
}

void WrapOneLine(const Font& font, std::string_view line, int maxWidth, std::vector<std::string>& out) {
  // The line's leading blanks belong to its first word.
  std::size_t wordStart = line.find_first_not_of(' ');
  if (wordStart == std::string_view::npos) {
    out.emplace_back(line);
    return;
  }
  std::size_t wordEnd = std::min(line.find(' ', wordStart), line.size());
  std::string current(line.substr(0, wordEnd));
  int currentWidth = font.textWidth(current);
  for (;;) {
    const std::size_t nextWord = line.find_first_not_of(' ', wordEnd);
    if (nextWord == std::string_view::npos) {
      current.append(line.substr(wordEnd));  // trailing blanks stay
      break;
    }
    const std::size_t nextEnd = std::min(line.find(' ', nextWord), line.size());
    const std::string_view gapAndWord = line.substr(wordEnd, nextEnd - wordEnd);
    const int added = font.textWidth(gapAndWord);
    // The width is a running sum of measured pieces, added in 64 bits so that it cannot overflow.
    // With maxWidth 50, a line at 30 takes a gap and word of 20 but not of 21.
    if (std::int64_t{currentWidth} + added <= maxWidth) {
      current.append(gapAndWord);
      currentWidth += added;
    } else {
      out.push_back(std::move(current));
      current.assign(line.substr(nextWord, nextEnd - nextWord));
      currentWidth = font.textWidth(current);
    }
    wordEnd = nextEnd;
  }
  out.push_back(std::move(current));
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

int CountLines(std::string_view text) {
  int count = 0;
  ForEachLine(text, [&](std::string_view) { ++count; });
  return count;
}

std::vector<std::string> wrapLines(const Font& font, std::string_view text, int maxWidth) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) { WrapOneLine(font, line, maxWidth, lines); });
  return lines;
}

TextBlockSize MeasureLines(const Font& font, const std::vector<std::string>& lines) {
  TextBlockSize size;
  for (const auto& line : lines) size.width = std::max(size.width, font.textWidth(line));
  size.height =
      static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(lines.size()) * font.height(), INT32_MAX));
  return size;
}

TextBlockSize MeasureText(const Font& font, std::string_view text) {
  TextBlockSize size;
  ForEachLine(text, [&](std::string_view line) { size.width = std::max(size.width, font.textWidth(line)); });
  size.height = font.textHeight(text);
  return size;
}

}  // namespace auralith::platform
