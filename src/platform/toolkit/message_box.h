// Message boxes: a modal window with an icon, lines of text, an OK button and
// a title. The caller waits until it is closed.
#pragma once

#include <string>

namespace auralith::platform {

class Application;

inline constexpr int vbOKOnly = 0;
inline constexpr int vbCritical = 16;     // the stop icon
inline constexpr int vbExclamation = 48;  // the exclamation icon
inline constexpr int vbInformation = 64;  // the information icon
inline constexpr int vbOK = 1;

// Which icon a message box shows (from the icon bits of its flags).
enum class MessageIcon { None, Stop, Exclamation, Information };
MessageIcon IconOf(int flags);

// Shows the box modally and returns vbOK once it is closed (OK, Enter, Esc or
// its close button). Line feeds and carriage returns break lines.
int MsgBox(Application& app, const std::string& text, int flags, const std::string& title);

}  // namespace auralith::platform
