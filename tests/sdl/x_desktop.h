// A stand-in for the user's desktop on an X server, through connections of the
// test's own: a top-level window of a client of its own (managed by whatever
// window manager runs) that counts the keys it receives, the saver's windows as
// the server lists them, and another client destroying one of them. Kept apart
// from the tests because Xlib's macros (None, Bool, ...) clash with other headers.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace auralith::testing {

class UserWindow {
 public:
  // Maps a window of colour 0xRRGGBB and waits until the server shows it.
  UserWindow(const std::string& display, int x, int y, int width, int height, unsigned colour);
  ~UserWindow();
  UserWindow(const UserWindow&) = delete;
  UserWindow& operator=(const UserWindow&) = delete;

  bool ready() const;
  unsigned long id() const;
  // Key presses that reached this window so far.
  int keysReceived();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The saver's own windows (named "Auralith", with SDL's window class) that
// are mapped now, bottom to top, as X window ids; `fullScreen` keeps those as
// large as the screen.
std::vector<unsigned long> SaverWindows(const std::string& display, bool fullScreen);

// Another client holding the keyboard and the pointer until it is released.
class ForeignGrab {
 public:
  explicit ForeignGrab(const std::string& display);
  ~ForeignGrab();
  ForeignGrab(const ForeignGrab&) = delete;
  ForeignGrab& operator=(const ForeignGrab&) = delete;
  // Both grabs were taken.
  bool held() const { return held_; }
  void release();

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool held_ = false;
};

// Destroys another client's window, as any X client may.
void DestroyForeignWindow(const std::string& display, unsigned long window);

}  // namespace auralith::testing
