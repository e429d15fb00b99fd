#include "platform/profile/ini_text.h"

namespace auralith::platform::ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct LineParts {
  LineKind kind = LineKind::Blank;
  std::string_view name;
  std::string_view value;
};

// The views point into `line`. A section name ends at the first ']', or at the line's end when
// there is none, so both '[A] x' and '[A' name A. A key ends at the first '=', so 'a = b=c' gives
// the name 'a' and the value 'b=c'.
LineParts Classify(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty()) return {LineKind::Blank, {}, {}};
  if (t.front() == ';') return {LineKind::Comment, {}, {}};
  if (t.front() == '[') {
    std::string_view inside = t.substr(1);
    inside = inside.substr(0, inside.find(']'));
    return {LineKind::Section, Trim(inside), {}};
  }
  const std::size_t equals = t.find('=');
  if (equals == std::string_view::npos) return {LineKind::Other, {}, {}};
  return {LineKind::Key, TrimRight(t.substr(0, equals)), TrimLeft(t.substr(equals + 1))};
}

// One line of the text: its content [begin, end) and where the next line starts
// (after its CRLF, CR or LF; equal to end for a last line without one).
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

class LineCursor {
 public:
  explicit LineCursor(std::string_view text)
      : text_(text), pos_(text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0) {}

  std::size_t contentStart() const { return text_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; }

  // Terminators are swallowed here, so text ending in a line break gives no extra empty line after
  // it. CRLF counts as one break, otherwise each such line would be followed by a false blank one.
  bool next(Line& line) {
    if (pos_ >= text_.size()) return false;
    line.begin = pos_;
    std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) end = text_.size();
    line.end = end;
    std::size_t after = end;
    if (after < text_.size()) {
      after += (text_[after] == '\r' && after + 1 < text_.size() && text_[after + 1] == '\n') ? 2 : 1;
    }
    line.next = pos_ = after;
    return true;
  }

  std::string_view content(const Line& line) const { return text_.substr(line.begin, line.end - line.begin); }

 private:
  std::string_view text_;
  std::size_t pos_;
};

std::string_view FirstLineEnding(std::string_view text) {
  const std::size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\n";
  if (text[at] == '\n') return "\n";
  return (at + 1 < text.size() && text[at + 1] == '\n') ? "\r\n" : "\r";
}

bool HasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<std::string_view> FindValue(std::string_view text, std::string_view section, std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  LineCursor cursor(text);
  Line line;
  bool inSection = false;
  while (cursor.next(line)) {
    const LineParts parts = Classify(cursor.content(line));
    if (parts.kind == LineKind::Section) {
      // Only the first copy of the section is searched.
      if (inSection) return std::nullopt;
      inSection = NamesEqual(parts.name, section);
    } else if (inSection && parts.kind == LineKind::Key && NamesEqual(parts.name, key)) {
      return parts.value;
    }
  }
  return std::nullopt;
}

std::string_view Unquote(std::string_view value) {
  // The cut comes first, so a closing quote behind a NUL is gone and the opening one stays. A lone
  // quote character also stays, since a pair needs two.
  value = value.substr(0, value.find('\0'));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

std::int32_t ParseInt(std::string_view value) {
  value = TrimLeft(value);
  bool negative = false;
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  // Unsigned, so overflow wraps instead of being undefined: 4294967297 reads as 1. The sign is
  // applied afterwards, also in unsigned arithmetic, so -2147483648 comes out exactly.
  std::uint32_t magnitude = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') break;
    magnitude = magnitude * 10u + static_cast<std::uint32_t>(c - '0');
  }
  if (negative) magnitude = 0u - magnitude;
  return static_cast<std::int32_t>(magnitude);
}

bool IsWritableSectionName(std::string_view section) {
  section = Trim(section);
  return !section.empty() && !HasLineBreakOrNul(section) && section.find(']') == std::string_view::npos;
}

bool IsWritableKeyName(std::string_view key) {
  key = Trim(key);
  return !key.empty() && !HasLineBreakOrNul(key) && key.find('=') == std::string_view::npos &&
         key.front() != ';' && key.front() != '[';
}

bool IsWritableValue(std::string_view value) { return !HasLineBreakOrNul(value); }

std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  const std::string_view eol = FirstLineEnding(text);

  LineCursor cursor(text);
  Line line;
  bool inSection = false;
  bool sectionFound = false;
  Line lastFilled;            // last non-blank line of the section, its header at least
  bool lastLineBlank = true;  // of the whole file, for the gap before a new section
  while (cursor.next(line)) {
    const LineParts parts = Classify(cursor.content(line));
    lastLineBlank = parts.kind == LineKind::Blank;
    if (parts.kind == LineKind::Section) {
      // Stopping here leaves `lastLineBlank` short of the file's end, but it is read only when the
      // section was never found.
      if (inSection) break;
      if (!sectionFound && NamesEqual(parts.name, section)) {
        inSection = sectionFound = true;
        lastFilled = line;
      }
      continue;
    }
    if (!inSection) continue;
    if (parts.kind == LineKind::Key && NamesEqual(parts.name, key)) {
      std::string result;
      result.reserve(text.size() + parts.name.size() + value.size() + 1);
      // Only the span from begin to end is replaced, so the old line ending stays. Indentation and
      // blanks around '=' go: '  Foo = 1' set to 2 becomes 'Foo=2'.
      result.append(text.substr(0, line.begin));
      result.append(parts.name).append("=").append(value);
      result.append(text.substr(line.end));
      return result;
    }
    if (parts.kind != LineKind::Blank) lastFilled = line;
  }

  std::string result;
  result.reserve(text.size() + section.size() + key.size() + value.size() + 4 + 4 * eol.size());
  if (sectionFound) {
    result.append(text.substr(0, lastFilled.next));
    // Next equals end only on a last line without a terminator; without this the new key would run
    // on from that line.
    if (lastFilled.next == lastFilled.end) result.append(eol);
    result.append(key).append("=").append(value).append(eol);
    result.append(text.substr(lastFilled.next));
    return result;
  }

  result.append(text);
  // A text that is empty or only a byte-order mark gets no gap. Otherwise an unterminated last
  // line is closed first, then one blank line separates the new section, unless the last line is
  // already blank.
  if (text.size() > cursor.contentStart()) {
    if (text.back() != '\n' && text.back() != '\r') result.append(eol);
    if (!lastLineBlank) result.append(eol);
  }
  result.append("[").append(section).append("]").append(eol);
  result.append(key).append("=").append(value).append(eol);
  return result;
}

}  // namespace auralith::platform::ini
