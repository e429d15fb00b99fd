#include "password/get_password_form.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "password/client_size.h"
#include "password/password_codec.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/message_box.h"

namespace auralith::password {

using platform::FixedColour;

GetPasswordForm::GetPasswordForm(platform::Application& app, PasswordState& state,
                                 std::function<void()> HideMousePointer)
    : Form(app),
      Label1(*this),
      Picture1(*this),
      Label3(*this),
      txtPassword(*this),
      cmdOK(*this),
      cmdCancel(*this),
      state_(state),
      hideMousePointer_(std::move(HideMousePointer)) {
  // A fixed dialog frame with a title bar and no control menu: it closes only
  // through its two buttons.
  SetBorderStyle(platform::BorderStyle::FixedDialog);
  SetControlBox(false);
  MoveWithClientSize(*this, 1680, 2655, 4560, 2295);

  Label1.SetWordWrap(true);
  Label1.SetCaption(
      "The screen saver you are using is password protected. You must type in the screen saver password to "
      "turn off the screen saver.");
  Label1.Move(840, 120, 3615, 855);
  Picture1.Move(120, 120, 495, 495);
  Picture1.Paint = [this] { Picture1_Paint(); };
  Label3.SetCaption("Password:");
  Label3.Move(840, 1230, 975, 255);
  txtPassword.SetPasswordChar('*');
  txtPassword.SetMaxLength(20);
  txtPassword.Move(1920, 1200, 2055, 345);
  cmdOK.SetCaption("Ok");
  cmdOK.Move(360, 1800, 1095, 375);
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdCancel.SetCaption("Cancel");
  cmdCancel.Move(2880, 1800, 1095, 345);
  cmdCancel.Click = [this] { cmdCancel_Click(); };
  setDefaultButton(&cmdOK);
  setCancelButton(&cmdCancel);

  // Tab order: the text box first, so typing goes there at once.
  Label1.TabIndex = 3;
  Picture1.TabIndex = 4;
  Label3.TabIndex = 5;
  txtPassword.TabIndex = 0;
  cmdOK.TabIndex = 1;
  cmdCancel.TabIndex = 2;
}

void GetPasswordForm::Form_Load() {
  platform::Application& a = app();
  SetCaption(kProductName);
  a.ShowCursor(true);  // the pointer the saver hid shows while the prompt is open
  state_.PasswordOK = false;
  ErrorIcon = a.messageIcon(platform::MessageIcon::Exclamation);
  Picture1.invalidate();
}

void GetPasswordForm::Picture1_Paint() {
  if (ErrorIcon == nullptr) return;
  platform::IndexedSurface& canvas = *Picture1.canvas();
  const int w = std::min(canvas.width(), ErrorIcon->width());
  const int h = std::min(canvas.height(), ErrorIcon->height());
  for (int y = 0; y < h; ++y) {
    const platform::Cell* in = ErrorIcon->row(y);
    for (int x = 0; x < w; ++x)
      if (in[x] != platform::kTransparent) canvas.put(x, y, in[x]);
  }
}

void GetPasswordForm::cmdOK_Click() {
  state_.StoredPassword = ReadStoredPassword(app().platform().profile());
  const std::optional<SecretText> encoded = EncodeTyped(txtPassword.Text());
  txtPassword.SetText({});  // the typed text is wiped before anything else happens
  if (encoded && state_.StoredPassword.Matches(encoded->view())) {
    state_.PasswordOK = true;
  } else {
    platform::MsgBox(app(), kIncorrectPassword, platform::vbCritical, kProductName);
    // What is typed from now on is the next try: nothing here takes it any
    // more (Enter must not press Ok a second time), it is kept instead.
    closing_ = true;
    txtPassword.SetEnabled(false);
    cmdOK.SetEnabled(false);
    cmdCancel.SetEnabled(false);
    SetFocusTo(nullptr);
    app().DoEvents();
    state_.PasswordOK = false;
  }
  Unload();
}

void GetPasswordForm::cmdCancel_Click() { Unload(); }

void GetPasswordForm::Form_KeyPress(int& KeyAscii) {
  if (closing_) state_.typedAhead.push_back(KeyAscii);
}

void GetPasswordForm::Form_Unload(int& /*Cancel*/) {
  txtPassword.SetText({});
  if (hideMousePointer_) hideMousePointer_();
}

bool VerifyPassword(platform::Application& app, PasswordState& state, bool& RestartDrawing,
                    const std::function<void()>& HideMousePointer) {
  // Keys typed while a prompt closed after a wrong password are the next try:
  // a fresh prompt opens at once and gets them, as if they had opened it.
  do {
    state.PasswordOK = false;
    state.StoredPassword = ReadStoredPassword(app.platform().profile());
    if (state.StoredPassword.empty()) return false;
    std::vector<platform::InputEvent> ahead;
    for (int& code : state.typedAhead) {
      platform::InputEvent key;
      key.kind = platform::InputEvent::Kind::KeyChar;
      key.charCode = code;
      ahead.push_back(key);
      code = 0;
    }
    state.typedAhead.clear();
    // The fresh prompt (and any message it shows) takes them as typed.
    app.replayInput(ahead);
    {
      GetPasswordForm frmGetPW(app, state, HideMousePointer);
      frmGetPW.Load();
      // Keeps keyboard and pointer while it is open, above the saver's picture.
      frmGetPW.SetSystemModal(true);
      frmGetPW.Show(true);
      frmGetPW.Unload();  // already closed unless the modal loop ended another way
    }
    for (platform::InputEvent& key : ahead) key.charCode = 0;
    RestartDrawing = true;
  } while (!state.PasswordOK && !state.typedAhead.empty());
  std::fill(state.typedAhead.begin(), state.typedAhead.end(), 0);
  state.typedAhead.clear();
  return state.PasswordOK;
}

}  // namespace auralith::password
