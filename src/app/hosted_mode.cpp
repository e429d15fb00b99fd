/*
 * Turns a screen-saver host's command-line words into a window id and optional setting overrides,
 * and prepares a folder holding the settings for that run. Parsing comes first and reports trouble
 * as text in the result. The caller must check the hosted flag and then the error before it uses
 * the request. The overrides reach the saver only through the CONTROL.INI in the run folder, which
 * the saver's start reads like any other.
 */
#include "app/hosted_mode.h"

#include <charconv>
#include <system_error>

#include "platform/profile/profile.h"
#include "recording/render_job.h"
#include "settings/settings.h"

namespace auralith::app {
namespace {

// "--name" and "-name" are the same word.
bool Is(std::string_view word, std::string_view name) {
  // The double dash must be tried first, since a word with two dashes also starts with one.
  if (word.starts_with("--")) word.remove_prefix(2);
  else if (word.starts_with("-")) word.remove_prefix(1);
  else return false;
  return word == name;
}

std::optional<int> Digit(const std::string& text) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
  return text[0] - '0';
}

}  // namespace

// For example, "0x1a00007" loses its prefix and is read in base 16 as 27262983. A bare "0x" is too
// short for the prefix rule, so it is read as decimal and fails at the "x".
std::optional<unsigned long> ParseWindowId(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  if (digits.empty()) return std::nullopt;
  unsigned long value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The whole text must be used up, so "12ab" is refused, as is a number too large for unsigned
  // long.
  if (ec != std::errc{} || end != digits.data() + digits.size() || value == 0) return std::nullopt;
  return value;
}

HostedCommandLine ParseHostedCommandLine(const std::vector<std::string>& words, const char* environmentWindow) {
  HostedCommandLine result;
  bool root = false;
  bool windowWord = false;
  std::optional<std::string> windowText;
  std::string error;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool takesValue = Is(word, "window-id") || Is(word, "module") || Is(word, "metals") || Is(word, "speed");
    if (Is(word, "root")) {
      root = true;
      continue;
    }
    if (!takesValue) continue;  // other hosts' words are not ours to judge
    // Noted before the value is looked for, so a trailing "--window-id" still counts as hosted and
    // its error gets reported.
    windowWord |= Is(word, "window-id");
    if (i + 1 >= words.size()) {
      if (error.empty()) error = "missing value for " + word;
      continue;
    }
    // Stepping past the value keeps it from being read as an option itself. When an option is
    // repeated the last value wins, but the first error stays.
    const std::string& value = words[++i];
    if (Is(word, "window-id")) {
      windowText = value;
    } else if (Is(word, "module")) {
      result.request.module = recording::ModuleByNameOrNumber(value);
      if (!result.request.module && error.empty()) error = "bad value for " + word + ": " + value + " (0..12 or a module's name)";
    } else if (Is(word, "metals")) {
      result.request.metals = Digit(value);
      if (!result.request.metals && error.empty()) error = "bad value for " + word + ": " + value + " (0..9)";
    } else {
      result.request.speed = Digit(value);
      if (!result.request.speed && error.empty()) error = "bad value for " + word + ": " + value + " (0..9)";
    }
  }
  result.hosted = root || windowWord;
  // Without a hosting word, errors found so far are dropped and the program starts normally.
  if (!result.hosted) return result;
  if (windowWord) {
    // Only a "--window-id" with no word after it leads here, so an error is already set.
    if (!windowText) {
      result.error = error;
      return result;
    }
    const auto id = ParseWindowId(*windowText);
    if (id) result.request.window = *id;
    else if (error.empty()) error = "bad window id: " + *windowText;
  } else {
    const auto id = environmentWindow ? ParseWindowId(environmentWindow) : std::nullopt;
    if (id) result.request.window = *id;
    else if (error.empty())
      error = environmentWindow ? std::string("bad window id in XSCREENSAVER_WINDOW: ") + environmentWindow
                                : std::string("--root needs the window's id in XSCREENSAVER_WINDOW");
  }
  result.error = error;
  return result;
}

bool PrepareHostedSettings(const HostedRequest& request, const std::filesystem::path& userFolder,
                           const std::filesystem::path& runFolder) {
  std::error_code ec;
  const auto userFile = userFolder / settings::IniFile;
  // The copy must come before the overrides, or it would overwrite them. Keys without an override
  // keep the user's values, and the user's own file is only read.
  if (std::filesystem::exists(userFile, ec)) {
    std::filesystem::copy_file(userFile, runFolder / settings::IniFile,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  platform::Profile profile(runFolder);
  bool written = true;
  auto write = [&](std::string_view key, const std::optional<int>& value) {
    if (value) {
      // One failed write makes the result false, yet the remaining overrides are still tried.
      written &= profile.WritePrivateProfileString(settings::IniSection, key, std::to_string(*value),
                                                   settings::IniFile);
    }
  };
  write(settings::SaverModuleKey, request.module);
  write(settings::SaverMetalsKey, request.metals);
  write(settings::SaverSpeedKey, request.speed);
  return written;
}

}  // namespace auralith::app
