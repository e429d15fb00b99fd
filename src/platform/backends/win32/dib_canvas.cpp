#include "platform/backends/win32/dib_canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/present.h"

namespace auralith::platform::win32 {

DibCanvas::~DibCanvas() { release(); }

void DibCanvas::release() {
  if (dc_ != nullptr) {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  pixels_ = nullptr;
}

bool DibCanvas::resize(int width, int height, int scale) {
  scale = std::max(1, scale);
  stale_ = true;
  pendingTop_ = 0;
  pendingBottom_ = -1;
  if (width == width_ && height == height_ && scale == scale_ && bitmap_ != nullptr) return true;
  release();
  width_ = width;
  height_ = height;
  scale_ = scale;
  if (width <= 0 || height <= 0) return true;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width * scale;
  info.bmiHeader.biHeight = -height * scale;  // top-down: row y of the cells is row y in memory
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr) return false;
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_ == nullptr) {
    release();
    return false;
  }
  previous_ = SelectObject(dc_, bitmap_);
  pixels_ = static_cast<std::uint32_t*>(bits);
  return true;
}

bool DibCanvas::update(const IndexedSurface& cells, const ColourTable& colours, bool paletteChanged) {
  if (pixels_ == nullptr || cells.width() != width_ || cells.height() != height_) return false;
  if (paletteChanged || stale_) {
    convert(cells, colours, 0, height_ - 1);
    stale_ = false;
    return true;
  }
  if (!cells.dirty()) return false;
  convert(cells, colours, std::max(0, cells.dirtyTop()), std::min(height_ - 1, cells.dirtyBottom()));
  return true;
}

void DibCanvas::convert(const IndexedSurface& cells, const ColourTable& colours, int top, int bottom) {
  if (top > bottom) return;
  // GDI may still be reading the bitmap from an earlier blit.
  GdiFlush();
  const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(width_) * scale_;
  if (scale_ == 1) {
    ConvertRows(cells, colours, pixels_, pitch, top, bottom);
  } else {
    scaledRow_.resize(static_cast<std::size_t>(width_));
    for (int y = top; y <= bottom; ++y) {
      const Cell* row = cells.row(y);
      for (int x = 0; x < width_; ++x) scaledRow_[static_cast<std::size_t>(x)] = colours.packed(row[x]);
      std::uint32_t* first = pixels_ + static_cast<std::ptrdiff_t>(y) * scale_ * pitch;
      for (int x = 0; x < width_; ++x)
        std::fill_n(first + x * scale_, scale_, scaledRow_[static_cast<std::size_t>(x)]);
      for (int k = 1; k < scale_; ++k) {
        std::memcpy(first + k * pitch, first, static_cast<std::size_t>(pitch) * sizeof(std::uint32_t));
      }
    }
  }
  pendingTop_ = pendingTop_ <= pendingBottom_ ? std::min(pendingTop_, top) : top;
  pendingBottom_ = std::max(pendingBottom_, bottom);
}

void DibCanvas::draw(HWND window, bool all) {
  if (dc_ == nullptr) return;
  if (all) {
    pendingTop_ = 0;
    pendingBottom_ = height_ - 1;
  }
  if (pendingTop_ > pendingBottom_) return;
  HDC target = GetDC(window);
  if (target != nullptr) {
    // Only the rows that changed travel to the screen.
    const int y = pendingTop_ * scale_;
    const int rows = (pendingBottom_ - pendingTop_ + 1) * scale_;
    BitBlt(target, 0, y, width_ * scale_, rows, dc_, 0, y, SRCCOPY);
    ReleaseDC(window, target);
  }
  pendingTop_ = 0;
  pendingBottom_ = -1;
}

void DibCanvas::paint(HDC target, const RECT& area) const {
  if (dc_ == nullptr) return;
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_, area.left, area.top,
         SRCCOPY);
}

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(0, length)), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

}  // namespace auralith::platform::win32
