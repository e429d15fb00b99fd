// The system's screen-saver settings, as far as the preview goes:
//   auralith-preview-host SCR
// makes a window, starts "SCR /p <its handle>", and checks that the saver
// makes a child window filling it, follows a resize of it, and ends when the
// window goes. Prints what it saw; exits 0 only when all of it held.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// Pumps messages until `done` or `seconds` pass (child windows of another
// process need the parent's thread to answer).
template <class Done>
bool WaitFor(Done done, int seconds) {
  for (int i = 0; i < seconds * 50; ++i) {
    Pump();
    if (done()) return true;
    Sleep(20);
  }
  return done();
}

SIZE ClientOf(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

int Fail(const char* what) {
  std::printf("FAIL %s\n", what);
  std::fflush(stdout);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: auralith-preview-host SCR");
  WNDCLASSW cls{};
  cls.lpfnWndProc = &Procedure;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"PreviewHost";
  cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  RegisterClassW(&cls);
  HWND host = CreateWindowW(L"PreviewHost", L"Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 160,
                            nullptr, nullptr, cls.hInstance, nullptr);
  if (host == nullptr) return Fail("cannot make the host window");
  Pump();

  std::string command =
      std::string("\"") + argv[1] + "\" /p " + std::to_string(reinterpret_cast<std::uintptr_t>(host));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return Fail("cannot start the saver");
  }
  CloseHandle(process.hThread);
  auto running = [&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; };
  auto child = [&] { return FindWindowExW(host, nullptr, L"AuralithPreview", nullptr); };
  auto fills = [&] {
    const HWND c = child();
    if (c == nullptr) return false;
    const SIZE a = ClientOf(c), b = ClientOf(host);
    return a.cx == b.cx && a.cy == b.cy;
  };

  if (!WaitFor([&] { return child() != nullptr || !running(); }, 20) || child() == nullptr) {
    return Fail("no preview window appeared in the host");
  }
  if (!WaitFor(fills, 5)) return Fail("the preview does not fill the host");
  std::printf("child %ldx%ld\n", ClientOf(child()).cx, ClientOf(child()).cy);

  SetWindowPos(host, nullptr, 0, 0, 320, 260, SWP_NOMOVE | SWP_NOZORDER);
  const SIZE grown = ClientOf(host);
  if (!WaitFor([&] { return fills() && ClientOf(child()).cx == grown.cx; }, 10)) {
    return Fail("the preview did not follow the host's new size");
  }
  if (!running()) return Fail("the saver ended at the resize");
  std::printf("resized %ldx%ld\n", ClientOf(child()).cx, ClientOf(child()).cy);

  DestroyWindow(host);
  if (!WaitFor([&] { return !running(); }, 10)) {
    TerminateProcess(process.hProcess, 9);
    return Fail("the saver outlived the host window");
  }
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  std::printf("ended %lu\n", status);
  return status == 0 ? 0 : Fail("the saver's exit status was not 0");
}
