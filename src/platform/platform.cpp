/*
 * Wires the platform's services together, and on each yield dispatches events before giving the
 * display its chance to present.
 */
#include "platform/platform.h"

namespace auralith::platform {

Platform::Platform(Backend& backend, std::filesystem::path profileDirectory)
    : backend_(backend), display_(backend), gdi_(display_), profile_(std::move(profileDirectory)) {}

void Platform::yieldToEvents() {
  if (dispatcher_) dispatcher_();
  display_.presentIfDue();
}

}  // namespace auralith::platform
