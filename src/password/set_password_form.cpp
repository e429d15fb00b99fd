/*
 * Runs the dialog that sets, changes or removes the stored screen-saver password. Loading reads
 * the stored value into the shared PasswordState and decides which boxes are open: with nothing
 * stored, the old-password box is shut and the new ones are ready. OK then works through a fixed
 * order of old password, matching retype and storable form, and a refusal at any step leaves the
 * dialog open with the stored value untouched. Only after all of them is the new text encoded and
 * written, and the caller learns of it through stored().
 */
#include "password/set_password_form.h"

#include <optional>

#include "password/client_size.h"
#include "password/password_codec.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/message_box.h"

namespace auralith::password {

namespace {

// Inside the frame, like every size of the dialog's controls.
constexpr int kWidth = 4515;
// The lowest controls end at 1560 + 345 = 1905, which leaves 135 twips below the buttons.
constexpr int kHeight = 2040;

}  // namespace

SetPasswordForm::SetPasswordForm(platform::Application& app, PasswordState& state)
    : Form(app),
      Label1(*this),
      Text1(*this),
      Label2(*this),
      Text2(*this),
      Label3(*this),
      Text3(*this),
      Command1(*this),
      Command2(*this),
      state_(state) {
  SetBorderStyle(platform::BorderStyle::FixedDialog);
  SetControlBox(true);
  SetCaption(kChangePasswordTitle);
  MoveWithClientSize(*this, 0, 0, kWidth, kHeight);

  Label1.SetCaption("&Old Password:");
  Label1.Move(90, 90, 1845, 345);
  Text1.SetPasswordChar('*');
  Text1.Move(2220, 60, 2115, 405);
  Text1.Change = [this] { Text1_Change(); };
  Label2.SetCaption("&New Password:");
  Label2.Move(90, 540, 1875, 405);
  Text2.SetPasswordChar('*');
  Text2.Move(2220, 540, 2115, 405);
  Label3.SetCaption("&Retype New Password:");
  Label3.Move(90, 1050, 2055, 345);
  Text3.SetPasswordChar('*');
  Text3.Move(2220, 1020, 2115, 405);
  Command1.SetCaption("OK");
  Command1.Move(120, 1560, 1035, 345);
  Command1.Click = [this] { Command1_Click(); };
  Command2.SetCaption("Cancel");
  Command2.Move(3270, 1560, 1035, 345);
  Command2.Click = [this] { Command2_Click(); };
  setDefaultButton(&Command1);
  setCancelButton(&Command2);
  SetNewFieldsEnabled(false);

  // Tab goes Text1, Text2, Text3, OK, Cancel. Each label sits just before its
  // box, so its access key (Alt with the underlined letter) leads there; labels
  // never take the focus themselves, so Tab is not changed by them.
  Label1.TabIndex = 0;
  Text1.TabIndex = 1;
  Label2.TabIndex = 2;
  Text2.TabIndex = 3;
  Label3.TabIndex = 4;
  Text3.TabIndex = 5;
  Command1.TabIndex = 6;
  Command2.TabIndex = 7;
}

void SetPasswordForm::SetNewFieldsEnabled(bool on) {
  Label2.SetEnabled(on);
  Text2.SetEnabled(on);
  Label3.SetEnabled(on);
  Text3.SetEnabled(on);
}

void SetPasswordForm::Form_Load() {
  platform::Application& a = app();
  // Passes the current width and height back in, so only the position changes and the frame
  // allowance made in the constructor stays.
  Move((a.ScreenWidth() - Width()) / 2, (a.ScreenHeight() - Height()) / 2, Width(), Height());
  state_.StoredPassword = ReadStoredPassword(a.platform().profile());
  const bool stored = !state_.StoredPassword.empty();
  Text1.SetEnabled(stored);
  Label1.SetEnabled(stored);
  // With a password stored the new fields wait until something is typed as the old one.
  SetNewFieldsEnabled(!stored);
}

// Any text opens the new fields and emptying the box shuts them again; whether the old password is
// right is tested only at OK.
void SetPasswordForm::Text1_Change() { SetNewFieldsEnabled(!Text1.Text().empty()); }

// Text1 is left alone, so the old password need not be typed again.
void SetPasswordForm::RetypeNewPassword(const char* message) {
  platform::MsgBox(app(), message, platform::vbCritical, kChangePasswordTitle);
  Text2.SetText({});
  Text3.SetText({});
  SetFocusTo(&Text2);
}

void SetPasswordForm::Command1_Click() {
  // The box is enabled only when loading found a stored value, so a first password skips this
  // check. The comparison uses the value read at load, not a fresh one.
  if (Text1.Enabled()) {
    const std::optional<SecretText> old = EncodeTyped(Text1.Text());
    if (!old || !state_.StoredPassword.Matches(old->view())) {
      platform::MsgBox(app(), kOldPasswordWrong, platform::vbCritical, kChangePasswordTitle);
      Text1.SetText({});
      Text2.SetText({});
      Text3.SetText({});
      SetFocusTo(&Text1);
      SetNewFieldsEnabled(false);
      return;
    }
  }
  // The typed texts themselves, before encoding: letter case counts here.
  if (!SameText(Text2.Text(), Text3.Text())) {
    RetypeNewPassword(kNewPasswordsDiffer);
    return;
  }
  // Judges the encoded form, which has one byte per character: 20 plain letters give 20 bytes,
  // over the limit of 19. An empty text passes and removes the password.
  switch (CheckNewPassword(Text2.Text())) {
    case NewPasswordProblem::None:
      break;
    case NewPasswordProblem::TooLong:
      RetypeNewPassword(kNewPasswordTooLong);
      return;
    case NewPasswordProblem::UnknownCharacter:
      RetypeNewPassword(kNewPasswordUnknownCharacter);
      return;
    case NewPasswordProblem::UnreadableForm:
      RetypeNewPassword(kNewPasswordUnreadable);
      return;
  }
  // Encoded anew because CheckNewPassword returns only its verdict and wipes its own copy.
  const std::optional<SecretText> encoded = EncodeTyped(Text2.Text());
  if (!encoded) return;  // CheckNewPassword has refused every such text
  (void)SetPassword(app().platform().profile(), encoded->view());
  stored_ = true;
  Text1.SetText({});
  Text2.SetText({});
  Text3.SetText({});
  Unload();
}

void SetPasswordForm::Command2_Click() { Unload(); }

bool ShowChangePassword(platform::Application& app, PasswordState& state) {
  SetPasswordForm frmSetPW(app, state);
  frmSetPW.Show(true);
  frmSetPW.Unload();
  // The flag lives in the form object, so it can still be read after the unload.
  return frmSetPW.stored();
}

bool ShowChangePassword(platform::Application& app) {
  PasswordState state;
  return ShowChangePassword(app, state);
}

}  // namespace auralith::password
