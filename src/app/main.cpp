// auralith: the screen saver on the real display. The desktop starts it with
// "/c" for the setup dialog and with anything else to run the saver.
#include <cstdio>
#include <exception>
#include <string>

#include "app/run.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "platform/profile/profile.h"

int main(int argc, char** argv) {
  using namespace auralith;
  // The desktop hands the command line over as one text.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }

  // A second copy ends at once and silently, before it opens any window.
  platform::InstanceLock lock;
  if (lock.anotherCopyRuns()) return 0;

  try {
    platform::SdlBackend backend;
    platform::Platform platform(backend, platform::Profile::DefaultDirectory());
    app::RunOptions options;
    options.previousInstance = false;
    return app::run(platform, commandLine, options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "auralith: %s\n", e.what());
    return 1;
  }
}
