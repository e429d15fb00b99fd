// What a module routine is handed: the drawing surface and its shared values,
// the metal palette, the saver window's variables that outlive one call, and
// the speed setting.
#pragma once

#include "modules/drawing.h"
#include "palette/metal_palette.h"
#include "palette/palette_animation.h"

namespace auralith::modules {

// Variables of the saver window that keep their values between module calls,
// for the whole run.
struct SaverWindowState {
  int Spread = 0;  // Neutron Star's reach of the ellipses
};

struct ModuleContext {
  Drawing& drawing;
  palette::MetalPaletteState& palette;
  SaverWindowState& window;
  int SaverSpeed = 1;

  SaverValues& values() { return drawing.values(); }
  double Rnd() { return drawing.Rnd(); }
  palette::RandomFraction random() {
    return [this] { return drawing.Rnd(); };
  }
  void FadeToReference() {
    palette::FadeToReference(palette, values().DelayCount, [this] { drawing.YieldToEvents(); });
  }
};

using ModuleRoutine = void (*)(ModuleContext&);

}  // namespace auralith::modules
