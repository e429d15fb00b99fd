#include "platform/toolkit/message_box.h"

#include <algorithm>

#include "platform/fonts/text_layout.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace auralith::platform {

MessageIcon IconOf(int flags) {
  switch (flags & 0x70) {
    case vbCritical:
      return MessageIcon::Stop;
    case vbExclamation:
      return MessageIcon::Exclamation;
    case vbInformation:
      return MessageIcon::Information;
    default:
      return MessageIcon::None;
  }
}

namespace {

class MessageBoxForm final : public Form {
 public:
  MessageBoxForm(Application& app, const std::string& text, int flags, const std::string& title)
      : Form(app), icon_(*this), text_(*this), ok_(*this) {
    SetBorderStyle(BorderStyle::FixedDialog);
    SetCaption(title);
    SetScaleMode(ScaleMode::Pixels);
    SetFont(FontSpec{"MS Sans Serif", 8.25, false});
    text_.SetFont(Font());
    text_.SetBackStyleOpaque(false);
    text_.TabStop = false;
    ok_.SetFont(Font());
    ok_.SetCaption("OK");
    ok_.Click = [this] { Unload(); };
    setDefaultButton(&ok_);
    setCancelButton(&ok_);

    const platform::Font& f = app.platform().fonts().font(Font(), dpi());
    const TextBlockSize size = MeasureText(f, text);
    const Picture* picture = app.messageIcon(IconOf(flags));
    const int margin = 12, iconSize = picture != nullptr ? picture->width() : 0;
    // A 32 pixel icon puts the text at 12 + 32 + 12 = 56; without an icon it starts at 12.
    const int textLeft = margin + (iconSize > 0 ? iconSize + margin : 0);
    const int buttonW = 75, buttonH = 23;
    const int bodyH = std::max(iconSize, size.height);
    // Wide enough for the text, the button and the title with its close button.
    const int titleW = app.platform().fonts().font(FontSpec{"MS Sans Serif", 8.25, true}, dpi()).textWidth(title);
    const int clientW = std::max({textLeft + size.width + margin, buttonW + 2 * margin, titleW + 40});
    const int clientH = margin + bodyH + margin + buttonH + margin;

    // Size the window so that its client area fits, then centre it on the screen.
    Move(0, 0, twipsFromPixels(clientW), twipsFromPixels(clientH));
    const PixelRect c = clientRect();
    // The first Move used the client size as the outer size, so outer minus client is what the
    // frame takes up.
    const int outerW = clientW + (pixelRect().width - c.width), outerH = clientH + (pixelRect().height - c.height);
    const int left = (app.ScreenPixelWidth() - outerW) / 2, top = (app.ScreenPixelHeight() - outerH) / 2;
    Move(twipsFromPixels(left), twipsFromPixels(top), twipsFromPixels(outerW), twipsFromPixels(outerH));

    if (picture != nullptr) {
      icon_.SetPicture(*picture);
      icon_.Move(margin, margin, iconSize, iconSize);
    } else {
      icon_.SetVisible(false);
    }
    // Centres the text beside a taller icon: heights 32 and 13 give 12 + 19 / 2 = 21.
    text_.Move(textLeft, margin + (bodyH - size.height) / 2, size.width, size.height);
    text_.SetCaption(escapeAmpersands(text));
    ok_.Move((clientW - buttonW) / 2, clientH - margin - buttonH, buttonW, buttonH);
    ok_.TabIndex = 0;
  }

  const std::string& shownText() const { return text_.Caption(); }

 private:
  // The text is shown as it is: no access keys.
  static std::string escapeAmpersands(const std::string& s) {
    // Doubles each ampersand, so "R&D" becomes "R&&D" and the label shows a single one.
    std::string out;
    for (char ch : s) {
      if (ch == '&') out += '&';
      out += ch;
    }
    return out;
  }

  Image icon_;
  Label text_;
  CommandButton ok_;
};

}  // namespace

int MsgBox(Application& app, const std::string& text, int flags, const std::string& title) {
  MessageBoxForm box(app, text, flags, title);
  // Has to precede Show, which blocks until the box is gone.
  app.notifyMessageBox(text, IconOf(flags), title);
  box.Show(true);
  // Show also returns when the box was merely hidden, so it is unloaded here in that case too.
  box.Unload();
  return vbOK;
}

}  // namespace auralith::platform
