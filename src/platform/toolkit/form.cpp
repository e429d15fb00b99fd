// A form's life cycle and properties. Composing its window is in
// form_compose.cpp, focus and input in form_input.cpp.

#include "platform/toolkit/form.h"

#include <algorithm>

#include "platform/toolkit/application.h"
#include "platform/toolkit/control.h"

namespace auralith::platform {

Form::Form(Application& app) : app_(app) {
  // The owner and callback are set before the window joins the stack, so it is never listed
  // without them. The three contexts hold the addresses of this form's surfaces, which are
  // therefore resized in place.
  window_.owner = this;
  window_.onUncovered = &Form::uncovered;
  Gdi& gdi = app_.platform().gdi();
  gdi.InitContext(screenDc_, &window_.cells, true);
  gdi.InitContext(canvasDc_, &canvas_, true);
  gdi.InitContext(imageDc_, &image_, false);
  app_.platform().display().windows().add(&window_);
  app_.registerForm(this);
}

Form::~Form() {
  // Both registrations hold a pointer to this object, so they end here, before the members are
  // destroyed.
  app_.platform().display().windows().remove(&window_);
  app_.unregisterForm(this);
}

// ---------------------------------------------------------------- lifecycle

void Form::Load() {
  if (loaded_) return;
  // Set before Form_Load runs, so a Show() or Load() inside it does not run it twice and an
  // Unload() inside it takes effect.
  loaded_ = true;
  Form_Load();
}

void Form::Show(bool modal) {
  Load();
  if (!loaded_) return;  // Form_Load may have unloaded it
  // The window that had the keyboard gets it back when a modal one closes.
  Form* owner = app_.activeForm();
  if (owner == this) owner = nullptr;
  WindowStack& stack = app_.platform().display().windows();
  stack.setVisible(&window_, true);
  stack.raise(&window_);
  compose();
  if (!autoRedraw_) requestPaint();
  app_.activate(this);
  if (systemModal_) app_.platform().backend().grabInput(&window_);
  if (focused_ == nullptr) {
    const auto order = focusOrder();
    if (!order.empty()) SetFocusTo(order.front());
  }
  if (!modal) return;
  app_.pushModal(this);
  struct PopModal {
    Application& a;
    Form* f;
    Form* owner;
    ~PopModal() {
      a.popModal(f);
      // The owner may have gone while this window was open.
      if (a.hasForm(owner) && owner->loaded() && owner->visible()) a.activate(owner);
    }
  } pop{app_, this, owner};
  app_.runLoop([this] { return !loaded_ || !window_.visible; });
}

void Form::Hide() {
  // Tested while the window still counts as visible, so hiding a form that is already hidden does
  // not release an input grab held by another.
  if (systemModal_ && window_.visible) app_.platform().backend().grabInput(nullptr);
  app_.platform().display().windows().setVisible(&window_, false);
}

bool Form::Unload() {
  if (!loaded_) return true;
  int cancel = 0;
  // A handler that sets cancel to anything but zero keeps the form loaded and on screen. A form
  // that is not loaded counts as unloaded and returns true without running the handler.
  Form_Unload(cancel);
  if (cancel != 0) return false;
  Hide();
  loaded_ = false;
  if (app_.activeForm() == this) app_.activate(nullptr);
  return true;
}

void Form::ZOrder() {
  app_.platform().display().windows().raise(&window_);
  app_.activate(this);
}

// ---------------------------------------------------------------- properties

void Form::SetBorderStyle(BorderStyle b) {
  border_ = b;
  // Must come before Move(): the outer size stays the same, and without this flag Move() would
  // return before fitting the surfaces to the new client area.
  chromeStale_ = true;
  Move(Left(), Top(), Width(), Height());
}

void Form::SetControlBox(bool on) {
  controlBox_ = on;
  chromeStale_ = true;
}

void Form::SetCaption(std::string c) {
  caption_ = std::move(c);
  window_.title = caption_;
  chromeStale_ = true;
}

void Form::SetNativeResolution(bool on) {
  window_.nativeResolution = on;
  window_.layoutChanged = true;
}

void Form::Move(int left, int top, int width, int height) {
  PixelRect r{pixelsFromTwips(left), pixelsFromTwips(top), std::max(0, pixelsFromTwips(width)),
              std::max(0, pixelsFromTwips(height))};
  // Worked out before setRect() is given the new rectangle, since afterwards there would be no old
  // size to compare with.
  const bool resized = r.width != window_.rect.width || r.height != window_.rect.height;
  app_.platform().display().windows().setRect(&window_, r);
  if (resized) window_.cells.fill(backColor_);  // a new window shows its background
  if (!resized && !chromeStale_) return;
  const PixelRect c = clientRect();
  // A new client size erases the drawing to the back colour. A change of position alone has
  // already returned above, so moving a window keeps its contents.
  if (canvas_.width() != c.width || canvas_.height() != c.height) {
    canvas_.resize(c.width, c.height);
    canvas_.fill(backColor_);
  }
  if (autoRedraw_ && (image_.width() != c.width || image_.height() != c.height)) {
    image_.resize(c.width, c.height);
    image_.fill(backColor_);
  }
  chromeStale_ = true;
}

void Form::SetLeft(int v) { Move(v, Top(), Width(), Height()); }
void Form::SetTop(int v) { Move(Left(), v, Width(), Height()); }
void Form::SetWidth(int v) { Move(Left(), Top(), v, Height()); }
void Form::SetHeight(int v) { Move(Left(), Top(), Width(), v); }
int Form::Left() const { return twipsFromPixels(window_.rect.x); }
int Form::Top() const { return twipsFromPixels(window_.rect.y); }
int Form::Width() const { return twipsFromPixels(window_.rect.width); }
int Form::Height() const { return twipsFromPixels(window_.rect.height); }

void Form::SetAutoRedraw(bool on) {
  if (on == autoRedraw_) return;
  autoRedraw_ = on;
  if (on) {
    // Move() sizes image_ only while autoRedraw_ is on, so it has to be brought to the client size
    // here.
    const PixelRect c = clientRect();
    image_.resize(c.width, c.height);
    image_.fill(backColor_);
  } else if (window_.visible) {
    requestPaint();
  }
}

// ---------------------------------------------------------------- controls

void Form::registerControl(Control* c, Control* parent) {
  if (direct() && !autoRedraw_) {
    // Until now the window's cells were the drawing; keep what was drawn.
    const PixelRect client = clientRect();
    canvas_.resize(client.width, client.height);
    for (int y = 0; y < client.height && y < window_.cells.height(); ++y)
      std::copy(window_.cells.row(y), window_.cells.row(y) + std::min(client.width, window_.cells.width()),
                canvas_.row(y));
  }
  allControls_.push_back(c);
  if (parent == nullptr) controls_.push_back(c);
  markRows(0, window_.rect.height - 1);
}

void Form::raiseControl(Control* c) {
  // Nested controls are not in this list and are left where they are. The end of the list is the
  // front.
  if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) return;
  std::erase(controls_, c);
  controls_.push_back(c);
}

void Form::unregisterControl(Control* c) {
  std::erase(allControls_, c);
  std::erase(controls_, c);
  // The form must drop each pointer to the control here, or later input would reach one that is
  // gone.
  if (focused_ == c) focused_ = nullptr;
  if (captured_ == c) captured_ = nullptr;
  if (defaultButton_ == static_cast<void*>(c)) defaultButton_ = nullptr;
  if (cancelButton_ == static_cast<void*>(c)) cancelButton_ = nullptr;
  markRows(0, window_.rect.height - 1);
}

}  // namespace auralith::platform
