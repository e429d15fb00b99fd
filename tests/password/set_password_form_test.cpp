// The change-password dialog, typed into on the headless backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "password/password_codec.h"
#include "password/set_password_form.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/message_box.h"
#include "support/headless_fixture.h"

namespace auralith::password {
namespace {

using platform::InputEvent;

// Drives the change-password form without a screen. Keys reach it in two ways: directly through
// keyEvent, or as events that KeyChar builds and the backend delivers at a set time, which is
// needed where a message box or the modal dialog holds control. Where a test needs a starting
// password, it is stored before the form is built, and an observer gathers the message texts.
// Tests then compare the fields, the gathered messages and the value in CONTROL.INI.
InputEvent KeyChar(int c, int shift = 0) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyChar;
  e.charCode = c;
  e.shift = shift;
  return e;
}

struct ChangePassword : ::testing::Test {
  testing::HeadlessPlatform hp{[] {
    platform::HeadlessBackend::Options o;
    o.width = 640;
    o.height = 480;
    return o;
  }()};
  platform::Application app{hp.platform, "/c", false};
  PasswordState state;
  std::vector<std::string> messages;

  void SetUp() override {
    app.setMessageBoxObserver(
        [this](const std::string& text, platform::MessageIcon icon, const std::string& title) {
          EXPECT_EQ(icon, platform::MessageIcon::Stop);
          EXPECT_EQ(title, "Change Password");
          messages.push_back(text);
        });
  }
  const platform::Profile& profile() { return hp.platform.profile(); }
  void store(std::string_view typed) { ASSERT_TRUE(SetPassword(profile(), EncodeTyped(typed)->view())); }
  std::string stored() { return std::string(GetPassword(profile()).view()); }
  static std::string Encoded(std::string_view typed) { return std::string(EncodeTyped(typed)->view()); }

  static void Type(platform::Form& f, std::u32string_view text) {
    for (const char32_t c : text) f.keyEvent(static_cast<int>(c), 0);
  }
  // Presses OK; a message box it opens is closed by an Enter shortly after.
  void PressOk(SetPasswordForm& f) {
    hp.backend.schedule(hp.backend.nowMicros() + 20'000, KeyChar(13));
    f.cmdOK.press();
  }
  static bool NewFieldsEnabled(SetPasswordForm& f) {
    const bool on = f.txtNewPassword.Enabled();
    EXPECT_EQ(f.Label2.Enabled(), on);
    EXPECT_EQ(f.txtRetypePassword.Enabled(), on);
    EXPECT_EQ(f.Label3.Enabled(), on);
    return on;
  }
};

TEST_F(ChangePassword, LayoutCentredWithItsLabels) {
  SetPasswordForm f(app, state);
  f.Show(false);
  // 4515 x 2040 twips inside the frame, the whole window centred on 640 x 480.
  const platform::PixelRect outer = f.pixelRect(), inner = f.clientRect();
  EXPECT_EQ(inner.width, 301);
  EXPECT_EQ(inner.height, 136);
  EXPECT_LE(std::abs(outer.x - (640 - outer.x - outer.width)), 1);
  EXPECT_LE(std::abs(outer.y - (480 - outer.y - outer.height)), 1);
  // OK and Cancel sit inside the window.
  EXPECT_LE(f.absoluteRect(f.cmdCancel).y + f.absoluteRect(f.cmdCancel).height, inner.y + inner.height);
  EXPECT_LE(f.absoluteRect(f.cmdCancel).x + f.absoluteRect(f.cmdCancel).width, inner.x + inner.width);
  EXPECT_EQ(f.Caption(), "Change Password");
  EXPECT_TRUE(f.ControlBox());
  EXPECT_EQ(f.Label1.Caption(), "&Old Password:");
  EXPECT_EQ(f.Label2.Caption(), "&New Password:");
  EXPECT_EQ(f.Label3.Caption(), "&Retype New Password:");
  EXPECT_EQ(f.cmdOK.Caption(), "OK");
  EXPECT_EQ(f.cmdCancel.Caption(), "Cancel");
  EXPECT_EQ(f.defaultButton(), &f.cmdOK);
  EXPECT_EQ(f.cancelButton(), &f.cmdCancel);
  EXPECT_EQ(f.txtNewPassword.Left(), 2220);
  EXPECT_EQ(f.txtRetypePassword.Top(), 1020);
}

TEST_F(ChangePassword, WithoutAStoredPasswordTheNewFieldsAreReadyAtOnce) {
  SetPasswordForm f(app, state);
  f.Show(false);
  EXPECT_FALSE(f.txtOldPassword.Enabled());
  EXPECT_FALSE(f.Label1.Enabled());
  EXPECT_TRUE(NewFieldsEnabled(f));
  EXPECT_EQ(f.focused(), &f.txtNewPassword);
  std::vector<platform::Control*> order;
  for (int i = 0; i < 4; ++i) {
    f.keyEvent(9, 0);
    order.push_back(f.focused());
  }
  EXPECT_EQ(order,
            (std::vector<platform::Control*>{&f.txtRetypePassword, &f.cmdOK, &f.cmdCancel, &f.txtNewPassword}));
}

TEST_F(ChangePassword, WithAStoredPasswordTheNewFieldsFollowTheOldOne) {
  store("abc");
  SetPasswordForm f(app, state);
  f.Show(false);
  EXPECT_TRUE(f.txtOldPassword.Enabled());
  EXPECT_EQ(f.focused(), &f.txtOldPassword);
  EXPECT_FALSE(NewFieldsEnabled(f));
  Type(f, U"x");
  EXPECT_TRUE(NewFieldsEnabled(f));
  f.keyEvent(8, 0);
  EXPECT_FALSE(NewFieldsEnabled(f));
  Type(f, U"y");
  EXPECT_TRUE(NewFieldsEnabled(f));
}

TEST_F(ChangePassword, TheOldPasswordInAnotherCaseLetsTheNewOneBeStored) {
  store("Old1");
  SetPasswordForm f(app, state);
  f.Show(false);
  Type(f, U"oLD1");
  f.keyEvent(9, 0);
  Type(f, U"Neu\u00E9");
  f.keyEvent(9, 0);
  Type(f, U"Neu\u00E9");
  PressOk(f);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(f.stored());
  EXPECT_FALSE(f.loaded());
  EXPECT_EQ(stored(), Encoded("NEU\xC3\x89"));
}

TEST_F(ChangePassword, AWrongOldPasswordEmptiesAllThreeFields) {
  store("abc");
  SetPasswordForm f(app, state);
  f.Show(false);
  Type(f, U"abd");
  f.keyEvent(9, 0);
  Type(f, U"new");
  f.keyEvent(9, 0);
  Type(f, U"new");
  PressOk(f);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(
      messages[0],
      "The value for Old Password is not correct.\r\n\r\nCheck your screen-saver password, and then try again.");
  EXPECT_TRUE(f.loaded()) << "the dialog stays open";
  EXPECT_TRUE(f.txtOldPassword.Text().empty());
  EXPECT_TRUE(f.txtNewPassword.Text().empty());
  EXPECT_TRUE(f.txtRetypePassword.Text().empty());
  EXPECT_EQ(f.focused(), &f.txtOldPassword);
  EXPECT_FALSE(NewFieldsEnabled(f));
  EXPECT_EQ(stored(), "kiC");
  EXPECT_FALSE(f.stored());
}

TEST_F(ChangePassword, NewPasswordsAreComparedAsTypedBeforeEncoding) {
  SetPasswordForm f(app, state);
  f.Show(false);
  Type(f, U"Secret");
  f.keyEvent(9, 0);
  Type(f, U"secret");  // the same once encoded, but not as typed
  PressOk(f);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The values for New Password and Retype New Password do not match.\r\n\r\nTry again.");
  EXPECT_TRUE(f.txtNewPassword.Text().empty());
  EXPECT_TRUE(f.txtRetypePassword.Text().empty());
  EXPECT_EQ(f.focused(), &f.txtNewPassword);
  EXPECT_TRUE(f.loaded());
  EXPECT_FALSE(f.stored());
  EXPECT_TRUE(ReadStoredPassword(profile()).empty());
}

TEST_F(ChangePassword, EmptyNewPasswordsRemoveThePassword) {
  store("abc");
  SetPasswordForm f(app, state);
  f.Show(false);
  Type(f, U"ABC");
  PressOk(f);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(f.stored());
  // The default <missing> tells an absent key from an empty value, which an empty default could
  // not.
  EXPECT_EQ(profile().GetPrivateProfileString("ScreenSaver", "Password", "<missing>", "CONTROL.INI"), "")
      << "the key is there, empty";
}

TEST_F(ChangePassword, PasswordsThePromptCouldNeverAcceptAreRefused) {
  // 20 characters: the prompt takes 20, but only 19 are read back.
  const std::u32string twenty(20, U'p');
  struct Case {
    std::u32string typed;
    const char* message;
  };
  std::u32string quoted;  // a password whose stored form would lose its quotes on reading
  for (char32_t a = 33; a < 127 && quoted.empty(); ++a)
    for (char32_t b = 33; b < 127 && quoted.empty(); ++b)
      for (char32_t c = 33; c < 127 && quoted.empty(); ++c) {
        const std::string e =
            Encoded(std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        if ((e.front() == '"' || e.front() == '\'') && e.back() == e.front()) quoted = {a, b, c};
      }
  ASSERT_FALSE(quoted.empty());
  const Case cases[] = {
      {twenty, kNewPasswordTooLong},
      {U"euro\u20AC", kNewPasswordUnknownCharacter},
      {quoted, kNewPasswordUnreadable},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetPasswordForm f(app, state);
    f.Show(false);
    Type(f, c.typed);
    f.keyEvent(9, 0);
    Type(f, c.typed);
    PressOk(f);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
    EXPECT_TRUE(f.txtNewPassword.Text().empty());
    EXPECT_TRUE(f.txtRetypePassword.Text().empty());
    EXPECT_EQ(f.focused(), &f.txtNewPassword);
    EXPECT_FALSE(f.stored());
    EXPECT_TRUE(ReadStoredPassword(profile()).empty());
    f.Unload();
  }
  // Nineteen are fine.
  SetPasswordForm f(app, state);
  f.Show(false);
  Type(f, twenty.substr(1));
  f.keyEvent(9, 0);
  Type(f, twenty.substr(1));
  PressOk(f);
  EXPECT_TRUE(f.stored());
  EXPECT_EQ(stored(), Encoded(std::string(19, 'p')));
}

TEST_F(ChangePassword, AThousandCharactersPastedAreRefusedWithoutHarm) {
  store("abc");
  SetPasswordForm f(app, state);
  f.Show(false);
  f.txtOldPassword.SetText(std::string(1000, 'a'));  // wrong old password, long
  PressOk(f);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], kOldPasswordWrong);
  Type(f, U"abc");
  f.txtNewPassword.SetText(std::string(1000, '\x7F'));
  f.txtRetypePassword.SetText(std::string(1000, '\x7F'));
  PressOk(f);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], kNewPasswordTooLong);
  EXPECT_EQ(stored(), "kiC");
}

TEST_F(ChangePassword, CancelAndEscWriteNothing) {
  store("abc");
  for (const bool esc : {false, true}) {
    SetPasswordForm f(app, state);
    f.Show(false);
    Type(f, U"abc");
    f.keyEvent(9, 0);
    Type(f, U"x");
    f.keyEvent(9, 0);
    Type(f, U"x");
    if (esc) {
      f.keyEvent(27, 0);
    } else {
      f.cmdCancel.press();
    }
    EXPECT_FALSE(f.loaded());
    EXPECT_FALSE(f.stored());
    EXPECT_EQ(stored(), "kiC");
  }
}

TEST_F(ChangePassword, AltWithTheUnderlinedLetterMovesTheFocusToItsBox) {
  store("abc");
  SetPasswordForm f(app, state);
  f.Show(false);
  f.keyEvent('n', 4);
  EXPECT_EQ(f.focused(), &f.txtOldPassword) << "the new fields are disabled: their keys do nothing";
  Type(f, U"abc");
  f.keyEvent('N', 4);
  EXPECT_EQ(f.focused(), &f.txtNewPassword);
  f.keyEvent('r', 4);
  EXPECT_EQ(f.focused(), &f.txtRetypePassword);
  f.keyEvent('o', 4);
  EXPECT_EQ(f.focused(), &f.txtOldPassword);
  EXPECT_EQ(f.txtOldPassword.Text(), "abc") << "the letters were not typed";
  EXPECT_TRUE(f.txtRetypePassword.Text().empty());
}

TEST_F(ChangePassword, TheEntryPointShowsTheDialogModally) {
  store("abc");
  std::int64_t t = 10'000;
  for (const char* keys : {"abc\tnew\tnew\r", "x\x1b"}) {
    // The call below returns only once the dialog is closed, so its keys are queued first. t
    // carries on across passes: the twelve keys of the first string fall at 11,000 to 22,000
    // microseconds, and the x and Esc of the second at 23,000 and 24,000, behind those of the
    // first dialog.
    for (const char* k = keys; *k != 0; ++k) hp.backend.schedule(t += 1000, KeyChar(*k));
    const bool changed = ShowChangePassword(app);
    EXPECT_EQ(changed, std::string(keys).back() == '\r') << keys;
  }
  EXPECT_EQ(stored(), Encoded("new"));
}

}  // namespace
}  // namespace auralith::password
