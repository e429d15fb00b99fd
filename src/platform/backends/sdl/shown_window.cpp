#include "platform/backends/sdl/shown_window.h"

#include <algorithm>
#include <cstdint>

#include "platform/present.h"

namespace auralith::platform::sdl {

namespace {

// An untitled window still needs a name in the desktop's window list.
const char* titleFor(const ScreenWindow& w) { return w.title.empty() ? "Auralith" : w.title.c_str(); }

}  // namespace

ShownWindow::ShownWindow(const ScreenWindow& source, const SDL_Rect& primary, int uiScale)
    : source_(&source), primary_(primary), uiScale_(std::max(1, uiScale)) {
  rect_ = source.rect;
  scale_ = scaleFor(source);
  native_ = source.nativeResolution;
  // The saver goes past a compositor as full-screen windows do; dialogs stay
  // composited like any other window. SDL reads the hint as it creates a window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, fullScreen() ? "1" : "0");
  window_.reset(SDL_CreateWindow(titleFor(source), primary_.x + rect_.x * scale_, primary_.y + rect_.y * scale_,
                                 std::max(1, rect_.width * scale_), std::max(1, rect_.height * scale_),
                                 SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN));
  if (!window_) fail("cannot create a window");
  id_ = SDL_GetWindowID(window_.get());
  title_ = source.title;
  createRenderer();
  if (rect_.width > 0 && rect_.height > 0) ensureTexture(rect_.width, rect_.height);
}

bool ShownWindow::fullScreen() const {
  return native_ && rect_ == PixelRect{0, 0, primary_.w, primary_.h};
}

// Accelerated without vsync (the 60 Hz pacing is ours), else software.
void ShownWindow::createRenderer() {
  for (const Uint32 flags : {Uint32{SDL_RENDERER_ACCELERATED}, Uint32{SDL_RENDERER_SOFTWARE}}) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
    if (!renderer_) continue;
    SDL_RendererInfo info{};
    softwareRenderer_ = SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return;
  }
  fail("cannot create a renderer for a window");
}

void ShownWindow::ensureTexture(int width, int height) {
  if (texture_ && width == textureWidth_ && height == textureHeight_) return;
  if (createTexture(width, height)) return;
  // An accelerated renderer may refuse a texture that large; the software one
  // takes any size. A window takes one renderer at a time: drop the old one first.
  if (!softwareRenderer_) {
    texture_.reset();
    renderer_.reset();
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    softwareRenderer_ = true;
    if (renderer_ && createTexture(width, height)) return;
  }
  fail("cannot create a " + std::to_string(width) + " x " + std::to_string(height) + " texture");
}

bool ShownWindow::createTexture(int width, int height) {
  texture_.reset();
  textureWidth_ = textureHeight_ = 0;
  stale_ = true;
  // XRGB8888 has the layout of the converted pixels (0x00RRGGBB) and no alpha
  // to blend; ARGB8888 with blending off is the same thing by another name.
  SDL_RendererInfo info{};
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      if (info.texture_formats[i] == SDL_PIXELFORMAT_XRGB8888) format = SDL_PIXELFORMAT_XRGB8888;
    }
  }
  texture_.reset(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!texture_) return false;
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  // Each cell a sharp square at the UI scale, never a blur.
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  textureWidth_ = width;
  textureHeight_ = height;
  return true;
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
  ensureTexture(rect_.width, rect_.height);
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
    stale_ = true;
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
    stale_ = true;
    return restack;
  }
  bool changed = false;
  const IndexedSurface& cells = source.cells;
  if (paletteChanged || stale_) {
    convert(cells, colours, 0, cells.height() - 1);
    changed = true;
  } else if (cells.dirty()) {
    convert(cells, colours, cells.dirtyTop(), cells.dirtyBottom());
    changed = true;
  }
  if (!shown_) {
    SDL_ShowWindow(window_.get());
    shown_ = true;
    restack = true;
    changed = true;
  }
  if (changed) draw();
  return restack;
}

void ShownWindow::convert(const IndexedSurface& cells, const ColourTable& colours, int top, int bottom) {
  // The window stack keeps the cells the size of the rectangle; anything else
  // is a window caught between the two, shown once it is whole again.
  if (!texture_ || cells.width() != textureWidth_ || cells.height() != textureHeight_) {
    stale_ = true;
    return;
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, textureHeight_ - 1);
  if (top > bottom) return;
  const SDL_Rect rows{0, top, textureWidth_, bottom - top + 1};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), &rows, &pixels, &pitch) != 0) {
    stale_ = true;
    return;
  }
  const std::ptrdiff_t pitchPixels = pitch / static_cast<int>(sizeof(std::uint32_t));
  // SDL hands out the locked rows inside the texture's whole pixel buffer, so
  // stepping back to row 0 keeps ConvertRows' row numbering.
  std::uint32_t* rowZero = static_cast<std::uint32_t*>(pixels) - top * pitchPixels;
  ConvertRows(cells, colours, rowZero, pitchPixels, top, bottom);
  SDL_UnlockTexture(texture_.get());
  if (top == 0 && bottom == textureHeight_ - 1) stale_ = false;
}

void ShownWindow::draw() {
  if (!shown_ || !texture_) return;
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

std::string ShownWindow::rendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) != 0 || info.name == nullptr) return {};
  return info.name;
}

}  // namespace auralith::platform::sdl
