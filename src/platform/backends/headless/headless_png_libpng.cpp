// Screenshots as PNG through libpng.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/backends/headless/headless_backend.h"

namespace auralith::platform {

bool HeadlessBackend::WritePng(const std::filesystem::path& path, const IndexedSurface& screen,
                               const ColourTable& colours) {
  const int w = screen.width();
  const int h = screen.height();
  if (w <= 0 || h <= 0) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<std::uint8_t> rowBytes(static_cast<std::size_t>(w) * 3);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::uint32_t* table = colours.data();
  for (int y = 0; y < h; ++y) {
    const Cell* src = screen.row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = table[src[x]];
      rowBytes[3 * x] = static_cast<std::uint8_t>(v >> 16);
      rowBytes[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      rowBytes[3 * x + 2] = static_cast<std::uint8_t>(v);
    }
    png_write_row(png, rowBytes.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

}  // namespace auralith::platform
