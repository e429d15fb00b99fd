// auralith-render: runs the real saver on the headless backend for a span of
// virtual time and writes what the screen showed: the last picture, an
// animated GIF, or one numbered PNG per sample. The user's own CONTROL.INI is
// neither read nor written: the run gets its own in a temporary folder.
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

#include <unistd.h>

#include "app/run.h"
#include "modules/drawing.h"
#include "modules/module_table.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/present.h"
#if defined(AURALITH_HAVE_SDL)
#include "platform/backends/sdl/presentation_probe.h"
#endif
#include "recording/drawing_audit.h"
#include "recording/frame_sampler.h"
#include "recording/gif_recorder.h"
#include "recording/png_frames.h"
#include "recording/progress_line.h"
#include "recording/render_job.h"

namespace {

using namespace auralith;

constexpr const char* kUsage =
    "usage: auralith-render --out FILE.png|FILE.gif|DIR/ [--module N|NAME] [--metals M] [--speed S]\n"
    "                       [--size WxH] [--seconds T] [--from S] [--seed N] [--fps F] [--trace FILE]\n"
    "                       [--quiet] [--verbose]\n"
    "       auralith-render --help | --version";

constexpr const char* kHelp =
    "\n"
    "Runs the saver on an in-memory display for T virtual seconds and writes what\n"
    "the screen showed; the user's own CONTROL.INI is neither read nor written.\n"
    "  --out FILE.png   the screen at the end of the run\n"
    "  --out FILE.gif   an animated GIF of the run, looping\n"
    "  --out DIR/       one numbered PNG per frame: DIR/000000.png, 000001.png, ...\n"
    "  --module N|NAME  0..12 or the setup dialog's name, any letter case (default 3,\n"
    "                   Neutron Star; 12 is Random)\n"
    "  --metals M       1 copper + 2 silver + 4 gold (default 7)\n"
    "  --speed S        0 slowest .. 3 fastest (default 2)\n"
    "  --size WxH       1..16384 each way (default 640x480)\n"
    "  --seconds T      virtual seconds to run, 0..86400 (default 10)\n"
    "  --from S         start the recording at virtual second S, below T (default 0)\n"
    "  --seed N         the time of day seeding the random generator, 0..86399 (default 0)\n"
    "  --fps F          frames per virtual second of a recording, 1..100 (default 20)\n"
    "  --trace FILE     one JSON line per drawing and palette call\n"
    "  --quiet          no progress line\n"
    "  --verbose        first say how frames are captured and shown\n"
    "A GIF estimated above 50 MB gets a warning first. Exit status: 0 done, 1 a file\n"
    "could not be written, 2 a bad option, 3 the run's drawing check failed.\n";

// Above this a GIF is larger than anyone expects of a preview.
constexpr double kLargeGifBytes = 50e6;
// What a GIF of a palette module costs per pixel of every frame, as measured
// on the modules' recordings (they recolour most of the screen each frame).
constexpr double kGifBytesPerPixel = 0.5;

// Chosen in parse from the form of the --out name. With None the saver still runs, is traced if
// asked and is checked at the end, but no image is written.
enum class Output { None, Picture, Gif, Frames };

struct Options {
  recording::RenderJob job;
  int fps = 20;
  std::string out;
  Output output = Output::None;
  std::string trace;
  double from = 0;
  bool quiet = false;
  bool verbose = false;
};

// Exits with 2, which sets a bad command line apart from main's own 1 for a setup or file failure
// and 3 for a failed drawing check. Callers rely on it not returning: they dereference the parsed
// value straight after the test.
[[noreturn]] void usageError(const std::string& why) {
  std::fprintf(stderr, "auralith-render: %s\n%s\n", why.c_str(), kUsage);
  std::exit(2);
}

// Accepts only a whole decimal integer: from_chars must succeed and stop at the very end, so
// "12x", " 12", "+12", an empty string and a value too large for long long all give nullopt.
std::optional<long long> parseInt(std::string_view s) {
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// strtod needs a terminated string, which a string_view does not promise, hence the copy. It
// reports range errors only by setting errno, so errno is cleared first. The test v == v turns
// away NaN; infinity gets through here and is stopped by the callers' upper bounds.
std::optional<double> parseNumber(std::string_view s) {
  std::string copy(s);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || errno != 0 || !(v == v)) return std::nullopt;
  return v;
}

bool endsWithGif(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view tail = name.substr(name.size() - 4);
  // Setting bit 0x20 folds ASCII capitals to small letters, so 'G' (0x47) becomes 'g' (0x67) and
  // "A.GIF" matches as well as "a.gif".
  return tail[0] == '.' && (tail[1] | 0x20) == 'g' && (tail[2] | 0x20) == 'i' && (tail[3] | 0x20) == 'f';
}

// How this run captures frames, and how the saver would show its windows on
// the display at hand: the one place that choice is ever printed.
void ReportPresentation() {
  std::fprintf(stderr, "auralith-render: frames are captured by cpu conversion (%s)\n",
               platform::DescribeConversion().c_str());
#if defined(AURALITH_HAVE_SDL)
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0')) {
    std::fprintf(stderr, "auralith-render: on display %s auralith shows its windows by %s\n",
                 x != nullptr && *x != '\0' ? x : wayland, platform::DescribeDisplayPresentation().c_str());
  } else {
    std::fprintf(stderr,
                 "auralith-render: no display (DISPLAY is not set): nothing to say of auralith's windows\n");
  }
#endif
}

bool TakesValue(std::string_view arg) {
  for (std::string_view known :
       {"--module", "--metals", "--speed", "--size", "--seconds", "--from", "--seed", "--fps", "--out", "--trace"})
    if (arg == known) return true;
  return false;
}

Options parse(int argc, char** argv) {
  Options o;
  bool fromGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s\n%s", kUsage, kHelp);
      std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    }
    if (arg == "--version") {
      std::printf("auralith-render %s\n", AURALITH_VERSION);
      std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    }
    if (arg == "--quiet") {
      o.quiet = true;
      continue;
    }
    if (arg == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (!TakesValue(arg)) usageError("unknown option " + std::string(arg));
    if (i + 1 >= argc) usageError("missing value for " + std::string(arg));
    const std::string_view value = argv[++i];
    auto intIn = [&](long long lo, long long hi) {
      auto v = parseInt(value);
      if (!v || *v < lo || *v > hi)
        usageError("bad value for " + std::string(arg) + ": " + std::string(value) + " (" + std::to_string(lo) +
                   ".." + std::to_string(hi) + ")");
      return static_cast<int>(*v);
    };
    if (arg == "--module") {
      const auto module = modules::ModuleByNameOrNumber(value);
      if (!module) usageError("bad value for --module: " + std::string(value) + " (0..12 or a module's name)");
      o.job.module = *module;
    } else if (arg == "--metals") o.job.metals = intIn(0, 99);
    else if (arg == "--speed") o.job.speed = intIn(0, 9);
    else if (arg == "--fps") o.fps = intIn(1, 100);
    else if (arg == "--size") {
      const auto x = value.find('x');
      auto w = x == std::string_view::npos ? std::nullopt : parseInt(value.substr(0, x));
      auto h = x == std::string_view::npos ? std::nullopt : parseInt(value.substr(x + 1));
      if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384)
        usageError("bad value for --size: " + std::string(value) + " (want WxH, 1..16384)");
      o.job.width = static_cast<int>(*w);
      o.job.height = static_cast<int>(*h);
    } else if (arg == "--seconds") {
      auto v = parseNumber(value);
      if (!v || *v < 0 || *v > 86400) usageError("bad value for --seconds: " + std::string(value) + " (0..86400)");
      o.job.seconds = *v;
    } else if (arg == "--from") {
      auto v = parseNumber(value);
      if (!v || *v < 0 || *v > 86400) usageError("bad value for --from: " + std::string(value) + " (0..86400)");
      o.from = *v;
      fromGiven = true;
    } else if (arg == "--seed") {
      auto v = parseNumber(value);
      if (!v || *v < 0 || *v >= 86400) usageError("bad value for --seed: " + std::string(value) + " (0..86399)");
      o.job.seed = *v;
    } else if (arg == "--out") {
      if (value.empty()) usageError("bad value for --out: an empty name");
      o.out = value;
      o.output = value.back() == '/' ? Output::Frames : endsWithGif(value) ? Output::Gif : Output::Picture;
    } else {
      if (value.empty()) usageError("bad value for --trace: an empty name");
      o.trace = value;
    }
  }
  if (o.output == Output::None) usageError("--out is missing: nothing would be written");
  if (fromGiven && o.from >= o.job.seconds) usageError("--from must be below --seconds");
  return o;
}

// Owns a fresh folder for as long as the object lives. std::exit does not unwind main's locals, so
// code that runs while one exists must leave main by return for the folder to be removed.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "auralith-render-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so tmpl holds the real name only after
    // this call.
    if (mkdtemp(tmpl.data()) == nullptr) {
      std::fprintf(stderr, "auralith-render: cannot make a temporary folder: %s\n", std::strerror(errno));
      std::exit(1);
    }
    path_ = tmpl;
  }
  ~TempFolder() {
    // With an error_code a failed removal is reported there and ignored, instead of being thrown
    // out of a destructor.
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
  // Owns neither the file nor the clock. f may be null when no trace was asked for, and then no
  // other method may be called; main attaches the tracer only when the file is open.
  TraceWriter(FILE* f, platform::Backend& clock) : f_(f), clock_(clock) {}
  // Completes the line that begin opened. At 1234567 microseconds, op "X" with arguments 3 and 4
  // gives {"t":1234.567,"op":"X","args":[3,4]}; an empty list gives [].
  void call(const char* op, std::initializer_list<long long> args) override {
    begin(op);
    bool first = true;
    for (long long a : args) {
      std::fprintf(f_, first ? "%lld" : ",%lld", a);
      first = false;
    }
    std::fputs("]}\n", f_);
  }
  // Not part of the observer interface: main hooks it to the gdi object separately. The entries
  // are read from e[0] to e[count-1], not from e[start], and each adds six hex digits, so red 255,
  // green 128, blue 0 is written as ff8000.
  void animate(unsigned start, unsigned count, const platform::PaletteEntry* e) {
    begin("AnimatePalette");
    std::fprintf(f_, "%u,%u],\"rgb\":\"", start, count);
    for (unsigned k = 0; k < count; ++k) std::fprintf(f_, "%02x%02x%02x", e[k].red, e[k].green, e[k].blue);
    std::fputs("\"}\n", f_);
  }

 private:
  // Leaves the args bracket open for the caller to close. Time is written in milliseconds with the
  // microseconds padded to three digits, so 5007 becomes 5.007. op goes in unescaped and must hold
  // no quotes or backslashes.
  void begin(const char* op) {
    const long long us = clock_.nowMicros();
    std::fprintf(f_, "{\"t\":%lld.%03lld,\"op\":\"%s\",\"args\":[", us / 1000, us % 1000, op);
  }
  FILE* f_;
  platform::Backend& clock_;
};

// Warns before the run when its GIF would be much larger than a preview.
void WarnOfLargeGif(const Options& o) {
  if (o.output != Output::Gif) return;
  const recording::RenderJob& job = o.job;
  const double frames = static_cast<double>(
      recording::FrameSampler::SamplesBefore(job.stopMicros() - static_cast<std::int64_t>(o.from * 1e6), o.fps));
  const double estimate = frames * job.width * job.height * kGifBytesPerPixel;
  if (estimate > kLargeGifBytes) {
    std::fprintf(stderr,
                 "auralith-render: warning: %s may reach about %.0f MB (%.0f frames of %dx%d); "
                 "a lower --fps, a smaller --size or fewer --seconds make it smaller\n",
                 o.out.c_str(), estimate / 1e6, frames, job.width, job.height);
  }
}

// One run of the saver and what it writes, in the order main takes the steps.
// The members are made in the order they are needed and go in reverse.
class Render {
 public:
  explicit Render(const Options& o) : o_(o), job_(o.job) {}

  // The run's own settings, its display and platform, the trace file and the
  // recording; false when one of them failed (and said so).
  bool prepare();
  // The saver on the headless display until the job's stop, sampled and
  // checked as it draws; returns the run's exit status.
  int run();
  // Ends the recording; false when it could not be written (and said so).
  bool finishRecording();
  // The picture, the trace and the drawing check: the program's exit status.
  int write(int status);

 private:
  std::string recordingError() const {
    if (gif_ && !gif_->ok()) return gif_->error();
    if (frames_ && !frames_->ok()) return frames_->error();
    return {};
  }
  std::int64_t fromMicros() const { return static_cast<std::int64_t>(o_.from * 1e6); }

  const Options& o_;
  const recording::RenderJob& job_;
  TempFolder folder_;
  std::optional<platform::HeadlessBackend> backend_;
  std::optional<platform::Platform> platform_;
  std::unique_ptr<FILE, int (*)(FILE*)> traceFile_{nullptr, &std::fclose};
  std::optional<TraceWriter> tracer_;
  // The recording, if any: an animation or a folder of pictures.
  std::unique_ptr<recording::GifRecorder> gif_;
  std::unique_ptr<recording::PngFrames> frames_;
  std::optional<recording::FrameSampler> sampler_;
  std::optional<recording::ProgressLine> progress_;
  std::optional<recording::DrawingAudit> audit_;
};

bool Render::prepare() {
  if (!recording::WriteRenderSettings(job_, folder_.path())) {
    std::fprintf(stderr, "auralith-render: cannot write the run's settings in %s\n", folder_.path().c_str());
    return false;
  }

  backend_.emplace(job_.backendOptions());
  platform_.emplace(*backend_, folder_.path());

  if (!o_.trace.empty()) {
    traceFile_.reset(std::fopen(o_.trace.c_str(), "w"));
    if (!traceFile_) {
      std::fprintf(stderr, "auralith-render: cannot write %s: %s\n", o_.trace.c_str(), std::strerror(errno));
      return false;
    }
  }
  tracer_.emplace(traceFile_.get(), *backend_);
  if (traceFile_) {
    platform_->gdi().setAnimateObserver([this](unsigned start, unsigned count, const platform::PaletteEntry* e) {
      tracer_->animate(start, count, e);
    });
  }

  if (o_.output == Output::Gif) {
    gif_ = std::make_unique<recording::GifRecorder>(o_.out, job_.width, job_.height,
                                                    recording::GifRecorder::Options{o_.fps, -1});
  } else if (o_.output == Output::Frames) {
    frames_ = std::make_unique<recording::PngFrames>(o_.out);
  }
  if (const std::string why = recordingError(); !why.empty()) {
    std::fprintf(stderr, "auralith-render: %s\n", why.c_str());
    return false;
  }
  return true;
}

int Render::run() {
  // The recording covers --from up to the stop; sample 0 is the screen as shown at --from.
  const std::int64_t from = fromMicros();
  const std::int64_t samples =
      gif_ || frames_ ? recording::FrameSampler::SamplesBefore(job_.stopMicros() - from, o_.fps) : 0;
  sampler_.emplace(job_.width, job_.height, o_.fps, samples,
                   [this](const platform::IndexedSurface& cells, const platform::ColourTable& colours) {
                     if (gif_) gif_->addFrame(cells, colours);
                     if (frames_) frames_->addFrame(cells, colours);
                   });
  progress_.emplace(stderr, samples, job_.stopMicros());
  backend_->setFrameObserver(
      [this, from](const platform::IndexedSurface& s, const platform::ColourTable& c, std::int64_t micros) {
        sampler_->onPresent(s, c, micros - from);
        if (!o_.quiet) progress_->update(sampler_->samplesDone(), std::min(micros, job_.stopMicros()));
      });

  // Every run is checked: coordinates while it draws, pens and palettes at its end.
  audit_.emplace(traceFile_ ? &*tracer_ : nullptr);
  app::RunOptions ro;
  ro.onSaverWindow = [this](app::ScrSaveForm& saver) { saver.drawing().setObserver(&*audit_); };
  return app::run(*platform_, "/s", ro);
}

bool Render::finishRecording() {
  sampler_->finish();
  if (gif_) gif_->finish();
  if (frames_) frames_->finish();
  if (!o_.quiet) progress_->finish(sampler_->samplesDone(), job_.stopMicros());
  if (const std::string why = recordingError(); !why.empty()) {
    std::fprintf(stderr, "auralith-render: %s\n", why.c_str());
    return false;
  }
  return true;
}

int Render::write(int status) {
  if (o_.output == Output::Picture) {
    const bool presented = backend_->presentCount() > 0;
    const platform::IndexedSurface& cells =
        presented ? sampler_->lastFrame().cells() : platform_->display().screen();
    const platform::ColourTable& colours =
        presented ? sampler_->lastFrame().colours() : platform_->display().colours();
    if (!platform::HeadlessBackend::WritePng(o_.out, cells, colours)) {
      std::fprintf(stderr, "auralith-render: cannot write %s\n", o_.out.c_str());
      return 1;
    }
  }
  const std::string drawingProblems = audit_->problems(platform_->gdi());
  if (traceFile_) {
    platform_->gdi().setAnimateObserver({});
    // A full disk shows only when the buffered lines go out.
    const bool written = std::fflush(traceFile_.get()) == 0 && !std::ferror(traceFile_.get());
    const int error = errno;
    if (std::fclose(traceFile_.release()) != 0 || !written) {
      std::fprintf(stderr, "auralith-render: cannot write %s: %s\n", o_.trace.c_str(),
                   std::strerror(written ? errno : error));
      return 1;
    }
  }
  if (!drawingProblems.empty()) {
    std::fprintf(stderr, "auralith-render: drawing check failed: %s\n", drawingProblems.c_str());
    return 3;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  if (o.verbose) ReportPresentation();
  WarnOfLargeGif(o);

  Render render(o);
  if (!render.prepare()) return 1;
  const int status = render.run();
  if (!render.finishRecording()) return 1;
  return render.write(status);
}
