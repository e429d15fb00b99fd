// What the program was asked to do, decided from its arguments before any
// window opens: print its usage or version, draw into a host's window, or
// take the whole line as one text for the saver or the setup dialog, as the
// desktop's screen-saver machinery hands it over.
#pragma once

#include <string>
#include <vector>

#include "app/hosted_mode.h"

namespace auralith::app {

struct CommandLine {
  enum class Action { Saver, Help, Version, Hosted, Refused };
  Action action = Action::Saver;
  std::string text;       // the words joined by blanks: the saver's command line
  std::string error;      // Refused: the one line that says why
  HostedRequest request;  // Hosted: the window and the overrides
};

// `words` are the arguments after the program's name; `environmentWindow`
// is XSCREENSAVER_WINDOW (nullptr when unset).
CommandLine ReadCommandLine(const std::vector<std::string>& words, const char* environmentWindow);

// What --help prints: every form of the command line and its limits.
std::string UsageText();
// What --version prints: "auralith " and the version, one line.
std::string VersionText();

}  // namespace auralith::app
