// The stored password in CONTROL.INI: the read limit, values no typed password
// may match, and the rule that whatever can be set can be typed back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "password/password_codec.h"
#include "password/password_store.h"
#include "settings/settings.h"
#include "support/headless_fixture.h"

namespace auralith::password {
namespace {

struct PasswordStore : ::testing::Test {
  testing::TempFolder dir;
  platform::Profile profile{dir.path()};

  // Binary mode keeps line ends and NUL bytes as given. The stream is a temporary, so it is closed
  // and its bytes are written out when the statement ends, before a test reads the profile.
  void writeIni(const std::string& text) {
    std::ofstream(dir.path() / "CONTROL.INI", std::ios::binary | std::ios::trunc) << text;
  }
  std::string readIni() const {
    std::ifstream in(dir.path() / "CONTROL.INI", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string Encoded(std::string s) {
    EncodePassword(s);
    return s;
  }
};

TEST_F(PasswordStore, AtMostNineteenCharactersComeBack) {
  const std::string stored = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25
  writeIni("[ScreenSaver]\nPassword=" + stored + "\n");
  EXPECT_EQ(GetPassword(profile).view(), stored.substr(0, 19));
  EXPECT_EQ(GetPassword(profile).view(), settings::ReadPasswordKey(profile));
  const StoredValue value = ReadStoredPassword(profile);
  EXPECT_FALSE(value.empty()) << "a password is set";
  EXPECT_FALSE(value.matchable) << "but only part of it was read";
  // The first 19 of the 25 letters, A to S, equal the text that was read, yet they must fail:
  // otherwise a prefix would do for a longer stored value.
  EXPECT_FALSE(value.Matches(stored.substr(0, 19)));
  EXPECT_FALSE(value.Matches(stored));
}

TEST_F(PasswordStore, NoPasswordWhenFileSectionKeyOrValueIsMissing) {
  EXPECT_TRUE(ReadStoredPassword(profile).empty()) << "no file";
  for (const char* text : {"[Other]\nPassword=kiC\n", "[ScreenSaver]\nOther=kiC\n", "[ScreenSaver]\nPassword=\n",
                           "[ScreenSaver]\nPassword=   \n"}) {
    writeIni(text);
    const StoredValue value = ReadStoredPassword(profile);
    EXPECT_TRUE(value.empty()) << text;
    EXPECT_FALSE(value.Matches("")) << "an empty typed text is no match either";
  }
}

TEST_F(PasswordStore, StoredValuesTheEncodingNeverGivesMatchNothing) {
  // Each is read back as (or cut to) the encoded form of "abc" or of a
  // 19-character password, so a comparison with the text read would match.
  const std::string abc = Encoded("abc");
  const std::string nineteen = Encoded("abcdefghijklmnopqrs");
  const std::string lines[] = {
      "Password=" + nineteen + "XYZ",  // longer than the read limit
      "Password=\"" + abc + "\"",      // quotes taken off on reading
      "Password='" + abc + "'",
      "Password=" + abc + std::string(1, '\0') + "tail",  // cut at the NUL
      "Password=" + abc + "=",                            // characters the encoding never gives
      "Password=k\x01iC",
      "Password=k\tiC",
      "Password=k iC",
  };
  for (const std::string& line : lines) {
    writeIni("[ScreenSaver]\n" + line + "\n");
    const StoredValue value = ReadStoredPassword(profile);
    EXPECT_FALSE(value.empty()) << line;
    EXPECT_FALSE(value.matchable) << line;
    EXPECT_FALSE(value.Matches(abc)) << line;
    EXPECT_FALSE(value.Matches(nineteen)) << line;
    EXPECT_FALSE(value.Matches(value.text.view())) << line << ": not even what was read";
  }
}

TEST_F(PasswordStore, SetAndReadBack) {
  ASSERT_TRUE(SetPassword(profile, Encoded("abc")));
  EXPECT_EQ(readIni(), "[ScreenSaver]\nPassword=kiC\n");
  const StoredValue value = ReadStoredPassword(profile);
  EXPECT_TRUE(value.matchable);
  EXPECT_TRUE(value.Matches("kiC"));
  // Stored forms are compared with regard to case; tolerance for the typed case comes from the
  // encoding.
  EXPECT_FALSE(value.Matches("kic"));
  ASSERT_TRUE(SetPassword(profile, ""));
  EXPECT_EQ(readIni(), "[ScreenSaver]\nPassword=\n") << "the key stays, empty";
  EXPECT_TRUE(ReadStoredPassword(profile).empty());
}

TEST_F(PasswordStore, WhatReadsBackAsWritten) {
  struct Case {
    std::string encoded;
    bool ok;
  };
  const Case cases[] = {
      {"kiC", true},
      {std::string(19, 'Q'), true},
      {std::string(20, 'Q'), false},
      {"'kiC'", false},
      {"\"kiC\"", false},
      {"'kiC\"", true},
      {"'", true},
      {"''", false},
      {"ki=C", false},
      {"k\x7FiC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadsBackAsWritten(c.encoded), c.ok) << c.encoded;
}

// A typed text whose encoded form begins and ends with the same quote.
std::string FindQuoteWrappedPassword() {
  // Tries the printable characters without the space, 94 at each of three places, so at most
  // 830,584 candidates. An empty result means that none was found, which the caller has to check.
  for (int a = 33; a < 127; ++a)
    for (int b = 33; b < 127; ++b)
      for (int c = 33; c < 127; ++c) {
        std::string typed{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
        std::string encoded = typed;
        EncodePassword(encoded);
        if ((encoded.front() == '\'' || encoded.front() == '"') && encoded.back() == encoded.front()) return typed;
      }
  return {};
}

TEST_F(PasswordStore, NewPasswordsThatCouldNotBeTypedBackAreRefused) {
  const std::string quoted = FindQuoteWrappedPassword();
  ASSERT_FALSE(quoted.empty());
  struct Case {
    std::string typed;
    NewPasswordProblem problem;
  };
  // Empty is accepted because it stands for removing the password. The é in café takes two UTF-8
  // bytes and is in the accepted set; the euro sign is valid UTF-8 but outside that set, and FF FE
  // is not valid UTF-8, yet these two share one verdict.
  const Case cases[] = {
      {"", NewPasswordProblem::None},
      {"a", NewPasswordProblem::None},
      {std::string(19, 'x'), NewPasswordProblem::None},
      {std::string(20, 'x'), NewPasswordProblem::TooLong},
      {std::string(1000, 'x'), NewPasswordProblem::TooLong},
      {"caf\xC3\xA9", NewPasswordProblem::None},
      {"pay \xE2\x82\xAC", NewPasswordProblem::UnknownCharacter},
      {"\xFF\xFE", NewPasswordProblem::UnknownCharacter},
      {quoted, NewPasswordProblem::UnreadableForm},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckNewPassword(c.typed), c.problem) << c.typed;

  // Why the quoted one is refused: stored as it is, it does not come back.
  ASSERT_TRUE(SetPassword(profile, EncodeTyped(quoted)->view()));
  EXPECT_NE(GetPassword(profile).view(), EncodeTyped(quoted)->view());
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and take
    // the one-byte branch.
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      // For 0xE9 this gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

TEST_F(PasswordStore, APasswordWhoseEncodingKeepsAForbiddenCharacterIsRefused) {
  // Forbidden characters in a password can come through the encoding; the
  // stored value must never hold one, so such passwords cannot be set. Every
  // byte at every position of 1..20 random bytes.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> anyByte(0, 255);
  int refusedForACharacter = 0;
  for (std::size_t n = 1; n <= 20; ++n)
    for (int b = 0; b < 256; ++b)
      for (std::size_t at = 0; at < n; ++at) {
        std::string typed(n, ' ');
        for (char& ch : typed) ch = static_cast<char>(anyByte(random));
        typed[at] = static_cast<char>(b);
        const std::string encoded = Encoded(typed);
        const NewPasswordProblem problem = CheckNewPassword(Latin1ToUtf8(typed));
        // Length outranks the other checks, so a text over the limit is reported as too long
        // whatever its encoding holds.
        if (n > ReadLimit) {
          ASSERT_EQ(problem, NewPasswordProblem::TooLong);
          continue;
        }
        ASSERT_EQ(problem == NewPasswordProblem::None, ReadsBackAsWritten(encoded)) << n << " " << b << " " << at;
        bool forbidden = false;
        for (const char ch : encoded) forbidden |= IsForbiddenCode(static_cast<unsigned char>(ch));
        if (forbidden) {
          ASSERT_EQ(problem, NewPasswordProblem::UnreadableForm);
          ++refusedForACharacter;
        }
      }
  // Guards against a run in which the forbidden branch was not reached and its assertion proved
  // nothing.
  EXPECT_GT(refusedForACharacter, 0);
}

TEST_F(PasswordStore, EveryPasswordThatCanBeSetIsAcceptedWhenTypedBack) {
  // Random passwords of 0..24 characters from the desktop set and beyond it;
  // whatever CheckNewPassword lets through must match when typed again, in
  // either letter case.
  std::mt19937 random(99);
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> pick(0, 9);
  int settable = 0;
  for (int k = 0; k < 3000; ++k) {
    std::u32string typed;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      const int p = pick(random);
      typed += p < 6   ? static_cast<char32_t>(std::uniform_int_distribution<int>(32, 126)(random))
               : p < 9 ? static_cast<char32_t>(std::uniform_int_distribution<int>(160, 255)(random))
                       : U'\u20AC';
    }
    std::string utf8, upper;
    for (const char32_t c : typed) {
      for (std::string* out : {&utf8, &upper}) {
        char32_t v = c;
        // Capitals lie 32 below their small letters, as in é 0xE9 to É 0xC9. 0xF7 is the division
        // sign, not a letter, and 0xFF is left out because its capital lies outside Latin-1.
        if (out == &upper && ((v >= U'a' && v <= U'z') || (v >= 0xE0 && v <= 0xFE && v != 0xF7))) v -= 32;
        if (v < 0x80) {
          *out += static_cast<char>(v);
        } else if (v < 0x800) {
          *out += static_cast<char>(0xC0 | (v >> 6));
          *out += static_cast<char>(0x80 | (v & 0x3F));
        } else {
          *out += static_cast<char>(0xE0 | (v >> 12));
          *out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
          *out += static_cast<char>(0x80 | (v & 0x3F));
        }
      }
    }
    if (CheckNewPassword(utf8) != NewPasswordProblem::None) continue;
    ++settable;
    ASSERT_TRUE(SetPassword(profile, EncodeTyped(utf8)->view()));
    const StoredValue value = ReadStoredPassword(profile);
    // An empty text clears the password, and a cleared value matches nothing, so the checks below
    // do not apply.
    if (utf8.empty()) {
      EXPECT_TRUE(value.empty());
      continue;
    }
    ASSERT_LE(typed.size(), 20u) << "the prompt takes twenty characters";
    EXPECT_TRUE(value.Matches(EncodeTyped(utf8)->view())) << utf8;
    EXPECT_TRUE(value.Matches(EncodeTyped(upper)->view())) << upper;
  }
  EXPECT_GT(settable, 500);
}

}  // namespace
}  // namespace auralith::password
