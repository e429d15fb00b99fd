/*
 * Runs a program against a virtual clock that moves only through sleepMicros, which waitForEvent
 * also uses to jump to the next thing due. Scheduled input sits in a time-ordered queue, and
 * pollEvent releases an entry once the clock has reached it. Presents are counted and passed to
 * the observer with the current virtual time, while the static capture functions turn a surface
 * into RGB pixels or a PNG.
 */
#include "platform/backends/headless/headless_backend.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/present.h"

namespace auralith::platform {

HeadlessBackend::HeadlessBackend() : HeadlessBackend(Options{}) {}

HeadlessBackend::HeadlessBackend(Options options) : options_(options) {
  options_.width = std::max(1, options_.width);
  options_.height = std::max(1, options_.height);
}

DisplayInfo HeadlessBackend::displayInfo() const {
  return DisplayInfo{options_.width, options_.height, options_.planes, options_.bitsPerPixel};
}

double HeadlessBackend::secondsSinceMidnight() {
  // The remainder wraps at midnight: a start of 43200 plus 43200 virtual seconds gives 0, not
  // 86400.
  return std::fmod(options_.startSecondsSinceMidnight + static_cast<double>(now_) / 1e6, 86400.0);
}

void HeadlessBackend::sleepMicros(std::int64_t micros) {
  // Ignoring zero and negative spans keeps the clock from running backwards; waitForEvent relies
  // on this when its target has already passed.
  if (micros <= 0) return;
  now_ += micros;
  slept_ += micros;
}

void HeadlessBackend::schedule(std::int64_t atMicros, InputEvent event) {
  Scheduled s{atMicros, scheduledCount_++, event};
  // The growing order number breaks ties, so two events scheduled for 500 come out in the order
  // they were scheduled.
  auto pos = std::upper_bound(script_.begin(), script_.end(), s, [](const Scheduled& a, const Scheduled& b) {
    return a.at < b.at || (a.at == b.at && a.order < b.order);
  });
  script_.insert(pos, s);
}

bool HeadlessBackend::pollEvent(InputEvent& event) {
  // The end of the run goes out once, ahead of scripted input that is also due; later polls still
  // drain the script.
  if (!terminated_ && options_.stopAtMicros >= 0 && now_ >= options_.stopAtMicros) {
    terminated_ = true;
    event = InputEvent{};
    event.kind = InputEvent::Kind::Terminate;
    return true;
  }
  if (script_.empty() || script_.front().at > now_) return false;
  event = script_.front().event;
  script_.pop_front();
  return true;
}

void HeadlessBackend::waitForEvent(std::int64_t untilMicros) {
  // Virtual time jumps straight to whatever happens next: the deadline, the
  // next scripted input, or the end of the run.
  std::int64_t target = untilMicros;
  // With the clock at 100, a deadline of 900, input at 400 and a stop at 600, the target is 400
  // and the clock advances by 300.
  if (!script_.empty()) target = std::min(target, script_.front().at);
  if (options_.stopAtMicros >= 0 && !terminated_) target = std::min(target, options_.stopAtMicros);
  if (target == INT64_MAX) {
    // Nothing can ever happen again: end the run rather than spin.
    if (!terminated_) options_.stopAtMicros = now_;
    return;
  }
  sleepMicros(target - now_);
}

void HeadlessBackend::present(const IndexedSurface& screen, const ColourTable& colours,
                              bool paletteChanged) {
  ++presents_;
  if (paletteChanged) ++palettePresents_;
  if (observer_) observer_(screen, colours, now_);
}

std::vector<std::uint32_t> HeadlessBackend::Capture(const IndexedSurface& screen,
                                                    const ColourTable& colours) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(screen.width()) *
                                    static_cast<std::size_t>(screen.height()));
  if (!pixels.empty()) ConvertAll(screen, colours, pixels.data());
  return pixels;
}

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
  // libpng reports errors by jumping back here, so the file and both vectors are created
  // beforehand and are released by the normal return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::uint32_t* table = colours.data();
  for (int y = 0; y < h; ++y) {
    const Cell* src = screen.row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = table[src[x]];
      // PNG wants red, green, blue: 0x00123456 is stored as 0x12, 0x34, 0x56.
      rowBytes[3 * x] = static_cast<std::uint8_t>(v >> 16);
      rowBytes[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      rowBytes[3 * x + 2] = static_cast<std::uint8_t>(v);
    }
    png_write_row(png, rowBytes.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Flushing here lets a failed write of buffered data reach the caller, since the result of the
  // closing fclose is discarded.
  return std::fflush(file.get()) == 0;
}

}  // namespace auralith::platform
