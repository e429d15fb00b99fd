#include <windows.h>
#include <timeapi.h>

#include <algorithm>
#include <stdexcept>

#include "platform/backends/win32/dib_canvas.h"
#include "platform/backends/win32/win32_process.h"
#include "platform/backends/win32/win32_backend.h"
#include "platform/real_clock.h"

namespace auralith::platform {

namespace {

constexpr wchar_t kPreviewClass[] = L"AuralithPreview";

SIZE ClientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return SIZE{std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top)};
}

}  // namespace

struct Win32PreviewBackend::Impl {
  HWND parent = nullptr;
  HWND child = nullptr;
  win32::DibCanvas canvas;
  win32::PerformanceClock clock;
  int width = 1, height = 1;
  bool gone = false, restart = false, terminateSent = false;

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self != nullptr) {
      switch (message) {
        case WM_PAINT: {
          PAINTSTRUCT paint;
          HDC dc = BeginPaint(hwnd, &paint);
          self->canvas.paint(dc, paint.rcPaint);
          EndPaint(hwnd, &paint);
          return 0;
        }
        case WM_ERASEBKGND:
          return 1;
        case WM_CLOSE:
        case WM_DESTROY:
          // The settings dialog closes its preview by destroying it (or its parent).
          self->gone = true;
          if (message == WM_CLOSE) return 0;
          break;
        default:
          break;
      }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  // Follows the parent's size; a change ends this run for one at the new size.
  void watchParent() {
    if (gone) return;
    if (!IsWindow(parent)) {
      gone = true;
      return;
    }
    const SIZE size = ClientSize(parent);
    if (size.cx != width || size.cy != height) restart = true;
  }
};

Win32PreviewBackend::Win32PreviewBackend(std::uintptr_t parent) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.parent = reinterpret_cast<HWND>(parent);
  if (parent == 0 || !IsWindow(s.parent)) throw std::runtime_error("preview: no window " + std::to_string(parent));
  SetProcessDPIAware();
  timeBeginPeriod(1);
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = &Impl::Procedure;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.lpszClassName = kPreviewClass;
  if (RegisterClassExW(&cls) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::runtime_error("preview: cannot register a window class");
  }
  const SIZE size = ClientSize(s.parent);
  s.width = size.cx;
  s.height = size.cy;
  // No parent notification: that would wait on the settings' thread.
  s.child = CreateWindowExW(WS_EX_NOPARENTNOTIFY, kPreviewClass, L"Auralith", WS_CHILD | WS_VISIBLE | WS_DISABLED,
                            0, 0, s.width, s.height, s.parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (s.child == nullptr) throw std::runtime_error("preview: cannot create a window in " + std::to_string(parent));
  SetWindowLongPtrW(s.child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&s));
  if (!s.canvas.resize(s.width, s.height, 1)) throw std::runtime_error("preview: cannot make the picture");
}

Win32PreviewBackend::~Win32PreviewBackend() {
  Impl& s = *impl_;
  if (s.child != nullptr && IsWindow(s.child)) {
    SetWindowLongPtrW(s.child, GWLP_USERDATA, 0);
    DestroyWindow(s.child);
  }
  timeEndPeriod(1);
}

DisplayInfo Win32PreviewBackend::displayInfo() const { return DisplayInfo{impl_->width, impl_->height, 1, 8}; }

std::int64_t Win32PreviewBackend::nowMicros() { return impl_->clock.micros(); }

double Win32PreviewBackend::secondsSinceMidnight() { return LocalSecondsSinceMidnight(); }

void Win32PreviewBackend::sleepMicros(std::int64_t micros) { SleepMonotonicMicros(micros); }

bool Win32PreviewBackend::pollEvent(InputEvent& event) {
  Impl& s = *impl_;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) s.gone = true;
    DispatchMessageW(&message);
  }
  s.watchParent();
  // Once per run: the end is under way after the first.
  if ((s.gone || s.restart) && !s.terminateSent) {
    s.terminateSent = true;
    event = InputEvent{};
    event.kind = InputEvent::Kind::Terminate;
    return true;
  }
  return false;
}

void Win32PreviewBackend::waitForEvent(std::int64_t untilMicros) {
  const std::int64_t left = untilMicros - nowMicros();
  if (left <= 0) return;
  // The parent's resize or end sends us nothing: look at least every 50 ms.
  const std::int64_t millis = std::min<std::int64_t>((left + 999) / 1000, 50);
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(millis), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32PreviewBackend::present(const IndexedSurface& screen, const ColourTable& colours, bool paletteChanged) {
  Impl& s = *impl_;
  if (s.gone || screen.width() != s.canvas.width() || screen.height() != s.canvas.height()) return;
  if (s.canvas.update(screen, colours, paletteChanged)) s.canvas.draw(s.child, false);
}

bool Win32PreviewBackend::restartRequested() const { return impl_->restart && !impl_->gone; }

bool Win32PreviewBackend::parentGone() const { return impl_->gone; }

void Win32PreviewBackend::beginNextRun() {
  Impl& s = *impl_;
  s.restart = false;
  s.terminateSent = false;
  const SIZE size = ClientSize(s.parent);
  s.width = size.cx;
  s.height = size.cy;
  SetWindowPos(s.child, nullptr, 0, 0, s.width, s.height, SWP_NOZORDER | SWP_NOACTIVATE);
  s.canvas.resize(s.width, s.height, 1);
  InvalidateRect(s.child, nullptr, FALSE);
}

}  // namespace auralith::platform
