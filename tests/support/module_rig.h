// Runs one module routine on the headless backend with a scripted random
// source, recording every drawing call, and stops it after a number of yields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "modules/drawing.h"
#include "modules/module_context.h"
#include "palette/metal_palette.h"
#include "platform/toolkit/end_program.h"
#include "support/call_trace.h"
#include "support/headless_fixture.h"

namespace auralith::testing {

struct ModuleRig {
  ModuleRig(int width, int height, int speed = 3)
      : hp(Options(width, height)), drawing(hp.platform, values), palette(hp.platform.gdi()) {
    hp.platform.gdi().InitContext(dc, &hp.platform.display().screen(), true);
    values.SaverDC = &dc;
    values.MaxX = width - 1;
    values.MaxY = height - 1;
    values.CenterX = values.MaxX / 2;
    values.CenterY = values.MaxY / 2;
    values.DelayCount = modules::DelayCountForSpeed(speed);
    saverSpeed = speed;
    palette.BuildFromSaverMetals(7);
    hp.platform.gdi().SelectPalette(&dc, palette.PaletteHandle(), false);
    hp.platform.gdi().RealizePalette(&dc);
    drawing.setObserver(&recorder);
  }

  static platform::HeadlessBackend::Options Options(int w, int h) {
    platform::HeadlessBackend::Options o;
    o.width = w;
    o.height = h;
    return o;
  }

  // Draws come from `script` in order, then `fallback` for ever.
  void scriptRandom(std::vector<double> script, double fallback) {
    hp.platform.random().setSource([script = std::move(script), fallback, i = std::size_t{0}]() mutable {
      return i < script.size() ? script[i++] : fallback;
    });
  }

  // Runs the routine until it returns or `yields` yields have happened.
  void run(modules::ModuleRoutine routine, int yields) {
    int seen = 0;
    hp.platform.setEventDispatcher([&] {
      if (++seen > yields) throw platform::EndProgram{};
    });
    modules::ModuleContext context{drawing, palette, window, saverSpeed};
    try {
      routine(context);
      returned = true;
    } catch (const platform::EndProgram&) {
    }
    hp.platform.setEventDispatcher({});
  }

  HeadlessPlatform hp;
  platform::DeviceContext dc;
  modules::SaverValues values;
  modules::Drawing drawing;
  palette::MetalPaletteState palette;
  modules::SaverWindowState window;
  int saverSpeed = 3;
  CallRecorder recorder;
  bool returned = false;
};

}  // namespace auralith::testing
