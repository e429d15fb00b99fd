#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

using auralith::platform::InstanceLock;
namespace fs = std::filesystem;

namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = dir_.path() / "auralith.lock"; }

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

  auralith::testing::TempFolder dir_{"auralith-lock-test"};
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
  { std::ofstream(path_) << "left from an earlier run\n"; }
  ::chmod(path_.c_str(), 0600);
  {
    const InstanceLock lock(path_);
    EXPECT_TRUE(lock.acquired()) << lock.failure();
  }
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
  const fs::path target = dir_.path() / "target";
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

  const InstanceLock missingFolder(dir_.path() / "no-such-folder" / "auralith.lock");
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

// Sets (or, with nullptr, unsets) environment variables for one scope.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* before = std::getenv(name);
      saved_.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
      if (value) {
        ::setenv(name, value, 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(InstanceLockPath, FollowsTheRuntimeDirectoryOnlyWhenAbsolute) {
  const ScopedEnv cache{{"XDG_CACHE_HOME", "/home/someone/.cache"}};
  const fs::path fallback = "/home/someone/.cache/auralith/instance.lock";

  struct Case {
    const char* runtimeDir;  // nullptr: unset
    fs::path expected;
  };
  const Case cases[] = {
      {"/run/user/1000", "/run/user/1000/auralith.lock"},
      {"/run/user/1000/", "/run/user/1000/auralith.lock"},
      {"run/user/1000", fallback},
      {"", fallback},
      {nullptr, fallback},
  };
  for (const Case& c : cases) {
    const ScopedEnv runtime{{"XDG_RUNTIME_DIR", c.runtimeDir}};
    EXPECT_EQ(InstanceLock::DefaultPath().lexically_normal(), c.expected.lexically_normal())
        << (c.runtimeDir ? c.runtimeDir : "(unset)");
  }
}

TEST(InstanceLockPath, PrivatePlaceUnderTheCacheFolderOrHome) {
  struct Case {
    const char* cacheHome;
    const char* home;
    fs::path expected;
  };
  for (const Case& c :
       {Case{"/c", "/h", "/c/auralith/instance.lock"}, Case{"rel", "/h", "/h/.cache/auralith/instance.lock"},
        Case{nullptr, "/h", "/h/.cache/auralith/instance.lock"}}) {
    const ScopedEnv env{{"XDG_CACHE_HOME", c.cacheHome}, {"HOME", c.home}};
    EXPECT_EQ(InstanceLock::PrivatePath(), c.expected) << (c.cacheHome ? c.cacheHome : "(unset)");
  }
}

// When the usual place cannot be used safely, the lock goes to the user's own
// folder instead of nowhere, so a second copy is still refused.
TEST_F(InstanceLockTest, UnsafeUsualPlaceFallsBackToThePrivateFolder) {
  const fs::path runtime = dir_.path() / "runtime";
  const fs::path cache = dir_.path() / "cache";
  fs::create_directories(runtime);
  const fs::path privateLock = cache / "auralith" / "instance.lock";
  struct Case {
    const char* name;
    std::function<void()> prepare;          // spoils the usual place
    std::optional<std::string> runtimeDir;  // nullopt: unset
    fs::path expected;
  };
  std::vector<Case> cases = {
      {"usual place fine", [] {}, runtime.string(), runtime / "auralith.lock"},
      {"no runtime folder", [] {}, std::nullopt, privateLock},
      {"lock is a symlink", [&] { fs::create_symlink(dir_.path() / "elsewhere", runtime / "auralith.lock"); },
       runtime.string(), privateLock},
      {"runtime folder missing", [] {}, (dir_.path() / "gone").string(), privateLock},
  };
  if (::geteuid() == 0) {
    cases.push_back({"lock of another user",
                     [&] {
                       { std::ofstream(runtime / "auralith.lock") << ""; }
                       ASSERT_EQ(::chown((runtime / "auralith.lock").c_str(), 65534, 65534), 0);
                     },
                     runtime.string(), privateLock});
  }
  for (const Case& c : cases) {
    std::error_code ec;
    fs::remove(runtime / "auralith.lock", ec);
    fs::remove_all(cache, ec);
    c.prepare();
    const ScopedEnv env{{"XDG_RUNTIME_DIR", c.runtimeDir ? c.runtimeDir->c_str() : nullptr},
                        {"XDG_CACHE_HOME", cache.c_str()}};
    std::string why;
    const auto lock = InstanceLock::TakeForThisUser(why);
    ASSERT_TRUE(lock->acquired()) << c.name << ": " << why;
    EXPECT_EQ(lock->path(), c.expected) << c.name;
    EXPECT_EQ(stateSeenByAnotherProcess(lock->path()), InstanceLock::State::HeldElsewhere) << c.name;
    if (c.expected == privateLock) {
      struct stat info {};
      ASSERT_EQ(::stat((cache / "auralith").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
    }
  }
}

TEST_F(InstanceLockTest, APrivateFolderThatIsNotOursIsNotUsed) {
  const fs::path cache = dir_.path() / "cache";
  fs::create_directories(cache);
  fs::create_directories(dir_.path() / "someone-elses");
  fs::create_symlink(dir_.path() / "someone-elses", cache / "auralith");
  const ScopedEnv env{{"XDG_RUNTIME_DIR", nullptr}, {"XDG_CACHE_HOME", cache.c_str()}};
  std::string why;
  const auto lock = InstanceLock::TakeForThisUser(why);
  EXPECT_FALSE(lock->acquired());
  EXPECT_FALSE(lock->anotherCopyRuns());
  EXPECT_NE(why.find("not a folder"), std::string::npos) << why;
  EXPECT_FALSE(fs::exists(dir_.path() / "someone-elses" / "instance.lock"));
}

}  // namespace
