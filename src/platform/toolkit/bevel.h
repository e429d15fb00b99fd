// The 3-D look of the setup-side windows: nested one-pixel rings lit from the
// top left, drawn inside a window's client area or just outside a control.
#pragma once

#include <string_view>

namespace auralith::platform {

class Control;
class Form;

// Rings inside the client area of `window`, parallel to its edges, `inset`
// pixels in (0 ... 8). A borderless window also gets its black outline redrawn.
// `style` is "raised" or "sunken" in any case; anything else draws black.
// `depth` is the number of rings (1 ... 8).
void DrawFormBevel(Form& window, std::string_view style, int depth, int inset);

// Rings just outside `control`, on the window that holds it; from depth 3 on a
// black ring closes the band. The control must sit directly on its window.
void DrawControlBevel(Control& control, std::string_view style, int depth);

}  // namespace auralith::platform
