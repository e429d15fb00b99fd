// Everything the program gets from its platform, in one object handed to
// whoever needs it: the display, the GDI, the profile service, the clock and
// the random source. Windows, events and the toolkit grow on top of this.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/fonts/font.h"
#include "platform/gdi/gdi.h"
#include "platform/profile/profile.h"
#include "platform/random.h"

namespace auralith::platform {

class Platform {
 public:
  Platform(Backend& backend, std::filesystem::path profileDirectory);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Backend& backend() { return backend_; }
  Display& display() { return display_; }
  Gdi& gdi() { return gdi_; }
  const Profile& profile() const { return profile_; }
  Random& random() { return random_; }
  // Opened on first use: the saver itself never needs a font.
  FontLibrary& fonts() {
    if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
    return *fonts_;
  }

  // Seconds since midnight, with fraction (what the design calls Timer).
  double secondsSinceMidnight() { return backend_.secondsSinceMidnight(); }
  // Seeds the random source from the time of day (the design's Randomize).
  void randomize() { random_.seed(secondsSinceMidnight()); }

  // Lets pending events run (the design's DoEvents, see architecture.md). The toolkit installs the event
  // dispatch; the display presents a due refresh either way.
  void yieldToEvents();
  void setEventDispatcher(std::function<void()> dispatcher) { dispatcher_ = std::move(dispatcher); }

 private:
  Backend& backend_;
  Display display_;
  Gdi gdi_;
  Profile profile_;
  Random random_;
  std::function<void()> dispatcher_;
  std::unique_ptr<FontLibrary> fonts_;
};

}  // namespace auralith::platform
