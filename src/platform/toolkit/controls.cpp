#include "platform/toolkit/controls.h"

#include <algorithm>

#include "platform/fonts/text_layout.h"
#include "platform/fonts/utf8.h"
#include "platform/gdi/window_drawing.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/form.h"
#include "platform/wipe.h"

namespace auralith::platform {

namespace {

void hline(IndexedSurface& s, int x0, int x1, int y, Cell c) {
  WindowLine(s, raster::Mode::Copy, x0, y, x1, y, c);
}
void vline(IndexedSurface& s, int x, int y0, int y1, Cell c) {
  WindowLine(s, raster::Mode::Copy, x, y0, x, y1, c);
}
// One ring of a 3-D edge d pixels in from the border of a w x h area.
void ring(IndexedSurface& s, int d, Cell topLeft, Cell bottomRight) {
  // The right and bottom lines come last, so the two corners they share with the left and top
  // lines take bottomRight. With w = 10 and d = 1 the ring spans x = 1 to 8; at w = 2 and d = 1
  // nothing is left and it is skipped.
  const int w = s.width(), h = s.height();
  if (w - 2 * d <= 0 || h - 2 * d <= 0) return;
  hline(s, d, w - 1 - d, d, topLeft);
  vline(s, d, d, h - 1 - d, topLeft);
  vline(s, w - 1 - d, d, h - 1 - d, bottomRight);
  hline(s, d, w - 1 - d, h - 1 - d, bottomRight);
}
std::size_t CountCodePoints(std::string_view text) {
  // NextCodePoint moves pos forward itself, so the loop counts characters rather than bytes: a
  // two-byte accented letter adds one.
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) NextCodePoint(text, pos);
  return n;
}

std::string EncodeUtf8(char32_t c) {
  // The lead byte carries the top bits and each following byte six more: 0xE9 becomes 0xC3 0xA9.
  // Values from 0x110000 up give an empty string.
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Text boxes keep their text this far from their outer edge (the 2-pixel
// sunken edge and three pixels more).
constexpr int kTextInset = 5;

// A filled round dot `size` pixels across with its top-left at (left, top),
// drawn only inside `clip`.
void drawDot(IndexedSurface& s, int left, int top, int size, Cell colour, const PixelRect& clip) {
  for (int dy = 0; dy < size; ++dy) {
    for (int dx = 0; dx < size; ++dx) {
      const int ex = 2 * dx + 1 - size, ey = 2 * dy + 1 - size;
      if (ex * ex + ey * ey > size * size) continue;
      const int px = left + dx, py = top + dy;
      if (px < clip.x || py < clip.y || px >= clip.x + clip.width || py >= clip.y + clip.height) continue;
      s.put(px, py, colour);
    }
  }
}

void sunkenEdge(IndexedSurface& s) {
  ring(s, 0, FixedColour(8), FixedColour(15));
  ring(s, 1, FixedColour(0), FixedColour(7));
}

}  // namespace

// ---------------------------------------------------------------- Label

void Label::SetCaption(std::string c) {
  caption_ = std::move(c);
  fit();
  invalidate();
}
void Label::SetAlignment(Alignment a) {
  alignment_ = a;
  invalidate();
}
void Label::SetAutoSize(bool on) {
  autoSize_ = on;
  fit();
  invalidate();
}
void Label::SetWordWrap(bool on) {
  wordWrap_ = on;
  fit();
  invalidate();
}
void Label::SetBackStyleOpaque(bool opaque) {
  opaque_ = opaque;
  invalidate();
}

void Label::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  if (const auto* o = dynamic_cast<const Label*>(&other)) {
    // The fields are set directly, so these lines run neither fit() nor invalidate(). A source of
    // another control type supplies only the base properties.
    caption_ = o->caption_;
    alignment_ = o->alignment_;
    autoSize_ = o->autoSize_;
    wordWrap_ = o->wordWrap_;
    opaque_ = o->opaque_;
  }
}

void Label::fit() {
  if (!autoSize_) return;
  const platform::Font& f = font();
  // Measuring uses the parsed text, so the access-key mark takes no room. With word wrap the width
  // is an input and only the height follows, so three lines of a 13-pixel font give 39; without it
  // both dimensions follow the text.
  const AccessKeyText text = parseAccessKey(caption_);
  const PixelRect r = pixelRect();
  if (wordWrap_) {
    const auto lines = wrapLines(f, text.text, r.width);
    setPixelRect({r.x, r.y, r.width, static_cast<int>(lines.size()) * f.height()});
  } else {
    const TextBlockSize size = MeasureText(f, text.text);
    setPixelRect({r.x, r.y, size.width, size.height});
  }
}

void Label::render(IndexedSurface& cells) {
  cells.fill(opaque_ ? BackColor() : kTransparent);
  const platform::Font& f = font();
  const AccessKeyText text = parseAccessKey(caption_);
  std::vector<std::string> lines;
  if (wordWrap_) {
    lines = wrapLines(f, text.text, cells.width());
  } else {
    for (std::string_view l : SplitLines(text.text)) lines.emplace_back(l);
  }
  const Cell colour = Enabled() ? ForeColor() : FixedColour(8);
  int y = 0;
  for (const std::string& line : lines) {
    // In a label 100 pixels wide, a 60-pixel line starts at 40 when right-aligned and at 20 when
    // centred. A line wider than the label gets a negative x and loses its start.
    const int w = f.textWidth(line);
    int x = 0;
    if (alignment_ == Alignment::Right) x = cells.width() - w;
    if (alignment_ == Alignment::Center) x = (cells.width() - w) / 2;
    // keyIndex refers to the whole text, not to one line of it, so the access key is marked only
    // when the text stays on a single line.
    if (lines.size() == 1 && text.keyIndex >= 0) {
      drawWithAccessKey(f, cells, x, y, text, colour);
    } else {
      f.draw(cells, x, y, line, colour);
    }
    y += f.height();
  }
}

// ---------------------------------------------------------------- CommandButton

void CommandButton::SetCaption(std::string c) {
  caption_ = std::move(c);
  invalidate();
}

void CommandButton::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  if (const auto* o = dynamic_cast<const CommandButton*>(&other)) caption_ = o->caption_;
}

void CommandButton::press() {
  // Leaves down_ alone, so a press from the keyboard runs Click without drawing the button as
  // pushed in.
  if (Click) Click();
}

void CommandButton::pressed(int button, int shift, int x, int y) {
  // Both flags are set before the base class is called, so a handler it runs already sees isDown()
  // as true. tracking_ lasts until release, while down_ follows the pointer on and off the button.
  tracking_ = true;
  down_ = true;
  invalidate();
  Control::pressed(button, shift, x, y);
}

void CommandButton::moved(int button, int shift, int x, int y) {
  if (tracking_) {
    // Dragging off the button lifts it; back on presses it again.
    const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
    if (inside != down_) {
      down_ = inside;
      invalidate();
    }
  }
  Control::moved(button, shift, x, y);
}

void CommandButton::released(int button, int shift, int x, int y, bool inside) {
  // Cleared before the base call, so handlers run from the release find the button up again.
  tracking_ = false;
  down_ = false;
  invalidate();
  Control::released(button, shift, x, y, inside);
}

void CommandButton::render(IndexedSurface& cells) {
  const int w = cells.width(), h = cells.height();
  cells.fill(FixedColour(7));
  if (w < 2 || h < 2) return;
  const bool isDefault = form().defaultButton() == this;
  const bool ringed = isDefault || hasFocus();
  // d is the thickness of the black outer ring, and the 3-D edge and inner both start from it. A
  // default button of 75 x 23 has d = 1 and an inner area of 69 x 17 at (3, 3), which clips the
  // caption.
  int d = 0;
  if (ringed) {
    ring(cells, 0, FixedColour(0), FixedColour(0));
    d = 1;
  }
  if (down_) {
    ring(cells, d, FixedColour(8), FixedColour(8));
  } else {
    ring(cells, d, FixedColour(15), FixedColour(0));
    ring(cells, d + 1, FixedColour(7), FixedColour(8));
  }
  const platform::Font& f = font();
  const AccessKeyText text = parseAccessKey(caption_);
  const int tw = f.textWidth(text.text);
  // The caption moves one pixel right and down with the pressed edge, which makes the face seem to
  // sink.
  const int shiftBy = down_ ? 1 : 0;
  const int x = (w - tw) / 2 + shiftBy;
  const int y = (h - f.height()) / 2 + shiftBy;
  const PixelRect inner{d + 2, d + 2, std::max(0, w - 2 * d - 4), std::max(0, h - 2 * d - 4)};
  if (Enabled()) {
    drawWithAccessKey(f, cells, x, y, text, FixedColour(0), &inner);
  } else {
    // Disabled: engraved grey text.
    drawWithAccessKey(f, cells, x + 1, y + 1, text, FixedColour(15), &inner);
    drawWithAccessKey(f, cells, x, y, text, FixedColour(8), &inner);
  }
  if (hasFocus()) {
    // The focus ring: a dotted rectangle just around the caption.
    const int fx0 = std::max(inner.x + 1, x - 3), fx1 = std::min(inner.x + inner.width - 2, x + tw + 2);
    const int fy0 = std::max(inner.y, y - 1), fy1 = std::min(inner.y + inner.height - 1, y + f.height());
    for (int px = fx0; px <= fx1; px += 2) {
      cells.put(px, fy0, FixedColour(0));
      cells.put(px, fy1, FixedColour(0));
    }
    for (int py = fy0; py <= fy1; py += 2) {
      cells.put(fx0, py, FixedColour(0));
      cells.put(fx1, py, FixedColour(0));
    }
  }
}

// ---------------------------------------------------------------- PictureBox

PictureBox::PictureBox(Form& form, Control* parent) : Control(form, parent) {
  // dc_ is tied to canvas_ by address, so ensureCanvas() resizes that surface in place instead of
  // replacing it.
  form.app().platform().gdi().InitContext(dc_, &canvas_, true);
}

void PictureBox::SetBorderStyle(Border b) {
  border_ = b;
  invalidate();
}

int PictureBox::clientInsetPixels() const {
  // These widths must match what render() draws, two rings for the sunken edge and one for the
  // flat line, because canvas size and child positions are worked out from them.
  return border_ == Border::Sunken3D ? 2 : border_ == Border::FlatSingle ? 1 : 0;
}

int PictureBox::childToPixels(int v) const {
  // Outside pixel scale the form's own scale decides, so on a form that itself counts in pixels v
  // comes back unchanged. The cast is needed because form() is not const.
  return scale_ == Scale::Pixels ? v : const_cast<PictureBox*>(this)->form().fromScale(v);
}
int PictureBox::childFromPixels(int v) const {
  return scale_ == Scale::Pixels ? v : const_cast<PictureBox*>(this)->form().toScale(v);
}

int PictureBox::ScaleWidth() const {
  return childFromPixels(std::max(0, pixelRect().width - 2 * clientInsetPixels()));
}
int PictureBox::ScaleHeight() const {
  return childFromPixels(std::max(0, pixelRect().height - 2 * clientInsetPixels()));
}

void PictureBox::ensureCanvas() {
  const int inset = clientInsetPixels();
  const int w = std::max(0, pixelRect().width - 2 * inset), h = std::max(0, pixelRect().height - 2 * inset);
  // A change of size, including one caused by a new border style, erases the drawing to the back
  // colour; at an unchanged size the drawing is kept.
  if (canvas_.width() != w || canvas_.height() != h) {
    canvas_.resize(w, h);
    canvas_.fill(BackColor());
  }
}

DeviceContext& PictureBox::drawingDc() {
  ensureCanvas();
  // Drawing from outside must bring on a redraw. During Paint, render() is already running and
  // copies the canvas afterwards, so another request would only start the cycle again.
  if (!painting_) invalidate();
  return dc_;
}

void PictureBox::render(IndexedSurface& cells) {
  ensureCanvas();
  // Paint draws on a fresh canvas from the origin, and painting_ keeps a nested render() from
  // running it again. With no Paint handler the canvas is left alone, so earlier drawing is still
  // copied below.
  if (!autoRedraw_ && Paint && !painting_) {
    painting_ = true;
    canvas_.fill(BackColor());
    dc_.x = dc_.y = 0;
    Paint();
    painting_ = false;
  }
  cells.fill(BackColor());
  if (border_ == Border::Sunken3D) sunkenEdge(cells);
  if (border_ == Border::FlatSingle) ring(cells, 0, FixedColour(0), FixedColour(0));
  const int inset = clientInsetPixels();
  // Rows and columns are cut to what fits inside the inset, so a canvas larger than the cells is
  // clipped on the right and at the bottom.
  for (int y = 0; y < canvas_.height() && y + inset < cells.height(); ++y)
    std::copy(canvas_.row(y), canvas_.row(y) + std::min(canvas_.width(), cells.width() - inset),
              cells.row(y + inset) + inset);
}

// ---------------------------------------------------------------- Image

void Image::SetPicture(const Picture& p) {
  picture_ = p;
  const PixelRect r = pixelRect();
  // The control takes the picture's size in pixels because render() copies cells one to one and
  // never scales.
  setPixelRect({r.x, r.y, picture_.width(), picture_.height()});
  invalidate();
}

void Image::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  if (const auto* o = dynamic_cast<const Image*>(&other)) picture_ = o->picture_;
}

void Image::render(IndexedSurface& cells) {
  // Cells beyond a picture smaller than the control stay transparent, so the background shows
  // there.
  cells.fill(kTransparent);
  for (int y = 0; y < std::min(cells.height(), picture_.height()); ++y)
    std::copy(picture_.row(y), picture_.row(y) + std::min(cells.width(), picture_.width()), cells.row(y));
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(Form& form, Control* parent) : Control(form, parent) { SetBackColor(FixedColour(15)); }

TextBox::~TextBox() { WipeString(text_); }

void TextBox::SetText(std::string t) {
  WipeString(text_);
  // After the swap t owns the wiped buffer and frees it on return. Change runs last, and also when
  // the new text equals the old.
  text_.swap(t);
  invalidate();
  if (Change) Change();
}

void TextBox::append(std::string_view bytes) {
  if (text_.size() + bytes.size() > text_.capacity()) {
    // Grow by hand so the old buffer is wiped rather than freed with the text in it.
    std::string grown;
    // At least doubles the capacity: a full 15-byte buffer taking one more byte grows to 30. With
    // the room reserved here, the final append cannot reallocate and leave an unwiped copy behind.
    grown.reserve(std::max(2 * text_.capacity(), text_.size() + bytes.size()));
    grown.append(text_);
    WipeString(text_);
    text_.swap(grown);
  }
  text_.append(bytes);
}

void TextBox::SetPasswordChar(char c) {
  passwordChar_ = c;
  invalidate();
}

void TextBox::keyPressed(int& keyAscii) {
  // The handler gets the key by reference and may change it; setting it to 0 drops the key, since
  // neither branch below accepts it.
  if (KeyPress) KeyPress(keyAscii);
  if (keyAscii == 8) {
    if (text_.empty()) return;
    // Steps back over UTF-8 continuation bytes to the lead byte, so Backspace removes a whole
    // character: for 0xC3 0xA9 cut ends on 0xC3 and both bytes go.
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
  } else if (keyAscii >= 32) {
    // The limit counts characters, not bytes, and a key over it returns without running Change.
    if (maxLength_ > 0 && static_cast<int>(CountCodePoints(text_)) >= maxLength_) return;
    std::string typed = EncodeUtf8(static_cast<char32_t>(keyAscii));
    append(typed);
    // The temporary holds a typed character, so it is wiped as well.
    WipeString(typed);
  } else {
    return;
  }
  invalidate();
  if (Change) Change();
}

void TextBox::render(IndexedSurface& cells) {
  cells.fill(BackColor());
  sunkenEdge(cells);
  const platform::Font& f = font();
  // The text starts three pixels inside the sunken edge, as the old boxes had it.
  const PixelRect inner{kTextInset, 2, std::max(0, cells.width() - 2 * kTextInset),
                        std::max(0, cells.height() - 4)};
  const int y = 2 + std::max(0, (inner.height - f.height()) / 2);
  const Cell colour = Enabled() ? ForeColor() : FixedColour(8);
  // A password shows one round dot per character, with room between them:
  // the font's "*" at this size is a speck four pixels apart from the next,
  // and a row of them reads as one dotted band.
  const int count = passwordChar_ != 0 ? static_cast<int>(CountCodePoints(text_)) : 0;
  const int dot = std::max(5, f.pixelSize() / 2), pitch = dot + 2;
  // Keep the end of the text (where typing happens) in view.
  const int w = passwordChar_ != 0 ? count * pitch : f.textWidth(text_);
  const int x = inner.x + std::min(0, inner.width - 2 - w);
  if (passwordChar_ != 0) {
    const int top = y + (f.height() - dot) / 2;
    for (int i = 0; i < count; ++i) drawDot(cells, x + i * pitch + 1, top, dot, colour, inner);
  } else {
    f.draw(cells, x, y, text_, colour, &inner);
  }
  if (hasFocus() && inner.width > 0) {
    const int cx = std::min(x + w, inner.x + inner.width - 1);
    for (int py = y; py < y + f.height() && py < inner.y + inner.height; ++py) cells.put(cx, py, FixedColour(0));
  }
}

}  // namespace auralith::platform
