// auralith-make-icon OUTPUT.ico: the Windows icon, drawn rather than stored: a
// ring of polished metal (light from the top left) at 16, 32 and 48 pixels,
// 32-bit with alpha, as the .scr's resource.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A BMP-in-ICO image: header, bottom-up BGRA rows, then the (unused) AND mask.
std::vector<std::uint8_t> Image(int size) {
  std::vector<std::uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(size * 2));  // colour and mask together
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  const double centre = (size - 1) / 2.0, outer = size / 2.0 - 0.5, inner = outer * 0.45;
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x - centre, dy = y - centre, r = std::sqrt(dx * dx + dy * dy);
      // Coverage of the ring, softened over one pixel at both edges.
      const double a = std::clamp(outer - r + 0.5, 0.0, 1.0) * std::clamp(r - inner + 0.5, 0.0, 1.0);
      // Brightness along the ring: bright towards the top left, a band of shine across.
      const double light = 0.55 + 0.45 * (-(dx + dy) / (std::sqrt(2.0) * std::max(r, 1.0)));
      const double shine = std::pow(std::abs(std::sin((r - inner) / (outer - inner) * 3.14159)), 3.0);
      const double v = std::clamp(light * (0.6 + 0.4 * shine), 0.0, 1.0);
      out.push_back(static_cast<std::uint8_t>(40 + 120 * v));   // blue
      out.push_back(static_cast<std::uint8_t>(90 + 150 * v));   // green
      out.push_back(static_cast<std::uint8_t>(120 + 135 * v));  // red
      out.push_back(static_cast<std::uint8_t>(255 * a));
    }
  }
  const int maskRow = ((size + 31) / 32) * 4;
  out.insert(out.end(), static_cast<std::size_t>(maskRow * size), 0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: auralith-make-icon OUTPUT.ico\n");
    return 2;
  }
  const int sizes[] = {16, 32, 48};
  std::vector<std::vector<std::uint8_t>> images;
  for (int s : sizes) images.push_back(Image(s));
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon
  Put16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<std::uint8_t>(sizes[i]));
    out.push_back(static_cast<std::uint8_t>(sizes[i]));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<std::uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "auralith-make-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
