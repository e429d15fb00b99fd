// Whether another X client could take the keyboard or pointer right now: the
// test's view of an input grab held by the program under test.
#pragma once

#include <string>

namespace auralith::testing {

enum class GrabAttempt { Succeeded, HeldByAnother, Failed, NoDisplay };

// Tries XGrabKeyboard (or XGrabPointer) on the root window of `display` from a
// connection of our own, and lets go at once if it worked.
GrabAttempt TryGrabKeyboard(const std::string& display);
GrabAttempt TryGrabPointer(const std::string& display);

}  // namespace auralith::testing
