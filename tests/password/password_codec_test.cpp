// The shared password encoding: the worked example, case, the forbidden set
// over every single-byte input, length, and texts of any size.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "password/password_codec.h"
#include "platform/wipe.h"

namespace auralith::password {
namespace {

std::string Encoded(std::string s) {
  EncodePassword(s);
  return s;
}

int Code(char c) { return static_cast<unsigned char>(c); }

TEST(PasswordCodec, TheWorkedExampleAndItsCaseInsensitivity) {
  EXPECT_EQ(Encoded("abc"), "kiC");
  EXPECT_EQ(Encoded("ABC"), "kiC");
  EXPECT_EQ(Encoded("aBc"), "kiC");
  EXPECT_EQ(Encoded(""), "");
  // The desktop's accented small letters have capitals 32 below them.
  EXPECT_EQ(Encoded("caf\xE9"), Encoded("CAF\xC9"));
  EXPECT_EQ(Encoded("\xE0\xFE"), Encoded("\xC0\xDE"));
  // Everything else is its own capital: these differ from their neighbours.
  EXPECT_NE(Encoded("x\xF7"), Encoded("x\xD7")) << "division sign is no letter";
  EXPECT_NE(Encoded("x\xDF"), Encoded("x\xFF"));
}

TEST(PasswordCodec, OneCharacterGetsTheForwardPassAndIsUpperCased) {
  // 'A' 65: XOR length 1 gives 64, XOR 42 gives 106.
  EXPECT_EQ(Encoded("a"), "j");
  EXPECT_EQ(Encoded("A"), "j");
  // A blank would be stored as a blank (read back as nothing) if kept as typed.
  EXPECT_FALSE(IsForbiddenCode(Code(Encoded(" ")[0])));
}

TEST(PasswordCodec, ForbiddenCodes) {
  struct Case {
    int code;
    bool forbidden;
  };
  for (const Case c : {Case{0, true},   Case{32, true},   Case{33, false},  Case{60, false},  Case{61, true},
                       Case{62, false}, Case{91, true},   Case{92, false},  Case{93, true},   Case{126, false},
                       Case{127, true}, Case{144, true},  Case{145, false}, Case{146, false}, Case{147, true},
                       Case{159, true}, Case{160, false}, Case{255, false}, Case{256, true},  Case{-1, true}}) {
    EXPECT_EQ(IsForbiddenCode(c.code), c.forbidden) << c.code;
  }
  int c = 107;
  XorIfAllowed(105, c);  // 2 is forbidden: unchanged
  EXPECT_EQ(c, 107);
  XorIfAllowed(3, c);
  EXPECT_EQ(c, 104);
}

bool AllAllowed(const std::string& s) {
  for (const char ch : s)
    if (IsForbiddenCode(Code(ch))) return false;
  return true;
}

void ExpectAllowedAndSameLength(const std::string& input) {
  const std::string out = Encoded(input);
  ASSERT_EQ(out.size(), input.size());
  EXPECT_TRUE(AllAllowed(out)) << "an input of length " << input.size();
}

TEST(PasswordCodec, NoInputOfOneToTwentyAllowedCharactersGivesAForbiddenCode) {
  std::vector<char> allowed;
  for (int b = 0; b < 256; ++b)
    if (!IsForbiddenCode(b)) allowed.push_back(static_cast<char>(b));
  ASSERT_EQ(allowed.size(), 256u - 33u - 18u - 13u - 3u);
  std::mt19937 random(1234);
  std::uniform_int_distribution<std::size_t> anyAllowed(0, allowed.size() - 1);
  for (std::size_t n = 1; n <= 20; ++n) {
    // Every allowed byte everywhere: the whole text of it, and alone at each
    // position in a random background of allowed bytes.
    for (const char b : allowed) {
      ExpectAllowedAndSameLength(std::string(n, b));
      for (std::size_t at = 0; at < n; ++at) {
        std::string s(n, ' ');
        for (char& ch : s) ch = allowed[anyAllowed(random)];
        s[at] = b;
        ExpectAllowedAndSameLength(s);
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(PasswordCodec, AForbiddenCharacterCanComeThroughTheEncodingUnchanged) {
  // Every step of the kept encoding would give a forbidden code, so the
  // character stays: a line feed (10 ^ 1 = 11, 10 ^ 42 = 32).
  EXPECT_EQ(Encoded("\n"), "\n");
}

TEST(PasswordCodec, TextsOfAnyLengthKeepTheirLengthAndStayBytes) {
  // From 256 characters on, the length no longer fits a byte; such texts are
  // never stored, but encoding them must still be safe.
  for (const std::size_t n : {255u, 256u, 1000u, 70000u}) {
    std::string s(n, 'q');
    for (std::size_t i = 0; i < n; i += 7) s[i] = static_cast<char>(160 + i % 96);
    ExpectAllowedAndSameLength(s);
  }
}

TEST(PasswordCodec, UpperCaseOfTheSingleByteSet) {
  struct Case {
    int in, out;
  };
  for (const Case c :
       {Case{'a', 'A'}, Case{'z', 'Z'}, Case{'A', 'A'}, Case{'1', '1'}, Case{'{', '{'}, Case{224, 192},
        Case{254, 222}, Case{247, 247}, Case{223, 223}, Case{255, 255}, Case{181, 181}, Case{145, 145}}) {
    EXPECT_EQ(UpperCase(static_cast<unsigned char>(c.in)), c.out) << c.in;
  }
}

TEST(PasswordCodec, TypedTextInTheDesktopSet) {
  struct Case {
    const char* utf8;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"abc", std::string("abc")},
      {"caf\xC3\xA9", std::string("caf\xE9")},
      {"\xE2\x80\x98q\xE2\x80\x99", std::string("\x91q\x92")},
      {"\x01\x7F", std::string("\x01\x7F")},
      {"\xC2\x80\xC3\xBF", std::string("\x80\xFF")},
      {"\xE2\x82\xAC", std::nullopt},      // euro sign: not in the set
      {"\xC5\xB4", std::nullopt},          // U+0174, whose low byte is 't'
      {"ab\xFF", std::nullopt},            // malformed UTF-8
      {"\xF0\x9F\x98\x80", std::nullopt},  // beyond the basic plane
  };
  for (const Case& c : cases) {
    const std::optional<SecretText> got = ToDesktopCharacters(c.utf8);
    ASSERT_EQ(got.has_value(), c.bytes.has_value()) << c.utf8;
    if (got) {
      EXPECT_EQ(got->view(), *c.bytes) << c.utf8;
    }
  }
  EXPECT_EQ(EncodeTyped("ABC")->view(), "kiC");
  EXPECT_FALSE(EncodeTyped("a\xE2\x82\xAC").has_value());
}

bool BufferIsZero(std::string& s) {
  for (std::size_t i = 0; i < s.capacity(); ++i)
    if (s.data()[i] != 0) return false;
  return true;
}

TEST(SecretText, WipingClearsTheWholeBufferAndMovesLeaveNothingBehind) {
  std::string typed = "secret password typed";
  typed.erase(3);  // erased characters linger in the buffer
  platform::WipeString(typed);
  EXPECT_TRUE(typed.empty());
  EXPECT_TRUE(BufferIsZero(typed));

  for (const char* text : {"short", "a text longer than the small-string buffer"}) {
    SecretText a{std::string_view(text)};
    SecretText b(std::move(a));
    EXPECT_EQ(b.view(), text);
    EXPECT_TRUE(a.empty());  // moved from on purpose
    EXPECT_TRUE(BufferIsZero(a.buffer())) << text;
    SecretText c{std::string_view("x")};
    c = std::move(b);
    EXPECT_EQ(c.view(), text);
    EXPECT_TRUE(BufferIsZero(b.buffer())) << text;
  }
  EXPECT_TRUE(SameText("kiC", "kiC"));
  EXPECT_FALSE(SameText("kiC", "kiD"));
  EXPECT_FALSE(SameText("kiC", "kiCC"));
}

}  // namespace
}  // namespace auralith::password
