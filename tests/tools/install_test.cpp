// `cmake --install` of this build into a throw-away prefix: the program where
// the shell and the screen-saver hosts look for it, the render tool, the
// manual pages, XScreenSaver's settings description and MATE's desktop entry.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "modules/module_table.h"

namespace {

namespace fs = std::filesystem;

// Gives an empty string for a file that can't be opened, which the tests rule out with
// ASSERT_FALSE before searching the text.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Folders carry execute bits too, so the path must also be a regular file. A missing path gives
// false.
bool Executable(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

// The search goes on one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each test gets an install of its own in a new folder, so nothing one test finds can come from
// another.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "auralith-install-XXXXXX").string();
    // On failure SetUp stops here with prefix_ still empty, and the test's body is not run.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    prefix_ = pattern;
    // The install's output goes to a log inside the prefix, so the reason can be shown on failure
    // and the log disappears with the folder.
    const std::string command = std::string("'") + AURALITH_CMAKE + "' --install '" + AURALITH_BUILD_DIR +
                                "' --prefix '" + prefix_.string() + "' > '" + (prefix_ / "log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(prefix_ / "log");
  }
  void TearDown() override {
    std::error_code ec;
    // Runs after a failed SetUp too; the check covers the case where no folder was created.
    if (!prefix_.empty()) fs::remove_all(prefix_, ec);
  }
  fs::path prefix_;
};

TEST_F(InstallTest, PutsEveryFileWhereItsUsersLook) {
  EXPECT_TRUE(Executable(prefix_ / "bin" / "auralith"));
  EXPECT_TRUE(Executable(prefix_ / "bin" / "auralith-render"));
  EXPECT_TRUE(Executable(prefix_ / "libexec" / "xscreensaver" / "auralith")) << "the hosts' hack folder";
  // Equal sizes are a quick sign that both places hold the same program.
  EXPECT_EQ(fs::file_size(prefix_ / "libexec" / "xscreensaver" / "auralith"), fs::file_size(prefix_ / "bin" / "auralith"));
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share" / "man" / "man1" / "auralith.1"));
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share" / "man" / "man1" / "auralith-render.1"));

  const std::string desktop = Slurp(prefix_ / "share" / "applications" / "screensavers" / "auralith.desktop");
  ASSERT_FALSE(desktop.empty());
  // rfind with position 0 can match only at the very start, so the header has to be the first
  // line.
  EXPECT_EQ(desktop.rfind("[Desktop Entry]\n", 0), 0u);
  // The full path under the prefix given to the install: MATE runs hacks only from its folders.
  EXPECT_NE(desktop.find("\nExec=" + (prefix_ / "libexec" / "xscreensaver" / "auralith").string() + " --root\n"),
            std::string::npos)
      << desktop;
  EXPECT_NE(desktop.find("\nCategories=Screensaver;\n"), std::string::npos);
  EXPECT_EQ(desktop.find('@'), std::string::npos) << "every placeholder filled in";
}

TEST_F(InstallTest, TheSettingsDescriptionOffersEveryModuleMetalsAndSpeedWithControlIniAsDefault) {
  const std::string xml = Slurp(prefix_ / "share" / "xscreensaver" / "config" / "auralith.xml");
  ASSERT_FALSE(xml.empty());
  EXPECT_NE(xml.find("<screensaver name=\"auralith\""), std::string::npos) << "named after the command";
  for (std::size_t i = 0; i < auralith::modules::kModuleNames.size(); ++i) {
    // The names in the table may be padded with blanks at the end; the labels carry them without.
    std::string name(auralith::modules::kModuleNames[i]);
    while (name.back() == ' ') name.pop_back();
    // Ties the label to its number in one string, so a name offered under another module's number
    // fails. Exactly one hit also rules out an option listed twice.
    EXPECT_EQ(Count(xml, "_label=\"" + name + "\" arg-set=\"--module " + std::to_string(i) + "\""), 1u) << name;
  }
  // The closing quote belongs to the search text, so a value that merely begins with the same
  // digit isn't counted.
  for (int metals = 1; metals <= 7; ++metals) EXPECT_EQ(Count(xml, "arg-set=\"--metals " + std::to_string(metals) + "\""), 1u);
  for (int speed = 0; speed <= 3; ++speed) EXPECT_EQ(Count(xml, "arg-set=\"--speed " + std::to_string(speed) + "\""), 1u);
  // The first option of each select passes nothing, so CONTROL.INI decides.
  for (const char* what : {"module", "metals", "speed"}) {
    const std::size_t select = xml.find(std::string("<select id=\"") + what + "\">");
    ASSERT_NE(select, std::string::npos) << what;
    const std::size_t first = xml.find("<option", select);
    // Cuts out the text from the first "<option" after this select up to its "/>", so that what
    // later options pass can't affect the checks.
    const std::string option = xml.substr(first, xml.find("/>", first) - first);
    EXPECT_NE(option.find("from CONTROL.INI"), std::string::npos) << option;
    EXPECT_EQ(option.find("arg-set"), std::string::npos) << option;
  }
  // xmllint is optional: without it this one check is left out and the rest of the test still
  // counts.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    // With --noout the document isn't printed; the exit status alone says whether it parsed.
    const std::string check = "xmllint --noout '" + (prefix_ / "share/xscreensaver/config/auralith.xml").string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << "well-formed XML";
  }
}

}  // namespace
