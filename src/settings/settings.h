// The settings in CONTROL.INI: the saver's own section and the desktop's shared
// screen-saver password. There is no cache: every reader goes to the file, so a
// value written by another run or another program is seen at the next read.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/profile/profile.h"

namespace auralith::settings {

inline constexpr std::string_view IniFile = "CONTROL.INI";
inline constexpr std::string_view IniSection = "Screen Saver.Auralith";
inline constexpr std::string_view ScreenSaverSection = "ScreenSaver";

inline constexpr std::string_view SaverModuleKey = "SaverModule";
inline constexpr std::string_view SaverMetalsKey = "SaverMetals";
inline constexpr std::string_view SaverSpeedKey = "SaverSpeed";
inline constexpr std::string_view AllMetalsKey = "AllMetals";
inline constexpr std::string_view AllSpeedsKey = "AllSpeeds";
inline constexpr std::string_view PWProtectedKey = "PWProtected";
inline constexpr std::string_view PasswordKey = "Password";

// Modules 0..11 and 12, "Random".
inline constexpr int ModuleCount = 13;
inline constexpr int RandomModule = 12;

// What the saver runs with when its keys are missing.
inline constexpr int DefaultSaverModule = 0;
inline constexpr int DefaultSaverMetals = 7;
inline constexpr int DefaultSaverSpeed = 1;
inline constexpr int DefaultPWProtected = 0;
// What the setup dialog offers when its keys are missing.
inline constexpr std::string_view DefaultAllMetals = "7226571374367";
inline constexpr std::string_view DefaultAllSpeeds = "2222222222222";

// One digit per module, in module order.
using ModuleDigits = std::array<int, ModuleCount>;

// An integer from `IniSection`, `defaultValue` when missing.
int GetIniInt(const platform::Profile& profile, std::string_view key, int defaultValue);

// The saver's start-up reads. Values are returned as stored: range checks are the callers'.
int ReadSaverModule(const platform::Profile& profile);
int ReadSaverMetals(const platform::Profile& profile);
int ReadSaverSpeed(const platform::Profile& profile);
// 1 means protection is on; any other value (2 included) means off, a rule the caller applies.
int ReadPWProtected(const platform::Profile& profile);

// A 13-digit string of `IniSection`: digit k is the character at position k + 1
// (counted from 1) of what was read; anything that is not a digit, and every
// position past the end of a short string, counts 0.
ModuleDigits ReadModuleDigits(const platform::Profile& profile, std::string_view key,
                              std::string_view defaultDigits);
ModuleDigits ReadAllMetals(const platform::Profile& profile);
ModuleDigits ReadAllSpeeds(const platform::Profile& profile);

// The digits' decimal texts appended in module order.
std::string DigitText(const ModuleDigits& digits);

// What the setup dialog stores when it closes with OK.
struct SetupChoice {
  int module = 0;  // 0..12
  ModuleDigits metals{};
  ModuleDigits speeds{};
  bool doorOpened = false;  // the option panel was opened during this run of the dialog
  bool passwordOn = false;
};

// Writes SaverModule, SaverMetals (the module's metal digit) and SaverSpeed (the
// absolute value of its speed digit), then, only when the door was opened,
// AllMetals, AllSpeeds and PWProtected ("1" or "0"), in that order. Write
// failures are not reported, as the dialog has no way to act on them.
// Throws std::out_of_range for a module outside 0..12.
void SaveSettings(const platform::Profile& profile, const SetupChoice& choice);

// The stored (encoded) password of the desktop's shared screen-saver section,
// read through a buffer of 20, so at most 19 characters; empty when none.
std::string ReadPasswordKey(const platform::Profile& profile);
// Stores the encoded password; the empty text leaves the key present and empty,
// which every reader takes as no password. False when the file could not be written.
bool WritePasswordKey(const platform::Profile& profile, std::string_view encoded);

}  // namespace auralith::settings
