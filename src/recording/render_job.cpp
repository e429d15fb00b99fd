#include "recording/render_job.h"

#include <string>

#include "platform/profile/profile.h"
#include "settings/settings.h"

namespace auralith::recording {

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

}  // namespace auralith::recording
