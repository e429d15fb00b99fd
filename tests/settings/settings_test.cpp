#include "settings/settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/profile_test_support.h"

namespace auralith::settings {
namespace {

class SettingsTest : public test_support::TempDirTest {
 protected:
  void SetUp() override {
    // root() is asked for only after the base class has set itself up; until then profile holds an
    // empty path.
    TempDirTest::SetUp();
    profile = platform::Profile(root());
  }

  std::filesystem::path file() const { return root() / "CONTROL.INI"; }
  void Store(const std::string& text) const { WriteFile(file(), text); }
  void StoreSaverSection(const std::string& lines) const { Store("[Screen Saver.Auralith]\n" + lines); }

  // The non-blank lines of CONTROL.INI, in file order.
  std::vector<std::string> StoredLines() const {
    std::istringstream in(ReadFile(file()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      // Blank lines are left out, so the comparisons do not depend on the spacing between
      // sections.
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }

  static ModuleDigits Digits(std::string_view text) {
    ModuleDigits digits{};
    // text needs at least as many characters as ModuleDigits has places (13), all of them digits;
    // '7' - '0' gives 7.
    for (std::size_t k = 0; k < digits.size(); ++k) digits[k] = text[k] - '0';
    return digits;
  }

  platform::Profile profile{std::filesystem::path()};
};

TEST_F(SettingsTest, EmptyFileGivesTheSaverAndSetupDefaults) {
  Store("");
  EXPECT_EQ(ReadSaverModule(profile), 0);
  EXPECT_EQ(ReadSaverMetals(profile), 7);
  EXPECT_EQ(ReadSaverSpeed(profile), 1);
  EXPECT_EQ(ReadPWProtected(profile), 0);
  EXPECT_EQ(GetIniInt(profile, PWProtectedKey, 0), 0);
  EXPECT_EQ(ReadAllMetals(profile), (ModuleDigits{7, 2, 2, 6, 5, 7, 1, 3, 7, 4, 3, 6, 7}));
  EXPECT_EQ(ReadAllSpeeds(profile), (ModuleDigits{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(ReadPasswordKey(profile), "");
}

TEST_F(SettingsTest, StoredValuesAreReadFromTheSaverSection) {
  // The 9 in the other section must not be picked up, and the lower-case section and key names
  // must still match.
  Store(
      "[ScreenSaver]\nSaverModule=9\n"
      "[screen saver.auralith]\nsavermodule=4\nSaverMetals=3\nSaverSpeed=0\nPWProtected=1\n");
  EXPECT_EQ(ReadSaverModule(profile), 4);
  EXPECT_EQ(ReadSaverMetals(profile), 3);
  EXPECT_EQ(ReadSaverSpeed(profile), 0);
  EXPECT_EQ(ReadPWProtected(profile), 1);
}

TEST_F(SettingsTest, OutOfRangeValuesComeBackAsStored) {
  StoreSaverSection("SaverModule=-5\nSaverMetals=abc\nSaverSpeed=12abc\nPWProtected=2\n");
  EXPECT_EQ(ReadSaverModule(profile), -5);
  EXPECT_EQ(ReadSaverMetals(profile), 0);  // not the default 7
  EXPECT_EQ(ReadSaverSpeed(profile), 12);
  EXPECT_EQ(ReadPWProtected(profile), 2);  // not 1, so not protection for the saver
}

// Each character takes one place: in "7x2 3" the x and the space become zeros, while 2 and 3 keep
// places 2 and 4. A key that is present but empty gives zeros, not the defaults; characters past
// the thirteenth are ignored, and surrounding quotes are dropped before counting.
TEST_F(SettingsTest, DigitStringsCountMissingAndNonDigitPositionsAsZero) {
  const struct {
    const char* stored;
    ModuleDigits digits;
  } cases[] = {
      {"72", {7, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"7x2 3", {7, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"", {}},
      {"12345678901239999", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3}},
      {"\"31\"", {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    StoreSaverSection(std::string("AllMetals=") + c.stored + "\nAllSpeeds=" + c.stored + "\n");
    EXPECT_EQ(ReadAllMetals(profile), c.digits) << c.stored;
    EXPECT_EQ(ReadAllSpeeds(profile), c.digits) << c.stored;
  }
}

// Module 3 picks place 3 of each digit array, giving metal 6 and speed 3. doorOpened is left at
// its default, so neither the digit strings nor PWProtected are written, although passwordOn is
// true.
TEST_F(SettingsTest, SetupWritesTheSelectedModuleOnlyWhenTheDoorStayedShut) {
  SetupChoice choice;
  choice.module = 3;
  choice.metals = Digits(DefaultAllMetals);
  choice.speeds = Digits("0123012301230");
  choice.speeds[3] = -3;  // the speed is written as its absolute value
  choice.passwordOn = true;
  SaveSettings(profile, choice);
  EXPECT_EQ(StoredLines(), (std::vector<std::string>{"[Screen Saver.Auralith]", "SaverModule=3", "SaverMetals=6",
                                                     "SaverSpeed=3"}));
}

TEST_F(SettingsTest, SetupWritesEverythingInOrderWhenTheDoorWasOpened) {
  Store("; mine\n[ScreenSaver]\nPassword=kiC\n");
  SetupChoice choice;
  choice.module = 1;
  choice.metals = Digits("7126571374367");
  choice.speeds = Digits("3022222222221");
  choice.doorOpened = true;
  choice.passwordOn = false;
  SaveSettings(profile, choice);
  EXPECT_EQ(StoredLines(),
            (std::vector<std::string>{"; mine", "[ScreenSaver]", "Password=kiC", "[Screen Saver.Auralith]",
                                      "SaverModule=1", "SaverMetals=1", "SaverSpeed=0", "AllMetals=7126571374367",
                                      "AllSpeeds=3022222222221", "PWProtected=0"}));
  EXPECT_EQ(ReadAllMetals(profile), choice.metals);
  EXPECT_EQ(ReadAllSpeeds(profile), choice.speeds);

  choice.passwordOn = true;
  SaveSettings(profile, choice);
  EXPECT_EQ(ReadPWProtected(profile), 1);
  EXPECT_EQ(StoredLines().size(), 10u);  // rewritten in place, nothing added
}

// Nothing is stored, so the digits are the defaults, and module 12 takes the last place: metal 7,
// speed 2. The speed is the telling value, as an unwritten SaverSpeed would read as 1.
TEST_F(SettingsTest, RandomWithDefaultDigitsWritesItsOwnDigits) {
  SetupChoice choice;
  choice.module = RandomModule;
  choice.metals = ReadAllMetals(profile);
  choice.speeds = ReadAllSpeeds(profile);
  SaveSettings(profile, choice);
  EXPECT_EQ(ReadSaverModule(profile), 12);
  EXPECT_EQ(ReadSaverMetals(profile), 7);
  EXPECT_EQ(ReadSaverSpeed(profile), 2);
}

TEST_F(SettingsTest, SetupRefusesAModuleOutsideTheTable) {
  SetupChoice choice;
  // 13 is the first index past the 13 places, and it must be refused before anything is written,
  // so no file appears.
  choice.module = 13;
  EXPECT_THROW(SaveSettings(profile, choice), std::out_of_range);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SettingsTest, DigitTextAppendsEachDigitsDecimalText) {
  EXPECT_EQ(DigitText(Digits(DefaultAllMetals)), DefaultAllMetals);
  EXPECT_EQ(DigitText(ModuleDigits{}), "0000000000000");
}

TEST_F(SettingsTest, PasswordKeyRoundTripsAndReadsAtMostNineteenCharacters) {
  EXPECT_TRUE(WritePasswordKey(profile, "kiC"));
  EXPECT_EQ(ReadPasswordKey(profile), "kiC");
  EXPECT_EQ(ReadFile(file()), "[ScreenSaver]\nPassword=kiC\n");

  const std::string longPassword = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
  EXPECT_TRUE(WritePasswordKey(profile, longPassword));
  // Of A to Y only A to S come back, though the write reported success.
  EXPECT_EQ(ReadPasswordKey(profile), longPassword.substr(0, 19));

  EXPECT_TRUE(WritePasswordKey(profile, ""));
  EXPECT_EQ(ReadPasswordKey(profile), "");
  EXPECT_EQ(ReadFile(file()), "[ScreenSaver]\nPassword=\n");  // key kept, value empty
}

TEST_F(SettingsTest, PasswordLivesInTheSharedSectionNotTheSaversOwn) {
  StoreSaverSection("Password=wrong\n");
  EXPECT_EQ(ReadPasswordKey(profile), "");
  // A hex escape takes in every hex digit that follows; x is not one, so the second escape ends
  // before it.
  Store("[screensaver]\npassword=\xA0\x91x\n");  // 8-bit characters come back as bytes
  EXPECT_EQ(ReadPasswordKey(profile), "\xA0\x91x");
}

}  // namespace
}  // namespace auralith::settings
