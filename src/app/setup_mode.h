// Setup mode: the setup dialog shown modally, with the pictures, the about
// box, the change-password dialog and the colour-depth check wired in.
#pragma once

#include "app/scr_save_form.h"
#include "platform/toolkit/application.h"
#include "setup/setup_form.h"

namespace auralith::app {

// The option panel's pictures from the program's resources.
setup::OptionPictures OptionPicturesFromResources();

// Shows Form1 modally; its OK and Cancel end the program.
void ShowSetupDialog(platform::Application& app, const SaverHooks& hooks);

}  // namespace auralith::app
