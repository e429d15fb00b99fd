#include "password/password_codec.h"

#include "platform/fonts/utf8.h"

namespace auralith::password {

bool IsForbiddenCode(int code) {
  if (code < 0 || code > 255) return true;
  return code <= 32 || (code >= 127 && code <= 144) || (code >= 147 && code <= 159) || code == '=' ||
         code == '[' || code == ']';
}

void XorIfAllowed(int k, int& c) {
  const int t = c ^ k;
  if (!IsForbiddenCode(t)) c = t;
}

unsigned char UpperCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - ('a' - 'A'));
  if (c >= 224 && c <= 254 && c != 247) return static_cast<unsigned char>(c - 32);
  return c;
}

void EncodePassword(std::string& s) {
  const int n = static_cast<int>(s.size());
  if (n == 0) return;
  const auto at = [&s](int i) -> char& { return s[static_cast<std::size_t>(i)]; };
  const auto code = [&](int i) { return static_cast<int>(static_cast<unsigned char>(at(i))); };
  const auto store = [&](int i, int c) { at(i) = static_cast<char>(static_cast<unsigned char>(c)); };

  for (int i = 0; i < n; ++i) store(i, UpperCase(static_cast<unsigned char>(at(i))));

  // Forward: each character mixes in the length, its position and the
  // character before it as this pass has already left it.
  for (int i = 0; i < n; ++i) {
    int c = code(i);
    XorIfAllowed(n, c);
    if (i == 0) {
      XorIfAllowed(42, c);
    } else {
      XorIfAllowed(i, c);
      XorIfAllowed(code(i - 1), c);
    }
    store(i, c);
  }
  if (n == 1) return;

  // Backward: the same from the other end, against the character after it.
  for (int i = n - 1; i >= 0; --i) {
    int c = code(i);
    XorIfAllowed(n, c);
    if (i == n - 1) {
      XorIfAllowed(42, c);
    } else {
      XorIfAllowed(i, c);
      XorIfAllowed(code(i + 1), c);
    }
    store(i, c);
  }
}

std::optional<SecretText> ToDesktopCharacters(std::string_view typed) {
  // Never longer than the UTF-8 text, so one reservation holds it all.
  SecretText out{std::string_view{}};
  out.buffer().reserve(typed.size());
  for (std::size_t pos = 0; pos < typed.size();) {
    const char32_t cp = platform::NextCodePoint(typed, pos);
    int code = -1;
    if (cp <= 0xFF) code = static_cast<int>(cp);  // malformed bytes decode as U+FFFD: none
    if (cp == 0x2018) code = 145;
    if (cp == 0x2019) code = 146;
    if (code < 0) return std::nullopt;  // out is wiped on the way out
    out.buffer().push_back(static_cast<char>(static_cast<unsigned char>(code)));
  }
  return out;
}

std::optional<SecretText> EncodeTyped(std::string_view typed) {
  std::optional<SecretText> text = ToDesktopCharacters(typed);
  if (text) EncodePassword(text->buffer());
  return text;
}

}  // namespace auralith::password
