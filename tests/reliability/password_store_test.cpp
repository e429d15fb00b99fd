// Encoded passwords that the store would not give back whole: every reader of
// the key takes one pair of matching quotes off, so such a password can never
// be set, and a value that is stored so by another program never matches.
#include <gtest/gtest.h>

#include <string>

#include "password/password_codec.h"
#include "password/password_store.h"
#include "platform/profile/profile.h"
#include "platform/profile_test_support.h"
#include "settings/settings.h"

namespace auralith {
namespace {

using PasswordStoreTest = test_support::TempDirTest;

// Found by the password fuzzer: these five desktop characters encode to '\xCD2*'.
const std::string kQuotedByEncoding = "\xE0\xFF\xE9*#";
const std::string kQuotedByEncodingUtf8 = "\xC3\xA0\xC3\xBF\xC3\xA9*#";

TEST_F(PasswordStoreTest, APasswordWhoseEncodingIsInMatchingQuotesCannotBeSet) {
  std::string encoded = kQuotedByEncoding;
  password::EncodePassword(encoded);
  ASSERT_EQ(encoded,
            "'\xCD"
            "2*'");
  EXPECT_FALSE(password::ReadsBackAsWritten(encoded));
  EXPECT_EQ(password::CheckNewPassword(kQuotedByEncodingUtf8), password::NewPasswordProblem::UnreadableForm);
}

TEST_F(PasswordStoreTest, AStoredValueThatLostItsQuotesOnReadingNeverMatches) {
  const platform::Profile profile(root());
  std::string encoded = kQuotedByEncoding;
  password::EncodePassword(encoded);
  for (const std::string& stored : {encoded, "'" + encoded + "'", std::string("\"kiC\"")}) {
    ASSERT_TRUE(settings::WritePasswordKey(profile, stored)) << stored;
    const password::StoredValue read = password::ReadStoredPassword(profile);
    EXPECT_FALSE(read.Matches(read.text.view())) << stored;
    EXPECT_FALSE(read.Matches(encoded)) << stored;
    EXPECT_FALSE(read.Matches(stored)) << stored;
  }
  // The plain form next to them does match, so the rule is not refusing everything.
  ASSERT_TRUE(settings::WritePasswordKey(profile, "kiC"));
  EXPECT_TRUE(password::ReadStoredPassword(profile).Matches("kiC"));
}

}  // namespace
}  // namespace auralith
