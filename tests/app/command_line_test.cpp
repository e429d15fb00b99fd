#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace auralith::app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ActionsForEveryKindOfLine) {
  struct Case {
    std::vector<std::string> words;
    Action action;
  };
  const Case cases[] = {
      {{}, Action::Saver},
      {{"/s"}, Action::Saver},
      {{"/c"}, Action::Saver},  // the setup dialog is the saver line's own test of the text
      {{"-c"}, Action::Saver},
      {{"--help"}, Action::Help},
      {{"-h"}, Action::Help},
      {{"/s", "--help"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"--version", "--help"}, Action::Version},  // the first one asked
      {{"--root", "--help"}, Action::Help},        // even where a host could not have written it
      {{"--root"}, Action::Hosted},
      {{"--root", "--bogus"}, Action::Refused},
      {{"--window-id", "zz"}, Action::Refused},
      {{"--helpful"}, Action::Saver},
      {{"-help"}, Action::Saver},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& w : c.words) line += w + " ";
    const CommandLine got = ReadCommandLine(c.words, "0x400001");
    EXPECT_EQ(got.action, c.action) << line;
    EXPECT_EQ(got.error.empty(), c.action != Action::Refused) << line << got.error;
  }
}

TEST(CommandLine, TheSaversLineIsTheWordsAsOneText) {
  EXPECT_EQ(ReadCommandLine({"/c:1234", "x"}, nullptr).text, "/c:1234 x");
  EXPECT_EQ(ReadCommandLine({}, nullptr).text, "");
  const CommandLine hosted = ReadCommandLine({"--root", "--module", "warped"}, "0x400001");
  EXPECT_EQ(hosted.request.window, 0x400001ul);
  EXPECT_EQ(hosted.request.module, 6);
}

TEST(CommandLine, UsageNamesEveryFormAndLimitAndVersionIsOneLine) {
  const std::string usage = UsageText();
  for (const char* part :
       {"auralith /c", "--root", "--window-id ID", "0..12", "1..7", "0..3", "-display D", "-fps", "-delay N",
        "-install", "-visual V", "-mono", "-geometry G", "--help", "--version", "CONTROL.INI"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  EXPECT_EQ(VersionText(), std::string("auralith ") + AURALITH_VERSION + "\n");
}

}  // namespace
}  // namespace auralith::app
