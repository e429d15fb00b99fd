// `cmake --install` of this build into a throw-away prefix: the program where
// the shell and the screen-saver hosts look for it, the render tool, the
// manual pages, XScreenSaver's settings description and MATE's desktop entry;
// its removal through install_manifest.txt; and every line XScreenSaver's
// settings dialog can write back from the installed description.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/command_line.h"
#include "modules/module_table.h"
#include "support/host_settings_xml.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using auralith::testing::TempFolder;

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

std::string Quote(const fs::path& p) {
  // Built piecewise: GCC 12 falsely warns (-Wrestrict) about "'" + string.
  std::string quoted(1, '\'');
  quoted += p.string();
  quoted += '\'';
  return quoted;
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = folder_.path();
    prefix_ = work_ / "prefix";
    // Installs of one build folder take turns (each writes its manifest), and
    // the build's own manifest, a user's record of a real install, is kept.
    const fs::path build = AURALITH_BUILD_DIR;
    const std::string manifest = Quote(build / "install_manifest.txt");
    const std::string script =
        "m=" + manifest + "; saved=" + Quote(work_ / "saved") + "; [ ! -f \"$m\" ] || cp -p \"$m\" \"$saved\"; '" +
        AURALITH_CMAKE + "' --install " + Quote(build) + " --prefix " + Quote(prefix_) + " > " +
        Quote(work_ / "log") + " 2>&1 && cp \"$m\" " + Quote(work_ / "manifest") + "; status=$?; " +
        "if [ -f \"$saved\" ]; then mv \"$saved\" \"$m\"; else rm -f \"$m\"; fi; exit $status";
    const std::string command = "flock " + Quote(build / ".install.lock") + " sh -c " + Quote(script);
    ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(work_ / "log");
  }
  TempFolder folder_{"auralith-install"};
  fs::path work_, prefix_;
};

TEST_F(InstallTest, PutsEveryFileWhereItsUsersLook) {
  EXPECT_TRUE(Executable(prefix_ / "bin" / "auralith"));
  EXPECT_TRUE(Executable(prefix_ / "bin" / "auralith-render"));
  // One program: the hosts' hack folder holds a relative link to it.
  const fs::path hack = prefix_ / "libexec" / "xscreensaver" / "auralith";
  ASSERT_TRUE(fs::is_symlink(hack)) << "the hosts' hack folder";
  EXPECT_EQ(fs::read_symlink(hack), fs::path("../../bin/auralith"));
  EXPECT_TRUE(fs::equivalent(hack, prefix_ / "bin" / "auralith"));
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share" / "man" / "man6" / "auralith.6"))
      << "a hack's page, as every host's";
  EXPECT_NE(Slurp(prefix_ / "share" / "man" / "man6" / "auralith.6").find(".TH AURALITH 6 "), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share" / "man" / "man1" / "auralith-render.1"));

  const fs::path entry = prefix_ / "share" / "applications" / "screensavers" / "auralith.desktop";
  const std::string desktop = Slurp(entry);
  ASSERT_FALSE(desktop.empty());
  EXPECT_EQ(desktop.rfind("[Desktop Entry]\n", 0), 0u);
  // The full path under the prefix given to the install: MATE runs hacks only from its folders.
  EXPECT_NE(desktop.find("\nExec=" + hack.string() + " --root\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nCategories=Screensaver;\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nOnlyShowIn=MATE;\n"), std::string::npos) << "Screensaver is a reserved category";
  EXPECT_EQ(desktop.find('@'), std::string::npos) << "every placeholder filled in";
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "desktop-file-validate is not installed";
  }
  const std::string validate =
      "desktop-file-validate " + Quote(entry) + " > " + Quote(work_ / "validate") + " 2>&1";
  const int status = std::system(validate.c_str());
  EXPECT_EQ(status, 0) << Slurp(work_ / "validate");
  const std::string said = Slurp(work_ / "validate");
  EXPECT_EQ(said.find("error:"), std::string::npos) << said;
  EXPECT_EQ(said.find("warning:"), std::string::npos) << said;
}

// What the README tells: the manifest names every installed file, and
// removing those leaves nothing but empty folders.
TEST_F(InstallTest, TheManifestNamesEveryInstalledFileSoRemovingThemLeavesNoFile) {
  std::set<std::string> installed, listed;
  for (const auto& entry : fs::recursive_directory_iterator(prefix_))
    if (!entry.is_directory() || entry.is_symlink()) installed.insert(entry.path().string());
  std::ifstream in(work_ / "manifest");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) listed.insert(line);
  EXPECT_EQ(listed, installed);
  EXPECT_EQ(installed.size(), 7u) << "two programs, the hack's link, two pages, the XML and the entry";
  const std::string removal = "xargs rm -f -- < " + Quote(work_ / "manifest");
  ASSERT_EQ(std::system(removal.c_str()), 0);
  for (const auto& entry : fs::recursive_directory_iterator(prefix_))
    EXPECT_TRUE(entry.is_directory() && !entry.is_symlink()) << entry.path() << " is left";
}

// XScreenSaver keeps no hack line of its own making: Save in the hack's
// settings writes the program's name and the words the description gives for
// the choices. Every such line must still draw into the host's window, with
// exactly the choices made.
TEST_F(InstallTest, EveryLineTheHostWritesBackFromTheDescriptionRunsInHostedMode) {
  const auto parameters =
      auralith::testing::ReadHostParameters(Slurp(prefix_ / "share" / "xscreensaver" / "config" / "auralith.xml"));
  std::vector<const auralith::testing::HostParameter*> selects;
  int commands = 0;
  for (const auto& p : parameters) {
    if (p.kind == auralith::testing::HostParameter::Kind::Other)
      ADD_FAILURE() << "<" << p.tag << "> is not read here";
    if (p.kind == auralith::testing::HostParameter::Kind::Command) {
      ++commands;
      EXPECT_EQ(p.arg, "--root") << "the one word the host must always write";
    }
    if (p.kind == auralith::testing::HostParameter::Kind::Select) selects.push_back(&p);
  }
  EXPECT_EQ(commands, 1);
  ASSERT_EQ(selects.size(), 3u);

  // A choice's id ends in its value, or in "ini" for CONTROL.INI's own.
  auto chosen = [](const std::string& id) -> std::optional<int> {
    const std::string tail = id.substr(id.rfind('-') + 1);
    if (tail == "ini") return std::nullopt;
    return std::stoi(tail);
  };
  std::vector<std::size_t> choice(selects.size(), 0);
  int lines = 0;
  for (;;) {
    const std::vector<std::string> words = auralith::testing::HostWriteBack(parameters, choice);
    std::string line = "auralith";
    for (const auto& w : words) line += " " + w;
    const auralith::app::CommandLine got = auralith::app::ReadCommandLine(words, "0x2a00007");
    ASSERT_EQ(got.action, auralith::app::CommandLine::Action::Hosted) << line << ": " << got.error;
    EXPECT_EQ(got.request.window, 0x2a00007ul) << line;
    const std::optional<int>* values[] = {&got.request.module, &got.request.metals, &got.request.speed};
    for (std::size_t s = 0; s < selects.size(); ++s) {
      const std::string& id = selects[s]->ids[choice[s]];
      EXPECT_EQ(*values[s], chosen(id)) << line << " (" << id << ")";
    }
    ++lines;
    std::size_t s = 0;
    while (s < choice.size() && ++choice[s] == selects[s]->ids.size()) choice[s++] = 0;
    if (s == choice.size()) break;
  }
  EXPECT_EQ(lines, 14 * 8 * 5) << "every module, metals and speed choice with CONTROL.INI's";
}

TEST_F(InstallTest, TheSettingsDescriptionOffersEveryModuleMetalsAndSpeedWithControlIniAsDefault) {
  const std::string xml = Slurp(prefix_ / "share" / "xscreensaver" / "config" / "auralith.xml");
  ASSERT_FALSE(xml.empty());
  EXPECT_NE(xml.find("<screensaver name=\"auralith\""), std::string::npos) << "named after the command";
  for (std::size_t i = 0; i < auralith::modules::kModuleNames.size(); ++i) {
    std::string name(auralith::modules::kModuleNames[i]);
    while (name.back() == ' ') name.pop_back();
    EXPECT_EQ(Count(xml, "_label=\"" + name + "\" arg-set=\"--module " + std::to_string(i) + "\""), 1u) << name;
  }
  for (int metals = 1; metals <= 7; ++metals)
    EXPECT_EQ(Count(xml, "arg-set=\"--metals " + std::to_string(metals) + "\""), 1u);
  for (int speed = 0; speed <= 3; ++speed)
    EXPECT_EQ(Count(xml, "arg-set=\"--speed " + std::to_string(speed) + "\""), 1u);
  // The first option of each select passes nothing, so CONTROL.INI decides.
  for (const char* what : {"module", "metals", "speed"}) {
    const std::size_t select = xml.find(std::string("<select id=\"") + what + "\">");
    ASSERT_NE(select, std::string::npos) << what;
    const std::size_t first = xml.find("<option", select);
    const std::string option = xml.substr(first, xml.find("/>", first) - first);
    EXPECT_NE(option.find("from CONTROL.INI"), std::string::npos) << option;
    EXPECT_EQ(option.find("arg-set"), std::string::npos) << option;
  }
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const std::string check = "xmllint --noout " + Quote(prefix_ / "share/xscreensaver/config/auralith.xml");
    EXPECT_EQ(std::system(check.c_str()), 0) << "well-formed XML";
  }
}

}  // namespace
