// A rewrite of CONTROL.INI killed at any moment, and two programs writing at
// once: the file is always the old text or the new one, whole, nothing else in
// the folder changes, and no write is lost.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "password/password_store.h"
#include "platform/profile/profile.h"
#include "platform/profile/safe_file.h"
#include "platform/profile_test_support.h"
#include "settings/settings.h"

namespace auralith {
namespace {

namespace fs = std::filesystem;

// The module number is the one thing that varies, so two results differ in a single value. The
// comment line, the speed and the password section are there to show that a rewrite carries the
// text around that value along.
std::string TextWithModule(int module) {
  return "; other lines\n[Screen Saver.Auralith]\nSaverModule=" + std::to_string(module) +
         "\nSaverSpeed=3\n\n[ScreenSaver]\nPassword=kiC\n";
}

// Exit code by which the child reports that it may not be traced; it must differ from 0 and 1,
// which carry the result of the write.
constexpr int kSkipped = 77;

// Fixture for the kill tests. A test has to write the neighbour file itself, with exactly the text
// ExpectFolderClean compares against, before its first check.
class KillTest : public test_support::TempDirTest {
 protected:
  fs::path ini() const { return root() / "CONTROL.INI"; }
  fs::path neighbour() const { return root() / "OTHER.INI"; }

  // Only CONTROL.INI, our lock and (after a kill) our temporary may be there,
  // and the neighbour is as it was.
  void ExpectFolderClean() const {
    // The lock and the temporary are allowed but not required, since a kill may land before they
    // are made or after the temporary is gone.
    const std::set<fs::path> allowed = {ini(), neighbour(), platform::files::LockPathFor(ini()),
                                        platform::files::TemporaryPathFor(ini())};
    for (const fs::directory_entry& e : fs::directory_iterator(root())) {
      EXPECT_TRUE(allowed.contains(e.path())) << "unexpected " << e.path();
    }
    EXPECT_EQ(ReadFile(neighbour()), "[x]\ny=1\n");
  }
};

// Runs one write in a traced child and kills it after `stops` system-call stops
// (entries and exits). Returns true when the child finished before that.
bool WriteKilledAfter(const fs::path& folder, int stops, bool& skipped) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child makes its parent the tracer and then stops itself. The parent's first waitpid
    // returns at that stop, so the options are set before the write begins and no system call of
    // the write goes uncounted.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kSkipped);
    ::raise(SIGSTOP);
    const platform::Profile profile(folder);
    const bool ok = profile.WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI");
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit before the first stop can only be the refused trace. True is returned here too, so the
  // caller must look at skipped before it judges the file.
  if (WIFEXITED(status)) {
    skipped = WEXITSTATUS(status) == kSkipped;
    return true;
  }
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  // Each pass lets the child run to its next system-call entry or exit, so one call takes two
  // passes. With stops = 0 the child dies before the write starts; with 3 it dies at the entry of
  // its second call. The null last argument passes no signal on, so the initial SIGSTOP is
  // dropped.
  for (int s = 0; s < stops; ++s) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    ::waitpid(pid, &status, 0);
    // The child ended before the requested stop. Waiting has already reaped it, so it must not be
    // killed or waited for again.
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write failed on its own";
      return true;
    }
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}

TEST_F(KillTest, KilledAtEverySystemCallOfARewriteLeavesTheOldOrTheNewFileWhole) {
  WriteFile(neighbour(), "[x]\ny=1\n");
  const std::string oldText = TextWithModule(4);
  const std::string newText = TextWithModule(9);
  int killedOld = 0;
  int killedNew = 0;
  int stops = 0;
  // Moves the kill one stop further each time, until the write ends first. The old text is put
  // back for each try, but a lock or temporary left by the previous kill stays, so later tries
  // also start among leftovers.
  for (;; ++stops) {
    ASSERT_LT(stops, 20000) << "the write never finished";
    WriteFile(ini(), oldText);
    bool skipped = false;
    const bool finished = WriteKilledAfter(root(), stops, skipped);
    if (skipped) GTEST_SKIP() << "tracing is not allowed here";
    const std::string now = ReadFile(ini());
    ASSERT_TRUE(now == oldText || now == newText) << "after " << stops << " stops: " << now;
    ExpectFolderClean();
    // A write that was not interrupted has to show its result; the old text is acceptable only
    // after a kill.
    if (finished) {
      EXPECT_EQ(now, newText);
      break;
    }
    (now == oldText ? killedOld : killedNew)++;
  }
  // Both outcomes were seen: the kills did land on both sides of the rename.
  EXPECT_GT(killedOld, 0);
  EXPECT_GT(killedNew, 0);
  // A write after a crash cleans up what the crash left.
  ASSERT_TRUE(platform::Profile(root()).WritePrivateProfileString("Screen Saver.Auralith", "SaverSpeed", "1",
                                                                  "CONTROL.INI"));
  EXPECT_FALSE(fs::exists(platform::files::TemporaryPathFor(ini())));
  std::cout << "[ info ] rewrite killed at " << stops << " stops: " << killedOld << " old, " << killedNew
            << " new\n";
}

TEST_F(KillTest, KilledAtRandomMomentsWhileWritingInALoop) {
  WriteFile(neighbour(), "[x]\ny=1\n");
  WriteFile(ini(), TextWithModule(0));
  std::set<std::string> whole;
  for (int m = 0; m < 10; ++m) whole.insert(TextWithModule(m));
  std::mt19937 random(5);
  for (int round = 0; round < 60; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const platform::Profile profile(root());
      for (int i = 0;; ++i) {
        profile.WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", std::to_string(i % 10),
                                          "CONTROL.INI");
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string now = ReadFile(ini());
    ASSERT_TRUE(whole.contains(now)) << "round " << round << ": " << now;
    ExpectFolderClean();
  }
}

using RaceTest = test_support::TempDirTest;

TEST_F(RaceTest, SetupDialogSaveAndPasswordChangeInTwoProgramsLoseNeitherWrite) {
  const platform::Profile profile(root());
  WriteFile(root() / "CONTROL.INI", "[Desktop]\nWallpaper=stars\n");
  constexpr int kRounds = 25;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  auto start = [&](auto body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      char go = 0;
      // The go byte, or the pipe closed: either way the race starts now.
      [[maybe_unused]] const ssize_t got = ::read(ready[0], &go, 1);
      body();
      ::_exit(0);
    }
    return pid;
  };
  const pid_t setup = start([&] {
    for (int r = 0; r < kRounds; ++r) {
      settings::SetupChoice choice{};
      choice.module = r % 13;
      choice.metals.fill(r % 8);
      choice.speeds.fill(r % 4);
      choice.doorOpened = true;
      choice.passwordOn = r % 2 == 1;
      settings::SaveSettings(profile, choice);
    }
  });
  const pid_t change = start([&] {
    for (int r = 0; r < kRounds; ++r) password::SetPassword(profile, "pw" + std::to_string(r));
  });
  ASSERT_EQ(::write(ready[1], "gg", 2), 2);
  ::close(ready[0]);
  ::close(ready[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(setup, &status, 0), setup);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(::waitpid(change, &status, 0), change);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const int r = kRounds - 1;
  EXPECT_EQ(settings::ReadSaverModule(profile), r % 13);
  EXPECT_EQ(settings::ReadSaverMetals(profile), r % 8);
  EXPECT_EQ(settings::ReadSaverSpeed(profile), r % 4);
  EXPECT_EQ(settings::DigitText(settings::ReadAllMetals(profile)),
            std::string(13, static_cast<char>('0' + r % 8)));
  EXPECT_EQ(settings::ReadPWProtected(profile), r % 2);
  EXPECT_EQ(settings::ReadPasswordKey(profile), "pw" + std::to_string(r));
  EXPECT_EQ(profile.GetPrivateProfileString("Desktop", "Wallpaper", "", "CONTROL.INI"), "stars");
}

}  // namespace
}  // namespace auralith
