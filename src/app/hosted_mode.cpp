#include "app/hosted_mode.h"

#include <charconv>
#include <initializer_list>
#include <string_view>
#include <system_error>

#include "modules/module_table.h"
#include "platform/profile/profile.h"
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

bool IsAnyOf(std::string_view word, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (Is(word, name)) return true;
  return false;
}

// A single digit within lo..hi, as CONTROL.INI keeps these values.
std::optional<int> DigitIn(const std::string& text, int lo, int hi) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
  const int value = text[0] - '0';
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

// What stock hacks take from their hosts and what they mean to us: the
// window-size and colour choices belong to a standalone window we never open.
bool IsIgnoredFlag(std::string_view word) { return IsAnyOf(word, {"fps", "install", "mono"}); }
bool IsIgnoredWithValue(std::string_view word) { return IsAnyOf(word, {"delay", "visual", "geometry"}); }

// The value of one of our options (not --window-id) into the request; what is
// wrong with it, or nothing.
std::string TakeValue(const std::string& word, const std::string& value, HostedRequest& request) {
  if (Is(word, "module")) {
    request.module = modules::ModuleByNameOrNumber(value);
    if (!request.module) return "bad value for " + word + ": " + value + " (0..12 or a module's name)";
  } else if (Is(word, "metals")) {
    request.metals = DigitIn(value, 1, 7);
    if (!request.metals) return "bad value for " + word + ": " + value + " (1..7)";
  } else if (Is(word, "speed")) {
    request.speed = DigitIn(value, 0, 3);
    if (!request.speed) return "bad value for " + word + ": " + value + " (0..3)";
  } else if (Is(word, "display")) {
    if (value.empty()) return "bad value for " + word + ": an empty name";
    request.display = value;
  }
  return {};
}

// The window to draw into: --window-id's, else the host's variable (--root).
std::string FindWindow(const std::optional<std::string>& windowText, const char* environmentWindow,
                       HostedRequest& request) {
  if (windowText) {
    const auto id = ParseWindowId(*windowText);
    if (!id) return "bad window id: " + *windowText;
    request.window = *id;
    return {};
  }
  const auto id = environmentWindow ? ParseWindowId(environmentWindow) : std::nullopt;
  if (!id) {
    return environmentWindow ? std::string("bad window id in XSCREENSAVER_WINDOW: ") + environmentWindow
                             : std::string("--root needs the window's id in XSCREENSAVER_WINDOW");
  }
  request.window = *id;
  return {};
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
  for (const std::string& word : words) {
    root |= Is(word, "root");
    windowWord |= Is(word, "window-id");
  }
  result.hosted = root || windowWord;
  if (!result.hosted) return result;  // the saver's or the setup's line: one text, not ours to split

  std::optional<std::string> windowText;
  std::string error;
  for (std::size_t i = 0; i < words.size() && error.empty(); ++i) {
    const std::string& word = words[i];
    if (Is(word, "root") || IsIgnoredFlag(word)) continue;
    const bool takesValue =
        IsAnyOf(word, {"window-id", "module", "metals", "speed", "display"}) || IsIgnoredWithValue(word);
    if (!takesValue) {
      error = "unknown option " + word + " (auralith --help lists the options)";
      break;
    }
    if (i + 1 >= words.size()) {
      error = "missing value for " + word;
      break;
    }
    const std::string& value = words[++i];
    if (Is(word, "window-id")) windowText = value;
    else error = TakeValue(word, value, result.request);
  }
  if (error.empty()) error = FindWindow(windowText, environmentWindow, result.request);
  // One line whatever the words held.
  for (char& c : error)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  result.error = error;
  return result;
}

bool PrepareHostedSettings(const HostedRequest& request, const std::filesystem::path& userFolder,
                           const std::filesystem::path& runFolder) {
  std::error_code ec;
  const auto userFile = userFolder / settings::IniFile;
  if (std::filesystem::exists(userFile, ec)) {
    std::filesystem::copy_file(userFile, runFolder / settings::IniFile,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  platform::Profile profile(runFolder);
  bool written = true;
  auto write = [&](std::string_view key, const std::optional<int>& value) {
    if (value) {
      written &=
          profile.WritePrivateProfileString(settings::IniSection, key, std::to_string(*value), settings::IniFile);
    }
  };
  write(settings::SaverModuleKey, request.module);
  write(settings::SaverMetalsKey, request.metals);
  write(settings::SaverSpeedKey, request.speed);
  return written;
}

}  // namespace auralith::app
