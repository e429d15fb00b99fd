// auralith: the screen saver on the real display. The desktop starts it with
// "/c" for the setup dialog and with anything else to run the saver; a
// screen-saver host with --root or --window-id; a person with --help.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/hosted_mode.h"
#include "app/run.h"
#include "platform/backends/x11host/x11host_backend.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "platform/profile/profile.h"

namespace {

using namespace auralith;

// The saver's own run on a screen-saver host's window; the host owns input,
// pointer, locking and the desktop's saver state, so no input ever arrives.
// A resize ends a run and the next one starts at the new size.
int RunHosted(const app::HostedRequest& request) {
  // The host's -display names the server its window lives on.
  if (request.display && ::setenv("DISPLAY", request.display->c_str(), 1) != 0) {
    std::fprintf(stderr, "auralith: cannot use display %s\n", request.display->c_str());
    return 1;
  }
  std::filesystem::path profileFolder = platform::Profile::DefaultDirectory();
  // Settings from the command line go into a copy of CONTROL.INI of this run's own.
  std::filesystem::path runFolder;
  if (request.overridesSettings()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "auralith-hosted-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "auralith: cannot make a temporary folder\n");
      return 1;
    }
    runFolder = pattern;
    if (!app::PrepareHostedSettings(request, profileFolder, runFolder)) {
      std::fprintf(stderr, "auralith: cannot write the run's settings in %s\n", runFolder.c_str());
      std::error_code ec;
      std::filesystem::remove_all(runFolder, ec);
      return 1;
    }
    profileFolder = runFolder;
  }
  int status = 1;
  try {
    platform::X11HostBackend backend(request.window);
    status = app::RunInHostWindow(backend, profileFolder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "auralith: %s\n", e.what());
    status = 1;
  }
  if (!runFolder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(runFolder, ec);
  }
  return status;
}

// The saver's own end. When it is reached the program has already handed the
// desktop back (cursor shown, the desktop's saver on again, input released);
// what is left, its windows, shared images and memory, the display server and
// the kernel take back as soon as the process is gone, sooner than closing
// each window, freeing each surface and shutting SDL down one by one would.
[[noreturn]] void EndProcessNow(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine line =
      app::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::getenv("XSCREENSAVER_WINDOW"));
  switch (line.action) {
    case app::CommandLine::Action::Help:
      std::fputs(app::UsageText().c_str(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case app::CommandLine::Action::Version:
      std::fputs(app::VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case app::CommandLine::Action::Refused:
      std::fprintf(stderr, "auralith: %s\n", line.error.c_str());
      return 1;
    case app::CommandLine::Action::Hosted:
      // No single-instance rule here: a host may run its preview and the saver at once.
      return RunHosted(line.request);
    case app::CommandLine::Action::Saver:
      break;
  }
  // The desktop hands the command line over as one text.
  const std::string& commandLine = line.text;

  // A second copy ends at once and silently, before it opens any window.
  std::string lockTrouble;
  const std::unique_ptr<platform::InstanceLock> lock = platform::InstanceLock::TakeForThisUser(lockTrouble);
  if (lock->anotherCopyRuns()) return 0;
  if (!lock->acquired())
    std::fprintf(stderr, "auralith: running without the one-copy lock: %s\n", lockTrouble.c_str());

  try {
    platform::SdlBackend backend;
    platform::Platform platform(backend, platform::Profile::DefaultDirectory());
    app::RunOptions options;
    options.previousInstance = false;
    options.processEnd = EndProcessNow;
    return app::run(platform, commandLine, options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "auralith: %s\n", e.what());
    return 1;
  }
}
