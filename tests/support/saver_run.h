// Runs the saver window the way run() does, but keeps the window and the
// toolkit alive afterwards so a test can look at what they ended with.
#pragma once

#include <memory>
#include <string>

#include "app/scr_save_form.h"
#include "platform/toolkit/application.h"
#include "settings/settings.h"
#include "support/headless_fixture.h"

namespace auralith::testing {

struct SaverRun {
  explicit SaverRun(platform::HeadlessBackend::Options options = {}) : hp(options) {}

  void setKey(std::string_view key, std::string_view value, std::string_view section = settings::IniSection) {
    ASSERT_TRUE(hp.platform.profile().WritePrivateProfileString(section, key, value, settings::IniFile));
  }

  // Runs until the program ends; returns its exit status.
  int run(const std::string& commandLine, bool previousInstance = false, app::SaverHooks hooks = {}) {
    app = std::make_unique<platform::Application>(hp.platform, commandLine, previousInstance);
    saver = std::make_unique<app::ScrSaveForm>(*app, std::move(hooks));
    try {
      saver->Load();
      app->run();
      status = 0;
    } catch (const platform::EndProgram& end) {
      status = end.status;
    }
    endedAtMicros = hp.backend.nowMicros();
    return status;
  }

  ~SaverRun() {
    saver.reset();
    app.reset();
  }

  HeadlessPlatform hp;
  std::unique_ptr<platform::Application> app;
  std::unique_ptr<app::ScrSaveForm> saver;
  int status = -1;
  std::int64_t endedAtMicros = -1;
};

inline platform::InputEvent Move(int x, int y) {
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::MouseMove;
  e.x = x;
  e.y = y;
  return e;
}
inline platform::InputEvent Button(bool down) {
  platform::InputEvent e;
  e.kind = down ? platform::InputEvent::Kind::MouseDown : platform::InputEvent::Kind::MouseUp;
  return e;
}
inline platform::InputEvent Key(int charCode) {
  platform::InputEvent e;
  e.kind = charCode > 0 ? platform::InputEvent::Kind::KeyChar : platform::InputEvent::Kind::KeyOther;
  e.charCode = charCode;
  return e;
}

}  // namespace auralith::testing
