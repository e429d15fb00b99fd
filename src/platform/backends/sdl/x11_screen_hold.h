// Holding an X screen for the saver, on SDL's own X connection, the way
// trusted X11 lockers do it: our windows are override-redirect, so no window
// manager can hide, iconify or move them; one black window of ours covers the
// whole root window and follows every change of the screen's size; keyboard
// and pointer stay grabbed for the whole run and are taken back whenever
// anything (SDL's own focus handling included) lets them go; any other window
// that comes above ours is put back below, and a window of ours that someone
// unmaps is mapped again or, when destroyed, reported so it can be made anew.
//
// Only for SDL's X11 driver: ForWindow gives nothing on any other.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace auralith::platform::sdl {

class X11ScreenHold {
 public:
  // Holds the screen of `anyWindow`'s X display; nullptr when SDL does not
  // run on X11 there.
  static std::unique_ptr<X11ScreenHold> ForWindow(SDL_Window* anyWindow);
  // Whether SDL's current video driver is X11.
  static bool DriverIsX11();

  ~X11ScreenHold();
  X11ScreenHold(const X11ScreenHold&) = delete;
  X11ScreenHold& operator=(const X11ScreenHold&) = delete;

  // Our shown windows, bottom to top; they stay above everything else in this
  // order, and `inputWindow` (one of them, or nullptr for the topmost) holds
  // keyboard and pointer.
  void hold(const std::vector<SDL_Window*>& bottomToTop, SDL_Window* inputWindow);
  // An X event SDL passed on (SDL_SYSWMEVENT).
  void handle(const SDL_SysWMmsg* message);
  // SDL may have let the grabs go (its focus handling ungrabs on its own).
  void inputMayHaveMoved() { regrabDue_ = true; }
  // Does what is due: grabs taken back or retried, stacking and mapping
  // checked and mended. Cheap when nothing is due; call at every poll.
  void tick(std::int64_t nowMicros);
  // The longest a wait for events may take so that tick keeps its pace.
  static constexpr std::int64_t kTickMicros = 100000;

  // Windows of ours that someone else destroyed since the last call.
  std::vector<SDL_Window*> takeDestroyed();
  // Whether both grabs are held now (as far as this client knows).
  bool grabsHeld() const { return keyboardHeld_ && pointerHeld_; }

 private:
  struct X;
  explicit X11ScreenHold(std::unique_ptr<X> x);
  void grab();
  void mendStacking();
  void makeCover();

  std::unique_ptr<X> x_;
  bool regrabDue_ = true;
  bool checkDue_ = true;
  bool keyboardHeld_ = false;
  bool pointerHeld_ = false;
  bool saidKeyboard_ = false;
  bool saidPointer_ = false;
  std::int64_t nextGrab_ = 0;
  std::int64_t nextCheck_ = 0;
};

}  // namespace auralith::platform::sdl
