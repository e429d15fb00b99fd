// The saver and its password prompt on the headless backend, with a backend
// that also records which window holds the keyboard and pointer, and a log of
// the message boxes shown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scr_save_form.h"
#include "password/password_codec.h"
#include "password/password_store.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/message_box.h"
#include "settings/settings.h"
#include "support/headless_fixture.h"

namespace auralith::testing {

// Passes everything to the headless backend and remembers the grab holder.
class GrabRecorder final : public platform::Backend {
 public:
  explicit GrabRecorder(platform::HeadlessBackend& inner) : inner_(inner) {}

  platform::DisplayInfo displayInfo() const override { return inner_.displayInfo(); }
  std::int64_t nowMicros() override { return inner_.nowMicros(); }
  double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
  void sleepMicros(std::int64_t micros) override { inner_.sleepMicros(micros); }
  void setCursorVisible(bool visible) override { inner_.setCursorVisible(visible); }
  void setDesktopScreenSaverEnabled(bool enabled) override { inner_.setDesktopScreenSaverEnabled(enabled); }
  // Older backends had a single screen window to show; nothing to record.
  void setScreenWindowVisible(bool /*visible*/) {}
  bool pollEvent(platform::InputEvent& event) override { return inner_.pollEvent(event); }
  void waitForEvent(std::int64_t untilMicros) override { inner_.waitForEvent(untilMicros); }
  int twipsPerPixel() const override { return inner_.twipsPerPixel(); }
  bool presentsWindowsSeparately() const override { return inner_.presentsWindowsSeparately(); }
  void presentWindows(const std::vector<platform::ScreenWindow*>& windows, const platform::ColourTable& colours,
                      bool paletteChanged) override {
    inner_.presentWindows(windows, colours, paletteChanged);
  }
  int uiScale() const override { return inner_.uiScale(); }
  void present(const platform::IndexedSurface& screen, const platform::ColourTable& colours,
               bool paletteChanged) override {
    inner_.present(screen, colours, paletteChanged);
  }
  void grabInput(const platform::ScreenWindow* window) override {
    holder = window;
    ++grabCalls;
  }

  const platform::ScreenWindow* holder = nullptr;
  int grabCalls = 0;

 private:
  platform::HeadlessBackend& inner_;
};

struct ShownMessage {
  std::string text;
  platform::MessageIcon icon;
  std::string title;
};

inline platform::HeadlessBackend::Options Screen640(double stopSeconds) {
  platform::HeadlessBackend::Options o;
  o.width = 640;
  o.height = 480;
  o.stopAtMicros = static_cast<std::int64_t>(stopSeconds * 1e6);
  return o;
}

inline std::int64_t Us(double seconds) { return static_cast<std::int64_t>(seconds * 1e6 + 0.5); }

inline platform::InputEvent CharKey(int code, int shift = 0) {
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::KeyChar;
  e.charCode = code;
  e.shift = shift;
  return e;
}

// A headless platform with the grab recorder in front of its backend.
struct RecordingPlatform {
  explicit RecordingPlatform(platform::HeadlessBackend::Options options) : headless(options) {}
  TempFolder dir;
  platform::HeadlessBackend headless;
  GrabRecorder backend{headless};
  platform::Platform platform{backend, dir.path()};

  const platform::Profile& profile() const { return platform.profile(); }
  // Stores `typed` the way the change dialog does.
  void storePassword(std::string_view typed) {
    const std::optional<password::SecretText> encoded = password::EncodeTyped(typed);
    ASSERT_TRUE(encoded.has_value());
    ASSERT_TRUE(password::SetPassword(profile(), encoded->view()));
  }
  void setKey(std::string_view key, std::string_view value) {
    ASSERT_TRUE(platform.profile().WritePrivateProfileString(settings::IniSection, key, value, settings::IniFile));
  }
  // One key event per code point, a millisecond apart, from `at` on.
  void type(std::int64_t at, std::u32string_view text) {
    for (const char32_t c : text) {
      headless.schedule(at, CharKey(static_cast<int>(c)));
      at += 1000;
    }
  }
  void key(std::int64_t at, int code, int shift = 0) { headless.schedule(at, CharKey(code, shift)); }
};

// The saver with protection on and the real prompt asking.
struct ProtectedSaver : RecordingPlatform {
  explicit ProtectedSaver(double stopSeconds, int module = 13) : RecordingPlatform(Screen640(stopSeconds)) {
    setKey("SaverModule", std::to_string(module));
    setKey("SaverSpeed", "3");
    setKey("PWProtected", "1");
  }

  // Runs until the program ends; the prompt's answers are kept in `answers`.
  int run() {
    app = std::make_unique<platform::Application>(platform, "/s", false);
    app->setMessageBoxObserver(
        [this](const std::string& text, platform::MessageIcon icon, const std::string& title) {
          messages.push_back({text, icon, title});
        });
    app::SaverHooks hooks;
    hooks.verifyPassword = [this] {
      const bool ok = saver->PromptForPassword();
      answers.push_back(ok);
      return ok;
    };
    saver = std::make_unique<app::ScrSaveForm>(*app, std::move(hooks));
    try {
      saver->Load();
      app->run();
      status = 0;
    } catch (const platform::EndProgram& end) {
      status = end.status;
    }
    endedAt = headless.nowMicros();
    return status;
  }

  ~ProtectedSaver() {
    saver.reset();
    app.reset();
  }

  std::unique_ptr<platform::Application> app;
  std::unique_ptr<app::ScrSaveForm> saver;
  std::vector<bool> answers;
  std::vector<ShownMessage> messages;
  int status = -1;
  std::int64_t endedAt = -1;
};

}  // namespace auralith::testing
