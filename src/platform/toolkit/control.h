// Controls: the pieces of a form (labels, buttons, picture boxes, images, text
// boxes). Each control draws itself into its own cells; the form composes
// them over its own drawing, so covering or moving a control loses nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cell.h"
#include "platform/fonts/font.h"
#include "platform/surface.h"
#include "platform/window_stack.h"

namespace auralith::platform {

class Form;

// A cell a control leaves see-through (an image's background, a label without
// a back colour). Never reaches a window's cells.
inline constexpr Cell kTransparent = 0xFFFF;

class Control {
 public:
  // `parent` is the container (a picture box) or nullptr for the form itself.
  Control(Form& form, Control* parent = nullptr);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  std::string Name;
  int Index = 0;  // position in a control array

  // Position and size in the container's scale (twips on a form in twips).
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  void Move(int left, int top, int width, int height);
  // The same in pixels of the container's client area.
  const PixelRect& pixelRect() const { return rect_; }
  void setPixelRect(const PixelRect& r);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  int TabIndex = 0;
  bool TabStop = true;

  const FontSpec& Font() const { return font_; }
  void SetFont(const FontSpec& f);
  void SetFontBold(bool bold);
  Cell ForeColor() const { return foreColor_; }
  void SetForeColor(Cell c);
  Cell BackColor() const { return backColor_; }
  void SetBackColor(Cell c);

  Form& form() { return form_; }
  Control* parent() { return parent_; }
  const std::vector<Control*>& children() const { return children_; }

  // Takes over another control's properties (a new element of a control
  // array copies element 0); the copy starts hidden, so the caller places it
  // before showing it.
  virtual void copyPropertiesFrom(const Control& other);

  // Brings the control to the top of its siblings' z-order.
  void ZOrder();

  // Redraws the control on the screen at once, not at the next composition.
  void Refresh();
  // Marks the control for redrawing at the next composition.
  void invalidate();

  // Event handlers a form attaches; the form's own methods (cmdOK_Click and
  // friends) are what they call.
  std::function<void()> Click;
  std::function<void(int button, int shift, int x, int y)> MouseDown;
  std::function<void(int button, int shift, int x, int y)> MouseUp;
  std::function<void(int button, int shift, int x, int y)> MouseMove;
  std::function<void(int& keyAscii)> KeyPress;

  // For the toolkit.
  virtual bool canFocus() const { return false; }
  virtual bool isContainer() const { return false; }
  // Pixels between a container's edge and where its children's coordinates start.
  virtual int clientInsetPixels() const { return 0; }
  // What the control shows, rendered when invalidated.
  const IndexedSurface& cells();
  // A container's own drawing surface (picture boxes); nullptr for others.
  virtual IndexedSurface* canvas() { return nullptr; }
  virtual void pressed(int button, int shift, int x, int y);
  virtual void released(int button, int shift, int x, int y, bool inside);
  virtual void moved(int button, int shift, int x, int y);
  virtual void keyPressed(int& keyAscii);
  virtual void focusChanged(bool /*focused*/) { invalidate(); }
  // Converts between the container's scale and pixels.
  int toPixels(int v) const;
  int fromPixels(int v) const;
  // Container scale of children (picture boxes override).
  virtual int childToPixels(int v) const;
  virtual int childFromPixels(int v) const;
  const platform::Font& font();
  bool hasFocus() const;
  int dpi() const;

 protected:
  virtual void render(IndexedSurface& cells) = 0;
  void addChild(Control* c) { children_.push_back(c); }
  void raiseChild(Control* c);
  void removeChild(Control* c);

 private:
  Form& form_;
  Control* parent_;
  std::vector<Control*> children_;
  PixelRect rect_{0, 0, 0, 0};
  bool visible_ = true;
  bool enabled_ = true;
  FontSpec font_;
  Cell foreColor_ = FixedColour(0);
  Cell backColor_ = FixedColour(7);
  IndexedSurface cells_;
  bool stale_ = true;
};

}  // namespace auralith::platform
