#include "platform/gdi/gdi.h"

#include <algorithm>
#include <climits>

namespace auralith::platform {

Cell CellForColour(ColorRef colour) {
  if ((colour & 0xFF000000u) == kPaletteIndexBase) return PaletteCell(static_cast<int>(colour & 0xFF));
  const int r = static_cast<int>(colour & 0xFF);
  const int g = static_cast<int>((colour >> 8) & 0xFF);
  const int b = static_cast<int>((colour >> 16) & 0xFF);
  int best = 0;
  long bestDistance = LONG_MAX;
  for (int n = 0; n < 16; ++n) {
    const Rgb f = kFixedColours[n];
    const long d = (r - f.red) * (r - f.red) + (g - f.green) * (g - f.green) + (b - f.blue) * (b - f.blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = n;
    }
  }
  return FixedCell(best);
}

Gdi::Gdi(Display& display) : display_(display) {
  Object pen{Kind::Pen};
  pen.penCell = kBlack;
  pen.stock = true;
  stockPen_ = add(pen);

  Object pal{Kind::Palette};
  pal.stock = true;
  for (int n = 0; n < 16; ++n) {
    const Rgb c = kFixedColours[n];
    pal.palette.entries[n] = PaletteEntry{c.red, c.green, c.blue, 0};
  }
  stockPalette_ = add(pal);
}

void Gdi::InitContext(DeviceContext& dc, IndexedSurface* surface, bool onScreen) {
  dc = DeviceContext{};
  dc.surface = surface;
  dc.onScreen = onScreen;
  dc.pen = stockPen_;
  dc.palette = stockPalette_;
  // Counted like any other selection, so that the first SelectObject or SelectPalette on this
  // context has a count to take back.
  find(stockPen_)->selections++;
  find(stockPalette_)->selections++;
}

Gdi::Object* Gdi::find(Handle h) {
  auto it = objects_.find(h);
  return it == objects_.end() ? nullptr : &it->second;
}
const Gdi::Object* Gdi::find(Handle h) const {
  auto it = objects_.find(h);
  return it == objects_.end() ? nullptr : &it->second;
}

Handle Gdi::add(Object o) {
  // Handles start at 1, leaving 0 for kNoObject, and count upwards, so until the counter wraps a
  // deleted handle finds nothing rather than a newer object.
  const Handle h = next_++;
  objects_.emplace(h, o);
  return h;
}

Handle Gdi::CreatePen(int /*style*/, int /*width*/, ColorRef colour) {
  Object pen{Kind::Pen};
  pen.penCell = CellForColour(colour);
  return add(pen);
}

Handle Gdi::SelectObject(Hdc dc, Handle object) {
  Object* o = find(object);
  if (dc == nullptr || o == nullptr || o->kind != Kind::Pen) return kNoObject;
  const Handle old = dc->pen;
  // Lowered before the new count is raised, so reselecting a pen that only this context holds goes
  // 1, 0, 1 and ends where it began.
  if (Object* prev = find(old)) prev->selections--;
  o->selections++;
  dc->pen = object;
  return old;
}

bool Gdi::DeleteObject(Handle object) {
  Object* o = find(object);
  if (o == nullptr || o->stock || o->selections > 0) return false;
  // A palette can be realized yet no longer selected, so it may be deleted here; the colours
  // already on the display stay as they are.
  if (object == realized_) realized_ = kNoObject;
  objects_.erase(object);
  return true;
}

Handle Gdi::GetStockObject(int which) {
  if (which == DEFAULT_PALETTE) return stockPalette_;
  if (which == BLACK_PEN) return stockPen_;
  return kNoObject;
}

Handle Gdi::CreatePalette(const LogPalette& palette) {
  Object pal{Kind::Palette};
  pal.palette = palette;
  // Capped at the size of the entries array, because the loops over numEntries index it without a
  // check of their own: 300 becomes 256.
  pal.palette.numEntries = std::min<std::uint16_t>(palette.numEntries, 256);
  return add(pal);
}

Handle Gdi::SelectPalette(Hdc dc, Handle palette, bool /*forceBackground*/) {
  Object* o = find(palette);
  if (dc == nullptr || o == nullptr || o->kind != Kind::Palette) return kNoObject;
  const Handle old = dc->palette;
  if (Object* prev = find(old)) prev->selections--;
  o->selections++;
  dc->palette = palette;
  return old;
}

unsigned Gdi::RealizePalette(Hdc dc) {
  if (dc == nullptr) return 0;
  const Object* o = find(dc->palette);
  // An off-screen context leaves both the display and realized_ alone.
  if (o == nullptr || !dc->onScreen) return 0;
  realized_ = dc->palette;
  const LogPalette& p = o->palette;
  for (int i = 0; i < p.numEntries; ++i) {
    const PaletteEntry& e = p.entries[i];
    display_.colours().setPaletteEntry(i, Rgb{e.red, e.green, e.blue});
  }
  return p.numEntries;
}

bool Gdi::AnimatePalette(Handle palette, unsigned start, unsigned count, const PaletteEntry* entries) {
  Object* o = find(palette);
  if (o == nullptr || o->kind != Kind::Palette || entries == nullptr) return false;
  if (animateObserver_) animateObserver_(start, count, entries);
  LogPalette& p = o->palette;
  const bool shown = palette == realized_;
  for (unsigned k = 0; k < count && start + k < p.numEntries; ++k) {
    PaletteEntry& target = p.entries[start + k];
    if ((target.flags & PC_RESERVED) == 0) continue;
    const PaletteEntry& e = entries[k];
    target.red = e.red;
    target.green = e.green;
    target.blue = e.blue;
    if (shown) display_.colours().setPaletteEntry(static_cast<int>(start + k), Rgb{e.red, e.green, e.blue});
  }
  if (shown) display_.waitForRefresh();
  return true;
}

int Gdi::GetDeviceCaps(Hdc /*dc*/, int index) const {
  const DisplayInfo info = display_.backend().displayInfo();
  if (index == PLANES) return info.planes;
  if (index == BITSPIXEL) return info.bitsPerPixel;
  return 0;
}

const LogPalette* Gdi::paletteData(Handle palette) const {
  const Object* o = find(palette);
  return (o != nullptr && o->kind == Kind::Palette) ? &o->palette : nullptr;
}

std::size_t Gdi::liveObjectCount() const {
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& kv) { return !kv.second.stock; }));
}

std::size_t Gdi::livePenCount() const {
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& kv) {
    return !kv.second.stock && kv.second.kind == Kind::Pen;
  }));
}

std::size_t Gdi::livePaletteCount() const {
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& kv) {
    return !kv.second.stock && kv.second.kind == Kind::Palette;
  }));
}

raster::Ink Gdi::inkFor(const DeviceContext& dc) const {
  const Object* pen = find(dc.pen);
  raster::Ink ink;
  // A handle that finds no object draws in black, and every mode but R2_XORPEN draws as copy.
  ink.cell = pen != nullptr ? pen->penCell : kBlack;
  ink.mode = dc.rop2 == R2_XORPEN ? raster::Mode::Xor : raster::Mode::Copy;
  return ink;
}

int Gdi::SetROP2(Hdc dc, int mode) {
  if (dc == nullptr) return 0;
  const int old = dc->rop2;
  dc->rop2 = mode;
  return old;
}

void Gdi::MoveTo(Hdc dc, int x, int y) {
  if (dc == nullptr) return;
  dc->x = x;
  dc->y = y;
}

bool Gdi::LineTo(Hdc dc, int x, int y) {
  if (dc == nullptr || dc->surface == nullptr) return false;
  raster::Line(*dc->surface, dc->x, dc->y, x, y, inkFor(*dc));
  // The end point is left unpainted but becomes the new position: from (0,0), LineTo to (5,0)
  // paints columns 0 to 4 and the next line starts at (5,0), so XOR does not hit the joint twice.
  dc->x = x;
  dc->y = y;
  return true;
}

bool Gdi::Ellipse(Hdc dc, int left, int top, int right, int bottom) {
  if (dc == nullptr || dc->surface == nullptr) return false;
  raster::Ellipse(*dc->surface, left, top, right, bottom, inkFor(*dc));
  return true;
}

bool Gdi::Arc(Hdc dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  if (dc == nullptr || dc->surface == nullptr) return false;
  raster::Arc(*dc->surface, left, top, right, bottom, xStart, yStart, xEnd, yEnd, inkFor(*dc));
  return true;
}

ColorRef Gdi::SetPixel(Hdc dc, int x, int y, ColorRef colour) {
  if (dc == nullptr || dc->surface == nullptr) return ~ColorRef{0};
  // Pen and raster mode play no part. The caller gets back the colour it passed, not the nearest
  // match, even if the point is clipped.
  raster::Plot(*dc->surface, x, y, raster::Ink{CellForColour(colour), raster::Mode::Copy});
  return colour;
}

bool Gdi::BitBlt(Hdc dest, int x, int y, int width, int height, Hdc src, int xSrc, int ySrc, std::uint32_t rop) {
  if (dest == nullptr || src == nullptr || dest->surface == nullptr || src->surface == nullptr) return false;
  raster::Rop r;
  if (rop == SRCCOPY) r = raster::Rop::SrcCopy;
  else if (rop == SRCINVERT) r = raster::Rop::SrcInvert;
  else return false;
  raster::BitBlt(*dest->surface, x, y, width, height, *src->surface, xSrc, ySrc, r);
  return true;
}

}  // namespace auralith::platform
