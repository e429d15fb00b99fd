/*
 * Builds the setup dialog from resource pictures and the saver's callbacks and runs it modally,
 * with a colour check that ends in the same notice callback the saver uses.
 */
#include "app/setup_mode.h"

#include "app/startup.h"
#include "resources/pictures.h"

namespace auralith::app {

setup::OptionPictures OptionPicturesFromResources() {
  using resources::LoadPicture;
  setup::OptionPictures p;
  for (int i = 0; i < 2; ++i) {
    p.imgButn[static_cast<std::size_t>(i)] = LoadPicture(resources::ImgButn(i));
    p.imgDiamondButn[static_cast<std::size_t>(i)] = LoadPicture(resources::ImgDiamondButn(i));
  }
  for (int k = 0; k < 4; ++k) p.img4Butn[static_cast<std::size_t>(k)] = LoadPicture(resources::Img4Butn(k));
  return p;
}

void ShowSetupDialog(platform::Application& app, const SaverHooks& hooks) {
  setup::SetupHooks setupHooks;
  setupHooks.showAbout = hooks.showAbout;
  setupHooks.showChangePassword = hooks.showChangePassword;
  // The count goes into a throwaway local, since this check is run for its notice. The callback is
  // copied; the application is held by reference.
  setupHooks.checkColourDepth = [&app, notice = hooks.showColourNotice](platform::Hdc dc) {
    long colourCount = 0;
    CheckColourDepth(app.platform().gdi(), dc, app.Command(), colourCount, notice);
  };
  setup::SetupForm form(app, OptionPicturesFromResources(), setupHooks);
  form.Show(true);
}

}  // namespace auralith::app
