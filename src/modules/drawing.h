// What every drawing module shares: the saver window's values, palette pens,
// the speed wait, the yield, the window's own drawing methods and the common
// start of a module routine.
#pragma once

#include "modules/numeric.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_drawing.h"
#include "platform/platform.h"

namespace auralith::modules {

// The values the saver window sets up once and the modules read. Owned by the
// saver window for the whole run.
struct SaverValues {
  int MaxX = 0;
  int MaxY = 0;
  int CenterX = 0;
  int CenterY = 0;
  platform::Hdc SaverDC = nullptr;
  int DelayCount = 0;
  bool IgnoreInput = false;
  bool RestartDrawing = false;
};

// A speed setting's busy-wait length: 0 -> 32000, 1 -> 10000, 2 -> 3000, 3 -> 0;
// any other value leaves 0.
constexpr int DelayCountForSpeed(int speed) {
  switch (speed) {
    case 0:
      return 32000;
    case 1:
      return 10000;
    case 2:
      return 3000;
    default:
      return 0;
  }
}

// Sees every drawing and palette call a module makes, for the recorder's trace.
class DrawingObserver {
 public:
  virtual ~DrawingObserver() = default;
  virtual void call(const char* op, std::initializer_list<long long> args) = 0;
};

// A module's view of the platform. The calls keep the names the design's
// algorithms use (MoveTo, LineTo, Ellipse, WaitDelay), so module code reads
// like them.
class Drawing {
 public:
  Drawing(platform::Platform& platform, SaverValues& values);

  platform::Platform& platform() { return platform_; }
  platform::Gdi& gdi() { return platform_.gdi(); }
  SaverValues& values() { return values_; }
  void setObserver(DrawingObserver* observer) { observer_ = observer; }
  DrawingObserver* observer() const { return observer_; }

  // A fresh random fraction in [0, 1).
  double Rnd() { return platform_.random().next(); }

  // DelayCount + extra + 1 iterations of the fixed wait; no event runs meanwhile.
  void WaitDelay(int extra = 0);
  void YieldToEvents() { platform_.yieldToEvents(); }

  // IgnoreInput = False, a yield, and one foreground pixel at the top-left corner.
  void CommonStart();

  // The check a module makes after a yield: whether a restart was asked for
  // (RestartDrawing). If so the flag is reset, the window cleared unless the
  // module keeps its picture, and the routine should return: the saver
  // window's next tick starts it afresh.
  enum class OnRestart { ClearWindow, KeepPicture };
  bool RestartRequested(OnRestart onRestart = OnRestart::ClearWindow);

  // Device-context drawing on SaverDC with the selected pen.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Ellipse(int left, int top, int right, int bottom);
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  void SetPixel(int x, int y, platform::ColorRef colour);
  void BitBlt(int x, int y, int width, int height, int xSource, int ySource, std::uint32_t rop);
  // Raster mode of the window, for its own methods and for SaverDC alike.
  void SetRasterModeXor(bool xorMode);

  // The window's own drawing methods, in a fixed colour 0..15 or, with -1, the
  // window's foreground colour (black).
  static constexpr int kForeground = -1;
  void WindowLine(int x1, int y1, int x2, int y2, int fixedColour = kForeground);
  void WindowBox(int x1, int y1, int x2, int y2, int fixedColour = kForeground);
  void WindowPixel(int x, int y, int fixedColour = kForeground);
  void ClearWindow();

  // Pen protocol helpers for PalettePen; also traced.
  platform::Handle CreatePalettePen(int paletteIndex);
  void DeletePen(platform::Handle pen);

 private:
  platform::raster::Mode mode() const;
  platform::IndexedSurface& surface();
  void trace(const char* op, std::initializer_list<long long> args) {
    if (observer_ != nullptr) observer_->call(op, args);
  }

  platform::Platform& platform_;
  SaverValues& values_;
  DrawingObserver* observer_ = nullptr;
};

// The pen protocol as one scoped object: create a solid one-pixel pen for the
// palette index of value v (v Mod 256, negative plus 256), select it into
// SaverDC, and on leaving the scope select the old pen back and delete it.
class PalettePen {
 public:
  PalettePen(Drawing& drawing, int value);
  ~PalettePen();
  PalettePen(const PalettePen&) = delete;
  PalettePen& operator=(const PalettePen&) = delete;
  int index() const { return index_; }

 private:
  Drawing& drawing_;
  int index_;
  platform::Handle pen_;
  platform::Handle previous_;
};

}  // namespace auralith::modules
