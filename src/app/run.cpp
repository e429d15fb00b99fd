#include "app/run.h"

#include <exception>

#include "app/setup_mode.h"
#include "dialogs/about_form.h"
#include "dialogs/colour_notice.h"
#include "password/set_password_form.h"
#include "platform/toolkit/application.h"
#include "resources/pictures.h"

namespace auralith::app {

int run(platform::Platform& platform, const std::string& commandLine, const RunOptions& options) {
  platform::Application app(platform, commandLine, options.previousInstance);
  app.setProcessEnd(options.processEnd);
  app.setIconProvider([](platform::MessageIcon icon) { return resources::MessageIconPicture(icon); });
  SaverHooks hooks = options.hooks;
  if (!hooks.showSetupDialog) hooks.showSetupDialog = [&app, &hooks] { ShowSetupDialog(app, hooks); };
  if (!hooks.showAbout)
    hooks.showAbout = [&app] { dialogs::ShowAbout(app, dialogs::AboutPicturesFromResources(), kProductTitle); };
  // A modeless notice stays open beside the saver until the program ends: it
  // outlives the saver window and goes before the toolkit does.
  dialogs::ColourNotice colourNotice(app, kProductTitle);
  platform::Hdc screenDc = nullptr;
  if (!hooks.showColourNotice)
    hooks.showColourNotice = colourNotice.Hook([&] { return CountDisplayColours(platform.gdi(), screenDc); });
  if (!hooks.showChangePassword) hooks.showChangePassword = [&app] { password::ShowChangePassword(app); };
  // The prompt needs the saver window it guards, which exists only below.
  ScrSaveForm* saverWindow = nullptr;
  if (!hooks.verifyPassword) hooks.verifyPassword = [&saverWindow] { return saverWindow->PromptForPassword(); };
  try {
    ScrSaveForm saver(app, hooks);
    saverWindow = &saver;
    screenDc = saver.hDC();
    if (options.onSaverWindow) options.onSaverWindow(saver);
    saver.Load();
    for (;;) {
      try {
        app.run();
        break;
      } catch (const std::exception& failure) {
        // A protected saver fails closed: whatever broke (the prompt had no
        // font, a window could not be made), the screen stays held.
        if (!saver.HoldsTheScreen()) throw;
        saver.KeepHoldingAfter(failure);
        // A failure that comes back at once does not make the loop spin.
        platform.backend().sleepMicros(100'000);
      }
    }
  } catch (const platform::EndProgram& end) {
    return end.status;
  }
  return 0;
}

}  // namespace auralith::app
