// An animated GIF of a run, one frame per sample, written with giflib.
//
// Every frame carries its own colour table, so a palette push is simply the
// next frame's table. A frame covers only the rectangle whose colours changed
// since what the GIF already shows (a still stretch costs a one-pixel frame),
// and the earlier frames stay underneath; a frame that only pushed the palette
// keeps the coded pixels of the one before under its new table. Colours are exact whenever the
// rectangle shows 256 colours or fewer (see frame_palette.h otherwise).
//
// The LZW coding of the frames, the bulk of the work, runs on a pool of
// threads; the file is written in frame order as the results come in, and its
// bytes do not depend on the number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/colour_table.h"
#include "platform/surface.h"
#include "platform/window_stack.h"
#include "recording/frame_palette.h"
#include "recording/recycler.h"
#include "recording/work_pool.h"

struct GifFileType;

namespace auralith::recording {

class GifRecorder {
 public:
  struct Options {
    int fps = 20;      // frames per second of the animation, 1..100
    int threads = -1;  // coding threads; -1 one per spare core, 0 codes in the caller
  };

  GifRecorder(const std::filesystem::path& path, int width, int height, Options options);
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Appends the next frame. Frames must keep the size given at the start.
  void addFrame(const platform::IndexedSurface& cells, const platform::ColourTable& colours);
  // Writes whatever is still pending and closes the file; false after any failure.
  bool finish();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::int64_t framesAdded() const { return frames_; }

  // Hundredths of a second frame `k` stays up at `fps`: the delays add up to
  // the frames' start times rounded to the GIF's resolution, so nothing drifts.
  static int DelayCentiseconds(std::int64_t k, int fps);

  // The LZW data of one frame as giflib codes it.
  struct CodedImage {
    int codeSize = 0;
    std::shared_ptr<std::vector<std::uint8_t>> bytes;  // a one-frame GIF
    std::size_t begin = 0, end = 0;                    // its sub-blocks, each with its length byte, no terminator
    std::string error;
  };

 private:
  struct PendingFrame {
    platform::PixelRect area;
    std::vector<std::uint32_t> colours;
    int delay = 0;
    std::shared_future<CodedImage> image;
  };
  // The last frame coded. A frame over the same cells with the same indices (a
  // palette push and nothing else) reuses its LZW data under a new table.
  struct LastCoded {
    platform::PixelRect area;
    int bits = 0;
    std::array<std::uint8_t, platform::kCellCodeCount> indexOf{};
    std::shared_future<CodedImage> image;
  };
  platform::PixelRect changedArea(const platform::IndexedSurface& cells,
                                  const platform::ColourTable& colours) const;
  // Copies `cells` into a fresh snapshot and brings the code counts up to date.
  std::shared_ptr<platform::IndexedSurface> takeSnapshot(const platform::IndexedSurface& cells, bool& changed);
  void writeFront();
  void writeReady();
  void fail(std::string why);

  std::filesystem::path path_;
  int width_;
  int height_;
  int fps_;
  std::FILE* file_ = nullptr;
  GifFileType* gif_ = nullptr;
  Recycler<platform::IndexedSurface> snapshots_;
  Recycler<std::vector<std::uint8_t>> outputs_;
  // The screen at the previous frame, and how many of its cells hold each
  // code. Outside `approximated_` the GIF shows exactly these colours; inside
  // it (only ever after a frame with more than 256 colours) it may show
  // nearest ones, so the next frame covers it again.
  std::shared_ptr<const platform::IndexedSurface> lastCells_;
  platform::ColourTable lastColours_;
  CodeCounts codeCounts_{};
  platform::PixelRect approximated_{};
  bool cellsChangedSinceCoded_ = true;
  std::int64_t frames_ = 0;
  std::deque<PendingFrame> pending_;
  LastCoded lastCoded_;
  std::size_t maxPending_;
  std::unique_ptr<WorkPool> pool_;
  std::string error_;
  bool finished_ = false;
};

}  // namespace auralith::recording
