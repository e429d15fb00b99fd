// The password dialogs' designed sizes are the inside of the window: the frame
// and title bar come on top, so the lowest controls (OK and Cancel) stay inside.
#pragma once

#include "platform/toolkit/form.h"

namespace auralith::password {

// Places the window's outer corner at (left, top), twips, with a client area
// of clientWidth x clientHeight twips.
inline void MoveWithClientSize(platform::Form& form, int left, int top, int clientWidth, int clientHeight) {
  form.Move(left, top, clientWidth, clientHeight);
  const platform::PixelRect outer = form.pixelRect();
  const platform::PixelRect inner = form.clientRect();
  form.Move(left, top, clientWidth + form.twipsFromPixels(outer.width - inner.width),
            clientHeight + form.twipsFromPixels(outer.height - inner.height));
}

}  // namespace auralith::password
