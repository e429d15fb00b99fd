// Where a form's input goes: the keyboard focus and its order, the control
// under the pointer, access keys and the buttons Enter and Esc press.

#include "platform/toolkit/form.h"

#include <algorithm>
#include <functional>

#include "platform/toolkit/application.h"
#include "platform/toolkit/control.h"
#include "platform/toolkit/controls.h"

namespace auralith::platform {

static bool reallyVisible(Control* c) {
  for (Control* p = c; p != nullptr; p = p->parent())
    if (!p->Visible()) return false;
  return true;
}
static bool reallyEnabled(Control* c) {
  for (Control* p = c; p != nullptr; p = p->parent())
    if (!p->Enabled()) return false;
  return true;
}

std::vector<Control*> Form::focusOrder() const {
  std::vector<Control*> order;
  for (Control* c : allControls_)
    if (c->canFocus() && c->TabStop && reallyVisible(c) && reallyEnabled(c)) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->TabIndex < b->TabIndex; });
  return order;
}

void Form::SetFocusTo(Control* c) {
  if (c == focused_) return;
  Control* old = focused_;
  focused_ = c;
  if (old != nullptr) old->focusChanged(false);
  if (c != nullptr) c->focusChanged(true);
}

void Form::focusStep(bool backwards) {
  const auto order = focusOrder();
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), focused_);
  std::size_t i = it == order.end() ? 0 : static_cast<std::size_t>(it - order.begin());
  if (it == order.end()) {
    SetFocusTo(backwards ? order.back() : order.front());
    return;
  }
  i = backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
  SetFocusTo(order[i]);
}

Control* Form::controlAt(int x, int y) {
  std::function<Control*(const std::vector<Control*>&)> search =
      [&](const std::vector<Control*>& list) -> Control* {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      Control* c = *it;
      if (!c->Visible()) continue;
      const PixelRect clip = clipRectOf(*c);
      if (x < clip.x || y < clip.y || x >= clip.x + clip.width || y >= clip.y + clip.height) continue;
      if (c->isContainer())
        if (Control* inner = search(c->children())) return inner;
      return c;
    }
    return nullptr;
  };
  return search(controls_);
}

void Form::mouseEvent(InputEvent::Kind kind, int button, int shift, int x, int y) {
  using K = InputEvent::Kind;
  if (captured_ != nullptr) {
    Control* c = captured_;
    const PixelRect r = absoluteRect(*c);
    const int cx = c->fromPixels(x - r.x), cy = c->fromPixels(y - r.y);
    if (kind == K::MouseMove) c->moved(button, shift, cx, cy);
    if (kind == K::MouseUp) {
      captured_ = nullptr;
      const bool inside = x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
      c->released(button, shift, cx, cy, inside);
    }
    return;
  }
  Control* target = controlAt(x, y);
  if (target != nullptr) {
    if (!reallyEnabled(target)) return;
    const PixelRect r = absoluteRect(*target);
    const int cx = target->fromPixels(x - r.x), cy = target->fromPixels(y - r.y);
    if (kind == K::MouseDown) {
      captured_ = target;
      if (target->canFocus()) SetFocusTo(target);
      target->pressed(button, shift, cx, cy);
    } else if (kind == K::MouseMove) {
      target->moved(button, shift, cx, cy);
    }
    return;
  }
  if (kind == K::MouseUp && onCloseButton(x, y)) {
    Unload();
    return;
  }
  const PixelRect client = clientRect();
  const int fx = toScale(x - client.x), fy = toScale(y - client.y);
  if (kind == K::MouseMove) Form_MouseMove(button, shift, fx, fy);
  if (kind == K::MouseDown) {
    formPressed_ = true;
    Form_MouseDown(button, shift, fx, fy);
  }
  if (kind == K::MouseUp) {
    // A press and release on the window is a click.
    const bool click = formPressed_;
    formPressed_ = false;
    Form_MouseUp(button, shift, fx, fy);
    if (click) Form_Click();
  }
}

namespace {

// Access keys match without regard to case (ASCII and the accented capitals).
char32_t foldAccessKey(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

}  // namespace

// Alt with the character a caption marks with "&": a button is pressed, a label
// hands the focus to the next control after it in tab order.
bool Form::accessKey(int charCode) {
  const char32_t wanted = foldAccessKey(static_cast<char32_t>(charCode));
  for (Control* c : allControls_) {
    if (!reallyVisible(c) || !reallyEnabled(c)) continue;
    auto* label = dynamic_cast<Label*>(c);
    auto* button = dynamic_cast<CommandButton*>(c);
    if (label == nullptr && button == nullptr) continue;
    const AccessKeyText caption = parseAccessKey(label != nullptr ? label->Caption() : button->Caption());
    if (caption.key == 0 || foldAccessKey(caption.key) != wanted) continue;
    if (button != nullptr) {
      SetFocusTo(button);
      button->press();
      return true;
    }
    for (Control* next : focusOrder()) {
      if (next->TabIndex > c->TabIndex) {
        SetFocusTo(next);
        break;
      }
    }
    return true;
  }
  return false;
}

void Form::keyEvent(int charCode, int shift) {
  // Alt with a character is an access key, never typing: unmatched, it goes
  // nowhere on a form whose controls have the focus.
  if ((shift & 4) != 0 && charCode > 32 && (accessKey(charCode) || focused_ != nullptr)) return;
  if (charCode == 9 && !focusOrder().empty()) {
    focusStep((shift & 1) != 0);
    return;
  }
  auto* focusedButton = dynamic_cast<CommandButton*>(focused_);
  if (charCode == 13) {
    if (focusedButton != nullptr) {
      focusedButton->press();
      return;
    }
    if (defaultButton_ != nullptr && reallyEnabled(defaultButton_) && reallyVisible(defaultButton_)) {
      defaultButton_->press();
      return;
    }
  }
  if (charCode == 27 && cancelButton_ != nullptr && reallyEnabled(cancelButton_) && reallyVisible(cancelButton_)) {
    cancelButton_->press();
    return;
  }
  if (charCode == 32 && focusedButton != nullptr) {
    focusedButton->press();
    return;
  }
  int key = charCode;
  if (focused_ != nullptr) {
    focused_->keyPressed(key);
    return;
  }
  Form_KeyPress(key);
}

}  // namespace auralith::platform
