#include "platform/backends/sdl/sdl_input.h"

namespace auralith::platform::sdl {

namespace {

// Appends one KeyChar per code point of a UTF-8 text; malformed bytes are dropped.
void appendCodePoints(const char* text, int window, int shift, std::deque<InputEvent>& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s != 0) {
    int length = 0;
    int code = 0;
    if (*s < 0x80) {
      length = 1, code = *s;
    } else if ((*s & 0xE0) == 0xC0) {
      length = 2, code = *s & 0x1F;
    } else if ((*s & 0xF0) == 0xE0) {
      length = 3, code = *s & 0x0F;
    } else if ((*s & 0xF8) == 0xF0) {
      length = 4, code = *s & 0x07;
    } else {
      ++s;
      continue;
    }
    int i = 1;
    for (; i < length && (s[i] & 0xC0) == 0x80; ++i) code = (code << 6) | (s[i] & 0x3F);
    if (i < length) {
      ++s;
      continue;
    }
    s += length;
    InputEvent event;
    event.kind = InputEvent::Kind::KeyChar;
    event.charCode = code;
    event.shift = shift;
    event.window = window;
    out.push_back(event);
  }
}

// The character a non-printing key produces, or 0.
int controlCharacter(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    default:
      break;
  }
  const bool ctrlOnly = (key.mod & KMOD_CTRL) != 0 && (key.mod & (KMOD_ALT | KMOD_GUI)) == 0;
  if (ctrlOnly && key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a + 1;
  return 0;
}

// The modifier bits of an input event: 1 Shift, 2 Ctrl, 4 Alt.
int modifierBits(Uint16 mod) {
  return ((mod & KMOD_SHIFT) != 0 ? 1 : 0) | ((mod & KMOD_CTRL) != 0 ? 2 : 0) | ((mod & KMOD_ALT) != 0 ? 4 : 0);
}

// Whether the event at the head of SDL's queue is the text of the key just taken
// from it. SDL queues a key's text right behind its key-down, within the same
// pump, so a printable key is reported once, as its text.
bool textFollows() {
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT;
}

}  // namespace

void InputTranslator::start() {
  // Printable keys arrive as text, in the keyboard layout the user typed with.
  SDL_StartTextInput();
  heldModifiers_ = static_cast<Uint16>(SDL_GetModState());
}

InputEvent InputTranslator::make(InputEvent::Kind kind) const {
  InputEvent event;
  event.kind = kind;
  event.shift = modifierBits(heldModifiers_);
  return event;
}

bool InputTranslator::takePending(InputEvent& out) {
  if (pending_.empty()) return false;
  out = pending_.front();
  pending_.pop_front();
  return true;
}

bool InputTranslator::translate(const SDL_Event& e, InputWindows& windows, InputEvent& out) {
  int x = 0, y = 0, window = 0;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (!windows.stackPosition(e.motion.windowID, e.motion.x, e.motion.y, x, y, window)) return false;
      out = make(InputEvent::Kind::MouseMove);
      out.x = x;
      out.y = y;
      out.window = window;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The old desktop knows three buttons; side buttons are not input to it.
      if (e.button.button < SDL_BUTTON_LEFT || e.button.button > SDL_BUTTON_RIGHT) return false;
      if (!windows.stackPosition(e.button.windowID, e.button.x, e.button.y, x, y, window)) return false;
      if (e.type == SDL_MOUSEBUTTONDOWN) windows.clickedWindow(e.button.windowID);
      out = make(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp);
      out.x = x;
      out.y = y;
      out.window = window;
      out.button = e.button.button;
      return true;
    case SDL_KEYUP:
      heldModifiers_ = e.key.keysym.mod;
      return false;
    case SDL_KEYDOWN: {
      heldModifiers_ = e.key.keysym.mod;
      const int code = controlCharacter(e.key.keysym);
      if (code == 0 && textFollows()) return false;
      out = make(code != 0 ? InputEvent::Kind::KeyChar : InputEvent::Kind::KeyOther);
      out.charCode = code;
      return true;
    }
    case SDL_TEXTINPUT:
      appendCodePoints(e.text.text, 0, modifierBits(heldModifiers_), pending_);
      return takePending(out);
    default:
      return false;
  }
}

}  // namespace auralith::platform::sdl
