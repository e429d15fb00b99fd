// The end-of-program statement unwinds the whole stack by throwing this; only
// the program's entry catches it, so destructors release pens, palettes and
// windows on the way out.
#pragma once

namespace auralith::platform {

struct EndProgram {
  int status = 0;
};

}  // namespace auralith::platform
