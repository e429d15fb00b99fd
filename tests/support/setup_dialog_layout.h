// The setup dialog laid out by the real layout code on the headless backend,
// for tests that drive the real program on a display: they click where this
// says the controls are on a screen of the same size.
#pragma once

#include <filesystem>

#include "app/setup_mode.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/toolkit/application.h"
#include "setup/setup_form.h"

namespace auralith::testing {

class SetupDialogLayout {
 public:
  struct Point {
    int x = 0;
    int y = 0;
  };

  // `folder` holds the CONTROL.INI the dialog loads (it need not exist).
  SetupDialogLayout(int screenWidth, int screenHeight, const std::filesystem::path& folder)
      : backend_(Options(screenWidth, screenHeight)),
        platform_(backend_, folder),
        app_(platform_, "/c", false),
        form_(app_, app::OptionPicturesFromResources()) {
    form_.Show(false);
  }

  setup::SetupForm& form() { return form_; }

  // A control's centre from the dialog's top-left corner.
  Point centre(platform::Control& c) {
    const platform::PixelRect r = form_.absoluteRect(c);
    return Point{r.x + r.width / 2, r.y + r.height / 2};
  }
  // The same on the screen, with the dialog where its layout puts it.
  Point onScreen(platform::Control& c) {
    const Point p = centre(c);
    return Point{form_.pixelRect().x + p.x, form_.pixelRect().y + p.y};
  }

 private:
  static platform::HeadlessBackend::Options Options(int width, int height) {
    platform::HeadlessBackend::Options o;
    o.width = width;
    o.height = height;
    return o;
  }

  platform::HeadlessBackend backend_;
  platform::Platform platform_;
  platform::Application app_;
  setup::SetupForm form_;
};

}  // namespace auralith::testing
