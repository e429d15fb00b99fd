// Hosted mode: a screen-saver host of X11 starts the program on a window it
// made, with "--root" (the window's id in XSCREENSAVER_WINDOW) or
// "--window-id N" (single-dash forms from older hosts too). Only then do
// "--module", "--metals" and "--speed" mean something: they override
// CONTROL.INI for that run, since the host's settings dialog can pass nothing
// but command-line words. A hosted line is read word by word and whole: a
// typo or a value out of range must not run a saver the user did not choose,
// so anything unknown is refused. The flags every stock hack takes from its
// host are accepted; all but "-display" change nothing here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/platform.h"

namespace auralith::app {

struct HostedRequest {
  unsigned long window = 0;
  std::optional<int> module;           // 0..12
  std::optional<int> metals;           // 1..7, the setup dialog's lamps as bits
  std::optional<int> speed;            // 0..3
  std::optional<std::string> display;  // the host's "-display", when given
  bool overridesSettings() const { return module || metals || speed; }
};

struct HostedCommandLine {
  bool hosted = false;  // "--root" or "--window-id" was given
  std::string error;    // set when hosted but the words cannot be used: one line
  HostedRequest request;
};

// `words` are the arguments after the program's name; `environmentWindow`
// is XSCREENSAVER_WINDOW (nullptr when unset).
HostedCommandLine ParseHostedCommandLine(const std::vector<std::string>& words, const char* environmentWindow);

// A window id in hex ("0x1a00007") or decimal; nullopt for anything else or 0.
std::optional<unsigned long> ParseWindowId(const std::string& text);

// Gives `runFolder` the user's CONTROL.INI from `userFolder` (when there is
// one) with the request's overrides written into it; false when it cannot.
bool PrepareHostedSettings(const HostedRequest& request, const std::filesystem::path& userFolder,
                           const std::filesystem::path& runFolder);

// Runs the saver in a host's window (an X11 host's or the Windows settings'
// preview), afresh after each resize, until a run ends for another reason.
// The saver's own line: no word of the host's can open the setup dialog.
template <class HostBackend>
int RunInHostWindow(HostBackend& backend, const std::filesystem::path& profileFolder) {
  for (;;) {
    int status = 1;
    {
      platform::Platform platform(backend, profileFolder);
      RunOptions options;
      options.previousInstance = false;
      status = run(platform, "/s", options);
    }
    if (!backend.restartRequested()) return status;
    backend.beginNextRun();
  }
}

}  // namespace auralith::app
