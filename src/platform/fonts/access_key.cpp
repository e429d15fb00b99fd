#include "platform/fonts/access_key.h"

#include "platform/fonts/font.h"
#include "platform/fonts/utf8.h"

namespace auralith::platform {

AccessKeyText parseAccessKey(std::string_view caption) {
  AccessKeyText result;
  result.text.reserve(caption.size());
  std::size_t pos = 0;
  while (pos < caption.size()) {
    if (caption[pos] != '&') {
      result.text.push_back(caption[pos++]);
      continue;
    }
    ++pos;  // the marker
    if (pos == caption.size()) break;
    // Tested before the key, so the second "&" of a pair is never taken as one.
    if (caption[pos] == '&') {
      result.text.push_back('&');
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    const char32_t key = NextCodePoint(caption, pos);
    if (result.keyIndex < 0) {
      // The length before the append below is the key's offset: "Save &As" gives keyIndex 5 and
      // keyLength 1.
      result.keyIndex = static_cast<int>(result.text.size());
      result.keyLength = static_cast<int>(pos - start);
      result.key = key;
    }
    result.text.append(caption.substr(start, pos - start));
  }
  return result;
}

void drawWithAccessKey(const Font& font, IndexedSurface& surface, int x, int y, const AccessKeyText& caption,
                       Cell colour, const PixelRect* clip) {
  font.draw(surface, x, y, caption.text, colour, clip);
  if (caption.keyIndex < 0) return;
  const std::string_view text = caption.text;
  const auto index = static_cast<std::size_t>(caption.keyIndex);
  const int offset = font.textWidth(text.substr(0, index));
  const int width = font.textWidth(text.substr(index, static_cast<std::size_t>(caption.keyLength)));
  font.drawUnderline(surface, x + offset, y, width, colour, clip);
}

}  // namespace auralith::platform
