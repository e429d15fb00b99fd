// The program's own pictures: icons, the option panel's picture buttons and the
// about box's background and logo. All are made of the sixteen fixed colours;
// icons and buttons are see-through (kTransparent) around their shape.
#pragma once

#include <string_view>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/message_box.h"

namespace auralith::resources {

enum class PictureId {
  ProgramIcon,      // 32 x 32: a standing stone in a golden ring on a night sky
  InformationIcon,  // 32 x 32, message boxes
  ExclamationIcon,  // 32 x 32, the password prompt
  StopIcon,         // 32 x 32, message boxes
  RoundLampOff,     // imgButn 0: round lamp, grey
  RoundLampOn,      // imgButn 1: round lamp, green
  DiamondLampOff,   // imgDiamondButn 0: diamond lamp, grey
  DiamondLampOn,    // imgDiamondButn 1: diamond lamp, green
  SpeedSlider0,     // img4Butn 0 ... 3: the knob at the bottom ... at the top
  SpeedSlider1,
  SpeedSlider2,
  SpeedSlider3,
  AboutBackground,  // 128 x 128 grey zig-zag, repeats every 4 pixels both ways
  AboutLogo,        // 260 x 126
};
inline constexpr int kPictureCount = static_cast<int>(PictureId::AboutLogo) + 1;

std::string_view PictureName(PictureId id);

// The picture, built on first use and kept for the rest of the run; the
// reference stays valid until the program ends. Throws std::invalid_argument
// if a picture's text is malformed.
const platform::Picture& LoadPicture(PictureId id);

// The option panel's picture stores by their index. Throw std::out_of_range
// for an index the store does not hold.
PictureId ImgButn(int index);         // 0 grey, 1 green
PictureId ImgDiamondButn(int index);  // 0 grey, 1 green
PictureId Img4Butn(int index);        // knob position 0 (bottom) ... 3 (top)

// The icon a message box shows; nullptr for MessageIcon::None. Fits
// Application::setIconProvider.
const platform::Picture* MessageIconPicture(platform::MessageIcon icon);

}  // namespace auralith::resources
