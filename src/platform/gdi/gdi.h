// The graphics device interface the drawing code is written against: drawing
// contexts over indexed surfaces, pens, logical palettes and the palette device.
//
// Objects are handles in one table so that a leaked pen or palette shows up in
// liveObjectCount(). Names are the ones the design's drawing steps use
// (CreatePen, SelectObject, AnimatePalette), so drawing code reads like them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/cell.h"
#include "platform/display.h"
#include "platform/gdi/raster.h"
#include "platform/surface.h"

namespace auralith::platform {

// The coordinates the primitives draw exactly: they work in 64- and 128-bit
// arithmetic, so any int would do. The lowest int is left out because it is
// what a fraction too large for an int, or not a number, becomes when it is
// stored into one on x86-64: never a coordinate a formula meant.
inline constexpr int kMaxCoordinate = std::numeric_limits<int>::max();
inline constexpr int kMinCoordinate = -kMaxCoordinate;

using Handle = std::uint32_t;  // 0 is "no object"
inline constexpr Handle kNoObject = 0;

// A colour argument: 0x01000000 + index names a palette index; anything else is
// 0x00BBGGRR, shown as the nearest fixed colour.
using ColorRef = std::uint32_t;
inline constexpr ColorRef kPaletteIndexBase = 16777216;
constexpr ColorRef PALETTEINDEX(int index) { return kPaletteIndexBase + static_cast<ColorRef>(index & 0xFF); }
constexpr ColorRef RGB(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The cell a colour argument paints.
Cell CellForColour(ColorRef colour);

inline constexpr int PS_SOLID = 0;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_COPYPEN = 13;
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCINVERT = 0x00660046;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int BLACK_PEN = 7;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr std::uint8_t PC_RESERVED = 1;

struct PaletteEntry {
  std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
  friend constexpr bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

struct LogPalette {
  std::uint16_t version = 0x300;
  std::uint16_t numEntries = 256;
  std::array<PaletteEntry, 256> entries{};
};

// A drawing context: a surface with a selected pen, a current position, a
// raster mode and a selected palette. Windows own theirs.
struct DeviceContext {
  IndexedSurface* surface = nullptr;
  bool onScreen = false;  // drawing here shows on the display
  Handle pen = kNoObject;
  Handle palette = kNoObject;
  int x = 0, y = 0;
  int rop2 = R2_COPYPEN;
};
using Hdc = DeviceContext*;

class Gdi {
 public:
  explicit Gdi(Display& display);

  // Prepares a context over `surface` with the stock black pen and palette.
  void InitContext(DeviceContext& dc, IndexedSurface* surface, bool onScreen);

  Handle CreatePen(int style, int width, ColorRef colour);
  // Returns the object that was selected before, or kNoObject on a bad handle.
  Handle SelectObject(Hdc dc, Handle object);
  // Fails (false) for a bad handle, a stock object, or an object still selected.
  bool DeleteObject(Handle object);
  Handle GetStockObject(int which);

  Handle CreatePalette(const LogPalette& palette);
  Handle SelectPalette(Hdc dc, Handle palette, bool forceBackground);
  // Maps the selected palette onto the display: every entry shows its colour.
  unsigned RealizePalette(Hdc dc);
  // Changes the PC_RESERVED entries of a palette; when it is the realized one
  // the display shows the new colours from the next refresh, which this waits for.
  bool AnimatePalette(Handle palette, unsigned start, unsigned count, const PaletteEntry* entries);
  int GetDeviceCaps(Hdc dc, int index) const;

  int SetROP2(Hdc dc, int mode);
  void MoveTo(Hdc dc, int x, int y);
  bool LineTo(Hdc dc, int x, int y);
  bool Ellipse(Hdc dc, int left, int top, int right, int bottom);
  bool Arc(Hdc dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  ColorRef SetPixel(Hdc dc, int x, int y, ColorRef colour);
  bool BitBlt(Hdc dest, int x, int y, int width, int height, Hdc src, int xSrc, int ySrc, std::uint32_t rop);

  // Sees every AnimatePalette call (the recorder's trace).
  using AnimateObserver = std::function<void(unsigned start, unsigned count, const PaletteEntry* entries)>;
  void setAnimateObserver(AnimateObserver observer) { animateObserver_ = std::move(observer); }

  // Objects created and not yet deleted (stock objects do not count).
  std::size_t liveObjectCount() const;
  std::size_t livePenCount() const;
  std::size_t livePaletteCount() const;
  // The palette last realized on the display, or kNoObject.
  Handle realizedPalette() const { return realized_; }
  const LogPalette* paletteData(Handle palette) const;
  Display& display() { return display_; }

 private:
  enum class Kind { Pen, Palette };
  struct Object {
    Kind kind;
    Cell penCell = kBlack;
    LogPalette palette{};
    bool stock = false;
    int selections = 0;  // contexts that have it selected
  };
  Object* find(Handle h);
  const Object* find(Handle h) const;
  Handle add(Object o);
  raster::Ink inkFor(const DeviceContext& dc) const;

  Display& display_;
  std::unordered_map<Handle, Object> objects_;
  Handle next_ = 1;
  Handle stockPen_ = kNoObject;
  Handle stockPalette_ = kNoObject;
  Handle realized_ = kNoObject;
  AnimateObserver animateObserver_;
};

}  // namespace auralith::platform
