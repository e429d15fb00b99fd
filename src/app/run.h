// The program: run(platform, commandLine) -> exit status. main picks the SDL
// backend; tests and the recorder pass the headless one.
#pragma once

#include <string>

#include "app/scr_save_form.h"
#include "platform/platform.h"

namespace auralith::app {

struct RunOptions {
  bool previousInstance = false;
  SaverHooks hooks;
  // Called with the saver window once it exists (the recorder's trace hooks in here).
  std::function<void(ScrSaveForm&)> onSaverWindow;
  // Ends the process at the end-of-program statement itself (the real
  // desktop's saver); without it the end unwinds to run()'s caller.
  platform::Application::ProcessEnd processEnd = nullptr;
};

int run(platform::Platform& platform, const std::string& commandLine, const RunOptions& options = {});

}  // namespace auralith::app
