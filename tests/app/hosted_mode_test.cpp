#include "app/hosted_mode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/profile/profile.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace auralith::app {
namespace {

using testing::TempFolder;

// Both spellings name one window: 0x1a00007 is 27262983. The rejected list includes a leading
// space and a minus sign, which strtoul would accept, and a number too long for 64 bits, so the
// whole word has to be a plain non-zero number that fits.
TEST(HostedMode, WindowIdsInHexAndDecimal) {
  EXPECT_EQ(ParseWindowId("0x1a00007"), 0x1a00007ul);
  EXPECT_EQ(ParseWindowId("0X1A00007"), 0x1a00007ul);
  EXPECT_EQ(ParseWindowId("27262983"), 27262983ul);
  for (const char* bad : {"", "0", "0x", "0x0", "12ab", "-5", "0x1g", " 12", "99999999999999999999999"}) {
    EXPECT_FALSE(ParseWindowId(bad)) << '"' << bad << '"';
  }
}

// Every word of a hosted line is either ours, a host's flag, or refused.
TEST(HostedMode, CommandLines) {
  struct Case {
    std::vector<std::string> words;
    const char* environment;
    bool hosted;
    const char* error;  // a part of the one line, or nullptr for none
    unsigned long window;
  };
  const Case cases[] = {
      {{"/s"}, "0x10", false, nullptr, 0},
      {{}, nullptr, false, nullptr, 0},
      {{"--module", "3"}, nullptr, false, nullptr, 0},  // not options outside hosted mode
      {{"--bogus", "/s"}, nullptr, false, nullptr, 0},  // the saver's line is one text
      {{"--root"}, "0x2c00001", true, nullptr, 0x2c00001},
      {{"-root"}, "46137345", true, nullptr, 46137345},
      {{"--root"}, nullptr, true, "--root needs the window's id in XSCREENSAVER_WINDOW", 0},
      {{"--root"}, "garbage", true, "bad window id in XSCREENSAVER_WINDOW: garbage", 0},
      {{"--window-id", "0x400005"}, "0x10", true, nullptr, 0x400005},  // the word wins over the environment
      {{"-window-id", "77"}, nullptr, true, nullptr, 77},
      {{"--window-id", "0"}, nullptr, true, "bad window id: 0", 0},
      {{"--window-id"}, nullptr, true, "missing value for --window-id", 0},
      {{"--root", "--module"}, "0x10", true, "missing value for --module", 0},
      {{"--root", "--speed", "10"}, "0x10", true, "bad value for --speed: 10 (0..3)", 0},
      {{"--root", "--speed", "4"}, "0x10", true, "bad value for --speed: 4 (0..3)", 0},
      {{"--root", "--metals", "x"}, "0x10", true, "bad value for --metals: x (1..7)", 0},
      {{"--root", "--metals", "0"}, "0x10", true, "bad value for --metals: 0 (1..7)", 0},
      {{"--root", "--metals", "8"}, "0x10", true, "bad value for --metals: 8 (1..7)", 0},
      {{"--root", "--module", "Mars"}, "0x10", true, "bad value for --module: Mars (0..12 or a module's name)", 0},
      {{"--root", "--module", "13"}, "0x10", true, "bad value for --module: 13", 0},
      {{"--root", "--modul", "3"}, "0x10", true, "unknown option --modul", 0},
      {{"--root", "--bogus"}, "0x10", true, "unknown option --bogus", 0},
      {{"--root", "/c"}, "0x10", true, "unknown option /c", 0},
      {{"--root", "--module=3"}, "0x10", true, "unknown option --module=3", 0},
      {{"--root", "3"}, "0x10", true, "unknown option 3", 0},
      {{"--root", "-display"}, "0x10", true, "missing value for -display", 0},
      {{"--root", "--module", "a\nb"}, "0x10", true, "bad value for --module: a?b", 0},  // one line always
      // The flags stock hacks take from their hosts.
      {{"--root", "-fps", "--fps", "-install", "--mono", "-delay", "20000", "--visual", "default", "-geometry",
        "640x480+0+0"},
       "0x10",
       true,
       nullptr,
       0x10},
      {{"-delay", "10", "-window-id", "0x99", "-visual", "TrueColor"}, nullptr, true, nullptr, 0x99},
  };
  for (const Case& c : cases) {
    const HostedCommandLine got = ParseHostedCommandLine(c.words, c.environment);
    std::string line;
    for (const auto& w : c.words) line += w + " ";
    EXPECT_EQ(got.hosted, c.hosted) << line;
    if (c.error) {
      EXPECT_NE(got.error.find(c.error), std::string::npos) << line << ": " << got.error;
      EXPECT_EQ(got.error.find('\n'), std::string::npos) << line;
    } else {
      EXPECT_EQ(got.error, "") << line;
    }
    if (c.hosted && !c.error) {
      EXPECT_EQ(got.request.window, c.window) << line;
    }
  }
}

TEST(HostedMode, SettingsWordsByNumberAndNameAndTheirLimits) {
  const HostedCommandLine got = ParseHostedCommandLine(
      {"--window-id", "0x5", "--module", "pulsar", "--metals", "1", "-speed", "3", "-display", ":161"}, nullptr);
  ASSERT_EQ(got.error, "");
  EXPECT_EQ(got.request.module, 9);
  EXPECT_EQ(got.request.metals, 1);
  EXPECT_EQ(got.request.speed, 3);
  EXPECT_EQ(got.request.display, ":161");
  EXPECT_TRUE(got.request.overridesSettings());
  EXPECT_EQ(ParseHostedCommandLine({"--root", "--module", "Random"}, "0x5").request.module, 12);
  EXPECT_EQ(ParseHostedCommandLine({"--root", "--metals", "7", "--speed", "0"}, "0x5").request.metals, 7);
  EXPECT_EQ(ParseHostedCommandLine({"--root", "--speed", "0"}, "0x5").request.speed, 0);
  EXPECT_FALSE(ParseHostedCommandLine({"--root", "-fps", "-display", ":1"}, "0x5").request.overridesSettings());
  EXPECT_FALSE(ParseHostedCommandLine({"--root"}, "0x5").request.display);
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HostedMode, OverridesGoIntoACopyAndKeepTheRestOfTheUsersSettings) {
  TempFolder user{"auralith-hosted-unit"}, run{"auralith-hosted-unit"};
  const std::string text =
      "[Screen Saver.Auralith]\r\nSaverModule=4\r\nSaverMetals=2\r\nSaverSpeed=5\r\nAllMetals=1234567890123\r\n";
  std::ofstream(user.path() / "CONTROL.INI", std::ios::binary) << text;
  HostedRequest request;
  request.module = 11;
  request.speed = 0;
  ASSERT_TRUE(PrepareHostedSettings(request, user.path(), run.path()));
  EXPECT_EQ(Slurp(user.path() / "CONTROL.INI"), text) << "the user's file stays as it was";
  const platform::Profile profile(run.path());
  EXPECT_EQ(settings::ReadSaverModule(profile), 11);
  EXPECT_EQ(settings::ReadSaverMetals(profile), 2) << "not overridden: the user's value";
  EXPECT_EQ(settings::ReadSaverSpeed(profile), 0);
  EXPECT_EQ(settings::ReadAllMetals(profile)[0], 1);
}

TEST(HostedMode, OverridesWithoutAUserFile) {
  TempFolder user{"auralith-hosted-unit"}, run{"auralith-hosted-unit"};
  HostedRequest request;
  request.metals = 3;
  ASSERT_TRUE(PrepareHostedSettings(request, user.path(), run.path()));
  const platform::Profile profile(run.path());
  EXPECT_EQ(settings::ReadSaverMetals(profile), 3);
  EXPECT_EQ(settings::ReadSaverModule(profile), settings::DefaultSaverModule);
  EXPECT_FALSE(std::filesystem::exists(user.path() / "CONTROL.INI"));
}

}  // namespace
}  // namespace auralith::app
