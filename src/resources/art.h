// Builders of the single pictures, one file per group; pictures.cpp calls each
// once and keeps the result.
#pragma once

#include "platform/toolkit/controls.h"

namespace auralith::resources::art {

// icons.cpp
platform::Picture ProgramIcon();
platform::Picture InformationIcon();
platform::Picture ExclamationIcon();
platform::Picture StopIcon();

// buttons.cpp
platform::Picture RoundLamp(bool on);
platform::Picture DiamondLamp(bool on);
platform::Picture SpeedSlider(int position);  // 0 ... 3

// about_background.cpp
platform::Picture AboutBackground();

// about_logo.cpp
platform::Picture AboutLogo();

}  // namespace auralith::resources::art
