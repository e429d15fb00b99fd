// Any bytes as a password: the encoding keeps the length, is blind to the case
// of a..z, and never produces a forbidden code from an allowed one (a character
// only ever changes into an allowed code, so a forbidden code in the result is
// one that came in and was left alone). Typed UTF-8 encodes the same way, a
// password that may be set reads back from CONTROL.INI the same and matches,
// and one that could not read back is refused when typed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "password/password_codec.h"
#include "password/password_store.h"
#include "platform/profile/profile.h"
#include "settings/settings.h"

namespace {

using auralith::fuzz::Violation;
namespace password = auralith::password;

std::string Encoded(std::string_view text) {
  std::string s(text);
  password::EncodePassword(s);
  return s;
}

std::string LowerAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

// The bytes as UTF-8 text of the same characters (each byte is one code point).
std::string AsUtf8(std::string_view bytes) {
  std::string s;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      s += c;
    } else {
      s += static_cast<char>(0xC0 | (u >> 6));
      s += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string encoded = Encoded(bytes);
  if (encoded.size() != bytes.size()) Violation("encoding changed the length");

  bool inputAllowed = true;
  for (const char c : bytes) {
    if (password::IsForbiddenCode(password::UpperCase(static_cast<unsigned char>(c)))) inputAllowed = false;
  }
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const auto out = static_cast<unsigned char>(encoded[i]);
    if (!password::IsForbiddenCode(out)) continue;
    if (inputAllowed) Violation("forbidden code from a password of allowed characters");
    // Left alone, so still the upper-cased input (a one-character text stays as typed).
    const auto in = static_cast<unsigned char>(bytes[i]);
    if (out != password::UpperCase(in) && out != in) Violation("forbidden code that was not in the input");
  }
  if (bytes.size() >= 2 && Encoded(LowerAscii(bytes)) != encoded) Violation("encoding sees the case of a..z");

  // The text boxes hand over UTF-8; the same characters must encode the same.
  const std::optional<password::SecretText> typed = password::EncodeTyped(AsUtf8(bytes));
  if (!typed || typed->view() != encoded) Violation("typed UTF-8 encodes differently from the bytes");

  // Stored and read back: what may be set survives CONTROL.INI unchanged and is
  // accepted afterwards; what may not is refused when typed.
  const bool settable = password::ReadsBackAsWritten(encoded);
  if (!settable && !encoded.empty() &&
      password::CheckNewPassword(AsUtf8(bytes)) == password::NewPasswordProblem::None) {
    Violation("a password that cannot read back can be set");
  }
  if (settable) {
    const auralith::platform::Profile profile(auralith::fuzz::FuzzFolder());
    if (!password::SetPassword(profile, encoded)) Violation("password write failed");
    if (auralith::settings::ReadPasswordKey(profile) != encoded) Violation("stored password reads back changed");
    if (!encoded.empty() && !password::ReadStoredPassword(profile).Matches(encoded)) {
      Violation("a settable password does not match after it was set");
    }
  }
  return 0;
}
