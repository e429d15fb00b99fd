#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/application.h"
#include "platform/toolkit/control_array.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/message_box.h"
#include "support/headless_fixture.h"
#include "support/saver_run.h"

namespace auralith::platform {
namespace {

using testing::HeadlessPlatform;

InputEvent At(InputEvent::Kind kind, int x, int y) {
  InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}
// The character goes in charCode, the same values keyEvent takes: 13 for Enter, 27 for Esc, 9 for
// Tab, 8 for Backspace.
InputEvent KeyChar(int c, int shift = 0) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyChar;
  e.charCode = c;
  e.shift = shift;
  return e;
}

struct ToolkitFixture : ::testing::Test {
  // Members are built in the order they are declared, so the platform has to stand above the
  // application that is given it; on destruction the application goes first.
  HeadlessPlatform hp{[] {
    HeadlessBackend::Options o;
    o.width = 640;
    o.height = 480;
    return o;
  }()};
  Application app{hp.platform, "/c", false};

  // Runs the event loop until `done` or the script runs out.
  void runUntil(const std::function<bool()>& done) {
    // EndProgram unwinds out of the loop when the script ends before `done` holds. Catching it
    // lets the test go on to its expectations, which then judge whatever was recorded.
    try {
      app.runLoop(done);
    } catch (const EndProgram&) {
    }
  }
  // Where a control sits on the screen.
  static std::pair<int, int> CentreOf(Form& f, Control& c) {
    // absoluteRect starts from the form, so the form's own place on the screen is added. Half the
    // size then gives the middle: a button of 80 x 24 is hit 40 right of and 12 below its corner.
    const PixelRect r = f.absoluteRect(c);
    return {f.pixelRect().x + r.x + r.width / 2, f.pixelRect().y + r.y + r.height / 2};
  }
  // The release follows the press by 1000 microseconds. Nothing is delivered here; both events
  // wait until a loop reaches their times.
  void clickAt(std::int64_t t, int x, int y) {
    hp.backend.schedule(t, At(InputEvent::Kind::MouseDown, x, y));
    hp.backend.schedule(t + 1000, At(InputEvent::Kind::MouseUp, x, y));
  }
};

// Logs the events that reach the form itself, so a test can tell them from those a control took.
class PlainForm : public Form {
 public:
  explicit PlainForm(Application& app) : Form(app) {}
  std::vector<std::string> log;
  void Form_Click() override { log.push_back("form click"); }
  void Form_KeyPress(int& k) override { log.push_back("form key " + std::to_string(k)); }
};

TEST_F(ToolkitFixture, WindowLayoutInTwipsAndPixels) {
  PlainForm f(app);
  f.SetBorderStyle(BorderStyle::None);
  // At 15 twips to the pixel, 1440, 360, 6720 and 6480 become 96, 24, 448 and 432.
  f.Move(1440, 360, 6720, 6480);  // the setup dialog's rectangle on a 640 x 480 screen
  EXPECT_EQ(f.pixelRect(), (PixelRect{96, 24, 448, 432}));
  EXPECT_EQ(f.Left(), 1440);
  EXPECT_EQ(f.Width(), 6720);
  EXPECT_EQ(f.ScaleWidth(), 6720) << "twips inside a borderless window";
  // The scale mode changes the unit inside the window, not its size: 6720 / 15 = 448, the full
  // width because there is no border.
  f.SetScaleMode(ScaleMode::Pixels);
  EXPECT_EQ(f.ScaleWidth(), 448);
  EXPECT_EQ(app.ScreenWidth(), 640 * 15);
  EXPECT_EQ(app.TwipsPerPixelX(), 15);

  PlainForm framed(app);
  framed.SetBorderStyle(BorderStyle::FixedDialog);
  framed.SetScaleMode(ScaleMode::Pixels);
  // A form is moved in twips even when its scale mode is pixels, hence the factor 15.
  framed.Move(0, 0, 200 * 15, 100 * 15);
  const PixelRect c = framed.clientRect();
  EXPECT_LT(c.width, 200);
  EXPECT_LT(c.height, 100 - 12) << "room for a title bar";
  EXPECT_EQ(framed.ScaleWidth(), c.width);
}

TEST_F(ToolkitFixture, TabAndShiftTabFollowTabIndexAndSkipDisabledOrHidden) {
  PlainForm f(app);
  f.SetScaleMode(ScaleMode::Pixels);
  f.Move(0, 0, 300 * 15, 200 * 15);
  // The buttons are declared after the form they are built on, so they are destroyed before it.
  CommandButton a(f), b(f), c(f), hidden(f), disabled(f);
  a.TabIndex = 2;
  b.TabIndex = 0;
  c.TabIndex = 1;
  hidden.TabIndex = 3;
  hidden.SetVisible(false);
  disabled.TabIndex = 4;
  disabled.SetEnabled(false);
  // All five lie on the same spot, which does no harm because only keys are used here.
  for (CommandButton* x : {&a, &b, &c, &hidden, &disabled}) x->Move(10, 10, 50, 20);
  f.Show(false);
  EXPECT_EQ(f.focused(), &b) << "focus starts at the lowest tab index";
  std::vector<Control*> seen;
  // From b (0) Tab goes to c (1) and a (2), passes over the hidden 3 and the disabled 4, wraps to
  // b and reaches c again.
  for (int i = 0; i < 4; ++i) {
    f.keyEvent(9, 0);
    seen.push_back(f.focused());
  }
  EXPECT_EQ(seen, (std::vector<Control*>{&c, &a, &b, &c}));
  f.keyEvent(9, 1);
  EXPECT_EQ(f.focused(), &b) << "Shift+Tab goes back";
}

TEST_F(ToolkitFixture, EnterPressesTheDefaultButtonEscTheCancelButtonSpaceTheFocusedOne) {
  PlainForm f(app);
  f.SetScaleMode(ScaleMode::Pixels);
  f.Move(0, 0, 300 * 15, 200 * 15);
  CommandButton ok(f), cancel(f), other(f);
  std::vector<std::string> pressed;
  ok.Click = [&] { pressed.push_back("ok"); };
  cancel.Click = [&] { pressed.push_back("cancel"); };
  other.Click = [&] { pressed.push_back("other"); };
  ok.TabIndex = 0;
  cancel.TabIndex = 1;
  other.TabIndex = 2;
  f.setDefaultButton(&ok);
  f.setCancelButton(&cancel);
  f.Show(false);
  // Takes the focus off the buttons. Otherwise Enter could be taken by a focused button and would
  // prove nothing about the default one.
  f.SetFocusTo(nullptr);
  f.keyEvent(13, 0);
  f.keyEvent(27, 0);
  f.SetFocusTo(&other);
  f.keyEvent(13, 0);  // a focused button takes Enter itself
  f.keyEvent(32, 0);
  f.keyEvent('x', 0);  // nothing
  EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel", "other", "other"}));
  ok.SetEnabled(false);
  f.SetFocusTo(nullptr);
  // With no focus and the default button disabled, Enter finds nothing to press, so the count
  // stays at the four presses made above.
  f.keyEvent(13, 0);
  EXPECT_EQ(pressed.size(), 4u) << "a disabled default button is not pressed";
}

TEST_F(ToolkitFixture, PictureButtonGetsPressReleaseAndClickInThatOrder) {
  PlainForm f(app);
  f.SetBorderStyle(BorderStyle::None);
  f.SetScaleMode(ScaleMode::Pixels);
  f.Move(0, 0, 200 * 15, 100 * 15);
  Image img(f);
  Picture pic(32, 32);
  pic.fill(FixedColour(12));
  img.SetPicture(pic);
  img.SetLeft(20);
  img.SetTop(20);
  EXPECT_EQ(img.Width(), 32) << "an image takes its picture's size";
  std::vector<std::string> events;
  img.MouseDown = [&](int, int, int x, int y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  img.MouseUp = [&](int, int, int, int) { events.push_back("up"); };
  img.Click = [&] { events.push_back("click"); };
  f.Show(false);
  clickAt(1000, 25, 30);
  // Released outside: no click.
  hp.backend.schedule(5000, At(InputEvent::Kind::MouseDown, 25, 30));
  hp.backend.schedule(6000, At(InputEvent::Kind::MouseUp, 150, 90));
  hp.backend.schedule(9000, At(InputEvent::Kind::MouseDown, 150, 90));
  hp.backend.schedule(10000, At(InputEvent::Kind::MouseUp, 150, 90));
  int polled = 0;
  runUntil([&] { return ++polled > 50 || hp.backend.nowMicros() > 20000; });
  EXPECT_EQ(events, (std::vector<std::string>{"down 5,10", "up", "click", "down 5,10", "up"}));
  EXPECT_EQ(f.log, (std::vector<std::string>{"form click"})) << "a click beside the image is the form's";
  // The picture shows on the window, at its place.
  EXPECT_EQ(f.window().cells.at(20, 20), FixedColour(12));
  EXPECT_EQ(f.window().cells.at(52, 20), f.BackColor());
}

TEST_F(ToolkitFixture, PasswordBoxShowsDotsHoldsTheTextAndKeepsItsLimit) {
  PlainForm f(app);
  f.SetScaleMode(ScaleMode::Pixels);
  f.Move(0, 0, 300 * 15, 120 * 15);
  TextBox box(f);
  box.Move(10, 10, 150, 22);
  box.SetPasswordChar('*');
  box.SetMaxLength(5);
  int changes = 0;
  box.Change = [&] { ++changes; };
  f.Show(false);
  EXPECT_EQ(f.focused(), &box);
  for (int c : {int{'s'}, int{'e'}, int{'c'}, int{'r'}, int{'e'}, int{'t'}, 8, int{'x'}}) f.keyEvent(c, 0);
  EXPECT_EQ(box.Text(), "secrx") << "six characters typed into five, one taken back";
  EXPECT_EQ(changes, 7) << "every accepted key changes the text";
  TextBox plain(f);
  plain.Move(10, 50, 150, 22);
  plain.SetText("secrx");
  f.keyEvent(9, 0);  // the caret leaves the box: only the mask is left to read
  ASSERT_EQ(f.focused(), &plain);
  f.compose();
  // Columns with ink, as runs: one per mark on the box, from its left.
  auto marks = [](const IndexedSurface& cells) {
    std::vector<std::pair<int, int>> runs;  // first column, width
    for (int x = 2; x < cells.width() - 2; ++x) {
      bool ink = false;
      for (int y = 2; y < cells.height() - 2; ++y) ink = ink || cells.at(x, y) == FixedColour(0);
      if (!ink) continue;
      if (!runs.empty() && runs.back().first + runs.back().second == x) {
        ++runs.back().second;
      } else {
        runs.push_back({x, 1});
      }
    }
    return runs;
  };
  const auto dots = marks(box.cells());
  ASSERT_EQ(dots.size(), 5u) << "one mark per character, each standing apart";
  EXPECT_GE(dots.front().first, 5) << "the mask starts 3 pixels inside the sunken edge";
  for (std::size_t i = 0; i < dots.size(); ++i) {
    EXPECT_GE(dots[i].second, 5) << "mark " << i << " is a dot, not a speck";
    if (i > 0) {
      EXPECT_GE(dots[i].first - (dots[i - 1].first + dots[i - 1].second), 2) << "space before mark " << i;
    }
  }
  EXPECT_GE(marks(plain.cells()).front().first, 5) << "plain text starts as far in";
  EXPECT_NE(marks(plain.cells()), dots) << "the box does not show the text itself";
}

TEST_F(ToolkitFixture, ModalShowReturnsWhenItsWindowClosesAndOtherWindowsTakeNoInput) {
  PlainForm owner(app);
  owner.SetBorderStyle(BorderStyle::None);
  owner.Move(0, 0, 640 * 15, 480 * 15);
  owner.Show(false);
  PlainForm dialog(app);
  dialog.SetScaleMode(ScaleMode::Pixels);
  dialog.Move(200 * 15, 100 * 15, 200 * 15, 150 * 15);
  CommandButton close(dialog);
  close.Move(50, 50, 80, 24);
  // Hiding the dialog is what lets the modal Show below return.
  close.Click = [&] { dialog.Hide(); };
  // A click on the owner while the dialog is up goes nowhere.
  clickAt(10'000, 20, 20);
  // Both clicks are queued before Show(true), which doesn't come back until the dialog is gone.
  // The place can be worked out this early because Move has already fixed it.
  const auto [cx, cy] = CentreOf(dialog, close);
  clickAt(20'000, cx, cy);
  dialog.Show(true);
  EXPECT_FALSE(dialog.visible());
  // The click completes with the release at 21000, so Show can't have returned earlier.
  EXPECT_GE(hp.backend.nowMicros(), 21'000);
  EXPECT_TRUE(owner.log.empty()) << "the owner took no input while the dialog was modal";
}

TEST_F(ToolkitFixture, MessageBoxShowsTextIconAndTitleAndClosesOnEnter) {
  std::string seenText, seenTitle;
  MessageIcon seenIcon = MessageIcon::None;
  // MsgBox holds the caller until it is closed, so its contents are copied out by the observer
  // while it is up.
  app.setMessageBoxObserver([&](const std::string& t, MessageIcon i, const std::string& title) {
    seenText = t;
    seenIcon = i;
    seenTitle = title;
  });
  Picture icon(32, 32);
  icon.fill(FixedColour(9));
  app.setIconProvider([&](MessageIcon i) { return i == MessageIcon::Information ? &icon : nullptr; });
  // Queued beforehand: this Enter is the only input in the script, and it has to close the box.
  hp.backend.schedule(50'000, KeyChar(13));
  bool iconShown = false;
  int frames = 0;
  // Looks through each frame for the icon's colour until it is found once. The break leaves just
  // the inner loop; the flag in the outer condition stops the rest, and later frames are merely
  // counted.
  hp.backend.setFrameObserver([&](const IndexedSurface& s, const ColourTable&, std::int64_t) {
    ++frames;
    for (int y = 0; y < s.height() && !iconShown; ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.at(x, y) == FixedColour(9)) {
          iconShown = true;
          break;
        }
  });
  EXPECT_EQ(MsgBox(app, "line one\nline two", vbInformation, "Auralith: Help"), vbOK);
  EXPECT_EQ(seenText, "line one\nline two");
  EXPECT_EQ(seenIcon, MessageIcon::Information);
  EXPECT_EQ(seenTitle, "Auralith: Help");
  EXPECT_TRUE(iconShown) << frames << " frames";
  EXPECT_GE(hp.backend.nowMicros(), 50'000);
  EXPECT_EQ(IconOf(vbCritical), MessageIcon::Stop);
  EXPECT_EQ(IconOf(vbExclamation), MessageIcon::Exclamation);
  EXPECT_EQ(IconOf(vbOKOnly), MessageIcon::None);
}

TEST_F(ToolkitFixture, ControlsComposeOverTheFormsDrawingAndLeaveItWhenHidden) {
  PlainForm f(app);
  f.SetBorderStyle(BorderStyle::None);
  f.SetScaleMode(ScaleMode::Pixels);
  f.Move(0, 0, 100 * 15, 60 * 15);
  f.Show(false);
  // The line goes into the form's own drawing, which is kept apart from the controls laid over it
  // by compose.
  f.Line(0, 30, 99, 30, FixedColour(4));
  Label label(f);
  label.Move(10, 25, 40, 12);
  label.SetBackColor(FixedColour(14));
  // The label covers columns 10 to 49 and rows 25 to 36, so 20,30 lies under it and 60,30 on the
  // bare line.
  f.compose();
  EXPECT_EQ(f.window().cells.at(20, 30), FixedColour(14)) << "the label covers the line";
  EXPECT_EQ(f.window().cells.at(60, 30), FixedColour(4));
  label.SetVisible(false);
  // Nothing draws the line again here; it comes back from the form's drawing.
  f.compose();
  EXPECT_EQ(f.window().cells.at(20, 30), FixedColour(4)) << "the line is still there";
  label.SetVisible(true);
  label.SetBackStyleOpaque(false);
  f.compose();
  EXPECT_EQ(f.window().cells.at(20, 30), FixedColour(4)) << "a transparent label shows what is behind";
}

TEST_F(ToolkitFixture, ControlArrayElementsAreCopiesOfElementZeroAndKnowTheirIndex) {
  PlainForm f(app);
  f.SetScaleMode(ScaleMode::Pixels);
  f.Move(0, 0, 300 * 15, 300 * 15);
  ControlArray<CommandButton> buttons(f);
  // Element zero exists from the start and is set up before Load, because the new elements take
  // over its caption and size.
  buttons(0).SetCaption("zero");
  buttons(0).Move(10, 10, 80, 20);
  buttons(0).SetFont(FontSpec{"MS Sans Serif", 8.25, false});
  std::vector<int> clicked;
  // One handler serves the whole array and is told the index of the element clicked.
  buttons.Click = [&](int i) { clicked.push_back(i); };
  for (int i = 1; i <= 3; ++i) {
    CommandButton& b = buttons.Load(i);
    EXPECT_FALSE(b.Visible()) << "a new element starts hidden";
    EXPECT_EQ(b.Caption(), "zero");
    EXPECT_EQ(b.Width(), 80);
    // The copies start at element zero's place. Moving them to 40, 70 and 100 keeps them apart, so
    // the click below meets just one.
    b.SetTop(10 + 30 * i);
    b.SetVisible(true);
  }
  // The refused load leaves the array as it was: UBound is still 3 at the end.
  EXPECT_THROW(buttons.Load(7), std::out_of_range);
  f.Show(false);
  const auto [x, y] = CentreOf(f, buttons(2));
  clickAt(1000, x, y);
  int polled = 0;
  runUntil([&] { return ++polled > 20 || hp.backend.nowMicros() > 5000; });
  EXPECT_EQ(clicked, (std::vector<int>{2}));
  EXPECT_EQ(buttons.UBound(), 3);
}

}  // namespace
}  // namespace auralith::platform
