// A form: a top-level window with the toolkit's events and properties.
// Subclasses override the event handlers they need; handler names follow the
// old toolkit (Form_Load, Form_Paint, ...).
//
// A borderless form without controls draws straight into its window's cells
// (the saver's case: nothing is copied). Otherwise the window is composed from
// the frame, the form's own drawing and its controls, row by changed row.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/fonts/font.h"
#include "platform/gdi/gdi.h"
#include "platform/toolkit/drawing_methods.h"
#include "platform/window_stack.h"

namespace auralith::platform {

class Application;
class Control;
class CommandButton;

enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };
enum class ScaleMode { Twips, Pixels };

class Form : public DrawingMethods {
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
  // Modal: the call returns when the window is hidden or unloaded; meanwhile
  // the program's other windows take no input.
  void Show(bool modal = false);
  void Hide();
  // Runs Form_Unload; returns false when the handler set Cancel.
  bool Unload();
  // Brings the window to the top of the z-order.
  void ZOrder();

  bool loaded() const { return loaded_; }
  bool visible() const { return window_.visible; }

  // Properties.
  void SetBorderStyle(BorderStyle b);
  BorderStyle borderStyle() const { return border_; }
  // Whether a framed window has a close button on its title bar.
  void SetControlBox(bool on);
  bool ControlBox() const { return controlBox_; }
  void SetCaption(std::string c);
  const std::string& Caption() const { return caption_; }
  void SetBackColor(Cell c) { backColor_ = c; }
  Cell BackColor() const { return backColor_; }
  void SetForeColor(Cell c) { foreColor_ = c; }
  Cell ForeColor() const { return foreColor_; }
  void SetScaleMode(ScaleMode m) { scale_ = m; }
  ScaleMode scaleMode() const { return scale_; }
  const FontSpec& Font() const { return font_; }
  void SetFont(const FontSpec& f) { font_ = f; }
  void SetFontBold(bool b) { font_.bold = b; }
  // A window drawn at the display's own resolution whatever the UI scale (the saver).
  void SetNativeResolution(bool on);
  // Keeps all input inside this window while it is shown (system-modal).
  void SetSystemModal(bool on) { systemModal_ = on; }
  bool systemModal() const { return systemModal_; }

  // Position and size of the whole window, in twips.
  void Move(int left, int top, int width, int height);
  void SetLeft(int twips);
  void SetTop(int twips);
  void SetWidth(int twips);
  void SetHeight(int twips);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // Inner (client) size in the window's scale.
  int ScaleWidth() const;
  int ScaleHeight() const;
  const PixelRect& pixelRect() const { return window_.rect; }
  // The client area inside the window, in window pixels.
  PixelRect clientRect() const;

  // Persistent drawing: while on, drawing goes to an off-screen image from
  // which the window repaints itself and no repaint event is raised.
  void SetAutoRedraw(bool on);
  bool AutoRedraw() const { return autoRedraw_; }
  // The drawing context of the client area.
  Hdc hDC();
  IndexedSurface& drawingSurface();

  // Clears the client area to the background colour (and the current point to 0, 0).
  using DrawingMethods::Cls;

  // Keyboard focus and the buttons Enter and Esc press.
  void SetFocusTo(Control* c);
  Control* focused() const { return focused_; }
  void setDefaultButton(CommandButton* b) { defaultButton_ = b; }
  void setCancelButton(CommandButton* b) { cancelButton_ = b; }
  CommandButton* defaultButton() const { return defaultButton_; }
  CommandButton* cancelButton() const { return cancelButton_; }

  // For the toolkit.
  Application& app() { return app_; }
  ScreenWindow& window() { return window_; }
  bool paintPending() const { return paintPending_; }
  void requestPaint() { paintPending_ = true; }
  void deliverPaint();
  void compose();  // brings the window's cells up to date
  int toScale(int pixels) const;
  int fromScale(int units) const;
  int twipsPerPixel() const;
  // Pixels of this window per logical pixel: the UI scale for native windows, else 1.
  int pixelScale() const;
  int pixelsFromTwips(int twips) const;
  int twipsFromPixels(int pixels) const;
  int dpi() const;
  void registerControl(Control* c, Control* parent);
  void unregisterControl(Control* c);
  void raiseControl(Control* c);
  void controlChanged(const Control& c);           // its area must be recomposed
  PixelRect absoluteRect(const Control& c) const;  // in window pixels
  PixelRect clipRectOf(const Control& c) const;    // visible part, window pixels
  // Pointer input (MouseMove, MouseDown or MouseUp) arriving at window pixel (x, y).
  void mouseEvent(InputEvent::Kind kind, int button, int shift, int x, int y);
  void keyEvent(int charCode, int shift);
  Control* controlAt(int x, int y);

 private:
  static void uncovered(void* self, const PixelRect& area);
  bool direct() const;
  void drawChrome();
  // Whether window pixel (x, y) is on the title bar's close button.
  bool onCloseButton(int x, int y) const;
  void composeRows(int top, int bottom);
  void blitControl(Control& c, int originX, int originY, const PixelRect& clip, int top, int bottom);
  void focusStep(bool backwards);
  bool accessKey(int charCode);
  void markRows(int top, int bottom);
  std::vector<Control*> focusOrder() const;
  DeviceContext& currentDc();

 protected:
  DeviceContext& drawingDc() override { return currentDc(); }
  int unitsToPixels(int units) const override { return fromScale(units); }
  int pixelsToUnits(int pixels) const override { return toScale(pixels); }
  const platform::Font& drawingFont() override;
  Cell drawingBackColor() const override { return backColor_; }
  Cell drawingForeColor() const override { return foreColor_; }

 private:
  Application& app_;
  ScreenWindow window_;
  IndexedSurface canvas_;  // the client drawing when it is not the window itself
  IndexedSurface image_;   // the persistent image
  IndexedSurface chrome_;  // frame and title bar
  DeviceContext screenDc_;
  DeviceContext canvasDc_;
  DeviceContext imageDc_;
  BorderStyle border_ = BorderStyle::FixedDialog;
  bool controlBox_ = true;
  std::string caption_;
  Cell backColor_ = FixedColour(7);
  Cell foreColor_ = FixedColour(0);
  FontSpec font_;
  ScaleMode scale_ = ScaleMode::Twips;
  bool systemModal_ = false;
  bool loaded_ = false;
  bool autoRedraw_ = false;
  bool paintPending_ = false;
  bool chromeStale_ = true;
  int rowsTop_ = 0, rowsBottom_ = -1;  // window rows to recompose
  std::vector<Control*> controls_;     // directly on the form, bottom to top
  std::vector<Control*> allControls_;  // every control, in creation order
  Control* focused_ = nullptr;
  Control* captured_ = nullptr;
  bool formPressed_ = false;
  CommandButton* defaultButton_ = nullptr;
  CommandButton* cancelButton_ = nullptr;
};

}  // namespace auralith::platform
