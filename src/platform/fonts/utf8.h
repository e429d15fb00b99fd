// Reading UTF-8 text one code point at a time, forgiving of bad bytes: the
// toolkit draws whatever text it is given, so malformed input must still draw.
#pragma once

#include <cstddef>
#include <string_view>

namespace auralith::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point starting at text[pos] and moves pos past it. A byte
// that does not start a well-formed sequence (stray continuation byte, overlong
// form, surrogate, beyond U+10FFFF, cut short) yields U+FFFD and consumes
// exactly that one byte, so decoding always advances. pos must be < text.size().
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace auralith::platform
