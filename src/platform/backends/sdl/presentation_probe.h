// What the SDL backend would show windows with on the display DISPLAY names,
// for tools that report it (auralith-render --verbose); nothing else logs it.
#pragma once

#include <string>

namespace auralith::platform {

// "gpu palette look-up (<renderer>)" or "cpu conversion (<how>)", followed by
// why the GPU path is not taken when it is not; "no display (<cause>)" when
// none can be opened. Opens and closes SDL's video on its own: call it when no
// SdlBackend is open.
std::string DescribeDisplayPresentation();

}  // namespace auralith::platform
