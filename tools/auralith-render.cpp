// auralith-render: runs the real saver on the headless backend for a span of
// virtual time and writes what the screen showed. The user's own CONTROL.INI
// is neither read nor written: the run gets its own in a temporary folder.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/run.h"
#include "modules/drawing.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

using namespace auralith;

constexpr const char* kUsage =
    "usage: auralith-render [--module N] [--metals M] [--speed S] [--size WxH] [--seconds T] "
    "[--seed N] [--out FILE.png] [--trace FILE]";

struct Options {
  int module = 3;
  int metals = 7;
  int speed = 2;
  int width = 640;
  int height = 480;
  double seconds = 10;
  double seed = 0;
  std::string out;
  std::string trace;
};

[[noreturn]] void usageError(const std::string& why) {
  std::fprintf(stderr, "auralith-render: %s\n%s\n", why.c_str(), kUsage);
  std::exit(2);
}

std::optional<long long> parseInt(std::string_view s) {
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> parseNumber(std::string_view s) {
  std::string copy(s);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || errno != 0 || !(v == v)) return std::nullopt;
  return v;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s\n", kUsage);
      std::exit(0);
    }
    if (i + 1 >= argc) usageError("missing value for " + std::string(arg));
    const std::string_view value = argv[++i];
    auto intIn = [&](long long lo, long long hi) {
      auto v = parseInt(value);
      if (!v || *v < lo || *v > hi)
        usageError("bad value for " + std::string(arg) + ": " + std::string(value));
      return static_cast<int>(*v);
    };
    if (arg == "--module") o.module = intIn(0, 12);
    else if (arg == "--metals") o.metals = intIn(0, 99);
    else if (arg == "--speed") o.speed = intIn(0, 9);
    else if (arg == "--size") {
      const auto x = value.find('x');
      auto w = x == std::string_view::npos ? std::nullopt : parseInt(value.substr(0, x));
      auto h = x == std::string_view::npos ? std::nullopt : parseInt(value.substr(x + 1));
      if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384)
        usageError("bad value for --size: " + std::string(value) + " (want WxH, 1..16384)");
      o.width = static_cast<int>(*w);
      o.height = static_cast<int>(*h);
    } else if (arg == "--seconds") {
      auto v = parseNumber(value);
      if (!v || *v < 0 || *v > 86400) usageError("bad value for --seconds: " + std::string(value));
      o.seconds = *v;
    } else if (arg == "--seed") {
      auto v = parseNumber(value);
      if (!v || *v < 0 || *v >= 86400) usageError("bad value for --seed: " + std::string(value) + " (0..86399)");
      o.seed = *v;
    } else if (arg == "--out") o.out = value;
    else if (arg == "--trace") o.trace = value;
    else usageError("unknown option " + std::string(arg));
  }
  return o;
}

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "auralith-render-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
      std::fprintf(stderr, "auralith-render: cannot make a temporary folder: %s\n", std::strerror(errno));
      std::exit(1);
    }
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One JSON line per drawing and palette call.
class TraceWriter final : public modules::DrawingObserver {
 public:
  TraceWriter(FILE* f, platform::Backend& clock) : f_(f), clock_(clock) {}
  void call(const char* op, std::initializer_list<long long> args) override {
    begin(op);
    bool first = true;
    for (long long a : args) {
      std::fprintf(f_, first ? "%lld" : ",%lld", a);
      first = false;
    }
    std::fputs("]}\n", f_);
  }
  void animate(unsigned start, unsigned count, const platform::PaletteEntry* e) {
    begin("AnimatePalette");
    std::fprintf(f_, "%u,%u],\"rgb\":\"", start, count);
    for (unsigned k = 0; k < count; ++k) std::fprintf(f_, "%02x%02x%02x", e[k].red, e[k].green, e[k].blue);
    std::fputs("\"}\n", f_);
  }

 private:
  void begin(const char* op) {
    const long long us = clock_.nowMicros();
    std::fprintf(f_, "{\"t\":%lld.%03lld,\"op\":\"%s\",\"args\":[", us / 1000, us % 1000, op);
  }
  FILE* f_;
  platform::Backend& clock_;
};

// Keeps what the screen last showed, copying only the rows that changed.
struct LastFrame {
  platform::IndexedSurface cells;
  platform::ColourTable colours;
  void take(const platform::IndexedSurface& s, const platform::ColourTable& c) {
    colours = c;
    if (cells.width() != s.width() || cells.height() != s.height()) {
      cells.resize(s.width(), s.height());
      for (int y = 0; y < s.height(); ++y) std::copy(s.row(y), s.row(y) + s.width(), cells.row(y));
      return;
    }
    if (!s.dirty()) return;
    for (int y = s.dirtyTop(); y <= s.dirtyBottom(); ++y) std::copy(s.row(y), s.row(y) + s.width(), cells.row(y));
  }
};

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);

  TempFolder folder;
  platform::Profile profile(folder.path());
  bool written = profile.WritePrivateProfileString(settings::IniSection, settings::SaverModuleKey,
                                                   std::to_string(o.module), settings::IniFile);
  written &= profile.WritePrivateProfileString(settings::IniSection, settings::SaverMetalsKey,
                                               std::to_string(o.metals), settings::IniFile);
  written &= profile.WritePrivateProfileString(settings::IniSection, settings::SaverSpeedKey,
                                               std::to_string(o.speed), settings::IniFile);
  if (!written) {
    std::fprintf(stderr, "auralith-render: cannot write the run's settings in %s\n", folder.path().c_str());
    return 1;
  }

  platform::HeadlessBackend::Options bo;
  bo.width = o.width;
  bo.height = o.height;
  bo.startSecondsSinceMidnight = o.seed;
  bo.stopAtMicros = static_cast<std::int64_t>(o.seconds * 1e6);
  platform::HeadlessBackend backend(bo);
  platform::Platform platform(backend, folder.path());

  std::unique_ptr<FILE, int (*)(FILE*)> traceFile(nullptr, &std::fclose);
  if (!o.trace.empty()) {
    traceFile.reset(std::fopen(o.trace.c_str(), "w"));
    if (!traceFile) {
      std::fprintf(stderr, "auralith-render: cannot write %s: %s\n", o.trace.c_str(), std::strerror(errno));
      return 1;
    }
  }
  TraceWriter tracer(traceFile.get(), backend);
  if (traceFile) {
    platform.gdi().setAnimateObserver(
        [&tracer](unsigned start, unsigned count, const platform::PaletteEntry* e) { tracer.animate(start, count, e); });
  }

  LastFrame last;
  backend.setFrameObserver([&last](const platform::IndexedSurface& s, const platform::ColourTable& c, std::int64_t) {
    last.take(s, c);
  });

  app::RunOptions ro;
  ro.onSaverWindow = [&](app::ScrSaveForm& saver) {
    if (traceFile) saver.drawing().setObserver(&tracer);
  };
  const int status = app::run(platform, "/s", ro);

  if (!o.out.empty()) {
    if (last.cells.width() == 0) last.take(platform.display().screen(), platform.display().colours());
    if (!platform::HeadlessBackend::WritePng(o.out, last.cells, last.colours)) {
      std::fprintf(stderr, "auralith-render: cannot write %s\n", o.out.c_str());
      return 1;
    }
  }
  return status;
}
