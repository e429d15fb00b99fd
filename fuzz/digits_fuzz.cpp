// Any bytes as the value of AllMetals and AllSpeeds: the 13 digits read are
// 0..9, digit k is the character at position k of the value when that is a digit
// and 0 otherwise, and writing the digits back reads the same digits again. The
// decimal reader of the integer keys never overflows and wraps in 32 bits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "platform/profile/ini_text.h"
#include "platform/profile/profile.h"
#include "settings/settings.h"

namespace {

using auralith::fuzz::Violation;
namespace settings = auralith::settings;
namespace ini = auralith::platform::ini;

// The value as a line of the file holds it: up to the first line break.
std::string_view FirstLine(std::string_view bytes) { return bytes.substr(0, bytes.find_first_of("\r\n")); }

// Wrapping decimal read, done the slow way for comparison.
std::int32_t SlowParse(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\v' || text[at] == '\f')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::uint64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = (value * 10 + static_cast<std::uint64_t>(text[at] - '0')) & 0xFFFFFFFFu;
  }
  if (negative) value = (0x100000000u - value) & 0xFFFFFFFFu;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (ini::ParseInt(bytes) != SlowParse(bytes)) Violation("decimal read differs from the slow read");

  const std::filesystem::path& folder = auralith::fuzz::FuzzFolder();
  const std::filesystem::path file = folder / std::string(settings::IniFile);
  std::string text = "[Screen Saver.Auralith]\nAllMetals=";
  text.append(FirstLine(bytes));
  text.append("\nAllSpeeds=");
  text.append(FirstLine(bytes));
  text.append("\n");
  auralith::fuzz::Spill(file, text);

  const auralith::platform::Profile profile(folder);
  const std::string stored =
      profile.GetPrivateProfileString(settings::IniSection, settings::AllMetalsKey, "", settings::IniFile);
  const settings::ModuleDigits metals = settings::ReadAllMetals(profile);
  const settings::ModuleDigits speeds = settings::ReadAllSpeeds(profile);
  if (metals != speeds) Violation("the same text read as different digits");
  for (std::size_t k = 0; k < metals.size(); ++k) {
    const char c = k < stored.size() ? stored[k] : ' ';
    const int expected = (c >= '0' && c <= '9') ? c - '0' : 0;
    if (metals[k] != expected) Violation("digit differs from its character");
  }
  if (settings::GetIniInt(profile, settings::AllMetalsKey, -1) != ini::ParseInt(stored)) {
    Violation("integer read of the key differs from the decimal read of its text");
  }

  // What the setup dialog would store reads back as the same digits.
  const std::string digitText = settings::DigitText(metals);
  if (digitText.size() != metals.size()) Violation("digit text is not one character per module");
  if (!profile.WritePrivateProfileString(settings::IniSection, settings::AllSpeedsKey, digitText,
                                         settings::IniFile)) {
    Violation("write to a regular file failed");
  }
  if (settings::ReadAllSpeeds(profile) != metals) Violation("written digits read back differently");
  return 0;
}
