// scripts/make-deb.sh on this build: the package names its library
// dependencies, installs into a root of its own with dpkg (the hack where the
// hosts run hacks from, listed in their folders) and purges without leftovers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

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
  std::string pattern = (fs::temp_directory_path() / "auralith-deb-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder, so it needs the string's writable
  // buffer, and the name is valid only afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path work = pattern;
  // A failed ASSERT returns from the test at once; the destructor still removes the folder then.
  // The error_code overload keeps it from throwing.
  struct Cleanup {
    fs::path p;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } cleanup{work};

  int status = 0;
  // The script's output is taken as the package's path. With 2>&1 the same text holds the reason
  // when the script fails.
  std::string package = Output(Quote(fs::path(AURALITH_SOURCE_DIR) / "scripts" / "make-deb.sh") + " " +
                                   Quote(AURALITH_BUILD_DIR) + " " + Quote(work / "out") + " 2>&1",
                               &status);
  ASSERT_EQ(status, 0) << package;
  while (!package.empty() && package.back() == '\n') package.pop_back();
  ASSERT_TRUE(fs::is_regular_file(package)) << package;

  EXPECT_EQ(Output("dpkg-deb --field " + Quote(package) + " Package", &status), "auralith\n");
  const std::string depends = Output("dpkg-deb --field " + Quote(package) + " Depends", &status);
  // Looks for the names alone, so version conditions beside them in the field don't matter.
  for (const char* library : {"libsdl2-2.0-0", "libx11-6", "libpng16-16", "libc6"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

  // A dpkg database of its own: the system's packages are not there, hence --force-depends.
  const fs::path root = work / "root";
  // The least dpkg needs to accept this root as its own. The empty status file below stands for a
  // system with no packages installed.
  for (const char* dir : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"})
    fs::create_directories(root / dir);
  std::ofstream(root / "var/lib/dpkg/status").close();
  const std::string dpkg = "dpkg --root=" + Quote(root) + " --log=/dev/null ";
  const std::string installed = Output(dpkg + "--force-depends -i " + Quote(package) + " 2>&1", &status);
  ASSERT_EQ(status, 0) << installed;
  EXPECT_NE(Output(dpkg + "-s auralith", &status).find("Status: install ok installed"), std::string::npos);

  // Zeroed first, so if stat fails the mode has no execute bit and that check fails too.
  struct stat st {};
  EXPECT_EQ(::stat((root / "usr/libexec/xscreensaver/auralith").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXOTH, 0u) << "the hack runs for every user";
  EXPECT_TRUE(fs::is_regular_file(root / "usr/bin/auralith"));
  EXPECT_TRUE(fs::is_regular_file(root / "usr/bin/auralith-render"));
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/xscreensaver/config/auralith.xml"));
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/man/man1/auralith.1.gz"));
  // The line breaks on both sides make this match one whole line. The path starts at /usr, without
  // the test's root, as it has to read on the installed system.
  EXPECT_NE(Slurp(root / "usr/share/applications/screensavers/auralith.desktop")
                .find("\nExec=/usr/libexec/xscreensaver/auralith --root\n"),
            std::string::npos);

  const std::string purged = Output(dpkg + "--purge auralith 2>&1", &status);
  ASSERT_EQ(status, 0) << purged;
  std::string left;
  // Paths beginning with "var" hold the dpkg database and are passed over. Folders count as well
  // as files: an empty usr/bin left behind would be listed as "usr" and "usr/bin".
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (relative.rfind("var", 0) != 0) left += relative + "\n";
  }
  EXPECT_EQ(left, "") << "left behind after the purge";
}

}  // namespace
