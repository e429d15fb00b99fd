// frmGetPW, the password prompt: shown over the running saver when protection
// is on and a password is stored; the saver ends only when it says so.
#pragma once

#include <functional>

#include "password/password_store.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace auralith::password {

inline constexpr const char* kProductName = "Auralith";
// The message after a wrong password; the two carriage returns leave an empty line.
inline constexpr const char* kIncorrectPassword =
    "Incorrect password;\r\rCheck your screen saver password and try again.";

class GetPasswordForm final : public platform::Form {
 public:
  // `HideMousePointer` is the saver window's routine, run when the prompt closes.
  GetPasswordForm(platform::Application& app, PasswordState& state, std::function<void()> HideMousePointer);

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyPress(int& KeyAscii) override;
  // The controls carry names of what they hold; the design calls them Text1,
  // Command1 and Command2, and their handlers Command1_Click and Command2_Click.
  void cmdOK_Click();      // Command1_Click
  void cmdCancel_Click();  // Command2_Click
  void Picture1_Paint();

  platform::Label Label1;
  platform::PictureBox Picture1;
  platform::Label Label3;
  platform::TextBox txtPassword;      // Text1
  platform::CommandButton cmdOK;      // Command1
  platform::CommandButton cmdCancel;  // Command2

 private:
  PasswordState& state_;
  std::function<void()> hideMousePointer_;
  const platform::Picture* ErrorIcon = nullptr;
  // After a wrong password: this prompt only closes, and keeps what is typed meanwhile.
  bool closing_ = false;
};

// Asks for the password with a fresh prompt, system-modal over the saver, and
// returns whether it was typed right (PasswordOK). False at once, showing
// nothing, when no password is stored. Sets RestartDrawing after every prompt,
// so the module that was interrupted starts over on a clean screen.
bool VerifyPassword(platform::Application& app, PasswordState& state, bool& RestartDrawing,
                    const std::function<void()>& HideMousePointer);

}  // namespace auralith::password
