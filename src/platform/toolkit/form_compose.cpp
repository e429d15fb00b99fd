// How a form's window gets its cells: the frame, the form's own drawing and
// its controls, composed row by changed row; and the twips its layout is in.

#include "platform/toolkit/form.h"

#include <algorithm>

#include "platform/gdi/window_drawing.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/control.h"

namespace auralith::platform {

namespace {

// The frame of a window with a title bar: two 3-D rings and one pixel of
// face colour, then the title bar.
constexpr int kFrame = 4;
constexpr int kTitleBarExtra = 6;

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Nearest pixel of `pixelsPerUnit / twipsPerUnit` pixels per twip; whole pixels' worth stay exact.
int twipsToPixels(int twips, int twipsPerPixel, int pixelScale = 1) {
  const long long num = static_cast<long long>(twips) * pixelScale;
  const long long half = twipsPerPixel / 2;
  return static_cast<int>((num + (num >= 0 ? half : -half)) / twipsPerPixel);
}

}  // namespace

// ---------------------------------------------------------------- twips

int Form::twipsPerPixel() const { return std::max(1, app_.TwipsPerPixelX()); }
int Form::pixelScale() const { return window_.nativeResolution ? std::max(1, app_.uiScale()) : 1; }
int Form::pixelsFromTwips(int twips) const { return twipsToPixels(twips, twipsPerPixel(), pixelScale()); }
int Form::twipsFromPixels(int pixels) const {
  return static_cast<int>(static_cast<long long>(pixels) * twipsPerPixel() / pixelScale());
}
int Form::dpi() const { return 1440 * pixelScale() / twipsPerPixel(); }

int Form::toScale(int pixels) const { return scale_ == ScaleMode::Pixels ? pixels : twipsFromPixels(pixels); }
int Form::fromScale(int units) const { return scale_ == ScaleMode::Pixels ? units : pixelsFromTwips(units); }
int Form::ScaleWidth() const { return toScale(clientRect().width); }
int Form::ScaleHeight() const { return toScale(clientRect().height); }

PixelRect Form::clientRect() const {
  const PixelRect& r = window_.rect;
  if (border_ == BorderStyle::None) return PixelRect{0, 0, r.width, r.height};
  const int title =
      app_.platform().fonts().font(FontSpec{"MS Sans Serif", 8.25, true}, dpi()).height() + kTitleBarExtra;
  const int top = kFrame + title;
  return PixelRect{kFrame, top, std::max(0, r.width - 2 * kFrame), std::max(0, r.height - top - kFrame)};
}

// ---------------------------------------------------------------- drawing

bool Form::direct() const { return border_ == BorderStyle::None && !autoRedraw_ && allControls_.empty(); }

DeviceContext& Form::currentDc() {
  if (autoRedraw_) return imageDc_;
  return direct() ? screenDc_ : canvasDc_;
}

Hdc Form::hDC() { return &currentDc(); }
IndexedSurface& Form::drawingSurface() { return *currentDc().surface; }

const platform::Font& Form::drawingFont() { return app_.platform().fonts().font(font_, dpi()); }

// ---------------------------------------------------------------- composition

void Form::markRows(int top, int bottom) {
  if (top > bottom) return;
  if (rowsBottom_ < rowsTop_) {
    rowsTop_ = top;
    rowsBottom_ = bottom;
  } else {
    rowsTop_ = std::min(rowsTop_, top);
    rowsBottom_ = std::max(rowsBottom_, bottom);
  }
}

void Form::controlChanged(const Control& c) {
  if (direct()) return;
  const PixelRect r = absoluteRect(c);
  markRows(r.y, r.y + r.height - 1);
}

PixelRect Form::absoluteRect(const Control& c) const {
  PixelRect r = c.pixelRect();
  const Control* p = const_cast<Control&>(c).parent();
  while (p != nullptr) {
    const PixelRect pr = p->pixelRect();
    r.x += pr.x + p->clientInsetPixels();
    r.y += pr.y + p->clientInsetPixels();
    p = const_cast<Control*>(p)->parent();
  }
  const PixelRect client = clientRect();
  r.x += client.x;
  r.y += client.y;
  return r;
}

PixelRect Form::clipRectOf(const Control& c) const {
  PixelRect clip = intersect(absoluteRect(c), clientRect());
  const Control* p = const_cast<Control&>(c).parent();
  while (p != nullptr) {
    clip = intersect(clip, absoluteRect(*p));
    p = const_cast<Control*>(p)->parent();
  }
  return clip;
}

void Form::drawChrome() {
  chromeStale_ = false;
  const PixelRect& r = window_.rect;
  chrome_.resize(r.width, r.height);
  chrome_.fill(FixedColour(7));
  if (border_ == BorderStyle::None || r.width <= 0 || r.height <= 0) return;
  const int w = r.width, h = r.height;
  auto ring = [&](int d, Cell topLeft, Cell bottomRight) {
    WindowLine(chrome_, raster::Mode::Copy, d, d, w - 1 - d, d, topLeft);
    WindowLine(chrome_, raster::Mode::Copy, d, d, d, h - 1 - d, topLeft);
    WindowLine(chrome_, raster::Mode::Copy, w - 1 - d, d, w - 1 - d, h - 1 - d, bottomRight);
    WindowLine(chrome_, raster::Mode::Copy, d, h - 1 - d, w - 1 - d, h - 1 - d, bottomRight);
  };
  ring(0, FixedColour(7), FixedColour(0));
  ring(1, FixedColour(15), FixedColour(8));
  // Title bar: dark blue with the caption in bold white, the close button at its right.
  const PixelRect client = clientRect();
  const int barTop = kFrame - 1, barBottom = client.y - 2;
  for (int y = barTop; y <= barBottom; ++y)
    WindowLine(chrome_, raster::Mode::Copy, kFrame - 1, y, w - kFrame, y, FixedColour(1));
  const platform::Font& titleFont = app_.platform().fonts().font(FontSpec{"MS Sans Serif", 8.25, true}, dpi());
  PixelRect titleClip{kFrame + 1, barTop, std::max(0, w - 2 * kFrame - 22), barBottom - barTop + 1};
  titleFont.draw(chrome_, kFrame + 3, barTop + (barBottom - barTop + 1 - titleFont.height()) / 2, caption_,
                 FixedColour(15), &titleClip);
  if (controlBox_) {
    const int bh = barBottom - barTop - 3, bw = bh + 2;
    const int bx = w - kFrame - 2 - bw, by = barTop + 2;
    for (int y = by; y < by + bh; ++y)
      WindowLine(chrome_, raster::Mode::Copy, bx, y, bx + bw - 1, y, FixedColour(7));
    WindowLine(chrome_, raster::Mode::Copy, bx, by, bx + bw - 1, by, FixedColour(15));
    WindowLine(chrome_, raster::Mode::Copy, bx, by, bx, by + bh - 1, FixedColour(15));
    WindowLine(chrome_, raster::Mode::Copy, bx + bw - 1, by, bx + bw - 1, by + bh - 1, FixedColour(0));
    WindowLine(chrome_, raster::Mode::Copy, bx, by + bh - 1, bx + bw - 1, by + bh - 1, FixedColour(0));
    const int m = 3, cx0 = bx + m + 1, cy0 = by + m, cx1 = bx + bw - 1 - m - 1, cy1 = by + bh - 1 - m;
    for (int o = 0; o < 2; ++o) {
      WindowLine(chrome_, raster::Mode::Copy, cx0 + o, cy0, cx1 - 1 + o, cy1, FixedColour(0));
      WindowLine(chrome_, raster::Mode::Copy, cx1 - 1 + o, cy0, cx0 + o, cy1, FixedColour(0));
    }
  }
}

void Form::blitControl(Control& c, int originX, int originY, const PixelRect& clip, int top, int bottom) {
  if (!c.Visible()) return;
  const PixelRect pr = c.pixelRect();
  const PixelRect abs{originX + pr.x, originY + pr.y, pr.width, pr.height};
  const PixelRect vis = intersect(abs, clip);
  if (vis.width > 0 && vis.height > 0) {
    const IndexedSurface& src = c.cells();
    const int y0 = std::max(top, vis.y), y1 = std::min(bottom, vis.y + vis.height - 1);
    for (int y = y0; y <= y1; ++y) {
      const Cell* in = src.row(y - abs.y) + (vis.x - abs.x);
      Cell* out = window_.cells.row(y) + vis.x;
      for (int x = 0; x < vis.width; ++x)
        if (in[x] != kTransparent) out[x] = in[x];
    }
  }
  if (c.isContainer() && vis.width > 0 && vis.height > 0) {
    const int inset = c.clientInsetPixels();
    const PixelRect inner =
        intersect(vis, PixelRect{abs.x + inset, abs.y + inset, abs.width - 2 * inset, abs.height - 2 * inset});
    for (Control* child : c.children()) blitControl(*child, abs.x + inset, abs.y + inset, inner, top, bottom);
  }
}

void Form::composeRows(int top, int bottom) {
  IndexedSurface& cells = window_.cells;
  top = std::max(top, 0);
  bottom = std::min(bottom, cells.height() - 1);
  if (top > bottom) return;
  const PixelRect client = clientRect();
  const IndexedSurface& base = autoRedraw_ ? image_ : canvas_;
  for (int y = top; y <= bottom; ++y) {
    Cell* out = cells.row(y);
    if (border_ != BorderStyle::None) std::copy(chrome_.row(y), chrome_.row(y) + cells.width(), out);
    const int by = y - client.y;
    if (by >= 0 && by < base.height() && by < client.height) {
      const int n = std::min(base.width(), client.width);
      std::copy(base.row(by), base.row(by) + n, out + client.x);
    }
  }
  for (Control* c : controls_) blitControl(*c, client.x, client.y, client, top, bottom);
  cells.markDirty(top, bottom);
}

void Form::compose() {
  if (autoRedraw_ && direct()) {
    // The persistent image of a plain window: copy what changed.
    if (!image_.dirty()) return;
    const int rows = std::min(image_.height(), window_.cells.height());
    const int cols = std::min(image_.width(), window_.cells.width());
    const int top = image_.dirtyTop(), bottom = std::min(image_.dirtyBottom(), rows - 1);
    for (int y = top; y <= bottom; ++y) std::copy(image_.row(y), image_.row(y) + cols, window_.cells.row(y));
    window_.cells.markDirty(top, bottom);
    image_.clearDirty();
    return;
  }
  if (direct()) return;  // drawing goes straight to the window's cells
  if (chromeStale_) {
    drawChrome();
    markRows(0, window_.rect.height - 1);
  }
  IndexedSurface& base = autoRedraw_ ? image_ : canvas_;
  if (base.dirty()) {
    const PixelRect client = clientRect();
    markRows(client.y + base.dirtyTop(), client.y + base.dirtyBottom());
    base.clearDirty();
  }
  if (rowsBottom_ >= rowsTop_) composeRows(rowsTop_, rowsBottom_);
  rowsTop_ = 0;
  rowsBottom_ = -1;
}

void Form::deliverPaint() {
  paintPending_ = false;
  if (!autoRedraw_ && loaded_) Form_Paint();
}

void Form::uncovered(void* self, const PixelRect& area) {
  Form& f = *static_cast<Form*>(self);
  if (f.autoRedraw_) return;  // the cells still hold the picture
  if (f.direct()) {
    // Without persistent drawing the old window erased what was uncovered to
    // its background and asked for a repaint.
    IndexedSurface& c = f.window_.cells;
    const int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
    const int x1 = std::min(c.width(), area.x + area.width), y1 = std::min(c.height(), area.y + area.height);
    for (int y = y0; y < y1; ++y) std::fill(c.row(y) + x0, c.row(y) + x1, f.backColor_);
    if (y0 < y1) c.markDirty(y0, y1 - 1);
  }
  f.requestPaint();
}

bool Form::onCloseButton(int x, int y) const {
  if (border_ == BorderStyle::None || !controlBox_) return false;
  const PixelRect client = clientRect();
  return y < client.y && x >= window_.rect.width - kFrame - 2 - (client.y - kFrame - 2) &&
         x < window_.rect.width - kFrame;
}

}  // namespace auralith::platform
