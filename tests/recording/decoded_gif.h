// An animated GIF read back through giflib, each frame composed onto the
// canvas as a viewer shows it, for the recorder's tests.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window_stack.h"

namespace auralith::testing {

struct DecodedGif {
  int width = 0;
  int height = 0;
  bool loopsForever = false;
  std::vector<std::vector<std::uint32_t>> frames;  // 0x00RRGGBB, the canvas after each image
  std::vector<platform::PixelRect> areas;          // each image's rectangle
  std::vector<int> delays;                         // hundredths of a second
  std::vector<int> disposals;
  std::vector<bool> transparent;
  std::vector<int> tableSizes;  // entries of each image's own table, 0 if none
  std::string error;
};

inline DecodedGif DecodeGif(const std::filesystem::path& path) {
  DecodedGif out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    out.error = "cannot open: " + std::string(GifErrorString(error));
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    out.error = "cannot decode: " + std::string(GifErrorString(gif->Error));
    DGifCloseFile(gif, &error);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
        out.loopsForever = true;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = -1;  // no control block at all
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    out.areas.push_back(platform::PixelRect{d.Left, d.Top, d.Width, d.Height});
    out.delays.push_back(control.DelayTime);
    out.disposals.push_back(control.DisposalMode);
    out.transparent.push_back(control.TransparentColor != NO_TRANSPARENT_COLOR);
    out.tableSizes.push_back(d.ColorMap != nullptr ? d.ColorMap->ColorCount : 0);
    if (map == nullptr || d.Interlace || d.Left < 0 || d.Top < 0 || d.Left + d.Width > out.width ||
        d.Top + d.Height > out.height) {
      out.error = "frame " + std::to_string(i) + " cannot be shown";
      break;
    }
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.Width) + x];
        if (index >= map->ColorCount) {
          out.error = "frame " + std::to_string(i) + " uses an index past its table";
          break;
        }
        const GifColorType c = map->Colors[index];
        canvas[static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(out.width) + (d.Left + x)] =
            (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    out.frames.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return out;
}

}  // namespace auralith::testing
