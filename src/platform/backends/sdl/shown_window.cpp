#include "platform/backends/sdl/shown_window.h"

#include <algorithm>

#include "platform/backends/sdl/wayland_session.h"

namespace auralith::platform::sdl {

namespace {

// An untitled window still needs a name in the desktop's window list.
const char* titleFor(const ScreenWindow& w) { return w.title.empty() ? "Auralith" : w.title.c_str(); }

}  // namespace

ShownWindow::ShownWindow(const ScreenWindow& source, const SDL_Rect& primary, int uiScale,
                         Presentation& presentation)
    : source_(&source), primary_(primary), uiScale_(std::max(1, uiScale)), presentation_(presentation) {
  rect_ = source.rect;
  scale_ = scaleFor(source);
  native_ = source.nativeResolution;
  title_ = source.title;
  createWindow(titleFor(source));
  painter_ = presentation_.painterFor(window_.get());
  if (!painter_) {
    // The GPU path turned out impossible on this first window; the CPU path
    // wants one made without OpenGL.
    painter_.reset();
    createWindow(titleFor(source));
    painter_ = presentation_.painterFor(window_.get());
    if (!painter_) fail("cannot paint a window");
  }
  if (rect_.width > 0 && rect_.height > 0) fitPainter(rect_.width, rect_.height);
}

// The painter holds GL objects and SDL renderers of the window: it goes first.
ShownWindow::~ShownWindow() { painter_.reset(); }

void ShownWindow::remake() {
  painter_.reset();
  createWindow(title_.empty() ? "Auralith" : title_.c_str());
  painter_ = presentation_.painterFor(window_.get());
  if (!painter_) {
    createWindow(title_.empty() ? "Auralith" : title_.c_str());
    painter_ = presentation_.painterFor(window_.get());
    if (!painter_) fail("cannot paint a window");
  }
  if (rect_.width > 0 && rect_.height > 0) fitPainter(rect_.width, rect_.height);
  painter_->markStale();
  if (shown_) SDL_ShowWindow(window_.get());
}

void ShownWindow::createWindow(const char* title) {
  window_.reset();
  // The saver goes past a compositor as full-screen windows do; dialogs stay
  // composited like any other window. SDL reads the hint as it creates a window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, fullScreen() ? "1" : "0");
  window_.reset(SDL_CreateWindow(title, primary_.x + rect_.x * scale_, primary_.y + rect_.y * scale_,
                                 std::max(1, rect_.width * scale_), std::max(1, rect_.height * scale_),
                                 SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | presentation_.windowFlags()));
  if (!window_) fail("cannot create a window");
  id_ = SDL_GetWindowID(window_.get());
}

bool ShownWindow::fullScreen() const { return native_ && rect_ == PixelRect{0, 0, primary_.w, primary_.h}; }

// A picture larger than the GPU path's largest texture goes the CPU way.
void ShownWindow::fitPainter(int width, int height) {
  if (painter_->resize(width, height)) return;
  if (painter_->onGpu()) {
    painter_ = presentation_.cpuPainterFor(window_.get());
    if (painter_->resize(width, height)) return;
  }
  fail("cannot show a " + std::to_string(width) + " x " + std::to_string(height) + " window");
}

void ShownWindow::place(const ScreenWindow& source) {
  rect_ = source.rect;
  scale_ = scaleFor(source);
  native_ = source.nativeResolution;
  if (rect_.width <= 0 || rect_.height <= 0) return;  // stays hidden until it has a size
  const int width = rect_.width * scale_, height = rect_.height * scale_;
  int shownWidth = 0, shownHeight = 0;
  SDL_GetWindowSize(window_.get(), &shownWidth, &shownHeight);
  if (shownWidth != width || shownHeight != height) SDL_SetWindowSize(window_.get(), width, height);
  const int x = primary_.x + rect_.x * scale_, y = primary_.y + rect_.y * scale_;
  int shownX = 0, shownY = 0;
  SDL_GetWindowPosition(window_.get(), &shownX, &shownY);
  if (shownX != x || shownY != y) SDL_SetWindowPosition(window_.get(), x, y);
  fitPainter(rect_.width, rect_.height);
}

bool ShownWindow::follow(const ScreenWindow& source, const ColourTable& colours, bool paletteChanged) {
  bool restack = false;
  if (source.layoutChanged) {
    if (source.rect != rect_ || source.nativeResolution != native_) {
      place(source);
      restack = true;
    }
    // The display forgets every window's dirty rows at each present, shown or
    // not, so what was drawn while this one was hidden is known only as "all".
    painter_->markStale();
  }
  if (source.title != title_) {
    title_ = source.title;
    SDL_SetWindowTitle(window_.get(), titleFor(source));
  }
  if (!source.visible || rect_.width <= 0 || rect_.height <= 0) {
    if (shown_) {
      SDL_HideWindow(window_.get());
      shown_ = false;
      restack = true;
    }
    painter_->markStale();
    return restack;
  }
  bool changed = painter_->update(source.cells, colours, paletteChanged);
  if (!shown_) {
    SDL_ShowWindow(window_.get());
    // A compositor decides how to arrange a window when its first picture
    // arrives; on Wayland SDL says too late that its size is fixed.
    if (OnWayland()) RestateFixedSize(window_.get());
    shown_ = true;
    restack = true;
    changed = true;
  }
  if (changed) draw();
  return restack;
}

void ShownWindow::draw() {
  if (shown_) painter_->draw();
}

}  // namespace auralith::platform::sdl
