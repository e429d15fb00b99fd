// Encoded passwords that a plain store would not give back whole.
#include <gtest/gtest.h>

#include <string>

#include "password/password_codec.h"
#include "platform/profile/profile.h"
#include "platform/profile_test_support.h"
#include "settings/settings.h"

namespace auralith {
namespace {

using PasswordStoreTest = test_support::TempDirTest;

TEST_F(PasswordStoreTest, EncodedFormsInMatchingQuotesReadBackWhole) {
  const platform::Profile profile(root());
  // The first is what the fuzzer found: this typed password encodes to '\xCD2*'.
  std::string found = "\xE0\xFF\xE9*#";
  password::EncodePassword(found);
  ASSERT_EQ(found, "'\xCD" "2*'");
  for (const std::string encoded : {found, std::string("\"kiC\""), std::string("''"), std::string("'a'b'"),
                                    std::string("'abcdefghijklmnopq'"), std::string("'kiC"), std::string("kiC'")}) {
    ASSERT_TRUE(settings::WritePasswordKey(profile, encoded)) << encoded;
    EXPECT_EQ(settings::ReadPasswordKey(profile), encoded);
  }
}

TEST_F(PasswordStoreTest, PlainEncodedFormsAreStoredAsTheyAre) {
  const platform::Profile profile(root());
  ASSERT_TRUE(settings::WritePasswordKey(profile, "kiC"));
  EXPECT_EQ(ReadFile(root() / "CONTROL.INI"), "[ScreenSaver]\nPassword=kiC\n");
  ASSERT_TRUE(settings::WritePasswordKey(profile, ""));
  EXPECT_EQ(ReadFile(root() / "CONTROL.INI"), "[ScreenSaver]\nPassword=\n");
}

}  // namespace
}  // namespace auralith
