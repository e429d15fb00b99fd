#include "platform/backends/win32/win32_process.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/backends/win32/dib_canvas.h"

namespace auralith::platform::win32 {

namespace {

std::string Narrow(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string text(static_cast<std::size_t>(length - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace

std::vector<std::string> CommandLineWords() {
  std::vector<std::string> words;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return words;
  for (int i = 1; i < count; ++i) words.push_back(Narrow(argv[i]));
  LocalFree(argv);
  return words;
}

void ReportFailure(const std::string& message, bool visible) {
  const std::string line = "auralith: " + message + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  OutputDebugStringW(Widen(line).c_str());
  if (visible) MessageBoxW(nullptr, Widen(message).c_str(), L"Auralith", MB_OK | MB_ICONERROR);
}

PerformanceClock::PerformanceClock() {
  LARGE_INTEGER value{};
  QueryPerformanceFrequency(&value);
  frequency_ = value.QuadPart;
  QueryPerformanceCounter(&value);
  start_ = value.QuadPart;
}

std::int64_t PerformanceClock::micros() const {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const std::int64_t ticks = now.QuadPart - start_;
  return ticks / frequency_ * 1000000 + ticks % frequency_ * 1000000 / frequency_;
}

}  // namespace auralith::platform::win32
