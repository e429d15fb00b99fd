// auralith.scr: the screen saver on Windows. The system starts it with
//   /s (or /S)       the saver, full screen ("Test", Explorer's double-click,
//                    the idle timer)
//   /c, /c:HWND      the setup dialog (the settings' "Settings..." button)
//   /p HWND          the preview inside the given window of the settings
// Every other command line follows the same start-up rule as on Linux: "/c"
// anywhere is the setup dialog, anything else runs the saver.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/hosted_mode.h"
#include "app/run.h"
#include "platform/backends/win32/win32_backend.h"
#include "platform/backends/win32/win32_process.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "platform/profile/profile.h"

namespace {

using namespace auralith;

// A window handle as the settings pass it: decimal digits, nothing else.
std::optional<std::uintptr_t> ParseHandle(const std::string& text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uintptr_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uintptr_t>(c - '0');
  }
  if (value == 0) return std::nullopt;
  return value;
}

// "/p HWND" or "/p:HWND" (either case): the preview's parent, when given.
std::optional<std::uintptr_t> PreviewParent(const std::vector<std::string>& words, bool& asked) {
  asked = false;
  if (words.empty()) return std::nullopt;
  const std::string& first = words[0];
  if (first.size() < 2 || (first[0] != '/' && first[0] != '-') || (first[1] != 'p' && first[1] != 'P')) {
    return std::nullopt;
  }
  if (first.size() == 2) {
    asked = true;
    return words.size() > 1 ? ParseHandle(words[1]) : std::nullopt;
  }
  if (first[2] != ':') return std::nullopt;
  asked = true;
  return ParseHandle(first.substr(3));
}

// Restarts at the new size when the settings' window changes size, and ends
// with it; no one-copy rule, since the preview and the saver may run at once.
int RunPreview(std::uintptr_t parent) {
  int status = 1;
  try {
    platform::Win32PreviewBackend backend(parent);
    status = app::RunInHostWindow(backend, platform::Profile::DefaultDirectory());
  } catch (const std::exception& e) {
    platform::win32::ReportFailure(e.what(), false);
    return 1;
  }
  return status;
}

}  // namespace

int main() {
  const std::vector<std::string> words = platform::win32::CommandLineWords();
  std::string commandLine;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) commandLine += ' ';
    commandLine += words[i];
  }

  bool previewAsked = false;
  const std::optional<std::uintptr_t> parent = PreviewParent(words, previewAsked);
  if (previewAsked) {
    if (!parent) {
      platform::win32::ReportFailure("/p needs the decimal handle of the preview's window", false);
      return 1;
    }
    return RunPreview(*parent);
  }

  // A second copy ends at once and silently, before it opens any window.
  std::string lockTrouble;
  const std::unique_ptr<platform::InstanceLock> lock = platform::InstanceLock::TakeForThisUser(lockTrouble);
  if (lock->anotherCopyRuns()) return 0;
  if (!lock->acquired())
    platform::win32::ReportFailure("running without the one-copy lock: " + lockTrouble, false);

  try {
    platform::Win32Backend backend;
    platform::Platform platform(backend, platform::Profile::DefaultDirectory());
    app::RunOptions options;
    options.previousInstance = false;
    return app::run(platform, commandLine, options);
  } catch (const std::exception& e) {
    // Only the setup dialog was asked for by someone looking at the screen.
    platform::win32::ReportFailure(e.what(), commandLine.find("/c") != std::string::npos);
    return 1;
  }
}
