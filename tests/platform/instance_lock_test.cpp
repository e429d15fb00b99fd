/*
 * Checks the file lock that keeps a second copy of the program from running, including what a
 * taker learns when it is refused. Most tests construct an InstanceLock on a path in a fresh
 * temporary folder and read its state; destroying the object gives the lock up. Competing takers
 * run in forked children, which report through their exit status or a pipe. Three outcomes are
 * kept apart: acquired, held by another process, and unavailable because the file cannot be used.
 * The last test covers the choice of the default path from the environment.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using auralith::platform::InstanceLock;
namespace fs = std::filesystem;

namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, which is why it gets the string's own writable
    // buffer and the result is read from the same string.
    std::string pattern = (fs::temp_directory_path() / "auralith-lock-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ / "auralith.lock";
  }
  void TearDown() override {
    // The error_code overload reports a failed removal without throwing, so cleanup cannot end the
    // test run.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // flock belongs to the open file description, so the competing taker must be
  // another process: a forked child reports the state it found.
  static InstanceLock::State stateSeenByAnotherProcess(const fs::path& path) {
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs no destructors or exit handlers inherited from
    // the test program. It also inherits the parent's descriptors, but closing those copies does
    // not release the parent's lock.
    if (child == 0) {
      const InstanceLock lock(path);
      ::_exit(static_cast<int>(lock.state()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // ASSERT_TRUE would not compile here, as it needs a function returning void. Since the child
    // has been reaped by now, any lock it took is gone before the caller continues.
    EXPECT_TRUE(WIFEXITED(status));
    return static_cast<InstanceLock::State>(WEXITSTATUS(status));
  }

  fs::path dir_;
  fs::path path_;
};

TEST_F(InstanceLockTest, SecondCopyIsRefusedWhileTheFirstHoldsTheLock) {
  {
    const InstanceLock first(path_);
    ASSERT_TRUE(first.acquired()) << first.failure();
    EXPECT_FALSE(first.anotherCopyRuns());
    EXPECT_EQ(stateSeenByAnotherProcess(path_), InstanceLock::State::HeldElsewhere);
    // Asked twice, still refused: a refused attempt does not disturb the holder.
    EXPECT_EQ(stateSeenByAnotherProcess(path_), InstanceLock::State::HeldElsewhere);
  }
  // The first lock went out of scope above, so a new process can take it although the file was
  // there before.
  EXPECT_EQ(stateSeenByAnotherProcess(path_), InstanceLock::State::Acquired);
}

TEST_F(InstanceLockTest, RefusedTakerReportsAnotherCopy) {
  // The pipe makes the order certain: the parent tries the lock only after the child has reported
  // that it holds it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(ready[0]);
    const InstanceLock lock(path_);
    const char ok = lock.acquired() ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    // The child keeps the lock until it is killed, so its InstanceLock destructor never runs.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char ok = 0;
  // The parent has closed its own write end, so if the child dies early this read returns 0 and
  // fails the test instead of waiting forever.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(ok, 'y');

  {
    const InstanceLock second(path_);
    EXPECT_FALSE(second.acquired());
    EXPECT_TRUE(second.anotherCopyRuns());
    // Being refused by a running copy is a normal answer, so there is no failure text, unlike in
    // the unavailable cases.
    EXPECT_TRUE(second.failure().empty());
  }

  // The kernel releases the lock of a process that dies without cleaning up.
  ::kill(holder, SIGKILL);
  // kill only sends the signal. Waiting for the child makes sure that its descriptors are closed
  // before the lock is tried again.
  int status = 0;
  ::waitpid(holder, &status, 0);
  const InstanceLock after(path_);
  EXPECT_TRUE(after.acquired()) << after.failure();
}

TEST_F(InstanceLockTest, ExistingLockFileIsUsedAndKept) {
  {
    // The stream is a temporary, so the file is written and closed at the end of this statement.
    std::ofstream(path_) << "left from an earlier run\n";
  }
  ::chmod(path_.c_str(), 0600);
  {
    const InstanceLock lock(path_);
    EXPECT_TRUE(lock.acquired()) << lock.failure();
  }
  // Giving up the lock must leave the file in place. If it were removed, one process could hold a
  // lock on the deleted file while another locked a new one under the same name.
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(stateSeenByAnotherProcess(path_), InstanceLock::State::Acquired);
}

TEST_F(InstanceLockTest, NewLockFileIsPrivateToTheUser) {
  // With no mask in force, the mode checked below comes from the lock's own open call and not from
  // the user's umask.
  const mode_t previous = ::umask(0);
  {
    const InstanceLock lock(path_);
    EXPECT_TRUE(lock.acquired()) << lock.failure();
  }
  ::umask(previous);
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  // Masking with 07777 drops the file type and keeps the permission and special bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST_F(InstanceLockTest, UnusableLockFilesAreRefusedWithoutClaimingAnotherCopy) {
  // A symlink planted at the lock's place is not followed, not even to create its target.
  const fs::path target = dir_ / "target";
  // The target does not exist, so an open that followed the link with creation allowed would
  // create it; the check after the block would then find it.
  fs::create_symlink(target, path_);
  {
    const InstanceLock lock(path_);
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(lock.anotherCopyRuns());
    EXPECT_FALSE(lock.failure().empty());
  }
  EXPECT_FALSE(fs::exists(target));
  fs::remove(path_);

  fs::create_directory(path_);
  {
    const InstanceLock lock(path_);
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(lock.failure().empty());
  }
  fs::remove(path_);

  // A missing parent folder is reported as unavailable.
  const InstanceLock missingFolder(dir_ / "no-such-folder" / "auralith.lock");
  EXPECT_EQ(missingFolder.state(), InstanceLock::State::Unavailable);
  EXPECT_FALSE(missingFolder.failure().empty());
}

TEST_F(InstanceLockTest, LockFileOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  { std::ofstream(path_) << ""; }
  ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
  const InstanceLock lock(path_);
  EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
  EXPECT_NE(lock.failure().find("another user"), std::string::npos) << lock.failure();
}

TEST(InstanceLockPath, FollowsTheRuntimeDirectoryOnlyWhenAbsolute) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // The text is copied because later setenv calls may invalidate the pointer from getenv. An empty
  // optional records that the variable was unset, which differs from an empty value.
  const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
  const fs::path fallback = "/tmp/auralith-" + std::to_string(::geteuid()) + ".lock";

  struct Case {
    const char* runtimeDir;  // nullptr: unset
    fs::path expected;
  };
  // A trailing slash makes no difference, while relative, empty and unset values all lead to the
  // fallback, whose name carries the effective user id.
  const Case cases[] = {
      {"/run/user/1000", "/run/user/1000/auralith.lock"},
      {"/run/user/1000/", "/run/user/1000/auralith.lock"},
      {"run/user/1000", fallback},
      {"", fallback},
      {nullptr, fallback},
  };
  for (const Case& c : cases) {
    if (c.runtimeDir) {
      ::setenv("XDG_RUNTIME_DIR", c.runtimeDir, 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(InstanceLock::DefaultPath().lexically_normal(), c.expected.lexically_normal())
        << (c.runtimeDir ? c.runtimeDir : "(unset)");
  }

  // The environment is shared by the whole test process, so the variable is put back, or unset
  // again, for the tests that follow.
  if (previous) {
    ::setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
