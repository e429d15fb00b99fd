#include "recording/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace auralith::recording {
namespace {

int WriteToVector(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

// A short write returns fewer bytes than giflib asked for, which giflib reports as a failure of
// the call in progress.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* file = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), file));
}

std::string GifError(const std::string& what, int code) {
  const char* text = GifErrorString(code);
  return what + ": " + (text != nullptr ? text : "giflib error " + std::to_string(code));
}

// Colour tables come in powers of two, two entries at least.
int TableBits(std::size_t colours) {
  // One or two colours need 1 bit, three need 2, five need 3 and 256 need 8. Raising the count to
  // 2 first keeps an empty table from wrapping below zero.
  return std::max(1, static_cast<int>(std::bit_width(std::max<std::size_t>(colours, 2) - 1)));
}

platform::PixelRect Union(const platform::PixelRect& a, const platform::PixelRect& b) {
  // An empty rectangle adds nothing; without these returns its 0,0 corner would stretch the result
  // to the top left of the screen.
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return platform::PixelRect{x0, y0, x1 - x0, y1 - y0};
}

struct ColourMap {
  explicit ColourMap(const std::vector<std::uint32_t>& colours) {
    const int size = 1 << TableBits(colours.size());
    std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i) {
      entries[i] = GifColorType{static_cast<GifByteType>(colours[i] >> 16),
                                static_cast<GifByteType>(colours[i] >> 8), static_cast<GifByteType>(colours[i])};
    }
    map = GifMakeMapObject(size, entries.data());
  }
  ~ColourMap() { GifFreeMapObject(map); }
  ColourMap(const ColourMap&) = delete;
  ColourMap& operator=(const ColourMap&) = delete;
  ColorMapObject* map = nullptr;
};

// Codes the frame on its own, as a one-image GIF in memory, and finds its
// image data: the LZW stream depends only on the indices and the code size, so
// it drops unchanged into the real file behind that frame's own table.
GifRecorder::CodedImage Code(const platform::IndexedSurface& cells, const platform::PixelRect& area,
                             const std::array<std::uint8_t, platform::kCellCodeCount>& indexOf, int bits,
                             std::shared_ptr<std::vector<std::uint8_t>> bytes) {
  GifRecorder::CodedImage result;
  // Each coding thread keeps its own row buffer between frames, which avoids an allocation per
  // frame without sharing.
  thread_local std::vector<std::uint8_t> row;
  row.resize(static_cast<std::size_t>(area.width));
  bytes->clear();
  int error = 0;
  GifFileType* gif = EGifOpen(bytes.get(), &WriteToVector, &error);
  if (gif == nullptr) {
    result.error = GifError("cannot start coding a frame", error);
    return result;
  }
  // The colours here never reach the real file, but the table's size matters: giflib derives the
  // LZW code size from it.
  std::vector<GifColorType> blank(std::size_t{1} << bits, GifColorType{0, 0, 0});
  ColorMapObject* map = GifMakeMapObject(1 << bits, blank.data());
  bool good = map != nullptr && EGifPutScreenDesc(gif, area.width, area.height, bits, 0, nullptr) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, area.width, area.height, false, map) == GIF_OK;
  for (int y = 0; good && y < area.height; ++y) {
    const platform::Cell* in = cells.row(area.y + y) + area.x;
    for (int x = 0; x < area.width; ++x) row[static_cast<std::size_t>(x)] = indexOf[in[x]];
    good = EGifPutLine(gif, row.data(), area.width) == GIF_OK;
  }
  // The error is read before EGifCloseFile, which frees gif.
  if (!good) error = gif->Error;
  GifFreeMapObject(map);
  int closeError = 0;
  if (EGifCloseFile(gif, &closeError) != GIF_OK && good) good = false, error = closeError;
  if (!good) {
    result.error = GifError("cannot code a frame", error);
    return result;
  }

  // Header (6) and screen descriptor (7), image descriptor (10) and its table,
  // the code size, the sub-blocks with their terminator, the trailer.
  const std::vector<std::uint8_t>& b = *bytes;
  std::size_t pos = 6 + 7;
  const std::size_t tableBytes = std::size_t{3} << bits;
  // The first image starts at byte 13 because no global table or extension was written. 0x2C opens
  // an image descriptor and 0x3B is the trailer; the 3 extra bytes are the code size, the
  // terminator and that trailer.
  if (b.size() < pos + 10 + tableBytes + 3 || b[pos] != 0x2C || b.back() != 0x3B) {
    result.error = "a coded frame has an unexpected layout";
    return result;
  }
  pos += 10 + tableBytes;
  result.codeSize = b[pos++];
  // GIF does not allow an LZW code size below 2, so a two-colour table of 1 bit is still coded
  // with 2.
  if (result.codeSize != std::max(2, bits)) {
    result.error = "a coded frame has an unexpected code size";
    return result;
  }
  // The walk hops from length byte to length byte until it meets a zero. Exactly two bytes must
  // then remain, the terminator and the trailer.
  result.begin = pos;
  while (pos < b.size() && b[pos] != 0) pos += std::size_t{b[pos]} + 1;
  if (pos + 2 != b.size()) {
    result.error = "a coded frame has an unexpected layout";
    return result;
  }
  result.end = pos;
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace

int GifRecorder::DelayCentiseconds(std::int64_t k, int fps) {
  const std::int64_t f = std::max(1, fps);
  // At 30 fps the frames start at 0, 3, 7 and 10 hundredths, so the first three delays are 3, 4
  // and 3.
  auto startOf = [f](std::int64_t i) { return (200 * i + f) / (2 * f); };  // round(100 i / fps)
  return static_cast<int>(startOf(k + 1) - startOf(k));
}

GifRecorder::GifRecorder(const std::filesystem::path& path, int width, int height, Options options)
    : path_(path),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      fps_(std::clamp(options.fps, 1, 100)) {
  const int threads = options.threads < 0 ? WorkPool::DefaultThreads() : options.threads;
  pool_ = std::make_unique<WorkPool>(threads);
  // Enough frames in flight to keep every thread busy, few enough to bound memory.
  maxPending_ = 2 * static_cast<std::size_t>(threads) + 2;
  auto black = snapshots_.take();
  black->resize(width_, height_);
  lastCells_ = std::move(black);
  codeCounts_[platform::kBlack] = static_cast<std::int64_t>(width_) * height_;

  file_ = std::fopen(path_.c_str(), "wb");
  if (file_ == nullptr) {
    fail("cannot write " + path_.string() + ": " + std::strerror(errno));
    return;
  }
  std::setvbuf(file_, nullptr, _IOFBF, std::size_t{1} << 20);
  int error = 0;
  gif_ = EGifOpen(file_, &WriteToFile, &error);
  if (gif_ == nullptr) {
    fail(GifError("cannot write " + path_.string(), error));
    return;
  }
  EGifSetGifVersion(gif_, true);
  // No global table: every frame brings its own. The loop extension makes viewers repeat the run.
  static const GifByteType kLoopApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForever[] = {1, 0, 0};
  if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) != GIF_OK ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoopApp, kLoopApp) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    fail(GifError("cannot write " + path_.string(), gif_->Error));
  }
}

GifRecorder::~GifRecorder() {
  if (!finished_) {
    // Abandoned: the pool lets the coding in hand finish; the file is closed as it stands.
    pending_.clear();
    // The GIF is closed before the file because giflib still writes its trailer through file_.
    if (gif_ != nullptr) {
      int error = 0;
      EGifCloseFile(gif_, &error);
    }
    if (file_ != nullptr) std::fclose(file_);
  }
}

void GifRecorder::fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
}

// Compares the colours shown, not the codes, so a palette push counts as a change and a new code
// of the same colour does not. Returns an empty rectangle when the picture is the same.
platform::PixelRect GifRecorder::changedArea(const platform::IndexedSurface& cells,
                                             const platform::ColourTable& colours) const {
  const std::uint32_t* now = colours.data();
  const std::uint32_t* was = lastColours_.data();
  int top = height_, bottom = -1, left = width_, right = -1;
  for (int y = 0; y < height_; ++y) {
    const platform::Cell* a = cells.row(y);
    const platform::Cell* b = lastCells_->row(y);
    // Only what could widen the rectangle is searched in full; inside it the
    // first difference is enough to know the row changed.
    bool changed = false;
    for (int x = 0; x < left; ++x) {
      if (now[a[x]] != was[b[x]]) {
        left = x;
        changed = true;
        break;
      }
    }
    for (int x = width_ - 1; x > right && x >= left; --x) {
      if (now[a[x]] != was[b[x]]) {
        right = x;
        changed = true;
        break;
      }
    }
    // Reached without a change outside the current bounds, this looks for one inside them. With
    // bounds 10 to 20, a row that differs only at column 15 leaves both sides alone but still
    // extends the height.
    for (int x = left; !changed && x <= right; ++x) changed = now[a[x]] != was[b[x]];
    if (changed) {
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (bottom < 0) return platform::PixelRect{};
  return platform::PixelRect{left, top, right - left + 1, bottom - top + 1};
}

std::shared_ptr<platform::IndexedSurface> GifRecorder::takeSnapshot(const platform::IndexedSurface& cells,
                                                                    bool& changed) {
  auto snapshot = snapshots_.take();
  if (snapshot->width() != width_ || snapshot->height() != height_) snapshot->resize(width_, height_);
  changed = false;
  for (int y = 0; y < height_; ++y) {
    const platform::Cell* now = cells.row(y);
    const platform::Cell* was = lastCells_->row(y);
    platform::Cell* copy = snapshot->row(y);
    // One pass copies the row and finds the cells that changed, four at a
    // time: a drawing step changes few of them.
    int x = 0;
    for (; x + 4 <= width_; x += 4) {
      std::uint64_t a, b;
      std::memcpy(&a, now + x, sizeof a);
      std::memcpy(&b, was + x, sizeof b);
      std::memcpy(copy + x, &a, sizeof a);
      if (a == b) continue;
      changed = true;
      // The whole group is recounted: a cell that did not change takes away and adds back the same
      // code, which leaves its count as it was.
      for (int i = x; i < x + 4; ++i) {
        --codeCounts_[was[i]];
        ++codeCounts_[now[i]];
      }
    }
    for (; x < width_; ++x) {
      copy[x] = now[x];
      if (now[x] == was[x]) continue;
      changed = true;
      --codeCounts_[was[x]];
      ++codeCounts_[now[x]];
    }
  }
  return snapshot;
}

void GifRecorder::addFrame(const platform::IndexedSurface& cells, const platform::ColourTable& colours) {
  if (!ok() || finished_) return;
  if (cells.width() != width_ || cells.height() != height_) {
    fail("the screen changed size during the recording");
    return;
  }
  const platform::PixelRect whole{0, 0, width_, height_};
  platform::PixelRect area = frames_ == 0 ? whole : Union(changedArea(cells, colours), approximated_);
  // Nothing changed: one pixel repainted in its own colour keeps the frame count.
  if (area.width == 0) area = platform::PixelRect{0, 0, 1, 1};

  bool cellsChanged = false;
  std::shared_ptr<const platform::IndexedSurface> snapshot = takeSnapshot(cells, cellsChanged);
  cellsChangedSinceCoded_ = cellsChangedSinceCoded_ || cellsChanged;
  lastCells_ = snapshot;
  lastColours_ = colours;

  const FramePalette palette = BuildFramePalette(*snapshot, colours, area, &codeCounts_);
  const int bits = TableBits(palette.colours.size());
  approximated_ = platform::PixelRect{};
  if (!palette.exact) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      const platform::Cell* in = snapshot->row(y);
      for (int x = area.x; x < area.x + area.width; ++x) {
        if (palette.colours[palette.indexOf[in[x]]] != colours.packed(in[x]))
          approximated_ = Union(approximated_, platform::PixelRect{x, y, 1, 1});
      }
    }
  }

  PendingFrame frame;
  frame.area = area;
  frame.colours = palette.colours;
  frame.delay = DelayCentiseconds(frames_, fps_);
  if (lastCoded_.image.valid() && !cellsChangedSinceCoded_ && lastCoded_.area == area && lastCoded_.bits == bits &&
      lastCoded_.indexOf == palette.indexOf) {
    frame.image = lastCoded_.image;
  } else {
    frame.image = pool_
                      ->submit([snapshot, area, indexOf = palette.indexOf, bits, output = outputs_.take()] {
                        return Code(*snapshot, area, indexOf, bits, output);
                      })
                      .share();
    lastCoded_ = LastCoded{area, bits, palette.indexOf, frame.image};
    cellsChangedSinceCoded_ = false;
  }
  pending_.push_back(std::move(frame));
  ++frames_;
  writeReady();
  while (ok() && pending_.size() > maxPending_) writeFront();
}

// Stops at the first unfinished frame even if later ones are done, which keeps the file in frame
// order.
void GifRecorder::writeReady() {
  while (ok() && !pending_.empty() &&
         pending_.front().image.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    writeFront();
}

void GifRecorder::writeFront() {
  PendingFrame frame = std::move(pending_.front());
  pending_.pop_front();
  const CodedImage& image = frame.image.get();
  if (!image.error.empty()) {
    fail(image.error);
    return;
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = frame.delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t extensionLength = EGifGCBToExtension(&control, extension);
  ColourMap table(frame.colours);
  const platform::PixelRect& a = frame.area;
  bool good =
      table.map != nullptr &&
      EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionLength), extension) == GIF_OK &&
      EGifPutImageDesc(gif_, a.x, a.y, a.width, a.height, false, table.map) == GIF_OK;
  // The descriptor has written the code size its table implies, the one the data was coded with.
  std::size_t pos = image.begin;
  bool first = true;
  while (good && pos < image.end) {
    const GifByteType* block = image.bytes->data() + pos;
    good = (first ? EGifPutCode(gif_, image.codeSize, block) : EGifPutCodeNext(gif_, block)) == GIF_OK;
    first = false;
    pos += std::size_t{block[0]} + 1;
  }
  if (good) good = EGifPutCodeNext(gif_, nullptr) == GIF_OK;
  if (!good) fail(GifError("cannot write " + path_.string(), gif_->Error));
}

// Waits for the frames still queued and writes them in order. After a failure the rest are
// dropped, yet the file is still closed; a repeated call just returns the earlier outcome.
bool GifRecorder::finish() {
  if (finished_) return ok();
  while (ok() && !pending_.empty()) writeFront();
  pending_.clear();
  finished_ = true;
  if (gif_ != nullptr) {
    int error = 0;
    if (EGifCloseFile(gif_, &error) != GIF_OK) fail(GifError("cannot write " + path_.string(), error));
    gif_ = nullptr;
  }
  if (file_ != nullptr) {
    // fclose flushes what is left in the large buffer, so a full disk may show up only here and
    // has to count as a failure.
    if (std::fclose(file_) != 0) fail("cannot write " + path_.string() + ": " + std::strerror(errno));
    file_ = nullptr;
  }
  return ok();
}

}  // namespace auralith::recording
