#include "platform/toolkit/control.h"

#include <algorithm>

#include "platform/toolkit/application.h"
#include "platform/toolkit/form.h"

namespace auralith::platform {

Control::Control(Form& form, Control* parent) : form_(form), parent_(parent) {
  if (parent_ != nullptr) parent_->addChild(this);
  form_.registerControl(this, parent_);
}

// Reaches through the parent and the form, so both must outlive the control.
Control::~Control() {
  if (parent_ != nullptr) parent_->removeChild(this);
  form_.unregisterControl(this);
}

void Control::removeChild(Control* c) { std::erase(children_, c); }
// The end of the list is the top of the z-order.
void Control::raiseChild(Control* c) {
  std::erase(children_, c);
  children_.push_back(c);
}

void Control::ZOrder() {
  if (parent_ != nullptr) parent_->raiseChild(this);
  else form_.raiseControl(this);
  form_.controlChanged(*this);
}

int Control::toPixels(int v) const { return parent_ != nullptr ? parent_->childToPixels(v) : form_.fromScale(v); }
int Control::fromPixels(int v) const {
  return parent_ != nullptr ? parent_->childFromPixels(v) : form_.toScale(v);
}
int Control::childToPixels(int v) const { return form_.fromScale(v); }
int Control::childFromPixels(int v) const { return form_.toScale(v); }

int Control::Left() const { return fromPixels(rect_.x); }
int Control::Top() const { return fromPixels(rect_.y); }
int Control::Width() const { return fromPixels(rect_.width); }
int Control::Height() const { return fromPixels(rect_.height); }
void Control::SetLeft(int v) { setPixelRect({toPixels(v), rect_.y, rect_.width, rect_.height}); }
void Control::SetTop(int v) { setPixelRect({rect_.x, toPixels(v), rect_.width, rect_.height}); }
// Sizes stop at 0, so -5 gives an empty control; positions may be negative.
void Control::SetWidth(int v) { setPixelRect({rect_.x, rect_.y, std::max(0, toPixels(v)), rect_.height}); }
void Control::SetHeight(int v) { setPixelRect({rect_.x, rect_.y, rect_.width, std::max(0, toPixels(v))}); }
void Control::Move(int left, int top, int width, int height) {
  setPixelRect({toPixels(left), toPixels(top), std::max(0, toPixels(width)), std::max(0, toPixels(height))});
}

void Control::setPixelRect(const PixelRect& r) {
  if (r == rect_) return;
  // Told twice, since both the area uncovered and the area newly covered need composing.
  form_.controlChanged(*this);  // where it was
  rect_ = r;
  stale_ = true;
  form_.controlChanged(*this);  // where it is
}

void Control::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // The cells are not marked stale: showing a control again can reuse its last drawing.
  form_.controlChanged(*this);
  // A hidden control must not go on holding the keyboard focus.
  if (!v && form_.focused() == this) form_.SetFocusTo(nullptr);
}

void Control::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  invalidate();
}

void Control::SetFont(const FontSpec& f) {
  font_ = f;
  invalidate();
}
void Control::SetFontBold(bool bold) {
  font_.bold = bold;
  invalidate();
}
void Control::SetForeColor(Cell c) {
  foreColor_ = c;
  invalidate();
}
void Control::SetBackColor(Cell c) {
  backColor_ = c;
  invalidate();
}

// Event handlers, Index and container are not copied; a control array sets those itself.
void Control::copyPropertiesFrom(const Control& o) {
  Name = o.Name;
  setPixelRect(o.rect_);
  font_ = o.font_;
  foreColor_ = o.foreColor_;
  backColor_ = o.backColor_;
  enabled_ = o.enabled_;
  TabStop = o.TabStop;
  TabIndex = o.TabIndex;
  SetVisible(false);
  invalidate();
}

void Control::invalidate() {
  stale_ = true;
  form_.controlChanged(*this);
}

const IndexedSurface& Control::cells() {
  if (stale_ || cells_.width() != rect_.width || cells_.height() != rect_.height) {
    // After a change of size render starts from black cells, otherwise from its previous drawing,
    // so it must overwrite what it no longer wants.
    if (cells_.width() != rect_.width || cells_.height() != rect_.height) cells_.resize(rect_.width, rect_.height);
    // Cleared before rendering, so an invalidate() made during render survives and brings another
    // drawing.
    stale_ = false;
    render(cells_);
  }
  return cells_;
}

void Control::Refresh() {
  invalidate();
  form_.compose();
  // A forced repaint shows at once, as the old one went straight to the
  // screen: at the next refresh, which it waits for, so an animation made of
  // forced repaints (the setup dialog's door) plays at the display's pace.
  form_.app().platform().display().waitForRefresh();
}

int Control::dpi() const { return form_.dpi(); }
const platform::Font& Control::font() { return form_.app().platform().fonts().font(font_, form_.dpi()); }
bool Control::hasFocus() const { return form_.focused() == this; }

void Control::pressed(int button, int shift, int x, int y) {
  if (MouseDown) MouseDown(button, shift, x, y);
}
void Control::released(int button, int shift, int x, int y, bool inside) {
  if (MouseUp) MouseUp(button, shift, x, y);
  // MouseUp comes first; letting go outside the control gives MouseUp but no Click.
  if (inside && Click) Click();
}
void Control::moved(int button, int shift, int x, int y) {
  if (MouseMove) MouseMove(button, shift, x, y);
}
// The key goes by reference, so a handler can change it and the caller sees the new value.
void Control::keyPressed(int& keyAscii) {
  if (KeyPress) KeyPress(keyAscii);
}

}  // namespace auralith::platform
