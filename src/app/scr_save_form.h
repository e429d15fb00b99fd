// frmScrSave: the borderless black window that covers the screen and on which
// the modules draw. It is also the program's start-up window in both modes.
#pragma once

#include <exception>

#include <functional>
#include <memory>
#include <string>

#include "app/startup.h"
#include "modules/drawing.h"
#include "modules/module_context.h"
#include "palette/metal_palette.h"
#include "password/password_store.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/timer.h"

namespace auralith::app {

// What later parts of the program plug into the saver window.
struct SaverHooks {
  // Setup mode: shows the setup dialog modally.
  std::function<void()> showSetupDialog;
  // Asks for the password over the picture; true only when it was typed right.
  // Without a prompt the saver cannot tell, so it stays up. run() plugs in
  // PromptForPassword.
  std::function<bool()> verifyPassword;
  // Opens the colour-depth notice (modal in setup mode).
  ShowColourNotice showColourNotice;
  // The setup dialog's about box and change-password dialog, both modal.
  std::function<void()> showAbout;
  std::function<void()> showChangePassword;
};

class ScrSaveForm final : public platform::Form {
 public:
  ScrSaveForm(platform::Application& app, SaverHooks hooks = {});
  ~ScrSaveForm() override;

  void Form_Load() override;
  void Form_Paint() override;
  void Form_Unload(int& Cancel) override;
  void Form_Click() override;
  void Form_KeyPress(int& KeyAscii) override;
  void Form_MouseMove(int Button, int Shift, int X, int Y) override;
  void Timer1_Timer();

  // Brings the pointer display count to exactly -1.
  void HideMousePointer();
  // The password prompt (frmGetPW) over the picture; true when the password was typed right.
  bool PromptForPassword();

  // Shown and protected: protection on and a password stored, so that only
  // the password may end the saver.
  bool HoldsTheScreen();
  // Something the protected saver needs (a font for the prompt, a window)
  // failed and unwound the run: say so once, keep the screen covered and
  // the input held, and go on. Only a termination signal ends it then.
  void KeepHoldingAfter(const std::exception& failure);

  // Read-only views for tests and the recorder.
  const modules::SaverValues& values() const { return values_; }
  modules::SaverValues& values() { return values_; }
  modules::Drawing& drawing() { return drawing_; }
  palette::MetalPaletteState& metalPalette() { return palette_; }
  int SaverModule() const { return SaverModule_; }
  int SaverMetals() const { return SaverMetals_; }
  int SaverSpeed() const { return SaverSpeed_; }
  int RandomModule() const { return RandomModule_; }
  long ColourCount() const { return ColourCount_; }
  bool MouseMovedOnce() const { return MouseMovedOnce_; }
  platform::Timer& Timer1() { return timer1_; }
  int timerEntries() const { return timerEntries_; }

 private:
  void StartSaver();
  void Teardown();

  bool failureSaid_ = false;

  SaverHooks hooks_;
  modules::SaverValues values_;
  modules::Drawing drawing_;
  palette::MetalPaletteState palette_;
  modules::SaverWindowState windowState_;
  password::PasswordState password_;
  platform::Timer timer1_;
  int SaverModule_ = 0;
  int SaverMetals_ = 7;
  int SaverSpeed_ = 1;
  int RandomModule_ = 0;
  long ColourCount_ = 0;
  bool MouseMovedOnce_ = false;
  bool started_ = false;
  int timerEntries_ = 0;
};

}  // namespace auralith::app
