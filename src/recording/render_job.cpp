/*
 * Translates a RenderJob into what a headless run takes: the backend's options, and settings
 * written to an INI file through a Profile on the given folder. Module, metals and speed travel by
 * the file, while size, seed and stop time travel by the options, so a run that is to follow the
 * whole job needs both. A separate lookup turns text into a module index.
 */
#include "recording/render_job.h"

#include <cctype>
#include <charconv>
#include <string>

#include "modules/module_table.h"
#include "platform/profile/profile.h"
#include "settings/settings.h"

namespace auralith::recording {
namespace {

std::string_view WithoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

platform::HeadlessBackend::Options RenderJob::backendOptions() const {
  platform::HeadlessBackend::Options o;
  o.width = width;
  o.height = height;
  o.startSecondsSinceMidnight = seed;
  o.stopAtMicros = stopMicros();
  return o;
}

bool WriteRenderSettings(const RenderJob& job, const std::filesystem::path& folder) {
  platform::Profile profile(folder);
  bool written = profile.WritePrivateProfileString(settings::IniSection, settings::SaverModuleKey,
                                                   std::to_string(job.module), settings::IniFile);
  // &= does not short-circuit, so a failed write still lets the later ones run.
  written &= profile.WritePrivateProfileString(settings::IniSection, settings::SaverMetalsKey,
                                               std::to_string(job.metals), settings::IniFile);
  written &= profile.WritePrivateProfileString(settings::IniSection, settings::SaverSpeedKey,
                                               std::to_string(job.speed), settings::IniFile);
  return written;
}

std::optional<int> ModuleByNameOrNumber(std::string_view text) {
  int number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must parse as a number: "3x" stops early and is tried as a name, while a number
  // outside the table is refused at once.
  if (ec == std::errc{} && end == text.data() + text.size()) {
    if (number >= 0 && number < static_cast<int>(modules::kModuleNames.size())) return number;
    return std::nullopt;
  }
  // The exact name, or the name without its trailing blank.
  for (std::size_t i = 0; i < modules::kModuleNames.size(); ++i) {
    const std::string_view name = modules::kModuleNames[i];
    if (SameLetters(text, name) || SameLetters(text, WithoutTrailingBlanks(name))) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace auralith::recording
