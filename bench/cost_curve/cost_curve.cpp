// CPU per shown frame through the SDL backend, on both presentation paths,
// for the display it is started on (bench/cost_curve.sh starts an Xvfb of
// each size). Two kinds of frame, the two this program shows:
//  - palette-only: every palette entry moves, no cell changes (nearly every
//    frame of the palette modules);
//  - drawing step: a band of rows changes, the palette does not.
// Per frame it reports the process's CPU time (every thread, the OpenGL
// driver's included), the calling thread's own, the X server's (which takes
// the finished pixels) and the wall time. Frames run back to back, unpaced.
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/window_stack.h"

namespace {

using namespace auralith::platform;

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// User plus system time of another process, from /proc; 0 when unreadable.
double ProcessSeconds(long pid) {
  if (pid <= 0) return 0;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // Fields after the command name, which is in parentheses and may hold blanks.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Cost {
  double process = 0, thread = 0, server = 0, wall = 0;  // seconds per frame
  std::uint64_t uploaded = 0, converted = 0;             // per frame
};

template <typename Frame>
Cost Measure(SdlBackend& backend, long serverPid, int frames, Frame&& frame) {
  // Let the server finish whatever came before.
  usleep(200 * 1000);
  const auto counters = backend.presentationCounters();
  const double p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double s0 = ProcessSeconds(serverPid), w0 = CpuSeconds(CLOCK_MONOTONIC);
  for (int i = 0; i < frames; ++i) frame(i);
  const double w1 = CpuSeconds(CLOCK_MONOTONIC);
  const double p1 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), t1 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  usleep(200 * 1000);  // the server's share may still be in its queue
  const double s1 = ProcessSeconds(serverPid);
  const auto after = backend.presentationCounters();
  Cost c;
  c.process = (p1 - p0) / frames;
  c.thread = (t1 - t0) / frames;
  c.server = (s1 - s0) / frames;
  c.wall = (w1 - w0) / frames;
  c.uploaded = (after.uploadedBytes() - counters.uploadedBytes()) / static_cast<std::uint64_t>(frames);
  c.converted = (after.convertedPixels - counters.convertedPixels) / static_cast<std::uint64_t>(frames);
  return c;
}

void Print(const char* path, const char* kind, int width, int height, const Cost& c) {
  std::printf(
      "%-4s %-13s %5dx%-5d process %8.3f ms  thread %8.3f ms  server %8.3f ms  wall %8.3f ms  "
      "uploaded %9llu B  converted %9llu px\n",
      path, kind, width, height, c.process * 1e3, c.thread * 1e3, c.server * 1e3, c.wall * 1e3,
      static_cast<unsigned long long>(c.uploaded), static_cast<unsigned long long>(c.converted));
  std::fflush(stdout);
}

int Run(SdlBackend::Presentation presentation, const char* path, long serverPid, int frames) {
  SdlBackend backend(SdlBackend::Options{1, presentation});
  const DisplayInfo display = backend.displayInfo();
  WindowStack stack;
  ScreenWindow screen;
  screen.nativeResolution = true;
  stack.add(&screen);
  stack.setRect(&screen, {0, 0, display.width, display.height});
  stack.setVisible(&screen, true);
  for (int y = 0; y < display.height; ++y) {
    for (int x = 0; x < display.width; ++x) screen.cells.put(x, y, PaletteCell((x / 3 + y / 2) & 0xFF));
  }
  screen.cells.markAllDirty();
  ColourTable colours;
  auto present = [&](bool paletteChanged) {
    backend.presentWindows(stack.bottomToTop(), colours, paletteChanged);
    screen.cells.clearDirty();
    stack.markPresented();
  };
  auto rotate = [&](int step) {
    for (int i = 0; i < 256; ++i) {
      const int v = (i + step) & 0xFF;
      colours.setPaletteEntry(i, Rgb{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v),
                                     static_cast<std::uint8_t>(v / 2)});
    }
  };
  for (int i = 0; i < 10; ++i) {
    rotate(i);
    present(true);
  }
  if (presentation != SdlBackend::Presentation::Automatic &&
      backend.presentsOnGpu() != (presentation == SdlBackend::Presentation::Gpu)) {
    std::fprintf(stderr, "cost_curve: %s path not in use (%s)\n", path, backend.rendererName().c_str());
    return 1;
  }
  std::printf("%s: %s%s%s\n", path, backend.rendererName().c_str(), backend.gpuUnavailable().empty() ? "" : "; ",
              backend.gpuUnavailable().c_str());

  Print(path, "palette-only", display.width, display.height, Measure(backend, serverPid, frames, [&](int i) {
          rotate(i);
          present(true);
        }));
  constexpr int kBand = 32;
  Print(path, "drawing-step", display.width, display.height, Measure(backend, serverPid, frames, [&](int i) {
          const int top = (i * kBand) % std::max(1, display.height - kBand);
          for (int y = top; y < top + kBand && y < display.height; ++y) {
            for (int x = 0; x < display.width; ++x) screen.cells.put(x, y, PaletteCell((x + i) & 0xFF));
          }
          screen.cells.markDirty(top, top + kBand - 1);
          present(false);
        }));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
  const long serverPid = argc > 2 ? std::atol(argv[2]) : 0;
  // Which paths: "auto" (what the saver picks here), "cpu" (forced, SDL's own
  // renderer choice), "gpu" (forced); all three by default.
  const std::string paths = argc > 3 ? argv[3] : "auto,cpu,gpu";
  try {
    int failed = 0;
    if (paths.find("auto") != std::string::npos)
      failed += Run(SdlBackend::Presentation::Automatic, "auto", serverPid, frames);
    if (paths.find("cpu") != std::string::npos)
      failed += Run(SdlBackend::Presentation::Cpu, "cpu", serverPid, frames);
    if (paths.find("gpu") != std::string::npos)
      failed += Run(SdlBackend::Presentation::Gpu, "gpu", serverPid, frames);
    return failed == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cost_curve: %s\n", e.what());
    return 1;
  }
}
