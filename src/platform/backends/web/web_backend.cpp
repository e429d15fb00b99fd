#include "platform/backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace auralith::platform {

namespace {

// The page's side of the backend. `Module.auralithPage` is made by
// web/page.js before the program starts. The bodies are JavaScript, which
// clang-format would mangle as C++.
// clang-format off

// Takes the oldest input the page's listeners queued into out[0..5] (kind, x,
// y, button, character, shift); 0 when there is none.
EM_JS(int, auralith_page_take_input, (int* out), {
  const page = Module.auralithPage;
  if (!page || page.input.length === 0) return 0;
  const e = page.input.shift();
  const at = out >> 2;
  HEAP32[at] = e.kind;
  HEAP32[at + 1] = e.x | 0;
  HEAP32[at + 2] = e.y | 0;
  HEAP32[at + 3] = e.button | 0;
  HEAP32[at + 4] = e.charCode | 0;
  HEAP32[at + 5] = e.shift | 0;
  return 1;
});

EM_JS(int, auralith_page_input_pending, (), {
  const page = Module.auralithPage;
  return page && page.input.length > 0 ? 1 : 0;
});

// 1 once after the tab was hidden and shown again: the clock must not try to
// catch up on the time it spent in the background.
EM_JS(int, auralith_page_take_reanchor, (), {
  const page = Module.auralithPage;
  if (!page || !page.reanchor) return 0;
  page.reanchor = false;
  return 1;
});

// Copies rows top..bottom of the RGBA picture at `pixels` (width x height)
// onto the canvas.
EM_JS(void, auralith_page_paint, (const void* pixels, int width, int height, int top, int bottom), {
  const canvas = Module.auralithPage ? Module.auralithPage.canvas : null;
  if (!canvas) return;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const ctx = canvas.getContext('2d', {alpha: false});
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  ctx.putImageData(new ImageData(bytes, width, height), 0, 0, 0, top, width, bottom - top + 1);
});

EM_JS(void, auralith_page_cursor, (int visible), {
  const page = Module.auralithPage;
  if (page && page.canvas) page.canvas.style.cursor = visible ? 'default' : 'none';
});

// While the saver runs the display should stay awake, as the desktop's own
// saver is held off on other systems. Browsers without a wake lock just sleep.
EM_JS(void, auralith_page_hold_awake, (int hold), {
  const page = Module.auralithPage;
  if (!page) return;
  if (hold) {
    if (!page.wakeLock && navigator.wakeLock && document.visibilityState === 'visible') {
      navigator.wakeLock.request('screen').then(lock => { page.wakeLock = lock; }, () => {});
    }
  } else if (page.wakeLock) {
    page.wakeLock.release().catch(() => {});
    page.wakeLock = null;
  }
});
// clang-format on

double RealMicros() { return emscripten_get_now() * 1000.0; }

}  // namespace

WebBackend::WebBackend(Options options) : options_(options), pacing_(RealMicros()) {
  options_.width = std::max(1, options_.width);
  options_.height = std::max(1, options_.height);
  const std::size_t n = static_cast<std::size_t>(options_.width) * static_cast<std::size_t>(options_.height);
  pixels_.assign(n, 0xFF000000u);
  if (!options_.paced) lastCells_.resize(options_.width, options_.height);
}

DisplayInfo WebBackend::displayInfo() const { return DisplayInfo{options_.width, options_.height, 1, 8}; }

double WebBackend::secondsSinceMidnight() {
  return std::fmod(options_.startSecondsSinceMidnight + static_cast<double>(now_) / 1e6, 86400.0);
}

void WebBackend::sleepMicros(std::int64_t micros) {
  if (micros <= 0) return;
  now_ += micros;
  pace();
}

void WebBackend::pace() {
  if (!options_.paced) return;
  const WebPacing::Step step = pacing_.step(now_, RealMicros(), auralith_page_take_reanchor() != 0);
  if (step.millis < 0) return;
  emscripten_sleep(static_cast<unsigned>(step.millis));
  pacing_.resumed(RealMicros());
}

bool WebBackend::pollEvent(InputEvent& event) {
  if (!terminated_ && options_.stopAtMicros >= 0 && now_ >= options_.stopAtMicros) {
    terminated_ = true;
    event = InputEvent{};
    event.kind = InputEvent::Kind::Terminate;
    return true;
  }
  int e[6] = {0, 0, 0, 0, 0, 0};
  if (auralith_page_take_input(e) == 0) return false;
  if (e[0] < 0 || e[0] > static_cast<int>(InputEvent::Kind::Terminate)) return false;
  event = InputEvent{};
  event.kind = static_cast<InputEvent::Kind>(e[0]);
  event.x = std::clamp(e[1], 0, options_.width - 1);
  event.y = std::clamp(e[2], 0, options_.height - 1);
  event.button = e[3];
  event.charCode = e[4];
  event.shift = e[5];
  return true;
}

void WebBackend::waitForEvent(std::int64_t untilMicros) {
  std::int64_t target = untilMicros;
  if (options_.stopAtMicros >= 0 && !terminated_) target = std::min(target, options_.stopAtMicros);
  if (!options_.paced) {
    // Nothing but the deadline can happen in an unpaced run: jump to it.
    if (target == INT64_MAX) {
      if (!terminated_) options_.stopAtMicros = now_;
      return;
    }
    sleepMicros(target - now_);
    return;
  }
  // Live: nap in slices short enough that input is noticed within a frame.
  constexpr std::int64_t kSlice = 16'000;
  while (now_ < target && auralith_page_input_pending() == 0) sleepMicros(std::min(kSlice, target - now_));
}

void WebBackend::setCursorVisible(bool visible) { auralith_page_cursor(visible ? 1 : 0); }

void WebBackend::setDesktopScreenSaverEnabled(bool enabled) { auralith_page_hold_awake(enabled ? 0 : 1); }

void WebBackend::convertRows(const IndexedSurface& screen, int top, int bottom) {
  const std::uint32_t* rgba = rgba_.data();
  const int w = options_.width;
  for (int y = top; y <= bottom; ++y) {
    const Cell* src = screen.row(y);
    std::uint32_t* dst = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) dst[x] = rgba[src[x]];
  }
}

void WebBackend::takeColours(const ColourTable& colours) {
  // 0x00RRGGBB as the canvas keeps it in memory: R, G, B, A bytes.
  rgba_.resize(kCellCodeCount);
  const std::uint32_t* packed = colours.data();
  for (int c = 0; c < kCellCodeCount; ++c) {
    const std::uint32_t v = packed[c];
    rgba_[static_cast<std::size_t>(c)] = 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
  }
  rgbaVersion_ = colours.version();
}

void WebBackend::present(const IndexedSurface& screen, const ColourTable& colours, bool paletteChanged) {
  ++presents_;
  if (screen.width() != options_.width || screen.height() != options_.height) return;
  if (!options_.paced) {
    // Nobody watches an unpaced run until it ends: keep what changed and
    // convert once at the end, not at each of its refreshes.
    if (screen.dirty()) {
      const int top = std::max(0, screen.dirtyTop());
      const int bottom = std::min(options_.height - 1, screen.dirtyBottom());
      for (int y = top; y <= bottom; ++y) std::copy_n(screen.row(y), options_.width, lastCells_.row(y));
    }
    lastColours_ = colours;
    return;
  }
  if (rgbaVersion_ != colours.version() || rgba_.empty()) {
    takeColours(colours);
    paletteChanged = true;
  }
  int top = 0;
  int bottom = options_.height - 1;
  if (!paletteChanged) {
    if (!screen.dirty()) return;
    top = std::max(0, screen.dirtyTop());
    bottom = std::min(bottom, screen.dirtyBottom());
  }
  convertRows(screen, top, bottom);
  paint(top, bottom);
}

void WebBackend::paint(int top, int bottom) {
  if (top > bottom) return;
  auralith_page_paint(pixels_.data(), options_.width, options_.height, top, bottom);
}

void WebBackend::showLastFrame() {
  if (!options_.paced) {
    takeColours(lastColours_);
    convertRows(lastCells_, 0, options_.height - 1);
  }
  paint(0, options_.height - 1);
}

}  // namespace auralith::platform
