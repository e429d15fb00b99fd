// The entry sequence's helpers shared by both modes: telling setup mode from
// saver mode, and the display's colour count with its check.
#pragma once

#include <functional>
#include <string>

#include "platform/gdi/gdi.h"

namespace auralith::app {

// The description the desktop lists the saver by (the text after the colon).
inline constexpr const char* kDescription = "SCRNSAVE:Auralith";
inline constexpr const char* kProductTitle = "Auralith";

// Setup mode: the command line holds "/c" anywhere (case-sensitive).
bool IsConfigurationMode(const std::string& commandLine);

// 2 ^ (planes x bits per pixel) of the display behind `dc`.
long CountDisplayColours(platform::Gdi& gdi, platform::Hdc dc);

// Shows the colour-depth notice: modal in setup mode, modeless otherwise.
using ShowColourNotice = std::function<void(bool modal)>;

// Sets `colourCount`; when it is not exactly 256 shows the notice, modal when
// the command line is a setup one.
void CheckColourDepth(platform::Gdi& gdi, platform::Hdc dc, const std::string& commandLine, long& colourCount,
                      const ShowColourNotice& showNotice);

}  // namespace auralith::app
