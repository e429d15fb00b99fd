// Reading and editing the text of an INI file by the private-profile rules
// below, without ever rebuilding the file: a lookup scans the text, an edit
// splices one line in or out, so every byte we do not touch (comments,
// blank lines, odd lines, the byte-order mark, line endings, the spelling of
// names) survives a rewrite.
//
// Names compare without regard to ASCII case; bytes above 127 compare exactly.
// Only the first copy of a section, and the first copy of a key inside it, is
// ever seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace auralith::platform::ini {

// The value of `key` in `section`, blanks around it trimmed, quotes still on;
// nothing when the section or key is missing.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section, std::string_view key);

// `value` without one matching pair of '...' or "..." around it, cut at a NUL
// byte so it reads the same as a C string.
std::string_view Unquote(std::string_view value);

// `value` without blanks at its end (a default is handed back trimmed so).
std::string_view TrimRight(std::string_view value);

// Leading blanks, an optional sign, then leading digits; no digits gives 0.
// Too many digits wrap in 32 bits, as unsigned 32-bit arithmetic would.
std::int32_t ParseInt(std::string_view value);

// Whether a name or value can go into a line without changing other lines:
// no line break, no NUL, and for names nothing that would end the name early.
bool IsWritableSectionName(std::string_view section);
bool IsWritableKeyName(std::string_view key);
bool IsWritableValue(std::string_view value);

// `text` with `key` in `section` set to `value` verbatim: an existing key keeps
// its spelling, a new key goes after the last non-blank line of its section, a
// new section at the end of the file. New lines use the file's first line ending
// (LF when it has none). The caller checks the names and value are writable.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace auralith::platform::ini
