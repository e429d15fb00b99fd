// A form: a top-level window with the toolkit's events and properties.
// Subclasses override the event handlers they need; handler names follow the
// old toolkit (Form_Load, Form_Paint, ...).
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/window_stack.h"

namespace auralith::platform {

class Application;

enum class BorderStyle { None, FixedDialog };
enum class ScaleMode { Twips, Pixels };

class Form {
 public:
  explicit Form(Application& app);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Events.
  virtual void Form_Load() {}
  virtual void Form_Paint() {}
  virtual void Form_Unload(int& /*Cancel*/) {}
  virtual void Form_Click() {}
  virtual void Form_KeyPress(int& /*KeyAscii*/) {}
  virtual void Form_MouseMove(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {}
  virtual void Form_MouseDown(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {}
  virtual void Form_MouseUp(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {}

  // Loading runs Form_Load once; Show loads first when needed.
  void Load();
  void Show(bool modal = false);
  void Hide();
  // Runs Form_Unload; returns false when the handler set Cancel.
  bool Unload();
  // Brings the window to the top of the z-order.
  void ZOrder();

  bool loaded() const { return loaded_; }
  bool visible() const { return window_.visible; }

  // Properties.
  void SetBorderStyle(BorderStyle b) { border_ = b; }
  BorderStyle borderStyle() const { return border_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  const std::string& Caption() const { return caption_; }
  void SetBackColor(Cell c) { backColor_ = c; }
  Cell BackColor() const { return backColor_; }
  void SetScaleMode(ScaleMode m) { scale_ = m; }
  ScaleMode scaleMode() const { return scale_; }

  // Position and size of the window in twips (as the old toolkit keeps them).
  void Move(int left, int top, int width, int height);
  void SetLeft(int twips);
  void SetTop(int twips);
  void SetWidth(int twips);
  void SetHeight(int twips);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // Inner size in the window's scale.
  int ScaleWidth() const;
  int ScaleHeight() const;
  const PixelRect& pixelRect() const { return window_.rect; }

  // Persistent drawing: while on, drawing goes to an off-screen image from
  // which the window repaints itself and no repaint event is raised.
  void SetAutoRedraw(bool on);
  bool AutoRedraw() const { return autoRedraw_; }
  // The drawing context: the image's while persistent drawing is on, else the window's own.
  Hdc hDC() { return autoRedraw_ ? &imageDc_ : &screenDc_; }
  IndexedSurface& drawingSurface() { return autoRedraw_ ? image_ : window_.cells; }

  // Clears the drawing surface to the background colour (the old Cls).
  void Cls();

  // For the toolkit.
  Application& app() { return app_; }
  ScreenWindow& window() { return window_; }
  bool paintPending() const { return paintPending_; }
  void requestPaint() { paintPending_ = true; }
  void deliverPaint();
  void syncImage();  // shows what was drawn into the persistent image
  int toScale(int pixels) const;

 private:
  static void uncovered(void* self, const PixelRect& area);
  int twips() const;
  Application& app_;
  ScreenWindow window_;
  IndexedSurface image_;
  DeviceContext screenDc_;
  DeviceContext imageDc_;
  BorderStyle border_ = BorderStyle::FixedDialog;
  std::string caption_;
  Cell backColor_ = FixedColour(7);
  ScaleMode scale_ = ScaleMode::Twips;
  bool loaded_ = false;
  bool autoRedraw_ = false;
  bool paintPending_ = false;
  bool onStack_ = false;
};

}  // namespace auralith::platform
