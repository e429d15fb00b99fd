#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/profile_test_support.h"

namespace auralith::platform {
namespace {

constexpr const char* kFile = "CONTROL.INI";

class ProfileTest : public test_support::TempDirTest {
 protected:
  void SetUp() override {
    // The base class has to run first, because root() is used on the next line.
    TempDirTest::SetUp();
    dir_ = root() / "auralith";
    ASSERT_TRUE(std::filesystem::create_directory(dir_));
  }

  std::filesystem::path file() const { return dir_ / kFile; }
  // A new Profile is made for every helper call, so a value written by one call is not simply
  // remembered by the object that reads it.
  Profile profile() const { return Profile(dir_); }
  void Store(const std::string& text) const { WriteFile(file(), text); }
  std::string Stored() const { return ReadFile(file()); }

  // The default is a text that no test stores, so a missing key can be told from an empty value,
  // which reads as "".
  std::string Get(std::string_view section, std::string_view key, std::string_view def = "<default>") const {
    return profile().GetPrivateProfileString(section, key, def, kFile);
  }
  int GetInt(std::string_view section, std::string_view key, int def = 99) const {
    return profile().GetPrivateProfileInt(section, key, def, kFile);
  }
  bool Put(std::string_view section, std::string_view key, std::string_view value) const {
    return profile().WritePrivateProfileString(section, key, value, kFile);
  }

  // What besides CONTROL.INI and its lock file is in the folder (leftover temporaries).
  std::vector<std::string> Strays() const {
    // The lock file stays in the folder after a write, so it is expected here and not counted as a
    // leftover.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != kFile && name != ".CONTROL.INI.lock") names.push_back(name);
    }
    return names;
  }

  std::filesystem::path dir_;
};

// ---- reads ----

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefault) {
  // The three ways to miss are tried in turn: no file, a file without the section, and a section
  // without the key.
  EXPECT_EQ(Get("a", "k", "def"), "def");
  EXPECT_EQ(GetInt("a", "k", 42), 42);
  Store("[other]\nk=1\n");
  EXPECT_EQ(Get("a", "k", "def"), "def");
  EXPECT_EQ(GetInt("a", "k", 42), 42);
  Store("[a]\nj=1\n");
  EXPECT_EQ(Get("a", "k", "def"), "def");
  EXPECT_EQ(GetInt("a", "k", -3), -3);
  // Trailing blanks of the default go, leading ones stay.
  EXPECT_EQ(Get("a", "k", " def \t "), " def");
}

TEST_F(ProfileTest, NamesIgnoreCaseAndBlanksAreTrimmed) {
  // Blanks are dropped around the header, inside its brackets and around key and value, but the
  // one inside "5 x" stays. The integer read stops at that blank and gives 5.
  Store("  [ Screen Saver.Auralith ]  \n  SaverModule  =  5 x  \n");
  EXPECT_EQ(Get("screen saver.AURALITH", "savermodule"), "5 x");
  EXPECT_EQ(GetInt("SCREEN SAVER.auralith", "SAVERMODULE"), 5);
  EXPECT_EQ(Get("Screen Saver", "SaverModule"), "<default>");  // a prefix is not the name
}

TEST_F(ProfileTest, OnePairOfMatchingQuotesIsRemoved) {
  const struct {
    const char* stored;
    const char* read;
  } cases[] = {
      {"\"abc\"", "abc"}, {"'abc'", "abc"},     {"\"abc'", "\"abc'"},   {"\"", "\""},
      {"''", ""},         {"\"a\"b\"", "a\"b"}, {"\"\"x\"\"", "\"x\""}, {"' padded '", " padded "},
  };
  for (const auto& c : cases) {
    Store(std::string("[a]\nk=") + c.stored + "\n");
    EXPECT_EQ(Get("a", "k"), c.read) << c.stored;
  }
  Store("[a]\nk=\"8\"\n");
  EXPECT_EQ(GetInt("a", "k"), 8);
}

TEST_F(ProfileTest, FirstCopyOfSectionAndKeyWinsAndLaterCopiesAreNeverSearched) {
  // [A] is the same name as [a], so it is a later copy. Its key j is not found even though the
  // first copy has no j.
  Store("[a]\nk=1\nk=2\n[b]\nk=5\n[A]\nk=3\nj=4\n");
  EXPECT_EQ(Get("a", "k"), "1");
  EXPECT_EQ(Get("a", "j"), "<default>");
  EXPECT_EQ(Get("b", "k"), "5");
}

TEST_F(ProfileTest, CommentsOddLinesAndKeysOutsideSections) {
  // A semicolon starts a comment only at the beginning of a line, after any blanks; inside a value
  // it is plain text. A key above the first header cannot be reached, not even with an empty
  // section name.
  Store("top=0\n[a]\n;k=9\n  ; j=8\njusttext\nv=x ;not a comment\n[b]\n");
  EXPECT_EQ(Get("a", "k"), "<default>");
  EXPECT_EQ(Get("a", "j"), "<default>");
  EXPECT_EQ(Get("a", "justtext"), "<default>");
  EXPECT_EQ(Get("a", "v"), "x ;not a comment");
  EXPECT_EQ(Get("", "top"), "<default>");
}

TEST_F(ProfileTest, IntegerParse) {
  const struct {
    const char* stored;
    int read;
  } cases[] = {
      {"12abc", 12},
      {" 7", 7},
      {"abc", 0},  // not the default
      {"", 0},     // empty value: 0, not the default
      {"+3", 3},
      {"-5", -5},  // below every range the program checks (0..12, 1..7, 0..3, == 1)
      {"- 5", 0},
      {"2147483647", 2147483647},
      {"2147483648", INT32_MIN},
      {"4294967295", -1},
      {"4294967296", 0},
      {"99999999999", 1215752191},  // 99999999999 mod 2^32
  };
  // Digits are read up to the first other character and the result wraps at 32 bits: 2147483648
  // becomes INT32_MIN and 4294967295 becomes -1. A sign must stand directly before the digits, so
  // "- 5" gives 0.
  for (const auto& c : cases) {
    Store(std::string("[a]\nk=") + c.stored + "\n");
    EXPECT_EQ(GetInt("a", "k"), c.read) << '"' << c.stored << '"';
  }
}

TEST_F(ProfileTest, EveryLineEndingIsRead) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    Store(std::string("[a]") + eol + "k=1" + eol + "[b]" + eol + "k=2" + eol);
    EXPECT_EQ(GetInt("a", "k"), 1) << ::testing::PrintToString(eol);
    EXPECT_EQ(GetInt("b", "k"), 2) << ::testing::PrintToString(eol);
  }
  Store("[a]\r\nk=1\r[b]\nk=2");  // mixed, no final line ending
  EXPECT_EQ(GetInt("a", "k"), 1);
  EXPECT_EQ(GetInt("b", "k"), 2);
}

TEST_F(ProfileTest, ByteOrderMarkIsSkipped) {
  // The mark stands in front of the bracket, so without skipping it the first line would not be
  // seen as a section header.
  Store("\xEF\xBB\xBF[a]\nk=1\n");
  EXPECT_EQ(GetInt("a", "k"), 1);
}

TEST_F(ProfileTest, StringReadIsCutToTheBuffer) {
  Store("[a]\nk=abcdef\n");
  const Profile p = profile();
  char buffer[32];
  const struct {
    int size;
    const char* read;
  } cases[] = {{16, "abcdef"}, {7, "abcdef"}, {6, "abcde"}, {4, "abc"}, {1, ""}};
  for (const auto& c : cases) {
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(p.GetPrivateProfileString("a", "k", "", buffer, c.size, kFile),
              static_cast<int>(std::strlen(c.read)));
    EXPECT_STREQ(buffer, c.read) << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer of " << c.size;
  }
  for (const int size : {0, -1}) {
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(p.GetPrivateProfileString("a", "k", "", buffer, size, kFile), 0);
    EXPECT_EQ(buffer[0], '#');
  }
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(p.GetPrivateProfileString("a", "missing", "defaults", buffer, 4, kFile), 3);
  EXPECT_STREQ(buffer, "def");
}

// ---- rewrites ----

TEST_F(ProfileTest, RewriteKeepsEverythingItDoesNotTouch) {
  const std::string before =
      "\xEF\xBB\xBF; settings\r\n"
      "[Other]\r\n"
      "x = 1\r\n"
      "\r\n"
      "[Screen Saver.Auralith]\r\n"
      "  SaverModule = 3\r\n"
      "no equals here\r\n"
      "; trailing comment\r\n"
      "[Last]\r\n"
      "y=2";
  Store(before);
  // The query is spelled in another case than the file, yet the rewritten line must keep the
  // file's spelling of the key. Only the indent and the blanks around the equals sign are lost.
  ASSERT_TRUE(Put("screen saver.auralith", "SAVERMODULE", "11"));
  // The CRLF endings, the byte order mark, the line without an equals sign and the missing ending
  // of the last line must all come through unchanged.
  const std::string after =
      "\xEF\xBB\xBF; settings\r\n"
      "[Other]\r\n"
      "x = 1\r\n"
      "\r\n"
      "[Screen Saver.Auralith]\r\n"
      "SaverModule=11\r\n"
      "no equals here\r\n"
      "; trailing comment\r\n"
      "[Last]\r\n"
      "y=2";
  EXPECT_EQ(Stored(), after);
  EXPECT_EQ(GetInt("Screen Saver.Auralith", "SaverModule"), 11);
}

TEST_F(ProfileTest, NewKeyGoesAfterTheLastNonBlankLineOfItsSection) {
  // The new line goes below the comment but above the blank lines, so the gap before the next
  // section stays where it was.
  Store("[a]\nx=1\n; about b\n\n\n[b]\ny=2\n");
  ASSERT_TRUE(Put("A", "z", "3"));
  EXPECT_EQ(Stored(), "[a]\nx=1\n; about b\nz=3\n\n\n[b]\ny=2\n");

  // The unfinished last line first gets an ending, and both it and the new line use the CRLF
  // already found in the file.
  Store("[a]\r\nx=1");  // last line without an ending, file in CRLF
  ASSERT_TRUE(Put("a", "z", "3"));
  EXPECT_EQ(Stored(), "[a]\r\nx=1\r\nz=3\r\n");

  // Reads look only in the first copy of a section. Changing q in the second copy would therefore
  // have no effect on later reads.
  Store("[a]\n[b]\n[a]\nq=1\n");  // only the first copy of the section is extended
  ASSERT_TRUE(Put("a", "q", "2"));
  EXPECT_EQ(Stored(), "[a]\nq=2\n[b]\n[a]\nq=1\n");
}

TEST_F(ProfileTest, NewSectionGoesAtTheEndOfTheFile) {
  // One blank line separates the new section from the old text. If the last line has no ending, as
  // in the next case, that is supplied first.
  Store("[a]\nx=1\n");
  ASSERT_TRUE(Put("b", "k", "v"));
  EXPECT_EQ(Stored(), "[a]\nx=1\n\n[b]\nk=v\n");

  Store("[a]\nx=1");
  ASSERT_TRUE(Put("b", "k", "v"));
  EXPECT_EQ(Stored(), "[a]\nx=1\n\n[b]\nk=v\n");

  // A file holding only the byte order mark counts as empty, so no separating blank line is
  // written, and the mark stays in front.
  Store("\xEF\xBB\xBF");
  ASSERT_TRUE(Put("b", "k", "v"));
  EXPECT_EQ(Stored(), "\xEF\xBB\xBF[b]\nk=v\n");
}

TEST_F(ProfileTest, WritingCreatesFolderAndFile) {
  // Two levels of folders are missing here, and a single write has to create both.
  const std::filesystem::path nested = root() / "config" / "auralith";
  const Profile p(nested);
  ASSERT_TRUE(p.WritePrivateProfileString("a", "k", "v", kFile));
  EXPECT_EQ(ReadFile(nested / kFile), "[a]\nk=v\n");
  EXPECT_EQ(ModeOf(nested), 0700u);
  EXPECT_EQ(p.GetPrivateProfileString("a", "k", "", kFile), "v");
}

TEST_F(ProfileTest, ValuesAreWrittenVerbatimAndReadTrimmed) {
  ASSERT_TRUE(Put("a", "k", "  two words  "));
  ASSERT_TRUE(Put("a", "q", "\"quoted\""));
  ASSERT_TRUE(Put("a", "e", ""));
  // The file holds the blanks and quotes exactly as given, but reading trims and unquotes them. A
  // value with outer blanks therefore does not come back as it was written.
  EXPECT_EQ(Stored(), "[a]\nk=  two words  \nq=\"quoted\"\ne=\n");
  EXPECT_EQ(Get("a", "k"), "two words");
  EXPECT_EQ(Get("a", "q"), "quoted");
  EXPECT_EQ(Get("a", "e"), "");
}

TEST_F(ProfileTest, RefusesWhatWouldAddOrBreakLines) {
  Store("[a]\nk=1\n");
  for (const std::string_view value :
       {std::string_view("1\n[b]"), std::string_view("1\rx=2"), std::string_view("1\0x", 3)}) {
    EXPECT_FALSE(Put("a", "k", value)) << ::testing::PrintToString(std::string(value));
  }
  EXPECT_FALSE(Put("a", "k=j", "1"));
  EXPECT_FALSE(Put("a", "k\nj", "1"));
  EXPECT_FALSE(Put("a", ";k", "1"));
  EXPECT_FALSE(Put("a", "  ", "1"));
  EXPECT_FALSE(Put("a]", "k", "1"));
  EXPECT_FALSE(Put("a\n", "k", "1"));
  EXPECT_FALSE(Put("", "k", "1"));
  EXPECT_EQ(Stored(), "[a]\nk=1\n");
}

TEST_F(ProfileTest, FileNamesCannotLeaveTheFolder) {
  const Profile p = profile();
  EXPECT_EQ(p.pathOf(kFile), dir_ / kFile);
  for (const char* name : {"", ".", "..", "../CONTROL.INI", "sub/CONTROL.INI", "/etc/passwd", "a..b"}) {
    // An empty path is the sign of a refused name. Writes with such a name fail and reads give the
    // default. Even "a..b", which names no parent folder, is refused.
    EXPECT_TRUE(p.pathOf(name).empty()) << name;
    EXPECT_FALSE(p.WritePrivateProfileString("a", "k", "v", name)) << name;
    EXPECT_EQ(p.GetPrivateProfileInt("a", "k", 5, name), 5) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(root() / kFile));
  EXPECT_EQ(Strays(), std::vector<std::string>{});
}

TEST_F(ProfileTest, WrittenFileIsPrivateEvenWhenTheOldOneWasNot) {
  Store("[a]\nk=1\n");
  ASSERT_EQ(::chmod(file().c_str(), 0666), 0);
  const mode_t oldMask = ::umask(0);
  // The umask is put back before anything is asserted, because a failed ASSERT leaves the test and
  // would leave the changed mask to the tests that follow.
  const bool written = Put("a", "k", "2");
  ::umask(oldMask);
  ASSERT_TRUE(written);
  EXPECT_EQ(ModeOf(file()), 0600u);

  ASSERT_TRUE(std::filesystem::remove(file()));
  // Masking 0600 with 0277 leaves 0400, a file its owner could not write to.
  const mode_t strictMask = ::umask(0277);  // would give 0400 without the explicit mode
  const bool created = Put("a", "k", "3");
  ::umask(strictMask);
  ASSERT_TRUE(created);
  EXPECT_EQ(ModeOf(file()), 0600u);
}

TEST_F(ProfileTest, FailedTemporaryFileLeavesTheOldFileWhole) {
  const std::string before = "; keep me\n[a]\nk=1\n";
  Store(before);
  // A non-empty folder squatting on the temporary name: neither removable nor
  // creatable, whatever our privileges.
  const std::filesystem::path squatter = dir_ / ".CONTROL.INI.tmp";
  ASSERT_TRUE(std::filesystem::create_directory(squatter));
  WriteFile(squatter / "x", "x");
  // The write must fail before the real file is touched, so the old text is still there in full.
  EXPECT_FALSE(Put("a", "k", "2"));
  EXPECT_EQ(Stored(), before);

  // With the folder gone the same write succeeds, so a failed attempt leaves nothing behind that
  // blocks a later one.
  std::filesystem::remove_all(squatter);
  EXPECT_TRUE(Put("a", "k", "2"));
  EXPECT_EQ(Get("a", "k"), "2");
}

TEST_F(ProfileTest, FailedWriteLeavesTheOldFileWholeAndNoTemporary) {
  const std::string before = "[a]\nk=1\n";
  Store(before);
  // A file-size limit makes the write itself fail with EFBIG, as a full disk would;
  // it applies to root too.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without privileges.
  const rlimit small{4096, old.rlim_max};
  // Going over the limit also raises SIGXFSZ, which ends the process by default. Once it is
  // ignored, the write call returns an error instead.
  void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // 10000 bytes exceed the limit of 4096. Limit and handler are restored before the checks, so
  // they do not affect the test program's own output.
  const bool written = Put("a", "k", std::string(10000, 'v'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Strays(), std::vector<std::string>{});
}

TEST_F(ProfileTest, SomethingOtherThanAFileIsNeitherReadNorReplaced) {
  ASSERT_TRUE(std::filesystem::create_directory(file()));
  EXPECT_EQ(GetInt("a", "k", 5), 5);
  EXPECT_FALSE(Put("a", "k", "1"));
  EXPECT_TRUE(std::filesystem::is_directory(file()));
  // The folder has to go so that the pipe can take its name.
  std::filesystem::remove(file());

  // A pipe must not block the reader.
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  // An ordinary open of a pipe for reading waits for a writer, and none ever comes here, so a
  // reader that opened it that way would hang the test.
  EXPECT_EQ(GetInt("a", "k", 5), 5);
  EXPECT_FALSE(Put("a", "k", "1"));
}

// Joins a letter and a number into a name, for example 'k' and 12 into "k12".
std::string Numbered(char prefix, int n) {
  std::string name(1, prefix);
  name.append(std::to_string(n));
  return name;
}

TEST_F(ProfileTest, ConcurrentWritersInSeveralProcessesLoseNoKey) {
  constexpr int kWriters = 4;
  constexpr int kKeysEach = 25;
  std::vector<pid_t> children;
  // Each child writes its own section, but all of them rewrite the same file. Without a lock held
  // from reading to replacing, one child could put back an older text and drop a key that another
  // had just added.
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const Profile p = profile();
      bool ok = true;
      for (int k = 0; k < kKeysEach; ++k) {
        // The call stands before "&& ok", so the remaining keys are still written after one has
        // failed.
        ok = p.WritePrivateProfileString(Numbered('w', w), Numbered('k', k), std::to_string(k), kFile) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child that crashed or had a failed write is reported here, separately from keys that are
    // missing below.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeysEach; ++k) {
      // The default -1 matches no stored number, so a missing k0 is not mistaken for its value 0.
      // In all, 4 * 25 = 100 keys must be present.
      EXPECT_EQ(GetInt(Numbered('w', w), Numbered('k', k), -1), k) << w << " " << k;
    }
  }
  EXPECT_EQ(Strays(), std::vector<std::string>{});
}

// ---- hostile files ----

TEST_F(ProfileTest, BinaryGarbageGivesDefaults) {
  std::string garbage;
  // A fixed start value and unsigned arithmetic, which wraps at 32 bits, give the same 65536 bytes
  // on every run, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (int i = 0; i < 1 << 16; ++i) {
    state = state * 1664525u + 1013904223u;
    garbage.push_back(static_cast<char>(state >> 24));  // NULs, CRs, invalid UTF-8 alike
  }
  Store(garbage);
  EXPECT_EQ(GetInt("Screen Saver.Auralith", "SaverModule", 0), 0);
  EXPECT_EQ(Get("ScreenSaver", "Password", ""), "");
  ASSERT_TRUE(Put("Screen Saver.Auralith", "SaverModule", "4"));
  EXPECT_EQ(GetInt("Screen Saver.Auralith", "SaverModule", 0), 4);
  // The section is not in the garbage, so it is added at the end, and every original byte must
  // still stand in front of it.
  EXPECT_EQ(Stored().substr(0, garbage.size()), garbage);

  // The explicit length carries the bytes after the NUL into the file; without it the string would
  // stop there.
  Store(std::string("[a]\nk=ab\0cd\n\xff\xfe[\n=\n", 16));
  EXPECT_EQ(Get("a", "k"), "ab");  // a value reads as the C string it was
}

TEST_F(ProfileTest, HugeFileIsReadAndRewrittenWhole) {
  std::string huge;
  // The text is a little over 40 MiB, and the wanted section comes last, so a reader that stopped
  // early would miss it.
  huge.reserve(40u << 20);
  huge += "[filler]\n";
  const std::string line = "no key on this line, just forty bytes..\n";
  while (huge.size() < (40u << 20)) huge += line;
  huge += "[a]\nk=7\n";
  Store(huge);
  EXPECT_EQ(GetInt("a", "k"), 7);
  EXPECT_EQ(GetInt("filler", "k"), 99);
  ASSERT_TRUE(Put("a", "j", "8"));
  // [a] is the last section, so its new key is simply added at the end and all the rest must be
  // unchanged.
  EXPECT_EQ(Stored(), huge + "j=8\n");
}

// ---- where the folder is ----

TEST(ProfileDirectory, FollowsXdgConfigHomeWhenAbsolute) {
  // HOME is set for the whole test, so the fallback has a known value, while XDG_CONFIG_HOME
  // changes from scope to scope.
  const test_support::ScopedEnv home("HOME", "/home/someone");
  {
    const test_support::ScopedEnv xdg("XDG_CONFIG_HOME", "/custom/config");
    EXPECT_EQ(Profile::DefaultDirectory(), std::filesystem::path("/custom/config/auralith"));
  }
  // An empty or relative value counts as unset, so the folder does not depend on the current
  // directory.
  for (const char* ignored : {"", "relative/config"}) {
    const test_support::ScopedEnv xdg("XDG_CONFIG_HOME", ignored);
    EXPECT_EQ(Profile::DefaultDirectory(), std::filesystem::path("/home/someone/.config/auralith")) << ignored;
  }
  const test_support::ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(Profile::DefaultDirectory(), std::filesystem::path("/home/someone/.config/auralith"));
}

// The raw value is what follows the "=" to the line end, untouched; a value the
// reader would have to trim or unquote is never handed to the check.
TEST_F(ProfileTest, RawValueIsHandedOverOnlyWhenTheReaderChangedNothing) {
  struct Case {
    const char* file;
    const char* raw;  // what the check is handed; nullptr: never asked
  };
  for (const Case& c : std::vector<Case>{{"[ScreenSaver]\nPassword=ABC\n", "ABC"},
                                         {"[screensaver]\r\npassword=ABC\r\nOther=1\r\n", "ABC"},
                                         {"[ScreenSaver]\nPassword=ABC", "ABC"},
                                         {"[ScreenSaver]\nPassword=\"ABC\"\n", "\"ABC\""},
                                         {"[ScreenSaver]\nPassword= ABC\n", nullptr},
                                         {"[ScreenSaver]\nPassword=ABC \n", nullptr},
                                         {"[ScreenSaver]\nOther=ABC\n", nullptr},
                                         {"[Other]\nPassword=ABC\n", nullptr}}) {
    Store(c.file);
    std::vector<std::string> asked;
    const bool answer = profile().RawValueSatisfies("ScreenSaver", "Password", kFile, [&](std::string_view raw) {
      asked.emplace_back(raw);
      return true;
    });
    SCOPED_TRACE(c.file);
    EXPECT_EQ(answer, c.raw != nullptr);
    EXPECT_EQ(asked, c.raw ? std::vector<std::string>{c.raw} : std::vector<std::string>{});
  }
  // The check's own answer is the answer; a missing file or a name reaching
  // outside the folder never asks.
  Store("[ScreenSaver]\nPassword=ABC\n");
  EXPECT_FALSE(
      profile().RawValueSatisfies("ScreenSaver", "Password", kFile, [](std::string_view) { return false; }));
  int calls = 0;
  const auto count = [&](std::string_view) { return ++calls > 0; };
  EXPECT_FALSE(profile().RawValueSatisfies("ScreenSaver", "Password", "MISSING.INI", count));
  EXPECT_FALSE(profile().RawValueSatisfies("ScreenSaver", "Password", "../CONTROL.INI", count));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace auralith::platform
