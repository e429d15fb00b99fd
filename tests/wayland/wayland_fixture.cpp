// auralith-wayland-fixture: what the Wayland end-to-end script cannot work out
// in shell, from the program's own code.
//   control-ini FOLDER PASSWORD  writes FOLDER/CONTROL.INI: Neutron Star,
//                                protected by PASSWORD (encoded as the program stores it)
//   encode PASSWORD              prints PASSWORD as CONTROL.INI stores it
//   layout WIDTH HEIGHT          prints the setup dialog's size and where its
//                                controls' centres sit inside it, one "name x y" a line
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/setup_dialog_layout.h"
#include "password/password_codec.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/toolkit/application.h"
#include "setup/setup_form.h"

namespace {

namespace platform = auralith::platform;

int WriteControlIni(const std::filesystem::path& folder, std::string password) {
  auralith::password::EncodePassword(password);
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / "CONTROL.INI", std::ios::binary);
  out << "[Screen Saver.Auralith]\nSaverModule=3\nSaverMetals=7\nSaverSpeed=3\nPWProtected=1\n"
      << "[ScreenSaver]\nPassword=" << password << "\n";
  return out ? 0 : 1;
}

int PrintLayout(int width, int height) {
  const auto folder = std::filesystem::temp_directory_path() / ("auralith-layout-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    auralith::testing::SetupDialogLayout dialog(width, height, folder);
    auto& f = dialog.form();
    std::printf("size %d %d\n", f.pixelRect().width, f.pixelRect().height);
    auto centre = [&](const char* name, platform::Control& c) {
      const auto p = dialog.centre(c);
      std::printf("%s %d %d\n", name, p.x, p.y);
    };
    centre("module3", f.cmdSaver(3));
    centre("door", f.imgDoorButn);
    centre("ok", f.cmdOK);
    centre("about", f.cmdAbout);
    f.LayoutOptions();
    centre("lamp", f.imgPassWordButn);
    centre("password", f.cmdPassWord);
    centre("copper", f.imgMetalButn(0));
    centre("speed", f.imgSpeedButn);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "control-ini" && argc == 4) return WriteControlIni(argv[2], argv[3]);
  if (command == "encode" && argc == 3) {
    std::string text = argv[2];
    auralith::password::EncodePassword(text);
    std::printf("%s\n", text.c_str());
    return 0;
  }
  if (command == "layout" && argc == 4) return PrintLayout(std::atoi(argv[2]), std::atoi(argv[3]));
  std::fprintf(
      stderr,
      "usage: auralith-wayland-fixture control-ini FOLDER PASSWORD | encode PASSWORD | layout WIDTH HEIGHT\n");
  return 2;
}
