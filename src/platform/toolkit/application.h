// The forms toolkit's program object: the event loop and the yield, modal
// loops, timers, the command line, the previous-instance query, screen
// metrics, and the window-manager services (pointer count, screen-saver flag).
#pragma once

#include <cstdint>
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/toolkit/end_program.h"

namespace auralith::platform {

class Form;
class Timer;
enum class MessageIcon;

inline constexpr unsigned SPI_SETSCREENSAVEACTIVE = 17;

class Application {
 public:
  Application(Platform& platform, std::string commandLine, bool previousInstance);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Platform& platform() { return platform_; }

  // The command-line text after the program name, as one string.
  const std::string& Command() const { return commandLine_; }
  // Whether another copy of the program already runs (the one-copy lock).
  bool PrevInstance() const { return previousInstance_; }

  // Screen metrics.
  int ScreenWidth() const;   // twips
  int ScreenHeight() const;  // twips
  int TwipsPerPixelX() const { return platform_.backend().twipsPerPixel(); }
  int TwipsPerPixelY() const { return platform_.backend().twipsPerPixel(); }
  // The screen in logical pixels (the UI scale divides the display's own).
  int ScreenPixelWidth() const { return platform_.backend().displayInfo().width / uiScale(); }
  int ScreenPixelHeight() const { return platform_.backend().displayInfo().height / uiScale(); }
  int uiScale() const { return std::max(1, platform_.backend().uiScale()); }

  // The pointer display count: shown while >= 0. Returns the new count.
  int ShowCursor(bool show);
  int cursorCount() const { return cursorCount_; }
  // SPI_SETSCREENSAVEACTIVE: uiParam 0 switches the desktop's own saver off, else on.
  bool SystemParametersInfo(unsigned action, unsigned uiParam, void* pvParam, unsigned winIni);

  // Ends the program at once, from any depth: through the process's own quick
  // end when one is set, else by unwinding to the caller of run().
  [[noreturn]] void End(int status = 0) {
    if (endProcess_) endProcess_(status);
    throw EndProgram{status};
  }
  // A program whose process may end right at End(), with nothing of the
  // stack unwound: the operating system takes back memory, windows and
  // grabs faster than freeing them one by one would. Whatever the program
  // must leave behind (the cursor, the desktop's saver, settings) is put
  // back before End() is reached. The function must not return.
  using ProcessEnd = void (*)(int status);
  void setProcessEnd(ProcessEnd end) { endProcess_ = end; }

  // Runs pending events (input, repaints, due timers) and presents a due refresh.
  void DoEvents() { platform_.yieldToEvents(); }

  // Runs the event loop until `done` says so (or every form is unloaded when
  // `done` is empty). Modal windows run one of these inside the call that shows them.
  void runLoop(const std::function<bool()>& done);
  void run() { runLoop({}); }
  // Input to be handled again, before anything new, as if it had just come.
  void replayInput(const std::vector<InputEvent>& events) {
    replay_.insert(replay_.begin(), events.begin(), events.end());
  }

  // The icons message boxes show (the program's own pictures, wired at start).
  using IconProvider = std::function<const IndexedSurface*(MessageIcon)>;
  void setIconProvider(IconProvider p) { iconProvider_ = std::move(p); }
  const IndexedSurface* messageIcon(MessageIcon icon) const {
    return iconProvider_ ? iconProvider_(icon) : nullptr;
  }
  // Sees every message box as it opens (tests read what it says).
  using MessageBoxObserver = std::function<void(const std::string& text, MessageIcon, const std::string& title)>;
  void setMessageBoxObserver(MessageBoxObserver o) { messageBoxObserver_ = std::move(o); }
  void notifyMessageBox(const std::string& text, MessageIcon icon, const std::string& title) {
    if (messageBoxObserver_) messageBoxObserver_(text, icon, title);
  }

  // What an orderly stop (SIGTERM and friends) does; ends the program by default.
  void setTerminateHandler(std::function<void()> handler) { onTerminate_ = std::move(handler); }

  // Bookkeeping for forms and timers.
  void registerForm(Form* f);
  void unregisterForm(Form* f);
  void registerTimer(Timer* t);
  void unregisterTimer(Timer* t);
  void pushModal(Form* f) { modal_.push_back(f); }
  void popModal(Form* f);
  Form* activeForm() const;
  // Makes `f` the window that takes the keyboard, and tells the backend.
  void activate(Form* f);
  bool anyFormLoaded() const;
  // Whether `f` is a form that still exists.
  bool hasForm(const Form* f) const { return std::find(forms_.begin(), forms_.end(), f) != forms_.end(); }

 private:
  // Routes pending input, then paints and timers. Input stops as soon as
  // `stop` says so: what follows belongs to whoever runs next.
  void dispatchPending(const std::function<bool()>& stop = {});
  void composeAll();
  void route(const InputEvent& e);
  bool acceptsInput(const Form* f) const;
  void deliverPaints();
  void fireDueTimers();
  std::int64_t nextDeadline();

  Platform& platform_;
  std::string commandLine_;
  bool previousInstance_;
  int cursorCount_ = 0;
  std::vector<Form*> forms_;
  std::vector<Timer*> timers_;
  std::vector<Form*> modal_;
  std::deque<InputEvent> replay_;
  Form* active_ = nullptr;
  std::function<void()> onTerminate_;
  ProcessEnd endProcess_ = nullptr;
  IconProvider iconProvider_;
  MessageBoxObserver messageBoxObserver_;
};

}  // namespace auralith::platform
