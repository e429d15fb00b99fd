// frmSetPW, "Change Password": sets or changes the desktop's shared
// screen-saver password. Opened modally from the setup dialog's password
// button; what it writes stays written whatever the setup dialog does next.
#pragma once

#include "password/password_store.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace auralith::password {

inline constexpr const char* kChangePasswordTitle = "Change Password";
inline constexpr const char* kOldPasswordWrong =
    "The value for Old Password is not correct.\r\n\r\nCheck your screen-saver password, and then try again.";
inline constexpr const char* kNewPasswordsDiffer =
    "The values for New Password and Retype New Password do not match.\r\n\r\nTry again.";
// A new password that could be stored but never be typed back into the prompt
// is refused with one of these.
inline constexpr const char* kNewPasswordTooLong =
    "The new password is too long.\r\n\r\nUse at most 19 characters.";
inline constexpr const char* kNewPasswordUnknownCharacter =
    "The new password contains a character that the screen-saver password cannot hold.\r\n\r\n"
    "Try again with other characters.";
inline constexpr const char* kNewPasswordUnreadable =
    "This password cannot be stored so that it reads back correctly.\r\n\r\nChoose a different password.";

class SetPasswordForm final : public platform::Form {
 public:
  SetPasswordForm(platform::Application& app, PasswordState& state);

  void Form_Load() override;
  // The controls carry names of what they hold; the design calls the text
  // boxes Text1 to Text3 and the buttons Command1 and Command2.
  void txtOldPassword_Change();  // Text1_Change
  void cmdOK_Click();            // Command1_Click
  void cmdCancel_Click();        // Command2_Click

  // True once OK stored a new password (or removed it).
  bool stored() const { return stored_; }

  platform::Label Label1;
  platform::TextBox txtOldPassword;  // Text1
  platform::Label Label2;
  platform::TextBox txtNewPassword;  // Text2
  platform::Label Label3;
  platform::TextBox txtRetypePassword;  // Text3
  platform::CommandButton cmdOK;        // Command1
  platform::CommandButton cmdCancel;    // Command2

 private:
  void SetNewFieldsEnabled(bool on);
  void RetypeNewPassword(const char* message);

  PasswordState& state_;
  bool stored_ = false;
};

// Shows the dialog modally; true when it stored a password (the empty one included).
bool ShowChangePassword(platform::Application& app, PasswordState& state);
bool ShowChangePassword(platform::Application& app);

}  // namespace auralith::password
