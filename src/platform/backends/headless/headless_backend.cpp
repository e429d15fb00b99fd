#include "platform/backends/headless/headless_backend.h"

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

void HeadlessBackend::present(const IndexedSurface& screen, const ColourTable& colours, bool paletteChanged) {
  ++presents_;
  if (paletteChanged) ++palettePresents_;
  if (observer_) observer_(screen, colours, now_);
}

std::vector<std::uint32_t> HeadlessBackend::Capture(const IndexedSurface& screen, const ColourTable& colours) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(screen.width()) *
                                    static_cast<std::size_t>(screen.height()));
  if (!pixels.empty()) ConvertAll(screen, colours, pixels.data());
  return pixels;
}

}  // namespace auralith::platform
