// A demonstration window of the toolkit (a test fixture, not a feature): a
// bevelled frame, labels in both fonts, buttons in every state, a picture
// button and a password box.
#pragma once

#include "platform/toolkit/bevel.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace auralith::testing {

class DemoWindow final : public platform::Form {
 public:
  explicit DemoWindow(platform::Application& app)
      : Form(app),
        small(*this),
        large(*this),
        normal(*this),
        bold(*this),
        disabled(*this),
        focused(*this),
        picture(*this),
        password(*this) {
    using platform::FixedColour;
    SetBorderStyle(platform::BorderStyle::None);
    SetBackColor(FixedColour(7));
    SetScaleMode(platform::ScaleMode::Pixels);
    Move(40 * 15, 30 * 15, 320 * 15, 220 * 15);
    small.SetFont({"MS Sans Serif", 8.25, false});
    small.SetCaption("Labels in MS Sans Serif 8.25 pt");
    small.SetAutoSize(true);
    small.Move(20, 20, 0, 0);
    small.SetAutoSize(true);
    large.SetFont({"MS Sans Serif", 9.75, true});
    large.SetForeColor(FixedColour(4));
    large.SetCaption("and 9.75 pt bold, dark red");
    large.Move(20, 38, 0, 0);
    large.SetAutoSize(true);
    struct B {
      platform::CommandButton* b;
      const char* caption;
      int top;
    };
    for (const B& x : {B{&normal, "&Normal", 70}, B{&bold, "Bold", 100}, B{&disabled, "Disabled", 130},
                       B{&focused, "Focused", 160}}) {
      x.b->SetFont({"MS Sans Serif", 8.25, false});
      x.b->SetCaption(x.caption);
      x.b->Move(20, x.top, 100, 24);
    }
    bold.SetFontBold(true);
    disabled.SetEnabled(false);
    platform::Picture lamp(32, 32);
    lamp.fill(platform::kTransparent);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
        if (d < 150) lamp.put(x, y, FixedColour(d < 30 ? 15 : d < 100 ? 10 : 2));
      }
    picture.SetPicture(lamp);
    picture.SetLeft(160);
    picture.SetTop(70);
    password.Move(160, 130, 130, 22);
    password.SetPasswordChar('*');
    password.SetText("secret");
  }
  void Form_Paint() override {
    platform::DrawFormBevel(*this, "raised", 2, 0);
    platform::DrawFormBevel(*this, "sunken", 2, 4);
    platform::DrawControlBevel(large, "sunken", 1);
  }
  platform::Label small, large;
  platform::CommandButton normal, bold, disabled, focused;
  platform::Image picture;
  platform::TextBox password;
};

}  // namespace auralith::testing
