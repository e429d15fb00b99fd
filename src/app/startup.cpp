#include "app/startup.h"

#include <cmath>
#include <limits>

namespace auralith::app {

bool IsConfigurationMode(const std::string& commandLine) { return commandLine.find("/c") != std::string::npos; }

long CountDisplayColours(platform::Gdi& gdi, platform::Hdc dc) {
  const int planes = gdi.GetDeviceCaps(dc, platform::PLANES);
  const int bits = gdi.GetDeviceCaps(dc, platform::BITSPIXEL);
  const double colours = std::pow(2.0, static_cast<double>(planes) * bits);
  // 32 bits per pixel would not fit a 32-bit count; keep the largest
  // value instead of overflowing (it is not 256 either way).
  if (colours >= static_cast<double>(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
  return static_cast<long>(colours);
}

void CheckColourDepth(platform::Gdi& gdi, platform::Hdc dc, const std::string& commandLine, long& colourCount,
                      const ShowColourNotice& showNotice) {
  colourCount = CountDisplayColours(gdi, dc);
  if (colourCount != 256 && showNotice) showNotice(IsConfigurationMode(commandLine));
}

}  // namespace auralith::app
