#include "platform/backends/x11host/x11host_backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/present.h"
#include "platform/real_clock.h"
#include "platform/termination_signals.h"

namespace auralith::platform {

namespace {

// The host may destroy its window at any moment, so a request on it can fail
// after the fact; Xlib's default handler would end the program with status 1.
// Errors are only counted: the DestroyNotify that follows ends the run.
int gXErrors = 0;
int countXError(Display*, XErrorEvent*) {
  ++gXErrors;
  return 0;
}

// Where one 8-bit channel goes in a pixel of the visual, or -1 when the mask
// is not eight adjacent bits.
int ChannelShift(unsigned long mask) {
  if (mask == 0) return -1;
  const int shift = std::countr_zero(mask);
  return (mask >> shift) == 0xFF ? shift : -1;
}

}  // namespace

struct X11HostBackend::Impl {
  TerminationSignals signals{TerminationSignals::Reading::NonBlocking};
  ::Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  // The image's rows, 0x00RRGGBB until remapped: in shared memory, or in
  // `ownPixels` for XPutImage.
  std::uint32_t* pixels = nullptr;
  std::ptrdiff_t pitch = 0;  // pixels from one row to the next
  std::vector<std::uint32_t> ownPixels;
  bool shmOffered = false;
  XShmSegmentInfo shm{};
  bool shmAttached = false;
  TilePlan plan;
  std::uint64_t shownVersion = 0;
  bool wholeNext = true;  // nothing of this run's image shown yet
  std::uint64_t tilesSent = 0;
  std::uint64_t rectanglesSent = 0;
  std::uint64_t exposuresShown = 0;
  int width = 0, height = 0;  // of the current run
  int imageWidth = 0, imageHeight = 0;
  int pendingWidth = 0, pendingHeight = 0;  // as the window last reported
  Visual* visual = nullptr;
  int depth = 0;
  // Channel positions; `direct` when 0x00RRGGBB is already the visual's layout.
  int redShift = 16, greenShift = 8, blueShift = 0;
  std::uint32_t opaqueBits = 0;  // alpha of a 32-bit visual, always full
  bool direct = true;
  bool gone = false;
  bool restart = false;
  bool terminateSent = false;
  bool wokeEarly = false;  // a refresh wait ended early since the last pollEvent
  // The part of the window exposed since it was last shown; empty when x0 >= x1.
  int exposeX0 = INT_MAX, exposeY0 = INT_MAX, exposeX1 = 0, exposeY1 = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  void releaseImage() {
    if (image == nullptr) return;
    if (shmAttached) {
      XShmDetach(display, &shm);
      XSync(display, False);
      shmdt(shm.shmaddr);
      shmAttached = false;
      shm = XShmSegmentInfo{};
    }
    image->data = nullptr;  // the pixels are ours
    XDestroyImage(image);
    image = nullptr;
    pixels = nullptr;
  }

  // A shared-memory image of the run's size, or false (then nothing is left
  // behind) when the server will not attach it: a remote display, or one
  // without the extension.
  bool makeSharedImage() {
    if (!shmOffered) return false;
    image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                            static_cast<unsigned>(imageWidth), static_cast<unsigned>(imageHeight));
    if (image == nullptr) return false;
    if (image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0) {
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    const std::size_t bytes =
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(imageHeight);
    shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm.shmid < 0) {
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    void* at = shmat(shm.shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      shmctl(shm.shmid, IPC_RMID, nullptr);
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    shm.shmaddr = image->data = static_cast<char*>(at);
    shm.readOnly = True;
    const int errorsBefore = gXErrors;
    const Status attached = XShmAttach(display, &shm);
    XSync(display, False);
    // Marked for removal at once: it goes when both sides have let it go,
    // however this process ends.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    if (attached == 0 || gXErrors != errorsBefore) {
      shmdt(shm.shmaddr);
      shm = XShmSegmentInfo{};
      image->data = nullptr;
      XDestroyImage(image);
      image = nullptr;
      shmOffered = false;  // no use asking again
      return false;
    }
    shmAttached = true;
    pixels = reinterpret_cast<std::uint32_t*>(image->data);
    pitch = image->bytes_per_line / 4;
    ownPixels.clear();
    ownPixels.shrink_to_fit();
    return true;
  }

  void makeImage() {
    releaseImage();
    imageWidth = std::max(width, 1);
    imageHeight = std::max(height, 1);
    wholeNext = true;
    if (makeSharedImage()) {
      std::fill_n(pixels, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(imageHeight), 0u);
      return;
    }
    ownPixels.assign(static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight), 0);
    pixels = ownPixels.data();
    pitch = imageWidth;
    image =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, reinterpret_cast<char*>(pixels),
                     static_cast<unsigned>(imageWidth), static_cast<unsigned>(imageHeight), 32, imageWidth * 4);
    if (image == nullptr) throw std::runtime_error("display: cannot make an image for the host's window");
    if (image->bits_per_pixel != 32) {
      const int bpp = image->bits_per_pixel;
      releaseImage();
      throw std::runtime_error("display: the host's window stores " + std::to_string(bpp) +
                               " bits per pixel; only 32 (depth 24 or 32 true colour) is supported");
    }
    // Our pixels are in the machine's order; Xlib swaps for the server if it must.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  }

  // Sends `r` of the image as it stands.
  void put(const CellRect& r) {
    if (shmAttached) {
      XShmPutImage(display, window, gc, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.width),
                   static_cast<unsigned>(r.height), False);
    } else {
      XPutImage(display, window, gc, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.width),
                static_cast<unsigned>(r.height));
    }
  }

  // The image holds the whole picture as last shown: what the server lost
  // goes back from there, with no conversion.
  void showExposed() {
    const int x0 = std::max(exposeX0, 0), y0 = std::max(exposeY0, 0);
    const int x1 = std::min(exposeX1, imageWidth), y1 = std::min(exposeY1, imageHeight);
    exposeX0 = exposeY0 = INT_MAX;
    exposeX1 = exposeY1 = 0;
    if (gone || image == nullptr || wholeNext || x0 >= x1 || y0 >= y1) return;
    put(CellRect{x0, y0, x1 - x0, y1 - y0});
    ++exposuresShown;
    if (shmAttached) {
      XSync(display, False);
    } else {
      XFlush(display);
    }
  }

  // One rectangle of the image, from 0x00RRGGBB to the visual's layout.
  void remap(const CellRect& r) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch + r.x;
      for (int x = 0; x < r.width; ++x) {
        const std::uint32_t p = row[x];
        row[x] = ((p >> 16 & 0xFFu) << redShift) | ((p >> 8 & 0xFFu) << greenShift) | ((p & 0xFFu) << blueShift) |
                 opaqueBits;
      }
    }
  }
};

X11HostBackend::X11HostBackend(unsigned long window) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.display = XOpenDisplay(nullptr);
  if (s.display == nullptr) throw std::runtime_error("display: cannot open the X display (DISPLAY not usable)");
  XSetErrorHandler(&countXError);
  s.window = static_cast<::Window>(window);
  // Selected before the size is read, so a destruction in between still arrives.
  // Exposures too: only changed tiles are sent, so what the server lost
  // (a window that covered the host's went away) is sent again from the image.
  XSelectInput(s.display, s.window, StructureNotifyMask | ExposureMask);
  XWindowAttributes attributes{};
  const int errorsBefore = gXErrors;
  const Status got = XGetWindowAttributes(s.display, s.window, &attributes);
  XSync(s.display, False);
  if (got == 0 || gXErrors != errorsBefore) {
    XCloseDisplay(s.display);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    throw std::runtime_error(std::string("display: no window ") + id + " on the X display");
  }
  s.visual = attributes.visual;
  s.depth = attributes.depth;
  const int red = ChannelShift(s.visual->red_mask);
  const int green = ChannelShift(s.visual->green_mask);
  const int blue = ChannelShift(s.visual->blue_mask);
  if (s.visual->c_class != TrueColor || (s.depth != 24 && s.depth != 32) || red < 0 || green < 0 || blue < 0) {
    XCloseDisplay(s.display);
    static constexpr const char* kClassNames[] = {"StaticGray",  "GrayScale", "StaticColor",
                                                  "PseudoColor", "TrueColor", "DirectColor"};
    const int visualClass = s.visual->c_class;
    const std::string className =
        visualClass >= 0 && visualClass < 6 ? kClassNames[visualClass] : "class " + std::to_string(visualClass);
    throw std::runtime_error("display: the host's window has a depth-" + std::to_string(s.depth) + " " +
                             className + " visual" +
                             "; only 24- or 32-bit true colour with 8 bits per channel is supported");
  }
  s.redShift = red;
  s.greenShift = green;
  s.blueShift = blue;
  if (s.depth == 32) {
    s.opaqueBits = ~static_cast<std::uint32_t>(s.visual->red_mask | s.visual->green_mask | s.visual->blue_mask);
  }
  s.direct = red == 16 && green == 8 && blue == 0 && s.opaqueBits == 0;
  s.gc = XCreateGC(s.display, s.window, 0, nullptr);
  // Shared memory only works with a server on this machine; the attach test
  // in makeSharedImage() tells.
  s.shmOffered = std::getenv("AURALITH_NO_SHM") == nullptr && XShmQueryExtension(s.display) == True;
  s.width = s.pendingWidth = attributes.width;
  s.height = s.pendingHeight = attributes.height;
  s.makeImage();
}

X11HostBackend::~X11HostBackend() {
  Impl& s = *impl_;
  s.releaseImage();
  if (s.gc != nullptr) XFreeGC(s.display, s.gc);
  XCloseDisplay(s.display);
}

DisplayInfo X11HostBackend::displayInfo() const {
  DisplayInfo info;
  info.width = impl_->width;
  info.height = impl_->height;
  info.planes = 1;
  info.bitsPerPixel = 8;
  return info;
}

std::int64_t X11HostBackend::nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - impl_->start)
      .count();
}

double X11HostBackend::secondsSinceMidnight() { return LocalSecondsSinceMidnight(); }

void X11HostBackend::sleepMicros(std::int64_t micros) { SleepMonotonicMicros(micros); }

bool X11HostBackend::pollEvent(InputEvent& event) {
  Impl& s = *impl_;
  s.wokeEarly = false;
  event = InputEvent{};
  event.kind = InputEvent::Kind::Terminate;
  if (TerminationSignals::takeRequest()) {
    s.signals.drain();
    return true;
  }
  while (XPending(s.display) > 0) {
    XEvent e;
    XNextEvent(s.display, &e);
    if (e.type == DestroyNotify && e.xdestroywindow.window == s.window) {
      s.gone = true;
    } else if (e.type == Expose && e.xexpose.window == s.window) {
      s.exposeX0 = std::min(s.exposeX0, e.xexpose.x);
      s.exposeY0 = std::min(s.exposeY0, e.xexpose.y);
      s.exposeX1 = std::max(s.exposeX1, e.xexpose.x + e.xexpose.width);
      s.exposeY1 = std::max(s.exposeY1, e.xexpose.y + e.xexpose.height);
    } else if (e.type == ConfigureNotify && e.xconfigure.window == s.window) {
      s.pendingWidth = e.xconfigure.width;
      s.pendingHeight = e.xconfigure.height;
      if (s.pendingWidth != s.width || s.pendingHeight != s.height) s.restart = true;
    }
  }
  s.showExposed();
  // Once per run: the end is under way after the first.
  if ((s.gone || s.restart) && !s.terminateSent) {
    s.terminateSent = true;
    return true;
  }
  return false;
}

void X11HostBackend::waitForEvent(std::int64_t untilMicros) {
  Impl& s = *impl_;
  if (TerminationSignals::requested() || XPending(s.display) > 0) return;
  const std::int64_t left = untilMicros - nowMicros();
  if (left <= 0) return;
  // Whole milliseconds, rounded up: waking early would only lead to another wait.
  const std::int64_t millis = std::min<std::int64_t>((left + 999) / 1000, std::int64_t{1000} * 1000);
  pollfd fds[2] = {{ConnectionNumber(s.display), POLLIN, 0}, {s.signals.readFd(), POLLIN, 0}};
  ::poll(fds, 2, static_cast<int>(millis));
}

void X11HostBackend::waitForRefresh(std::int64_t untilMicros) {
  Impl& s = *impl_;
  if (!s.wokeEarly && !TerminationSignals::requested() && XPending(s.display) == 0) {
    const std::int64_t millis =
        std::min<std::int64_t>((untilMicros - nowMicros()) / 1000, std::int64_t{1000} * 1000);
    if (millis > 0) {
      pollfd fds[2] = {{ConnectionNumber(s.display), POLLIN, 0}, {s.signals.readFd(), POLLIN, 0}};
      if (::poll(fds, 2, static_cast<int>(millis)) > 0 && nowMicros() < untilMicros) {
        // Once until the next pollEvent: what woke us stays readable.
        s.wokeEarly = true;
        return;
      }
    }
  }
  sleepMicros(untilMicros - nowMicros());
}

void X11HostBackend::present(const IndexedSurface& screen, const ColourTable& colours, bool) {
  Impl& s = *impl_;
  if (s.gone) return;
  // The image is remade only for the next run, so it always has the run's
  // size; a screen of any other size is not this run's.
  if (screen.width() != s.imageWidth || screen.height() != s.imageHeight) return;
  const EntrySet changed = s.wholeNext ? EntrySet{} : colours.changedSince(s.shownVersion);
  s.plan.build(screen, changed, s.wholeNext);
  s.shownVersion = colours.version();
  s.wholeNext = false;
  if (s.plan.empty()) return;
  ConvertTiles(screen, colours, s.pixels, s.pitch, s.plan);
  const std::vector<CellRect> pieces = s.plan.rectangles(kMostUpdateRectangles);
  for (const CellRect& r : pieces) {
    if (!s.direct) s.remap(r);
    s.put(r);
  }
  s.tilesSent += static_cast<std::uint64_t>(s.plan.count());
  s.rectanglesSent += pieces.size();
  if (s.shmAttached) {
    // The server reads the shared pixels when it gets to the request; they
    // must not change before then.
    XSync(s.display, False);
  } else {
    XFlush(s.display);
  }
}

bool X11HostBackend::sharedMemory() const { return impl_->shmAttached; }

std::uint64_t X11HostBackend::tilesSent() const { return impl_->tilesSent; }

std::uint64_t X11HostBackend::rectanglesSent() const { return impl_->rectanglesSent; }

bool X11HostBackend::restartRequested() const { return impl_->restart && !impl_->gone; }

bool X11HostBackend::windowGone() const { return impl_->gone; }

void X11HostBackend::beginNextRun() {
  Impl& s = *impl_;
  s.restart = false;
  s.terminateSent = false;
  s.width = s.pendingWidth;
  s.height = s.pendingHeight;
  s.makeImage();
}

}  // namespace auralith::platform
