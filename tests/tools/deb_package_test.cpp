// scripts/make-deb.sh on this build: the package names its library and font
// dependencies, passes lintian, installs into a root of its own with dpkg (the
// hack where the hosts run hacks from, listed in their folders) and purges
// without leftovers; a package without a real maintainer is not made.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using auralith::testing::TempFolder;

// A file that can't be opened reads as an empty string, so a search in it fails the expectation
// instead of throwing.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Standard output of a shell command, and its exit status.
std::string Output(const std::string& command, int* status) {
  std::string text;
  // popen passes on standard output alone; callers that want error messages in the text add 2>&1
  // to the command.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    *status = -1;
    return text;
  }
  char buffer[4096];
  // Appends by count, so zero bytes survive, and stops when fread delivers nothing more.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  // pclose waits for the command and returns a wait status, which has to be unpacked. A command
  // ended by a signal gives -1, as does a pipe that couldn't be opened.
  const int raw = ::pclose(pipe);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return text;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Single quotes keep the shell from splitting a path at blanks or expanding a $ in it.
std::string Quote(const fs::path& p) {
  std::string quoted(1, '\'');
  quoted += p.string();
  quoted += '\'';
  return quoted;
}

TEST(DebPackage, InstallsIntoARootOfItsOwnAndPurgesWithoutLeftovers) {
  if (std::system("command -v dpkg-deb >/dev/null 2>&1 && command -v dpkg-shlibdeps >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is not installed";
  const TempFolder folder("auralith-deb");
  const fs::path& work = folder.path();

  int status = 0;
  std::string package = Output("DEBFULLNAME='Auralith Packager' DEBEMAIL=packager@auralith.org " +
                                   Quote(fs::path(AURALITH_SOURCE_DIR) / "scripts" / "make-deb.sh") + " " +
                                   Quote(AURALITH_BUILD_DIR) + " " + Quote(work / "out") + " 2>&1",
                               &status);
  ASSERT_EQ(status, 0) << package;
  while (!package.empty() && package.back() == '\n') package.pop_back();
  ASSERT_TRUE(fs::is_regular_file(package)) << package;

  EXPECT_EQ(Output("dpkg-deb --field " + Quote(package) + " Package", &status), "auralith\n");
  const std::string depends = Output("dpkg-deb --field " + Quote(package) + " Depends", &status);
  for (const char* library :
       {"libsdl2-2.0-0", "libx11-6", "libpng16-16", "libc6", "fonts-liberation2 | fonts-dejavu-core"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  EXPECT_EQ(Output("dpkg-deb --field " + Quote(package) + " Maintainer", &status),
            "Auralith Packager <packager@auralith.org>\n");
  EXPECT_EQ(Output("dpkg-deb --field " + Quote(package) + " Version", &status), AURALITH_VERSION "\n");

  // Zero errors and zero warnings, on the build a package is made from (the
  // sanitizer build leaves out the hardening lintian asks for).
  const bool release =
      Slurp(fs::path(AURALITH_BUILD_DIR) / "CMakeCache.txt").find("\nCMAKE_BUILD_TYPE:STRING=Release\n") !=
      std::string::npos;
  if (!release) {
    std::printf("lintian left out: not a Release build\n");
  } else if (std::system("command -v lintian >/dev/null 2>&1") == 0) {
    const std::string said = Output("lintian --fail-on error,warning " + Quote(package) + " 2>/dev/null", &status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "") << "lintian's findings";
  } else {
    std::printf("lintian left out: not installed (scripts/setup.sh --tests installs it)\n");
  }

  // A dpkg database of its own: the system's packages are not there, hence --force-depends.
  const fs::path root = work / "root";
  for (const char* dir : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"})
    fs::create_directories(root / dir);
  std::ofstream(root / "var/lib/dpkg/status").close();
  const std::string dpkg = "dpkg --root=" + Quote(root) + " --log=/dev/null ";
  const std::string installed = Output(dpkg + "--force-depends -i " + Quote(package) + " 2>&1", &status);
  ASSERT_EQ(status, 0) << installed;
  EXPECT_NE(Output(dpkg + "-s auralith", &status).find("Status: install ok installed"), std::string::npos);

  struct stat st {};
  EXPECT_EQ(::stat((root / "usr/libexec/xscreensaver/auralith").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXOTH, 0u) << "the hack runs for every user";
  EXPECT_TRUE(fs::is_regular_file(root / "usr/bin/auralith"));
  EXPECT_TRUE(fs::is_regular_file(root / "usr/bin/auralith-render"));
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/xscreensaver/config/auralith.xml"));
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/man/man6/auralith.6.gz"));
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/man/man1/auralith-render.1.gz"));
  EXPECT_EQ(fs::read_symlink(root / "usr/libexec/xscreensaver/auralith"), fs::path("../../bin/auralith"))
      << "one copy of the program";
  // The copyright file carries the licence's text; the changelog starts at this release.
  const std::string copyright = Slurp(root / "usr/share/doc/auralith/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u);
  EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted"), std::string::npos) << copyright;
  const std::string changelog = Output("zcat " + Quote(root / "usr/share/doc/auralith/changelog.gz"), &status);
  EXPECT_EQ(changelog.rfind("auralith (" AURALITH_VERSION ") unstable; urgency=medium\n", 0), 0u) << changelog;
  EXPECT_NE(changelog.find("\n -- Auralith Packager <packager@auralith.org>  "), std::string::npos);
  EXPECT_NE(changelog.find("\nauralith (0.1.0) unstable"), std::string::npos);
  const std::string fileInfo = Output(
      "file -b " + Quote(root / "usr/bin/auralith") + " " + Quote(root / "usr/bin/auralith-render"), &status);
  EXPECT_EQ(Count(fileInfo, ", stripped"), 2u) << fileInfo;
  if (release) {
    EXPECT_EQ(Count(fileInfo, "pie executable"), 2u) << fileInfo;
  }
  // Every file against the package's md5sums.
  EXPECT_TRUE(fs::is_regular_file(root / "var/lib/dpkg/info/auralith.md5sums"));
  EXPECT_EQ(Output(dpkg + "--verify auralith 2>&1", &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_NE(Slurp(root / "usr/share/applications/screensavers/auralith.desktop")
                .find("\nExec=/usr/libexec/xscreensaver/auralith --root\n"),
            std::string::npos);

  const std::string purged = Output(dpkg + "--purge auralith 2>&1", &status);
  ASSERT_EQ(status, 0) << purged;
  std::string left;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (relative.rfind("var", 0) != 0) left += relative + "\n";
  }
  EXPECT_EQ(left, "") << "left behind after the purge";
}

// The maintainer is checked before anything is built: a package must name
// someone who can be reached.
TEST(DebPackage, RefusesAMaintainerWhoCannotBeReached) {
  struct Case {
    const char* name;
    const char* email;
    const char* why;
  };
  const Case cases[] = {
      {"Auralith developers", "auralith@localhost", "a local address"},
      {"Auralith developers", "auralith@box.localdomain", "a local address"},
      {"Root", "root@auralith.org", "root is not a maintainer"},
      {"A\tB", "ab@auralith.org", "control characters"},
      {"A <B>", "ab@auralith.org", "angle brackets"},
      {"Auralith developers", "auralith", "no maintainer address"},
      {"Auralith developers", "two@at@auralith.org", "no maintainer address"},
      {"", "ab@auralith.org", "no maintainer name"},
  };
  const TempFolder folder("auralith-deb");
  const fs::path& out = folder.path();
  for (const Case& c : cases) {
    int status = 0;
    const std::string said = Output("DEBFULLNAME=" + Quote(c.name) + " DEBEMAIL=" + Quote(c.email) + " " +
                                        Quote(fs::path(AURALITH_SOURCE_DIR) / "scripts" / "make-deb.sh") + " " +
                                        Quote(AURALITH_BUILD_DIR) + " " + Quote(out) + " 2>&1",
                                    &status);
    EXPECT_EQ(status, 1) << c.name << " <" << c.email << ">: " << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    EXPECT_EQ(Count(said, "\n"), 1u) << said;
  }
  EXPECT_TRUE(fs::is_empty(out)) << "no package made";
  fs::remove_all(out);
}

}  // namespace
