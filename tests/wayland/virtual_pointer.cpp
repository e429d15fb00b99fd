// auralith-virtual-pointer: a pointer device of its own on a wlroots
// compositor, for the end-to-end tests (the headless compositor has none).
//   auralith-virtual-pointer WIDTH HEIGHT  then steps: X,Y moves there (in a
//   WIDTHxHEIGHT layout), "click" presses and releases the left button,
//   "hold" keeps the device until the program is killed.
// It waits after making the device, so that clients see the new pointer
// before anything happens on it, and between steps.
#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "virtual-pointer-unstable-v1-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* manager = nullptr;

void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kListener{onGlobal, onGlobalRemove};

uint32_t clock = 1;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: auralith-virtual-pointer WIDTH HEIGHT [X,Y | click]...\n");
    return 2;
  }
  const auto width = static_cast<uint32_t>(std::atoi(argv[1]));
  const auto height = static_cast<uint32_t>(std::atoi(argv[2]));
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "auralith-virtual-pointer: no Wayland compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, nullptr);
  wl_display_roundtrip(display);
  if (manager == nullptr) {
    std::fprintf(stderr, "auralith-virtual-pointer: the compositor offers no virtual pointers\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, nullptr);
  wl_display_roundtrip(display);
  usleep(800 * 1000);
  for (int i = 3; i < argc; ++i) {
    const std::string step = argv[i];
    if (step == "hold") {
      // Clients keep a pointer for as long as the seat has one; one held all
      // along spares each step the wait for them to take the new device.
      for (;;) pause();
    }
    if (step == "click") {
      zwlr_virtual_pointer_v1_button(pointer, clock++, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(pointer);
      wl_display_roundtrip(display);
      usleep(80 * 1000);
      zwlr_virtual_pointer_v1_button(pointer, clock++, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
      unsigned x = 0, y = 0;
      if (std::sscanf(step.c_str(), "%u,%u", &x, &y) != 2) {
        std::fprintf(stderr, "auralith-virtual-pointer: not a step: %s\n", step.c_str());
        return 2;
      }
      zwlr_virtual_pointer_v1_motion_absolute(pointer, clock++, x, y, width, height);
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    usleep(250 * 1000);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(manager);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
