#include "platform/toolkit/form.h"

#include <algorithm>

#include "platform/toolkit/application.h"

namespace auralith::platform {

Form::Form(Application& app) : app_(app) {
  window_.owner = this;
  window_.onUncovered = &Form::uncovered;
  Gdi& gdi = app_.platform().gdi();
  gdi.InitContext(screenDc_, &window_.cells, true);
  gdi.InitContext(imageDc_, &image_, false);
  app_.platform().display().windows().add(&window_);
  app_.registerForm(this);
}

Form::~Form() {
  app_.platform().display().windows().remove(&window_);
  app_.unregisterForm(this);
}

void Form::Load() {
  if (loaded_) return;
  loaded_ = true;
  Form_Load();
}

void Form::Show(bool modal) {
  Load();
  if (!loaded_) return;  // Form_Load may have unloaded it
  WindowStack& stack = app_.platform().display().windows();
  stack.setVisible(&window_, true);
  stack.raise(&window_);
  syncImage();
  if (!autoRedraw_) requestPaint();
  app_.activate(this);
  if (!modal) return;
  app_.pushModal(this);
  app_.runLoop([this] { return !loaded_ || !window_.visible; });
  app_.popModal(this);
}

void Form::Hide() { app_.platform().display().windows().setVisible(&window_, false); }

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

int Form::twips() const { return std::max(1, app_.TwipsPerPixelX()); }

static int twipsToPixels(int twips, int perPixel) {
  // Nearest pixel; positions and sizes given in whole pixels' worth of twips stay exact.
  return static_cast<int>((static_cast<long long>(twips) + (twips >= 0 ? perPixel / 2 : -(perPixel / 2))) / perPixel);
}

void Form::Move(int left, int top, int width, int height) {
  const int t = twips();
  PixelRect r{twipsToPixels(left, t), twipsToPixels(top, t), std::max(0, twipsToPixels(width, t)),
              std::max(0, twipsToPixels(height, t))};
  app_.platform().display().windows().setRect(&window_, r);
  if (autoRedraw_ && (image_.width() != r.width || image_.height() != r.height)) {
    image_.resize(r.width, r.height);
    image_.fill(backColor_);
  }
}

void Form::SetLeft(int twipsValue) { Move(twipsValue, Top(), Width(), Height()); }
void Form::SetTop(int twipsValue) { Move(Left(), twipsValue, Width(), Height()); }
void Form::SetWidth(int twipsValue) { Move(Left(), Top(), twipsValue, Height()); }
void Form::SetHeight(int twipsValue) { Move(Left(), Top(), Width(), twipsValue); }
int Form::Left() const { return window_.rect.x * twips(); }
int Form::Top() const { return window_.rect.y * twips(); }
int Form::Width() const { return window_.rect.width * twips(); }
int Form::Height() const { return window_.rect.height * twips(); }

int Form::toScale(int pixels) const { return scale_ == ScaleMode::Pixels ? pixels : pixels * twips(); }
int Form::ScaleWidth() const { return toScale(window_.rect.width); }
int Form::ScaleHeight() const { return toScale(window_.rect.height); }

void Form::SetAutoRedraw(bool on) {
  if (on == autoRedraw_) return;
  autoRedraw_ = on;
  if (on) {
    image_.resize(window_.rect.width, window_.rect.height);
    image_.fill(backColor_);
  } else if (window_.visible) {
    requestPaint();
  }
}

void Form::Cls() {
  IndexedSurface& s = drawingSurface();
  s.fill(backColor_);
  Hdc dc = hDC();
  dc->x = 0;
  dc->y = 0;
  syncImage();
}

void Form::deliverPaint() {
  paintPending_ = false;
  if (!autoRedraw_ && loaded_) Form_Paint();
}

void Form::syncImage() {
  if (!autoRedraw_ || !image_.dirty()) return;
  const int rows = std::min(image_.height(), window_.cells.height());
  const int cols = std::min(image_.width(), window_.cells.width());
  const int top = image_.dirtyTop();
  const int bottom = std::min(image_.dirtyBottom(), rows - 1);
  for (int y = top; y <= bottom; ++y) std::copy(image_.row(y), image_.row(y) + cols, window_.cells.row(y));
  window_.cells.markDirty(top, bottom);
  image_.clearDirty();
}

void Form::uncovered(void* self, const PixelRect& area) {
  Form& f = *static_cast<Form*>(self);
  if (f.autoRedraw_) return;  // the cells still hold the picture
  // Without persistent drawing the old window erased what was uncovered to its
  // background and asked for a repaint.
  IndexedSurface& c = f.window_.cells;
  const int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
  const int x1 = std::min(c.width(), area.x + area.width), y1 = std::min(c.height(), area.y + area.height);
  for (int y = y0; y < y1; ++y) std::fill(c.row(y) + x0, c.row(y) + x1, f.backColor_);
  if (y0 < y1) c.markDirty(y0, y1 - 1);
  f.requestPaint();
}

}  // namespace auralith::platform
