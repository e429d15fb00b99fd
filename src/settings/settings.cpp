#include "settings/settings.h"

#include <cstdlib>

namespace auralith::settings {
namespace {

constexpr int DigitBufferSize = 256;
constexpr int PasswordBufferSize = 20;

void WriteIni(const platform::Profile& profile, std::string_view key, std::string_view value) {
  // Failures are ignored on purpose: the setup dialog closes either way.
  (void)profile.WritePrivateProfileString(IniSection, key, value, IniFile);
}

}  // namespace

int GetIniInt(const platform::Profile& profile, std::string_view key, int defaultValue) {
  return profile.GetPrivateProfileInt(IniSection, key, defaultValue, IniFile);
}

int ReadSaverModule(const platform::Profile& profile) {
  return GetIniInt(profile, SaverModuleKey, DefaultSaverModule);
}
int ReadSaverMetals(const platform::Profile& profile) {
  return GetIniInt(profile, SaverMetalsKey, DefaultSaverMetals);
}
int ReadSaverSpeed(const platform::Profile& profile) {
  return GetIniInt(profile, SaverSpeedKey, DefaultSaverSpeed);
}
int ReadPWProtected(const platform::Profile& profile) {
  return GetIniInt(profile, PWProtectedKey, DefaultPWProtected);
}

ModuleDigits ReadModuleDigits(const platform::Profile& profile, std::string_view key,
                              std::string_view defaultDigits) {
  // A buffer of blanks, as the setup dialog had: the terminating NUL and the
  // blanks after a short string are not digits, so those positions read 0.
  std::array<char, DigitBufferSize> buffer;
  buffer.fill(' ');
  profile.GetPrivateProfileString(IniSection, key, defaultDigits, buffer.data(), DigitBufferSize, IniFile);
  ModuleDigits digits{};
  for (int k = 0; k < ModuleCount; ++k) {
    const char c = buffer[static_cast<std::size_t>(k)];
    // A stored "722" gives 7, 2, 2 and then ten zeros; the default digits apply only through the
    // profile call, not to positions a short string leaves out.
    digits[static_cast<std::size_t>(k)] = (c >= '0' && c <= '9') ? c - '0' : 0;
  }
  return digits;
}

ModuleDigits ReadAllMetals(const platform::Profile& profile) {
  return ReadModuleDigits(profile, AllMetalsKey, DefaultAllMetals);
}

ModuleDigits ReadAllSpeeds(const platform::Profile& profile) {
  return ReadModuleDigits(profile, AllSpeedsKey, DefaultAllSpeeds);
}

// Each value must be 0 to 9 for the text to read back correctly: a 10 would add two characters and
// shift every later module by one position.
std::string DigitText(const ModuleDigits& digits) {
  std::string text;
  for (const int digit : digits) text += std::to_string(digit);
  return text;
}

void SaveSettings(const platform::Profile& profile, const SetupChoice& choice) {
  // A negative module becomes a huge unsigned index, so at() rejects it like one above 12. Both
  // lookups come before the first write, so a bad module throws with the file untouched.
  const std::size_t module = static_cast<std::size_t>(choice.module);
  const int metals = choice.metals.at(module);
  const int speed = std::abs(choice.speeds.at(module));
  WriteIni(profile, SaverModuleKey, std::to_string(choice.module));
  WriteIni(profile, SaverMetalsKey, std::to_string(metals));
  WriteIni(profile, SaverSpeedKey, std::to_string(speed));
  // Without the option panel the three remaining keys are left as they are in the file, and keys
  // that are missing stay missing.
  if (!choice.doorOpened) return;
  WriteIni(profile, AllMetalsKey, DigitText(choice.metals));
  WriteIni(profile, AllSpeedsKey, DigitText(choice.speeds));
  WriteIni(profile, PWProtectedKey, choice.passwordOn ? "1" : "0");
}

std::string ReadPasswordKey(const platform::Profile& profile) {
  std::array<char, PasswordBufferSize> buffer;
  buffer.fill(' ');
  const int count = profile.GetPrivateProfileString(ScreenSaverSection, PasswordKey, "", buffer.data(),
                                                    PasswordBufferSize, IniFile);
  if (count == 0) return {};
  // The returned count sets the length, so the blanks used to fill the buffer do not end up in the
  // password.
  return std::string(buffer.data(), static_cast<std::size_t>(count));
}

bool WritePasswordKey(const platform::Profile& profile, std::string_view encoded) {
  return profile.WritePrivateProfileString(ScreenSaverSection, PasswordKey, encoded, IniFile);
}

}  // namespace auralith::settings
