#include "platform/toolkit/application.h"

#include <algorithm>
#include <climits>

#include "platform/toolkit/form.h"
#include "platform/toolkit/timer.h"

namespace auralith::platform {

Application::Application(Platform& platform, std::string commandLine, bool previousInstance)
    : platform_(platform), commandLine_(std::move(commandLine)), previousInstance_(previousInstance) {
  platform_.setEventDispatcher([this] { dispatchPending(); });
}

// The installed dispatcher captures this object, so it must be gone before the object is.
Application::~Application() { platform_.setEventDispatcher({}); }

int Application::ScreenWidth() const { return ScreenPixelWidth() * TwipsPerPixelX(); }
int Application::ScreenHeight() const { return ScreenPixelHeight() * TwipsPerPixelY(); }

// Calls nest: from 0, two hides give -2, and the pointer returns only after two shows.
int Application::ShowCursor(bool show) {
  cursorCount_ += show ? 1 : -1;
  platform_.backend().setCursorVisible(cursorCount_ >= 0);
  return cursorCount_;
}

bool Application::SystemParametersInfo(unsigned action, unsigned uiParam, void* /*pvParam*/, unsigned /*winIni*/) {
  if (action != SPI_SETSCREENSAVEACTIVE) return false;
  platform_.backend().setDesktopScreenSaverEnabled(uiParam != 0);
  return true;
}

void Application::registerForm(Form* f) { forms_.push_back(f); }
void Application::unregisterForm(Form* f) {
  std::erase(forms_, f);
  std::erase(modal_, f);
  if (active_ == f) active_ = nullptr;
}
void Application::registerTimer(Timer* t) { timers_.push_back(t); }
void Application::unregisterTimer(Timer* t) { std::erase(timers_, t); }
void Application::popModal(Form* f) { std::erase(modal_, f); }

void Application::activate(Form* f) {
  active_ = f;
  platform_.backend().activateWindow(f != nullptr ? &f->window() : nullptr);
}

bool Application::anyFormLoaded() const {
  return std::any_of(forms_.begin(), forms_.end(), [](const Form* f) { return f->loaded(); });
}

// An active form that is hidden or unloaded is passed over but not forgotten, so it counts again
// once shown.
Form* Application::activeForm() const {
  if (!modal_.empty()) return modal_.back();
  if (active_ != nullptr && active_->loaded() && active_->visible()) return active_;
  ScreenWindow* top = platform_.display().windows().topmostVisible();
  return top != nullptr ? static_cast<Form*>(top->owner) : nullptr;
}

bool Application::acceptsInput(const Form* f) const {
  // While a modal window is open, only it gets input.
  return f != nullptr && f->loaded() && (modal_.empty() || modal_.back() == f);
}

void Application::route(const InputEvent& e) {
  using K = InputEvent::Kind;
  if (e.kind == K::Terminate) {
    if (onTerminate_) onTerminate_();
    End(0);
  }
  Form* target = activeForm();
  if (e.kind == K::MouseMove || e.kind == K::MouseDown || e.kind == K::MouseUp) {
    if (ScreenWindow* w = platform_.display().windows().windowAt(e.x, e.y)) target = static_cast<Form*>(w->owner);
  }
  if (!acceptsInput(target)) return;
  const PixelRect& w = target->pixelRect();
  switch (e.kind) {
    case K::MouseMove:
    case K::MouseDown:
    case K::MouseUp:
      target->mouseEvent(e.kind, e.button, e.shift, e.x - w.x, e.y - w.y);
      break;
    case K::KeyChar:
      target->keyEvent(e.charCode, e.shift);
      break;
    case K::CloseRequest:
      target->Unload();
      break;
    case K::KeyOther:
    case K::Terminate:
      break;
  }
}

void Application::deliverPaints() {
  // Handlers may add or remove forms, so the walk uses a copy and skips those that have since left
  // the list.
  for (Form* f : std::vector<Form*>(forms_)) {
    if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) continue;
    if (f->loaded() && f->visible() && f->paintPending()) f->deliverPaint();
  }
}

void Application::fireDueTimers() {
  const std::int64_t now = platform_.backend().nowMicros();
  for (Timer* t : std::vector<Timer*>(timers_)) {
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    if (t->due(now)) t->fire(now);
  }
}

void Application::composeAll() {
  for (Form* f : std::vector<Form*>(forms_))
    if (std::find(forms_.begin(), forms_.end(), f) != forms_.end()) f->compose();
}

void Application::dispatchPending(const std::function<bool()>& stop) {
  composeAll();
  InputEvent e;
  // A key that closes a modal window ends its loop; the keys typed behind it
  // stay queued for the window the loop returns to, rather than going to one
  // that has gone.
  while (!stop || !stop()) {
    if (!replay_.empty()) {
      e = replay_.front();
      replay_.pop_front();
    } else if (!platform_.backend().pollEvent(e)) {
      break;
    }
    route(e);
  }
  deliverPaints();
  fireDueTimers();
  composeAll();
}

std::int64_t Application::nextDeadline() {
  if (!replay_.empty()) return platform_.backend().nowMicros();
  std::int64_t deadline = INT64_MAX;
  for (const Timer* t : timers_)
    if (t->Enabled() && t->Interval() > 0 && !t->running()) deadline = std::min(deadline, t->dueMicros());
  Display& d = platform_.display();
  if (d.windows().changed()) {
    const std::int64_t now = platform_.backend().nowMicros();
    const std::int64_t k = now * kRefreshHz / 1000000 + 1;
    deadline = std::min(deadline, Display::refreshTimeMicros(k));
  }
  return deadline;
}

void Application::runLoop(const std::function<bool()>& done) {
  auto finished = [&] { return done ? done() : !anyFormLoaded(); };
  while (!finished()) {
    dispatchPending(finished);
    platform_.display().presentIfDue();
    if (finished()) return;
    platform_.backend().waitForEvent(nextDeadline());
  }
}

}  // namespace auralith::platform
