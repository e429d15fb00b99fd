#include "app/command_line.h"

#ifndef AURALITH_VERSION
#error "the build names the version"
#endif

namespace auralith::app {

CommandLine ReadCommandLine(const std::vector<std::string>& words, const char* environmentWindow) {
  CommandLine result;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) result.text += ' ';
    result.text += words[i];
  }
  // Asked of the program by a person at a shell, never by a desktop: they win
  // over every mode, so that neither can start a full-screen saver.
  for (const std::string& word : words) {
    if (word == "--help" || word == "-h") {
      result.action = CommandLine::Action::Help;
      return result;
    }
    if (word == "--version") {
      result.action = CommandLine::Action::Version;
      return result;
    }
  }
  const HostedCommandLine hosted = ParseHostedCommandLine(words, environmentWindow);
  if (hosted.hosted) {
    result.action = hosted.error.empty() ? CommandLine::Action::Hosted : CommandLine::Action::Refused;
    result.error = hosted.error;
    result.request = hosted.request;
  }
  return result;
}

std::string UsageText() {
  return "usage: auralith [/s]      run the saver on every monitor\n"
         "       auralith /c        open the setup dialog\n"
         "       auralith --root | --window-id ID [--module N] [--metals M] [--speed S]\n"
         "                          draw into a screen-saver host's window\n"
         "       auralith --help | --version\n"
         "\n"
         "Without --root or --window-id the command line is one text: any \"/c\" in it\n"
         "opens the setup dialog, anything else runs the saver.\n"
         "\n"
         "Hosted mode (--root takes the window's id from XSCREENSAVER_WINDOW; ID is hex\n"
         "as 0x... or decimal; single-dash forms too) overrides CONTROL.INI for one run:\n"
         "  --module N   0..12 or a module's name (12 is Random)\n"
         "  --metals M   1..7: 1 copper, 2 silver, 4 gold, or their sums\n"
         "  --speed S    0..3, slowest to fastest\n"
         "  -display D   the X display of the host's window\n"
         "  -fps, -delay N, -install, -visual V, -mono, -geometry G: taken from the host and ignored\n"
         "Anything else in a hosted line is refused with status 1.\n"
         "\n"
         "Settings: $XDG_CONFIG_HOME/auralith/CONTROL.INI (default ~/.config/auralith/).\n";
}

std::string VersionText() { return std::string("auralith ") + AURALITH_VERSION + "\n"; }

}  // namespace auralith::app
