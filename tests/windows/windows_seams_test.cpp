// The Windows side of the system seams, on Windows (under Wine in CI).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/instance_lock.h"
#include "platform/profile/profile.h"
#include "platform/profile/safe_file.h"
#include "platform/wipe.h"

namespace auralith::platform {
namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("auralith-test-" + name);
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  return folder;
}

TEST(WindowsSeams, OneCopyLockIsHeldUntilItsHolderGoes) {
  const fs::path name = FreshFolder("lock") / "one.lock";
  {
    InstanceLock first(name);
    ASSERT_TRUE(first.acquired()) << first.failure();
    InstanceLock second(name);
    EXPECT_FALSE(second.acquired());
    EXPECT_TRUE(second.anotherCopyRuns());
    // Another name is another lock.
    InstanceLock other(name.parent_path() / "two.lock");
    EXPECT_TRUE(other.acquired()) << other.failure();
  }
  InstanceLock again(name);
  EXPECT_TRUE(again.acquired()) << "the mutex outlived the lock that held it";
}

TEST(WindowsSeams, TheUsersLockIsOneWhicheverWayItIsTaken) {
  std::string why;
  const auto first = InstanceLock::TakeForThisUser(why);
  ASSERT_TRUE(first->acquired()) << why;
  EXPECT_TRUE(why.empty());
  const auto second = InstanceLock::TakeForThisUser(why);
  EXPECT_TRUE(second->anotherCopyRuns());
  InstanceLock direct;
  EXPECT_TRUE(direct.anotherCopyRuns());
}

TEST(WindowsSeams, DefaultLockAndFolderAreTheUsersOwn) {
  const char* appData = std::getenv("APPDATA");
  ASSERT_NE(appData, nullptr);
  EXPECT_EQ(Profile::DefaultDirectory(), fs::path(appData) / "Auralith");
  EXPECT_EQ(InstanceLock::DefaultPath().filename(), "auralith.lock");
}

TEST(WindowsSeams, NamesThatReachOutsideTheFolderAreRefused) {
  const fs::path folder = FreshFolder("names");
  const Profile profile(folder);
  for (const char* name : {"..\\CONTROL.INI", "sub\\CONTROL.INI", "C:CONTROL.INI", "CONTROL.INI:stream", "a/b"}) {
    EXPECT_TRUE(profile.pathOf(name).empty()) << name;
    EXPECT_FALSE(profile.WritePrivateProfileString("Screen Saver", "Key", "1", name)) << name;
  }
  EXPECT_EQ(profile.pathOf("CONTROL.INI"), folder / "CONTROL.INI");
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(WindowsSeams, RewriteReplacesTheFileAndLeavesNoTemporary) {
  const fs::path folder = FreshFolder("rewrite") / "nested" / "deeper";
  const Profile profile(folder);
  ASSERT_TRUE(profile.WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "3", "CONTROL.INI"));
  ASSERT_TRUE(profile.WritePrivateProfileString("Screen Saver.Auralith", "SaverSpeed", "2", "CONTROL.INI"));
  ASSERT_TRUE(profile.WritePrivateProfileString("Screen Saver.Auralith", "SaverModule", "7", "CONTROL.INI"));
  EXPECT_EQ(profile.GetPrivateProfileInt("Screen Saver.Auralith", "SaverModule", -1, "CONTROL.INI"), 7);
  EXPECT_EQ(profile.GetPrivateProfileInt("screen saver.auralith", "saverspeed", -1, "CONTROL.INI"), 2);
  const fs::path file = folder / "CONTROL.INI";
  EXPECT_FALSE(fs::exists(files::TemporaryPathFor(file)));
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[Screen Saver.Auralith]\nSaverModule=7\nSaverSpeed=2\n");
}

TEST(WindowsSeams, ReadingSeesFoldersAndMissingFilesForWhatTheyAre) {
  const fs::path folder = FreshFolder("read");
  EXPECT_EQ(files::ReadRegularFile(folder / "absent.ini").status, files::ReadStatus::Missing);
  EXPECT_EQ(files::ReadRegularFile(folder / "no" / "such.ini").status, files::ReadStatus::Missing);
  fs::create_directory(folder / "dir.ini");
  EXPECT_EQ(files::ReadRegularFile(folder / "dir.ini").status, files::ReadStatus::Failed);
  // A folder where the file should be is not replaced by a rewrite.
  EXPECT_FALSE(files::EditFile(folder / "dir.ini", [](std::string_view) { return std::string("x"); }));
  EXPECT_TRUE(fs::is_directory(folder / "dir.ini"));
}

TEST(WindowsSeams, WipeClearsTheWholeBuffer) {
  std::string secret(40, 'S');
  secret.resize(5);
  const char* data = secret.data();
  const std::size_t capacity = secret.capacity();
  WipeString(secret);
  EXPECT_TRUE(secret.empty());
  for (std::size_t i = 0; i < capacity; ++i) ASSERT_EQ(data[i], '\0') << i;
}

}  // namespace
}  // namespace auralith::platform
