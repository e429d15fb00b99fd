// A caption that fits its control. Our sans font is a little wider than the
// bitmap font the dialogs were laid out for, so on the smallest screens a few
// design-sized controls are narrower than their caption. Rather than clip it,
// the control gets the same font a pixel or two smaller: never below three
// quarters of its own size, where it would stop matching its neighbours.
#pragma once

#include <span>
#include <string_view>

#include "platform/fonts/font.h"

namespace auralith::platform {

// `style` itself when every one of `texts` is at most `width` pixels wide in it
// at `dpi`; otherwise `style` at the largest whole pixel size, down to 3/4 of
// its own, at which they all are (at 3/4 when none is).
FontSpec FittingFont(FontLibrary& fonts, const FontSpec& style, int dpi, std::span<const std::string_view> texts,
                     int width);

}  // namespace auralith::platform
