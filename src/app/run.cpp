#include "app/run.h"

#include "app/setup_mode.h"
#include "platform/toolkit/application.h"
#include "resources/pictures.h"

namespace auralith::app {

int run(platform::Platform& platform, const std::string& commandLine, const RunOptions& options) {
  platform::Application app(platform, commandLine, options.previousInstance);
  app.setIconProvider([](platform::MessageIcon icon) { return resources::MessageIconPicture(icon); });
  SaverHooks hooks = options.hooks;
  if (!hooks.showSetupDialog) hooks.showSetupDialog = [&app, &hooks] { ShowSetupDialog(app, hooks); };
  try {
    ScrSaveForm saver(app, hooks);
    if (options.onSaverWindow) options.onSaverWindow(saver);
    saver.Load();
    app.run();
  } catch (const platform::EndProgram& end) {
    return end.status;
  }
  return 0;
}

}  // namespace auralith::app
