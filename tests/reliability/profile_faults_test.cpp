// CONTROL.INI under file-system faults, through the real profile code: a write
// either replaces the file whole or leaves the old one byte for byte, readers
// fall back to the defaults, and nothing else in the folder is touched.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>

#include "platform/profile/profile.h"
#include "platform/profile/safe_file.h"
#include "platform/profile_test_support.h"
#include "settings/settings.h"

namespace auralith {
namespace {

namespace fs = std::filesystem;

const std::string kOldText =
    "; kept as it is\r\n[Screen "
    "Saver.Auralith]\r\nSaverModule=4\r\nSaverSpeed=3\r\n\r\n[ScreenSaver]\r\nPassword=kiC\r\n";

// Every entry of a folder with its bytes (folders and links by what they are).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    std::string what;
    if (e.is_symlink()) {
      what = "link:" + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      what = "dir";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      what.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    entries[e.path().filename().string()] = what;
  }
  return entries;
}

// Sets or clears the immutable attribute; false where the file system or the
// process cannot.
bool SetImmutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

class Immutable {
 public:
  explicit Immutable(fs::path path) : path_(std::move(path)), on_(SetImmutable(path_, true)) {}
  ~Immutable() {
    if (on_) SetImmutable(path_, false);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool on() const { return on_; }

 private:
  fs::path path_;
  bool on_;
};

class ProfileFaultTest : public test_support::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    folder_ = root() / "auralith";
    ASSERT_TRUE(fs::create_directory(folder_));
  }
  const fs::path& folder() const { return folder_; }
  fs::path ini() const { return folder_ / "CONTROL.INI"; }
  platform::Profile profile() const { return platform::Profile(folder_); }

  // The old file back unchanged, the readers on it, and no temporary left.
  void ExpectOldFileWhole(const std::map<std::string, std::string>& before) const {
    EXPECT_EQ(Snapshot(folder_), before);
    EXPECT_EQ(settings::ReadSaverModule(profile()), 4);
    EXPECT_EQ(settings::ReadSaverSpeed(profile()), 3);
    EXPECT_EQ(settings::ReadPasswordKey(profile()), "kiC");
  }

 private:
  fs::path folder_;
};

TEST_F(ProfileFaultTest, ReadOnlyFolderRefusesTheWriteAndKeepsEverything) {
  WriteFile(ini(), kOldText);
  WriteFile(folder() / "OTHER.INI", "[x]\ny=1\n");
  // Permission bits do not stop root, so the folder is made immutable instead.
  const auto before = Snapshot(folder());
  {
    const Immutable guard(folder());
    if (!guard.on()) GTEST_SKIP() << "no immutable attribute on this file system";
    EXPECT_FALSE(profile().WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI"));
    EXPECT_FALSE(settings::WritePasswordKey(profile(), "abc"));
    settings::SaveSettings(profile(), {5, {}, {}, true, true});  // ignores the failures
    ExpectOldFileWhole(before);
  }
  // Writable again: the next write goes through.
  EXPECT_TRUE(profile().WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI"));
  EXPECT_EQ(settings::ReadSaverModule(profile()), 9);
}

TEST_F(ProfileFaultTest, ImmutableFileInAWritableFolderIsNotReplaced) {
  WriteFile(ini(), kOldText);
  ASSERT_TRUE(profile().WritePrivateProfileString("Screen Saver.Auralith", "SaverMetals", "2", "CONTROL.INI"));
  const auto before = Snapshot(folder());  // the lock file exists by now
  const Immutable guard(ini());
  if (!guard.on()) GTEST_SKIP() << "no immutable attribute on this file system";
  EXPECT_FALSE(profile().WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI"));
  ExpectOldFileWhole(before);
}

TEST_F(ProfileFaultTest, FullDiskLeavesTheOldFileWhole) {
  // A real full file system: a small memory file system filled to the last block.
  const fs::path mountPoint = root() / "small";
  ASSERT_TRUE(fs::create_directory(mountPoint));
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mountPoint};

  const platform::Profile small(mountPoint);
  std::string text = kOldText;
  while (text.size() < 64 * 1024) text += "; filler line of the old file, kept byte for byte\r\n";
  WriteFile(mountPoint / "CONTROL.INI", text);
  ASSERT_TRUE(small.WritePrivateProfileString("Screen Saver.Auralith", "SaverMetals", "2", "CONTROL.INI"));
  text = ReadFile(mountPoint / "CONTROL.INI");

  // Fill the rest; the disk then says ENOSPC.
  const int fill = ::open((mountPoint / "fill").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fill, 0);
  const std::string block(4096, 'x');
  while (::write(fill, block.data(), block.size()) > 0) {
  }
  EXPECT_EQ(errno, ENOSPC);
  while (::write(fill, block.data(), 1) > 0) {
  }
  ::close(fill);
  const auto before = Snapshot(mountPoint);

  EXPECT_FALSE(small.WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI"));
  EXPECT_FALSE(settings::WritePasswordKey(small, "abc"));
  EXPECT_EQ(Snapshot(mountPoint), before);  // no temporary left behind
  EXPECT_EQ(ReadFile(mountPoint / "CONTROL.INI"), text);
  EXPECT_EQ(settings::ReadSaverModule(small), 4);

  // Room again: the write goes through.
  ASSERT_EQ(::unlink((mountPoint / "fill").c_str()), 0);
  EXPECT_TRUE(small.WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI"));
  EXPECT_EQ(settings::ReadSaverModule(small), 9);
}

TEST_F(ProfileFaultTest, ADirectoryInItsPlaceReadsAsDefaultsAndIsNeverReplaced) {
  ASSERT_TRUE(fs::create_directory(ini()));
  WriteFile(ini() / "inside", "keep");
  const auto before = Snapshot(folder());
  EXPECT_EQ(settings::ReadSaverModule(profile()), settings::DefaultSaverModule);
  EXPECT_EQ(settings::ReadAllMetals(profile()), settings::ReadAllMetals(platform::Profile(root() / "none")));
  EXPECT_EQ(settings::ReadPasswordKey(profile()), "");
  EXPECT_FALSE(profile().WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI"));
  EXPECT_FALSE(settings::WritePasswordKey(profile(), "abc"));
  std::map<std::string, std::string> after = Snapshot(folder());
  after.erase(platform::files::LockPathFor(ini()).filename().string());  // our own, beside the file
  EXPECT_EQ(after, before);
  EXPECT_EQ(ReadFile(ini() / "inside"), "keep");
}

TEST_F(ProfileFaultTest, ASymlinkIsReadThroughButReplacedItselfNeverWrittenThrough) {
  // The link's target lives in another folder; writing must never reach it.
  const fs::path elsewhere = root() / "elsewhere";
  ASSERT_TRUE(fs::create_directory(elsewhere));
  WriteFile(elsewhere / "real.ini", kOldText);
  fs::create_symlink(elsewhere / "real.ini", ini());
  const auto elsewhereBefore = Snapshot(elsewhere);
  EXPECT_EQ(settings::ReadSaverModule(profile()), 4);

  ASSERT_TRUE(profile().WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI"));
  EXPECT_EQ(Snapshot(elsewhere), elsewhereBefore);
  EXPECT_FALSE(fs::is_symlink(ini()));
  EXPECT_EQ(ModeOf(ini()), 0600u);
  // The new file is the old text with the one change: nothing is lost by the unlinking.
  std::string expected = kOldText;
  expected.replace(expected.find("SaverModule=4"), 13, "SaverModule=9");
  EXPECT_EQ(ReadFile(ini()), expected);
}

TEST_F(ProfileFaultTest, SymlinkedLockOrTemporaryNeverRedirectsTheWrite) {
  const fs::path victim = root() / "victim";
  WriteFile(victim, "untouched");
  WriteFile(ini(), kOldText);

  // A planted temporary is removed, not followed.
  fs::create_symlink(victim, platform::files::TemporaryPathFor(ini()));
  ASSERT_TRUE(profile().WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI"));
  EXPECT_EQ(ReadFile(victim), "untouched");
  EXPECT_EQ(settings::ReadSaverModule(profile()), 9);

  // A planted lock refuses the write: better no write than one through a link.
  fs::remove(platform::files::LockPathFor(ini()));
  fs::create_symlink(victim, platform::files::LockPathFor(ini()));
  const auto before = Snapshot(folder());
  EXPECT_FALSE(profile().WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "7", "CONTROL.INI"));
  EXPECT_EQ(ReadFile(victim), "untouched");
  EXPECT_EQ(Snapshot(folder()), before);
}

TEST_F(ProfileFaultTest, HundredMegabytesOfGarbageReadAsDefaultsAndSurviveAWrite) {
  std::string garbage(100u << 20, '\0');
  std::mt19937_64 random(12);
  for (std::size_t i = 0; i < garbage.size(); i += 8) {
    const std::uint64_t r = random();
    std::memcpy(&garbage[i], &r, 8);
  }
  // Nothing in it may look like our sections.
  std::replace(garbage.begin(), garbage.end(), '[', '{');
  WriteFile(ini(), garbage);
  EXPECT_EQ(settings::ReadSaverModule(profile()), settings::DefaultSaverModule);
  EXPECT_EQ(settings::ReadSaverSpeed(profile()), settings::DefaultSaverSpeed);
  EXPECT_EQ(settings::ReadPWProtected(profile()), settings::DefaultPWProtected);
  EXPECT_EQ(settings::ReadPasswordKey(profile()), "");

  ASSERT_TRUE(profile().WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "9", "CONTROL.INI"));
  const std::string after = platform::files::ReadRegularFile(ini()).text;
  ASSERT_GT(after.size(), garbage.size());
  EXPECT_TRUE(after.compare(0, garbage.size(), garbage) == 0) << "the garbage is kept byte for byte";
  EXPECT_EQ(settings::ReadSaverModule(profile()), 9);
}

}  // namespace
}  // namespace auralith
