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
  int Spread = 0;       // Neutron Star's reach of the ellipses
  int CageOffset = 0;   // Cosmic Cage's offset x, advanced by 33 per sweep
  int PizzaOffset = 0;  // Electric Pizza's offset x, advanced by 33 per sweep
  // Alien Machine: call counter, figure offset and drift directions
  // (AlienDirRed, AlienDirGreen, AlienDirBlue), 0 until its first call.
  int AlienCycle = 0;
  int AlienOffset = 0;
  palette::ChannelDirections AlienDirections{0, 0, 0};
  // Its fast routine keeps its own, whoever calls it.
  int FastCycle = 0;
  int FastOffset = 0;
  palette::ChannelDirections FastDirections{0, 0, 0};
  // Robot Nightmare: Cycle, Phase and DirRed, DirGreen, DirBlue.
  struct RobotNightmareCounters {
    int Cycle = 0;
    int Phase = 0;
    palette::ChannelDirections Directions{0, 0, 0};
  } Nightmare;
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
