// The keyboard after a modal window closes: it goes back to the window and the
// control that had it, through nested modals too, and the backend is told which
// window that is (on a desktop it must hand that window the input focus).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/application.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/message_box.h"
#include "support/headless_fixture.h"

namespace auralith::platform {
namespace {

InputEvent Event(InputEvent::Kind kind, int x = 0, int y = 0, int charCode = 0) {
  InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.charCode = charCode;
  return e;
}

// A window with a text box and two buttons; the first opens a message box.
class Dialog final : public Form {
 public:
  Dialog(Application& app, int left, std::vector<std::string>& log)
      : Form(app), text(*this), ask(*this), other(*this), log_(log) {
    SetScaleMode(ScaleMode::Pixels);
    Move(left * 15, 600, 3000, 2400);
    text.Move(10, 10, 120, 24);
    text.TabIndex = 0;
    ask.SetCaption("Ask");
    ask.Move(10, 50, 80, 24);
    ask.TabIndex = 1;
    other.SetCaption("Other");
    other.Move(100, 50, 80, 24);
    other.TabIndex = 2;
    ask.Click = [this] {
      MsgBox(this->app(), "Sure?", vbInformation, "Box");
      log_.push_back("box closed");
    };
    other.Click = [this] { log_.push_back("other"); };
  }
  TextBox text;
  CommandButton ask;
  CommandButton other;

 private:
  std::vector<std::string>& log_;
};

TEST(ModalFocus, KeyboardReturnsToTheWindowAndControlThatHadIt) {
  testing::HeadlessPlatform hp;
  Application app(hp.platform, "/c", false);
  std::vector<std::string> log;
  Dialog main(app, 10, log);
  Dialog modal(app, 250, log);
  CommandButton open(main);
  open.Move(10, 90, 80, 24);
  open.TabIndex = 3;
  const Form* activeAfterBox = nullptr;
  const ScreenWindow* backendAfterBox = nullptr;
  const Control* focusAfterBox = nullptr;
  open.Click = [&] { modal.Show(true); };
  modal.ask.Click = [&] {
    MsgBox(app, "Sure?", vbInformation, "Box");
    activeAfterBox = app.activeForm();
    backendAfterBox = hp.backend.activeWindow();
    focusAfterBox = modal.focused();
  };
  modal.other.Click = [&] {
    log.push_back("modal other");
    modal.Unload();
  };
  main.Show(false);
  ASSERT_EQ(hp.backend.activeWindow(), &main.window());

  auto centre = [](Form& f, Control& c) {
    const PixelRect r = f.absoluteRect(c);
    return std::pair<int, int>{f.pixelRect().x + r.x + r.width / 2, f.pixelRect().y + r.y + r.height / 2};
  };
  std::int64_t t = 1000;
  auto click = [&](std::pair<int, int> at) {
    hp.backend.schedule(t, Event(InputEvent::Kind::MouseDown, at.first, at.second));
    hp.backend.schedule(t + 500, Event(InputEvent::Kind::MouseUp, at.first, at.second));
    t += 1000;
  };
  auto key = [&](int c) {
    hp.backend.schedule(t, Event(InputEvent::Kind::KeyChar, 0, 0, c));
    t += 1000;
  };
  // Main: a click on Open shows the modal dialog; there a click on Ask opens
  // the box over it; Enter closes the box (its OK is the only button).
  click(centre(main, open));
  // The modal is laid out like main, 240 pixels to the right.
  const std::pair<int, int> modalAsk{centre(main, main.ask).first + 240, centre(main, main.ask).second};
  click(modalAsk);
  key(13);
  // Back in the modal, with Ask focused: Tab to Other, Space presses it and
  // closes the modal; then main's keyboard: Tab from Open wraps to the text box.
  key(9);
  key(32);
  key(9);
  key('k');
  app.runLoop([&] { return main.text.Text() == "k" || t < hp.backend.nowMicros(); });

  EXPECT_EQ(activeAfterBox, &modal);
  EXPECT_EQ(backendAfterBox, &modal.window()) << "the backend hands the keyboard back to the modal";
  EXPECT_EQ(focusAfterBox, &modal.ask);
  EXPECT_EQ(log, std::vector<std::string>{"modal other"});
  EXPECT_EQ(hp.backend.activeWindow(), &main.window()) << "and to main once the modal has gone";
  EXPECT_EQ(main.text.Text(), "k");
}

TEST(ModalFocus, AnOwnerThatWentWhileTheModalWasOpenIsLeftAlone) {
  testing::HeadlessPlatform hp;
  Application app(hp.platform, "/c", false);
  std::vector<std::string> log;
  auto owner = std::make_unique<Dialog>(app, 10, log);
  owner->Show(false);
  const ScreenWindow* ownerWindow = &owner->window();
  Dialog modal(app, 250, log);
  modal.setDefaultButton(&modal.other);
  modal.other.Click = [&] {
    owner.reset();
    modal.Unload();
  };
  InputEvent enter;
  enter.kind = InputEvent::Kind::KeyChar;
  enter.charCode = 13;
  hp.backend.schedule(1000, enter);
  modal.Show(true);
  EXPECT_EQ(owner, nullptr);
  EXPECT_NE(hp.backend.activeWindow(), ownerWindow) << "nothing is handed to the window that went";
  EXPECT_EQ(app.activeForm(), nullptr);
}

}  // namespace
}  // namespace auralith::platform
