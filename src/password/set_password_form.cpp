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
      txtOldPassword(*this),
      Label2(*this),
      txtNewPassword(*this),
      Label3(*this),
      txtRetypePassword(*this),
      cmdOK(*this),
      cmdCancel(*this),
      state_(state) {
  SetBorderStyle(platform::BorderStyle::FixedDialog);
  SetControlBox(true);
  SetCaption(kChangePasswordTitle);
  MoveWithClientSize(*this, 0, 0, kWidth, kHeight);

  Label1.SetCaption("&Old Password:");
  Label1.Move(90, 90, 1845, 345);
  txtOldPassword.SetPasswordChar('*');
  txtOldPassword.Move(2220, 60, 2115, 405);
  txtOldPassword.Change = [this] { txtOldPassword_Change(); };
  Label2.SetCaption("&New Password:");
  Label2.Move(90, 540, 1875, 405);
  txtNewPassword.SetPasswordChar('*');
  txtNewPassword.Move(2220, 540, 2115, 405);
  Label3.SetCaption("&Retype New Password:");
  Label3.Move(90, 1050, 2055, 345);
  txtRetypePassword.SetPasswordChar('*');
  txtRetypePassword.Move(2220, 1020, 2115, 405);
  cmdOK.SetCaption("OK");
  cmdOK.Move(120, 1560, 1035, 345);
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdCancel.SetCaption("Cancel");
  cmdCancel.Move(3270, 1560, 1035, 345);
  cmdCancel.Click = [this] { cmdCancel_Click(); };
  setDefaultButton(&cmdOK);
  setCancelButton(&cmdCancel);
  SetNewFieldsEnabled(false);

  // Tab goes old, new and retyped password, OK, Cancel. Each label sits just
  // before its box, so its access key (Alt with the underlined letter) leads there; labels
  // never take the focus themselves, so Tab is not changed by them.
  Label1.TabIndex = 0;
  txtOldPassword.TabIndex = 1;
  Label2.TabIndex = 2;
  txtNewPassword.TabIndex = 3;
  Label3.TabIndex = 4;
  txtRetypePassword.TabIndex = 5;
  cmdOK.TabIndex = 6;
  cmdCancel.TabIndex = 7;
}

void SetPasswordForm::SetNewFieldsEnabled(bool on) {
  Label2.SetEnabled(on);
  txtNewPassword.SetEnabled(on);
  Label3.SetEnabled(on);
  txtRetypePassword.SetEnabled(on);
}

void SetPasswordForm::Form_Load() {
  platform::Application& a = app();
  Move((a.ScreenWidth() - Width()) / 2, (a.ScreenHeight() - Height()) / 2, Width(), Height());
  state_.StoredPassword = ReadStoredPassword(a.platform().profile());
  const bool stored = !state_.StoredPassword.empty();
  txtOldPassword.SetEnabled(stored);
  Label1.SetEnabled(stored);
  // With a password stored the new fields wait until something is typed as the old one.
  SetNewFieldsEnabled(!stored);
}

void SetPasswordForm::txtOldPassword_Change() { SetNewFieldsEnabled(!txtOldPassword.Text().empty()); }

void SetPasswordForm::RetypeNewPassword(const char* message) {
  platform::MsgBox(app(), message, platform::vbCritical, kChangePasswordTitle);
  txtNewPassword.SetText({});
  txtRetypePassword.SetText({});
  SetFocusTo(&txtNewPassword);
}

void SetPasswordForm::cmdOK_Click() {
  if (txtOldPassword.Enabled()) {
    const std::optional<SecretText> old = EncodeTyped(txtOldPassword.Text());
    if (!old || !state_.StoredPassword.Matches(old->view())) {
      platform::MsgBox(app(), kOldPasswordWrong, platform::vbCritical, kChangePasswordTitle);
      txtOldPassword.SetText({});
      txtNewPassword.SetText({});
      txtRetypePassword.SetText({});
      SetFocusTo(&txtOldPassword);
      SetNewFieldsEnabled(false);
      return;
    }
  }
  // The typed texts themselves, before encoding: letter case counts here.
  if (!SameText(txtNewPassword.Text(), txtRetypePassword.Text())) {
    RetypeNewPassword(kNewPasswordsDiffer);
    return;
  }
  switch (CheckNewPassword(txtNewPassword.Text())) {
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
  const std::optional<SecretText> encoded = EncodeTyped(txtNewPassword.Text());
  if (!encoded) return;  // CheckNewPassword has refused every such text
  (void)SetPassword(app().platform().profile(), encoded->view());
  stored_ = true;
  txtOldPassword.SetText({});
  txtNewPassword.SetText({});
  txtRetypePassword.SetText({});
  Unload();
}

void SetPasswordForm::cmdCancel_Click() { Unload(); }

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
