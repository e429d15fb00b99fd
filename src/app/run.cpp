#include "app/run.h"

#include "platform/toolkit/application.h"

namespace auralith::app {

int run(platform::Platform& platform, const std::string& commandLine, const RunOptions& options) {
  platform::Application app(platform, commandLine, options.previousInstance);
  try {
    ScrSaveForm saver(app, options.hooks);
    if (options.onSaverWindow) options.onSaverWindow(saver);
    saver.Load();
    app.run();
  } catch (const platform::EndProgram& end) {
    return end.status;
  }
  return 0;
}

}  // namespace auralith::app
