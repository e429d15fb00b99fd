// Captions with an access key: "&" marks the next character as the key and
// shows it underlined; "&&" is a literal "&".
#pragma once

#include <string>
#include <string_view>

#include "platform/cell.h"
#include "platform/surface.h"
#include "platform/window_stack.h"

namespace auralith::platform {

class Font;

struct AccessKeyText {
  std::string text;   // the caption as shown, markers removed
  int keyIndex = -1;  // byte offset of the key character in text, or -1
  int keyLength = 0;  // its length in bytes (one UTF-8 sequence)
  char32_t key = 0;   // the key character itself, 0 when there is none
  friend bool operator==(const AccessKeyText&, const AccessKeyText&) = default;
};

// The first "&" followed by a character marks the key; later markers are
// removed without marking anything, and a "&" at the very end is dropped.
AccessKeyText parseAccessKey(std::string_view caption);

// Draws the text with its line box at (x, y) and underlines the key character
// across its advance width (nothing more when there is no key).
void drawWithAccessKey(const Font& font, IndexedSurface& surface, int x, int y, const AccessKeyText& caption,
                       Cell colour, const PixelRect* clip = nullptr);

}  // namespace auralith::platform
