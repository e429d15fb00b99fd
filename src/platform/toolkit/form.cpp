#include "platform/toolkit/form.h"

#include <algorithm>

#include "platform/gdi/window_drawing.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/control.h"
#include "platform/toolkit/controls.h"

namespace auralith::platform {

namespace {

// The frame of a window with a title bar: two 3-D rings and one pixel of
// face colour, then the title bar.
constexpr int kFrame = 4;
constexpr int kTitleBarExtra = 6;

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Nearest pixel of `pixelsPerUnit / twipsPerUnit` pixels per twip; whole pixels' worth stay exact.
int twipsToPixels(int twips, int twipsPerPixel, int pixelScale = 1) {
  const long long num = static_cast<long long>(twips) * pixelScale;
  const long long half = twipsPerPixel / 2;
  return static_cast<int>((num + (num >= 0 ? half : -half)) / twipsPerPixel);
}

}  // namespace

Form::Form(Application& app) : app_(app) {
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
  app_.platform().display().windows().remove(&window_);
  app_.unregisterForm(this);
}

// ---------------------------------------------------------------- lifecycle

void Form::Load() {
  if (loaded_) return;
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
  if (systemModal_ && window_.visible) app_.platform().backend().grabInput(nullptr);
  app_.platform().display().windows().setVisible(&window_, false);
}

bool Form::Unload() {
  if (!loaded_) return true;
  int cancel = 0;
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

int Form::twipsPerPixel() const { return std::max(1, app_.TwipsPerPixelX()); }
int Form::pixelScale() const { return window_.nativeResolution ? std::max(1, app_.uiScale()) : 1; }
int Form::pixelsFromTwips(int twips) const { return twipsToPixels(twips, twipsPerPixel(), pixelScale()); }
int Form::twipsFromPixels(int pixels) const {
  return static_cast<int>(static_cast<long long>(pixels) * twipsPerPixel() / pixelScale());
}
int Form::dpi() const { return 1440 * pixelScale() / twipsPerPixel(); }

void Form::SetNativeResolution(bool on) {
  window_.nativeResolution = on;
  window_.layoutChanged = true;
}

PixelRect Form::clientRect() const {
  const PixelRect& r = window_.rect;
  if (border_ == BorderStyle::None) return PixelRect{0, 0, r.width, r.height};
  const int title = app_.platform().fonts().font(FontSpec{"MS Sans Serif", 8.25, true}, dpi()).height() + kTitleBarExtra;
  const int top = kFrame + title;
  return PixelRect{kFrame, top, std::max(0, r.width - 2 * kFrame), std::max(0, r.height - top - kFrame)};
}

void Form::Move(int left, int top, int width, int height) {
  PixelRect r{pixelsFromTwips(left), pixelsFromTwips(top), std::max(0, pixelsFromTwips(width)),
              std::max(0, pixelsFromTwips(height))};
  const bool resized = r.width != window_.rect.width || r.height != window_.rect.height;
  app_.platform().display().windows().setRect(&window_, r);
  if (resized) window_.cells.fill(backColor_);  // a new window shows its background
  if (!resized && !chromeStale_) return;
  const PixelRect c = clientRect();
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

int Form::toScale(int pixels) const { return scale_ == ScaleMode::Pixels ? pixels : twipsFromPixels(pixels); }
int Form::fromScale(int units) const {
  return scale_ == ScaleMode::Pixels ? units : pixelsFromTwips(units);
}
int Form::ScaleWidth() const { return toScale(clientRect().width); }
int Form::ScaleHeight() const { return toScale(clientRect().height); }

void Form::SetAutoRedraw(bool on) {
  if (on == autoRedraw_) return;
  autoRedraw_ = on;
  if (on) {
    const PixelRect c = clientRect();
    image_.resize(c.width, c.height);
    image_.fill(backColor_);
  } else if (window_.visible) {
    requestPaint();
  }
}

// ---------------------------------------------------------------- drawing

bool Form::direct() const { return border_ == BorderStyle::None && !autoRedraw_ && allControls_.empty(); }

DeviceContext& Form::currentDc() {
  if (autoRedraw_) return imageDc_;
  return direct() ? screenDc_ : canvasDc_;
}

Hdc Form::hDC() { return &currentDc(); }
IndexedSurface& Form::drawingSurface() { return *currentDc().surface; }

const platform::Font& Form::drawingFont() { return app_.platform().fonts().font(font_, dpi()); }

// ---------------------------------------------------------------- composition

void Form::markRows(int top, int bottom) {
  if (top > bottom) return;
  if (rowsBottom_ < rowsTop_) {
    rowsTop_ = top;
    rowsBottom_ = bottom;
  } else {
    rowsTop_ = std::min(rowsTop_, top);
    rowsBottom_ = std::max(rowsBottom_, bottom);
  }
}

void Form::controlChanged(const Control& c) {
  if (direct()) return;
  const PixelRect r = absoluteRect(c);
  markRows(r.y, r.y + r.height - 1);
}

PixelRect Form::absoluteRect(const Control& c) const {
  PixelRect r = c.pixelRect();
  const Control* p = const_cast<Control&>(c).parent();
  while (p != nullptr) {
    const PixelRect pr = p->pixelRect();
    r.x += pr.x + p->clientInsetPixels();
    r.y += pr.y + p->clientInsetPixels();
    p = const_cast<Control*>(p)->parent();
  }
  const PixelRect client = clientRect();
  r.x += client.x;
  r.y += client.y;
  return r;
}

PixelRect Form::clipRectOf(const Control& c) const {
  PixelRect clip = intersect(absoluteRect(c), clientRect());
  const Control* p = const_cast<Control&>(c).parent();
  while (p != nullptr) {
    clip = intersect(clip, absoluteRect(*p));
    p = const_cast<Control*>(p)->parent();
  }
  return clip;
}

void Form::drawChrome() {
  chromeStale_ = false;
  const PixelRect& r = window_.rect;
  chrome_.resize(r.width, r.height);
  chrome_.fill(FixedColour(7));
  if (border_ == BorderStyle::None || r.width <= 0 || r.height <= 0) return;
  const int w = r.width, h = r.height;
  auto ring = [&](int d, Cell topLeft, Cell bottomRight) {
    WindowLine(chrome_, raster::Mode::Copy, d, d, w - 1 - d, d, topLeft);
    WindowLine(chrome_, raster::Mode::Copy, d, d, d, h - 1 - d, topLeft);
    WindowLine(chrome_, raster::Mode::Copy, w - 1 - d, d, w - 1 - d, h - 1 - d, bottomRight);
    WindowLine(chrome_, raster::Mode::Copy, d, h - 1 - d, w - 1 - d, h - 1 - d, bottomRight);
  };
  ring(0, FixedColour(7), FixedColour(0));
  ring(1, FixedColour(15), FixedColour(8));
  // Title bar: dark blue with the caption in bold white, the close button at its right.
  const PixelRect client = clientRect();
  const int barTop = kFrame - 1, barBottom = client.y - 2;
  for (int y = barTop; y <= barBottom; ++y)
    WindowLine(chrome_, raster::Mode::Copy, kFrame - 1, y, w - kFrame, y, FixedColour(1));
  const platform::Font& titleFont = app_.platform().fonts().font(FontSpec{"MS Sans Serif", 8.25, true}, dpi());
  PixelRect titleClip{kFrame + 1, barTop, std::max(0, w - 2 * kFrame - 22), barBottom - barTop + 1};
  titleFont.draw(chrome_, kFrame + 3, barTop + (barBottom - barTop + 1 - titleFont.height()) / 2, caption_,
                 FixedColour(15), &titleClip);
  if (controlBox_) {
    const int bh = barBottom - barTop - 3, bw = bh + 2;
    const int bx = w - kFrame - 2 - bw, by = barTop + 2;
    for (int y = by; y < by + bh; ++y) WindowLine(chrome_, raster::Mode::Copy, bx, y, bx + bw - 1, y, FixedColour(7));
    WindowLine(chrome_, raster::Mode::Copy, bx, by, bx + bw - 1, by, FixedColour(15));
    WindowLine(chrome_, raster::Mode::Copy, bx, by, bx, by + bh - 1, FixedColour(15));
    WindowLine(chrome_, raster::Mode::Copy, bx + bw - 1, by, bx + bw - 1, by + bh - 1, FixedColour(0));
    WindowLine(chrome_, raster::Mode::Copy, bx, by + bh - 1, bx + bw - 1, by + bh - 1, FixedColour(0));
    const int m = 3, cx0 = bx + m + 1, cy0 = by + m, cx1 = bx + bw - 1 - m - 1, cy1 = by + bh - 1 - m;
    for (int o = 0; o < 2; ++o) {
      WindowLine(chrome_, raster::Mode::Copy, cx0 + o, cy0, cx1 - 1 + o, cy1, FixedColour(0));
      WindowLine(chrome_, raster::Mode::Copy, cx1 - 1 + o, cy0, cx0 + o, cy1, FixedColour(0));
    }
  }
}

void Form::blitControl(Control& c, int originX, int originY, const PixelRect& clip, int top, int bottom) {
  if (!c.Visible()) return;
  const PixelRect pr = c.pixelRect();
  const PixelRect abs{originX + pr.x, originY + pr.y, pr.width, pr.height};
  const PixelRect vis = intersect(abs, clip);
  if (vis.width > 0 && vis.height > 0) {
    const IndexedSurface& src = c.cells();
    const int y0 = std::max(top, vis.y), y1 = std::min(bottom, vis.y + vis.height - 1);
    for (int y = y0; y <= y1; ++y) {
      const Cell* in = src.row(y - abs.y) + (vis.x - abs.x);
      Cell* out = window_.cells.row(y) + vis.x;
      for (int x = 0; x < vis.width; ++x)
        if (in[x] != kTransparent) out[x] = in[x];
    }
  }
  if (c.isContainer() && vis.width > 0 && vis.height > 0) {
    const int inset = c.clientInsetPixels();
    const PixelRect inner = intersect(vis, PixelRect{abs.x + inset, abs.y + inset, abs.width - 2 * inset, abs.height - 2 * inset});
    for (Control* child : c.children()) blitControl(*child, abs.x + inset, abs.y + inset, inner, top, bottom);
  }
}

void Form::composeRows(int top, int bottom) {
  IndexedSurface& cells = window_.cells;
  top = std::max(top, 0);
  bottom = std::min(bottom, cells.height() - 1);
  if (top > bottom) return;
  const PixelRect client = clientRect();
  const IndexedSurface& base = autoRedraw_ ? image_ : canvas_;
  for (int y = top; y <= bottom; ++y) {
    Cell* out = cells.row(y);
    if (border_ != BorderStyle::None) std::copy(chrome_.row(y), chrome_.row(y) + cells.width(), out);
    const int by = y - client.y;
    if (by >= 0 && by < base.height() && by < client.height) {
      const int n = std::min(base.width(), client.width);
      std::copy(base.row(by), base.row(by) + n, out + client.x);
    }
  }
  for (Control* c : controls_) blitControl(*c, client.x, client.y, client, top, bottom);
  cells.markDirty(top, bottom);
}

void Form::compose() {
  if (autoRedraw_ && direct()) {
    // The persistent image of a plain window: copy what changed.
    if (!image_.dirty()) return;
    const int rows = std::min(image_.height(), window_.cells.height());
    const int cols = std::min(image_.width(), window_.cells.width());
    const int top = image_.dirtyTop(), bottom = std::min(image_.dirtyBottom(), rows - 1);
    for (int y = top; y <= bottom; ++y) std::copy(image_.row(y), image_.row(y) + cols, window_.cells.row(y));
    window_.cells.markDirty(top, bottom);
    image_.clearDirty();
    return;
  }
  if (direct()) return;  // drawing goes straight to the window's cells
  if (chromeStale_) {
    drawChrome();
    markRows(0, window_.rect.height - 1);
  }
  IndexedSurface& base = autoRedraw_ ? image_ : canvas_;
  if (base.dirty()) {
    const PixelRect client = clientRect();
    markRows(client.y + base.dirtyTop(), client.y + base.dirtyBottom());
    base.clearDirty();
  }
  if (rowsBottom_ >= rowsTop_) composeRows(rowsTop_, rowsBottom_);
  rowsTop_ = 0;
  rowsBottom_ = -1;
}

void Form::deliverPaint() {
  paintPending_ = false;
  if (!autoRedraw_ && loaded_) Form_Paint();
}

void Form::uncovered(void* self, const PixelRect& area) {
  Form& f = *static_cast<Form*>(self);
  if (f.autoRedraw_) return;  // the cells still hold the picture
  if (f.direct()) {
    // Without persistent drawing the old window erased what was uncovered to
    // its background and asked for a repaint.
    IndexedSurface& c = f.window_.cells;
    const int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
    const int x1 = std::min(c.width(), area.x + area.width), y1 = std::min(c.height(), area.y + area.height);
    for (int y = y0; y < y1; ++y) std::fill(c.row(y) + x0, c.row(y) + x1, f.backColor_);
    if (y0 < y1) c.markDirty(y0, y1 - 1);
  }
  f.requestPaint();
}

// ---------------------------------------------------------------- controls and input

void Form::registerControl(Control* c, Control* parent) {
  if (direct() && !autoRedraw_) {
    // Until now the window's cells were the drawing; keep what was drawn.
    const PixelRect client = clientRect();
    canvas_.resize(client.width, client.height);
    for (int y = 0; y < client.height && y < window_.cells.height(); ++y)
      std::copy(window_.cells.row(y), window_.cells.row(y) + std::min(client.width, window_.cells.width()), canvas_.row(y));
  }
  allControls_.push_back(c);
  if (parent == nullptr) controls_.push_back(c);
  markRows(0, window_.rect.height - 1);
}

void Form::raiseControl(Control* c) {
  if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) return;
  std::erase(controls_, c);
  controls_.push_back(c);
}

void Form::unregisterControl(Control* c) {
  std::erase(allControls_, c);
  std::erase(controls_, c);
  if (focused_ == c) focused_ = nullptr;
  if (captured_ == c) captured_ = nullptr;
  if (defaultButton_ == static_cast<void*>(c)) defaultButton_ = nullptr;
  if (cancelButton_ == static_cast<void*>(c)) cancelButton_ = nullptr;
  markRows(0, window_.rect.height - 1);
}

static bool reallyVisible(Control* c) {
  for (Control* p = c; p != nullptr; p = p->parent())
    if (!p->Visible()) return false;
  return true;
}
static bool reallyEnabled(Control* c) {
  for (Control* p = c; p != nullptr; p = p->parent())
    if (!p->Enabled()) return false;
  return true;
}

std::vector<Control*> Form::focusOrder() const {
  std::vector<Control*> order;
  for (Control* c : allControls_)
    if (c->canFocus() && c->TabStop && reallyVisible(c) && reallyEnabled(c)) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->TabIndex < b->TabIndex; });
  return order;
}

void Form::SetFocusTo(Control* c) {
  if (c == focused_) return;
  Control* old = focused_;
  focused_ = c;
  if (old != nullptr) old->focusChanged(false);
  if (c != nullptr) c->focusChanged(true);
}

void Form::focusStep(bool backwards) {
  const auto order = focusOrder();
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), focused_);
  std::size_t i = it == order.end() ? 0 : static_cast<std::size_t>(it - order.begin());
  if (it == order.end()) {
    SetFocusTo(backwards ? order.back() : order.front());
    return;
  }
  i = backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
  SetFocusTo(order[i]);
}

Control* Form::controlAt(int x, int y) {
  std::function<Control*(const std::vector<Control*>&)> search = [&](const std::vector<Control*>& list) -> Control* {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      Control* c = *it;
      if (!c->Visible()) continue;
      const PixelRect clip = clipRectOf(*c);
      if (x < clip.x || y < clip.y || x >= clip.x + clip.width || y >= clip.y + clip.height) continue;
      if (c->isContainer())
        if (Control* inner = search(c->children())) return inner;
      return c;
    }
    return nullptr;
  };
  return search(controls_);
}

void Form::mouseEvent(int kind, int button, int shift, int x, int y) {
  // kind: 0 move, 1 down, 2 up.
  if (captured_ != nullptr) {
    Control* c = captured_;
    const PixelRect r = absoluteRect(*c);
    const int cx = c->fromPixels(x - r.x), cy = c->fromPixels(y - r.y);
    if (kind == 0) c->moved(button, shift, cx, cy);
    if (kind == 2) {
      captured_ = nullptr;
      const bool inside = x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
      c->released(button, shift, cx, cy, inside);
    }
    return;
  }
  Control* target = controlAt(x, y);
  if (target != nullptr) {
    if (!reallyEnabled(target)) return;
    const PixelRect r = absoluteRect(*target);
    const int cx = target->fromPixels(x - r.x), cy = target->fromPixels(y - r.y);
    if (kind == 1) {
      captured_ = target;
      if (target->canFocus()) SetFocusTo(target);
      target->pressed(button, shift, cx, cy);
    } else if (kind == 0) {
      target->moved(button, shift, cx, cy);
    }
    return;
  }
  const PixelRect client = clientRect();
  if (border_ != BorderStyle::None && y < client.y && kind == 2 && controlBox_ &&
      x >= window_.rect.width - kFrame - 2 - (client.y - kFrame - 2) && x < window_.rect.width - kFrame) {
    Unload();  // the title bar's close button
    return;
  }
  const int fx = toScale(x - client.x), fy = toScale(y - client.y);
  if (kind == 0) Form_MouseMove(button, shift, fx, fy);
  if (kind == 1) {
    formPressed_ = true;
    Form_MouseDown(button, shift, fx, fy);
  }
  if (kind == 2) {
    // A press and release on the window is a click.
    const bool click = formPressed_;
    formPressed_ = false;
    Form_MouseUp(button, shift, fx, fy);
    if (click) Form_Click();
  }
}

namespace {

// Access keys match without regard to case (ASCII and the accented capitals).
char32_t foldAccessKey(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

}  // namespace

// Alt with the character a caption marks with "&": a button is pressed, a label
// hands the focus to the next control after it in tab order.
bool Form::accessKey(int charCode) {
  const char32_t wanted = foldAccessKey(static_cast<char32_t>(charCode));
  for (Control* c : allControls_) {
    if (!reallyVisible(c) || !reallyEnabled(c)) continue;
    auto* label = dynamic_cast<Label*>(c);
    auto* button = dynamic_cast<CommandButton*>(c);
    if (label == nullptr && button == nullptr) continue;
    const AccessKeyText caption = parseAccessKey(label != nullptr ? label->Caption() : button->Caption());
    if (caption.key == 0 || foldAccessKey(caption.key) != wanted) continue;
    if (button != nullptr) {
      SetFocusTo(button);
      button->press();
      return true;
    }
    for (Control* next : focusOrder()) {
      if (next->TabIndex > c->TabIndex) {
        SetFocusTo(next);
        break;
      }
    }
    return true;
  }
  return false;
}

void Form::keyEvent(int charCode, int shift) {
  // Alt with a character is an access key, never typing: unmatched, it goes
  // nowhere on a form whose controls have the focus.
  if ((shift & 4) != 0 && charCode > 32 && (accessKey(charCode) || focused_ != nullptr)) return;
  if (charCode == 9 && !focusOrder().empty()) {
    focusStep((shift & 1) != 0);
    return;
  }
  auto* focusedButton = dynamic_cast<CommandButton*>(focused_);
  if (charCode == 13) {
    if (focusedButton != nullptr) {
      focusedButton->press();
      return;
    }
    if (defaultButton_ != nullptr && reallyEnabled(defaultButton_) && reallyVisible(defaultButton_)) {
      defaultButton_->press();
      return;
    }
  }
  if (charCode == 27 && cancelButton_ != nullptr && reallyEnabled(cancelButton_) && reallyVisible(cancelButton_)) {
    cancelButton_->press();
    return;
  }
  if (charCode == 32 && focusedButton != nullptr) {
    focusedButton->press();
    return;
  }
  int key = charCode;
  if (focused_ != nullptr) {
    focused_->keyPressed(key);
    return;
  }
  Form_KeyPress(key);
}

}  // namespace auralith::platform
