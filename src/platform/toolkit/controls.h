// The toolkit's controls: label, command button, picture box, image and text box.
#pragma once

#include <functional>
#include <string>

#include "platform/fonts/access_key.h"
#include "platform/toolkit/control.h"
#include "platform/toolkit/drawing_methods.h"

namespace auralith::platform {

enum class Alignment { Left = 0, Right = 1, Center = 2 };

class Label final : public Control {
 public:
  using Control::Control;
  void SetCaption(std::string c);
  const std::string& Caption() const { return caption_; }
  void SetAlignment(Alignment a);
  void SetAutoSize(bool on);
  void SetWordWrap(bool on);
  // Opaque labels fill their back colour; transparent ones show what is behind.
  void SetBackStyleOpaque(bool opaque);
  void copyPropertiesFrom(const Control& other) override;

 protected:
  void render(IndexedSurface& cells) override;

 private:
  void fit();
  std::string caption_;
  Alignment alignment_ = Alignment::Left;
  bool autoSize_ = false;
  bool wordWrap_ = false;
  bool opaque_ = true;
};

class CommandButton final : public Control {
 public:
  using Control::Control;
  void SetCaption(std::string c);
  const std::string& Caption() const { return caption_; }
  void copyPropertiesFrom(const Control& other) override;
  // Presses the button: its Click runs (Enter on the default button, Esc on
  // the cancel button, Space on the focused one, or a mouse click).
  void press();
  bool canFocus() const override { return true; }
  bool isDown() const { return down_; }

  void pressed(int button, int shift, int x, int y) override;
  void released(int button, int shift, int x, int y, bool inside) override;
  void moved(int button, int shift, int x, int y) override;

 protected:
  void render(IndexedSurface& cells) override;

 private:
  std::string caption_;
  bool down_ = false;      // mouse held on it
  bool tracking_ = false;  // mouse went down on it
};

class PictureBox final : public Control, public DrawingMethods {
 public:
  PictureBox(Form& form, Control* parent = nullptr);
  enum class Scale { Twips, Pixels };
  void SetScaleMode(Scale s) { scale_ = s; }
  // Border: none, a 2-pixel 3-D sunken edge, or a flat one-pixel black line.
  enum class Border { None, Sunken3D, FlatSingle };
  void SetBorder(bool on) { SetBorderStyle(on ? Border::Sunken3D : Border::None); }
  void SetBorderStyle(Border b);
  // Persistent: what is drawn stays; otherwise Paint runs whenever it must be redrawn.
  void SetAutoRedraw(bool on) { autoRedraw_ = on; }
  std::function<void()> Paint;
  int ScaleWidth() const;
  int ScaleHeight() const;
  Hdc hDC() { return &dc_; }

  bool isContainer() const override { return true; }
  int clientInsetPixels() const override;
  IndexedSurface* canvas() override { return &canvas_; }
  int childToPixels(int v) const override;
  int childFromPixels(int v) const override;

 protected:
  void render(IndexedSurface& cells) override;
  DeviceContext& drawingDc() override;
  int unitsToPixels(int units) const override { return childToPixels(units); }
  int pixelsToUnits(int pixels) const override { return childFromPixels(pixels); }
  const platform::Font& drawingFont() override { return font(); }
  Cell drawingBackColor() const override { return BackColor(); }
  Cell drawingForeColor() const override { return ForeColor(); }

 private:
  void ensureCanvas();
  IndexedSurface canvas_;
  DeviceContext dc_;
  Scale scale_ = Scale::Twips;
  Border border_ = Border::None;
  bool autoRedraw_ = false;
  bool painting_ = false;
};

// A picture: cells with kTransparent where the background shows through.
using Picture = IndexedSurface;

// An image control takes the size of its picture; press, release and click
// arrive in that order.
class Image final : public Control {
 public:
  using Control::Control;
  void SetPicture(const Picture& p);
  const Picture& picture() const { return picture_; }
  void copyPropertiesFrom(const Control& other) override;

 protected:
  void render(IndexedSurface& cells) override;

 private:
  Picture picture_;
};

// A text box's text may be a password: every buffer it gives up (on growing,
// on SetText, when the box goes) is wiped first, and its dots are drawn
// without copying the text.
class TextBox final : public Control {
 public:
  TextBox(Form& form, Control* parent = nullptr);
  ~TextBox() override;
  const std::string& Text() const { return text_; }
  void SetText(std::string t);
  // Shown in place of every typed character (0: the text itself).
  void SetPasswordChar(char c);
  // At most this many characters (0: no limit).
  void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
  std::function<void()> Change;
  bool canFocus() const override { return true; }
  void keyPressed(int& keyAscii) override;

 protected:
  void render(IndexedSurface& cells) override;

 private:
  void append(std::string_view bytes);
  std::string text_;
  char passwordChar_ = 0;
  int maxLength_ = 0;
};

}  // namespace auralith::platform
