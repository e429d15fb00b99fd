/*
 * Checks hosted mode, in which the saver draws into a window named by another program, in two
 * stages. The first turns a window id and the command line into a request or an error, and the
 * second, PrepareHostedSettings, turns the request into a settings folder for the run. The
 * settings tests work on real files in temporary folders and read the result back through Profile,
 * as the saver would.
 */
#include "app/hosted_mode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/profile/profile.h"
#include "settings/settings.h"

namespace auralith::app {
namespace {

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

TEST(HostedMode, CommandLines) {
  struct Case {
    std::vector<std::string> words;
    const char* environment;
    bool hosted;
    bool error;
    unsigned long window;
  };
  // The environment value alone does not switch hosted mode on, as the first row shows; it only
  // supplies the window for the root option. Option names work with one dash or two. An option
  // with its value missing or out of range is an error.
  const Case cases[] = {
      {{"/s"}, "0x10", false, false, 0},
      {{}, nullptr, false, false, 0},
      {{"--module", "3"}, nullptr, false, false, 0},  // not options outside hosted mode
      {{"--root"}, "0x2c00001", true, false, 0x2c00001},
      {{"-root"}, "46137345", true, false, 46137345},
      {{"--root"}, nullptr, true, true, 0},
      {{"--root"}, "garbage", true, true, 0},
      {{"--window-id", "0x400005"}, "0x10", true, false, 0x400005},  // the word wins over the environment
      {{"-window-id", "77"}, nullptr, true, false, 77},
      {{"--window-id"}, nullptr, true, true, 0},
      {{"--root", "--module"}, "0x10", true, true, 0x10},
      {{"--root", "--speed", "10"}, "0x10", true, true, 0x10},
      {{"--root", "--metals", "x"}, "0x10", true, true, 0x10},
      {{"--root", "--module", "Mars"}, "0x10", true, true, 0x10},
      {{"--root", "-visual", "default"}, "0x10", true, false, 0x10},  // another host's words pass
  };
  for (const Case& c : cases) {
    const HostedCommandLine got = ParseHostedCommandLine(c.words, c.environment);
    std::string line;
    for (const auto& w : c.words) line += w + " ";
    EXPECT_EQ(got.hosted, c.hosted) << line;
    EXPECT_EQ(!got.error.empty(), c.error) << line << ": " << got.error;
    // The window is compared only for rows that parse, so the number in an error row has no
    // effect.
    if (c.hosted && !c.error) {
      EXPECT_EQ(got.request.window, c.window) << line;
    }
  }
}

// Module names are matched without regard to case, and 0 for metals is a real override, so a
// setting that was not given must be told apart from zero. Speed 9 passes here, while 10 is an
// error in the table above.
TEST(HostedMode, SettingsWordsByNumberAndName) {
  const HostedCommandLine got = ParseHostedCommandLine(
      {"--window-id", "0x5", "--module", "pulsar", "--metals", "0", "-speed", "9"}, nullptr);
  ASSERT_TRUE(got.error.empty()) << got.error;
  EXPECT_EQ(got.request.module, 9);
  EXPECT_EQ(got.request.metals, 0);
  EXPECT_EQ(got.request.speed, 9);
  EXPECT_TRUE(got.request.overridesSettings());
  EXPECT_EQ(ParseHostedCommandLine({"--root", "--module", "Random"}, "0x5").request.module, 12);
  EXPECT_FALSE(ParseHostedCommandLine({"--root"}, "0x5").request.overridesSettings());
}

// A new temporary folder that is removed with its contents when the test ends.
class Folder {
 public:
  Folder() {
    // mkdtemp writes the final name over the X's, so it needs a string it can change.
    std::string pattern = (std::filesystem::temp_directory_path() / "auralith-hosted-unit-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HostedMode, OverridesGoIntoACopyAndKeepTheRestOfTheUsersSettings) {
  Folder user, run;
  const std::string text = "[Screen Saver.Auralith]\r\nSaverModule=4\r\nSaverMetals=2\r\nSaverSpeed=5\r\nAllMetals=1234567890123\r\n";
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the settings are prepared.
  std::ofstream(user.path() / "CONTROL.INI", std::ios::binary) << text;
  HostedRequest request;
  request.module = 11;
  // Zero is chosen on purpose: it must replace the user's 5 and not be taken for a value left out.
  request.speed = 0;
  ASSERT_TRUE(PrepareHostedSettings(request, user.path(), run.path()));
  EXPECT_EQ(Slurp(user.path() / "CONTROL.INI"), text) << "the user's file stays as it was";
  const platform::Profile profile(run.path());
  EXPECT_EQ(settings::ReadSaverModule(profile), 11);
  EXPECT_EQ(settings::ReadSaverMetals(profile), 2) << "not overridden: the user's value";
  EXPECT_EQ(settings::ReadSaverSpeed(profile), 0);
  // A key that no option can override has to reach the copy too; the first digit of the list shows
  // that it did.
  EXPECT_EQ(settings::ReadAllMetals(profile)[0], 1);
}

TEST(HostedMode, OverridesWithoutAUserFile) {
  Folder user, run;
  HostedRequest request;
  request.metals = 3;
  ASSERT_TRUE(PrepareHostedSettings(request, user.path(), run.path()));
  const platform::Profile profile(run.path());
  EXPECT_EQ(settings::ReadSaverMetals(profile), 3);
  EXPECT_EQ(settings::ReadSaverModule(profile), settings::DefaultSaverModule);
  // Preparing a run must not create a settings file for a user who has none.
  EXPECT_FALSE(std::filesystem::exists(user.path() / "CONTROL.INI"));
}

}  // namespace
}  // namespace auralith::app
