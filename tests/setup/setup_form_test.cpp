#include "setup/setup_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/toolkit/application.h"
#include "support/headless_fixture.h"

namespace auralith::setup {
namespace {

using platform::FixedColour;
using platform::InputEvent;

// Pictures told apart by their colour: lamp off 8, on 10; diamond off 7, on 2; slider k -> 11 + k.
OptionPictures TestPictures() {
  auto pic = [](int colour) {
    platform::Picture p(32, 32);
    p.fill(FixedColour(colour));
    return p;
  };
  OptionPictures o;
  o.imgButn = {pic(8), pic(10)};
  o.imgDiamondButn = {pic(7), pic(2)};
  o.img4Butn = {pic(11), pic(12), pic(13), pic(14)};
  return o;
}

// One corner pixel identifies a picture because the test pictures are each filled with a single
// colour.
int Shows(const platform::Image& img) { return platform::FixedIndexOf(img.picture().at(0, 0)); }

struct SetupFixture : ::testing::Test {
  testing::HeadlessPlatform hp{[] {
    platform::HeadlessBackend::Options o;
    o.width = 640;
    o.height = 480;
    return o;
  }()};
  platform::Application app{hp.platform, "/c", false};
  std::unique_ptr<SetupForm> form;
  int aboutShown = 0, passwordShown = 0;

  void write(std::string_view key, std::string_view value) {
    ASSERT_TRUE(
        hp.platform.profile().WritePrivateProfileString(settings::IniSection, key, value, settings::IniFile));
  }
  std::string file() const {
    std::ifstream in(hp.dir.path() / "CONTROL.INI");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void open() {
    SetupHooks hooks;
    hooks.showAbout = [this] { ++aboutShown; };
    hooks.showChangePassword = [this] { ++passwordShown; };
    form = std::make_unique<SetupForm>(app, TestPictures(), hooks);
    form->Show(false);
    app.DoEvents();
  }
  // Runs a click handler that ends the program, as OK and Cancel do.
  bool ends(const std::function<void()>& f) {
    try {
      f();
    } catch (const platform::EndProgram&) {
      return true;
    }
    return false;
  }
  // A press, release and click on a picture button, as the toolkit delivers them.
  void tap(platform::Image& img) {
    if (img.MouseDown) img.MouseDown(1, 0, 1, 1);
    if (img.MouseUp) img.MouseUp(1, 0, 1, 1);
    if (img.Click) img.Click();
  }
  ~SetupFixture() override { form.reset(); }
};

TEST_F(SetupFixture, NoSectionMarksAlienMachineWithAllMetalsAndSpeedTwo) {
  open();
  EXPECT_EQ(form->CurrentModule, 0);
  // Bold type marks the button of the current module.
  EXPECT_TRUE(form->cmdSaver(0).Font().bold);
  EXPECT_FALSE(form->cmdSaver(1).Font().bold);
  // All three lamps lit is mask 7: 1 for the first, 2 for the second, 4 for the third.
  EXPECT_EQ(form->MetalOn, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(form->CurrentSpeed, 2);
  EXPECT_FALSE(form->PasswordOn);
  EXPECT_EQ(form->cmdSaver.Count(), 13);
  EXPECT_EQ(form->cmdSaver(5).Caption(), "Robot Nightmare ");
  EXPECT_EQ(form->cmdSaver(6).Caption(), "Warped ");
  EXPECT_EQ(form->lblTitle.Caption(), "Auralith Setup");
}

TEST_F(SetupFixture, LayoutOn640x480) {
  open();
  EXPECT_EQ(form->Width(), 6720);
  EXPECT_EQ(form->Height(), 6480);
  EXPECT_EQ(form->Left(), 1440);
  EXPECT_EQ(form->Top(), 360);
  // The thirteen buttons never overlap: the gap is a sixth of a button.
  for (int i = 1; i <= 12; ++i)
    EXPECT_GT(form->cmdSaver(i).Top(), form->cmdSaver(i - 1).Top() + form->cmdSaver(i - 1).Height() - 15);
  EXPECT_LE(form->cmdSaver(12).Top() + form->cmdSaver(12).Height(),
            form->picOptionBox.Top() + form->picOptionBox.Height() + 15);
  EXPECT_EQ(form->cmdOK.Width(), 6720 / 7 / 15 * 15);
}

TEST_F(SetupFixture, OkWithoutOpeningTheDoorWritesOnlyTheSaverKeys) {
  open();
  form->cmdSaver_Click(12);  // Random, with its own (default) digits
  EXPECT_TRUE(ends([&] { form->cmdOK_Click(); }));
  const std::string text = file();
  EXPECT_NE(text.find("SaverModule=12"), std::string::npos) << text;
  EXPECT_NE(text.find("SaverMetals=7"), std::string::npos);
  EXPECT_NE(text.find("SaverSpeed=2"), std::string::npos);
  // The per-module lists and the password flag stay out of the file because the door was never
  // opened.
  EXPECT_EQ(text.find("AllMetals"), std::string::npos);
  EXPECT_EQ(text.find("PWProtected"), std::string::npos);
}

TEST_F(SetupFixture, CancelWritesNothing) {
  open();
  form->cmdSaver_Click(3);
  EXPECT_TRUE(ends([&] { form->cmdCancel_Click(); }));
  EXPECT_EQ(file(), "");
}

TEST_F(SetupFixture, OpeningTheDoorAndChangingLampsSpeedAndPasswordWritesEverything) {
  open();
  form->cmdSaver_Click(3);  // Neutron Star: metals 6, speed 2
  tap(form->imgDoorButn);
  ASSERT_TRUE(form->DoorOpen);
  EXPECT_EQ(Shows(form->imgMetalButn(0)), 8);
  EXPECT_EQ(Shows(form->imgMetalButn(1)), 10);
  EXPECT_EQ(Shows(form->imgMetalButn(2)), 10);
  tap(form->imgMetalButn(0));                // copper on: 7
  tap(form->imgMetalButn(1));                // silver off: 5
  form->imgSpeedButn.MouseDown(1, 0, 1, 1);  // 2 -> 3
  tap(form->imgPassWordButn);
  EXPECT_TRUE(form->cmdPassWord.Enabled());
  form->cmdPassWord.press();
  EXPECT_EQ(passwordShown, 1);
  const auto before = hp.backend.nowMicros();
  EXPECT_TRUE(ends([&] { form->cmdOK_Click(); }));
  EXPECT_GE(hp.backend.nowMicros() - before, 1'000'000) << "the door closes, then a one-second pause";
  const std::string text = file();
  EXPECT_NE(text.find("SaverModule=3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SaverMetals=5\n"), std::string::npos);
  EXPECT_NE(text.find("SaverSpeed=3\n"), std::string::npos);
  EXPECT_NE(text.find("AllMetals=7225571374367\n"), std::string::npos);
  EXPECT_NE(text.find("AllSpeeds=2223222222222\n"), std::string::npos);
  EXPECT_NE(text.find("PWProtected=1\n"), std::string::npos);
  EXPECT_LT(text.find("SaverSpeed"), text.find("AllMetals")) << "written in order";
}

TEST_F(SetupFixture, TheLastLitLampStaysAndAMaskOfZeroLightsOnTheFirstClick) {
  // The digits give module 0 mask 1 and module 1 mask 0. They must be stored before open().
  write("AllMetals", "10");  // module 0 Copper only, module 1 mask 0
  open();
  tap(form->imgDoorButn);
  tap(form->imgMetalButn(0));
  EXPECT_TRUE(form->MetalOn[0]) << "the only metal cannot be switched off";
  EXPECT_EQ(form->ModuleMetals[0], 1);
  EXPECT_EQ(Shows(form->imgMetalButn(0)), 10);
  form->cmdSaver_Click(1);
  EXPECT_EQ(form->MetalOn, (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(Shows(form->imgMetalButn(0)), 8) << "the lamps follow the module while the door is open";
  // With no lamp lit, the third one adds its bit to the mask: 0 + 4 = 4.
  tap(form->imgMetalButn(2));
  EXPECT_EQ(form->ModuleMetals[1], 4);
}

TEST_F(SetupFixture, SliderRunsUpAndBackDown) {
  open();
  tap(form->imgDoorButn);
  std::vector<int> speeds;
  for (int i = 0; i < 5; ++i) {
    form->imgSpeedButn.MouseDown(1, 0, 1, 1);
    speeds.push_back(form->CurrentSpeed);
    EXPECT_EQ(Shows(form->imgSpeedButn), 11 + form->CurrentSpeed);
  }
  // From 2 the slider climbs to 3, turns, runs down to 0 and turns again. The direction is
  // remembered between presses.
  EXPECT_EQ(speeds, (std::vector<int>{3, 2, 1, 0, 1}));
  EXPECT_EQ(form->ModuleSpeeds[0], 1);
}

TEST_F(SetupFixture, PasswordLampEnablesTheButtonAndTheDoorLeavesItsLowestRowsVisible) {
  open();
  tap(form->imgDoorButn);
  EXPECT_FALSE(form->cmdPassWord.Enabled());
  tap(form->imgPassWordButn);
  EXPECT_TRUE(form->cmdPassWord.Enabled());
  EXPECT_EQ(Shows(form->imgPassWordButn), 2);
  tap(form->imgPassWordButn);
  EXPECT_FALSE(form->cmdPassWord.Enabled());
  // The remainder is what four equal whole-row steps cannot cover: a height of 203 gives 203 % 4 =
  // 3, so the door's bottom edge would be at 5.
  const int SH = form->picOptionBox.ScaleHeight();
  const int doorBottom = form->picOptionDoor.Top() + form->picOptionDoor.Height();
  EXPECT_EQ(doorBottom, 2 + SH % 4) << "rows of the door still showing along the panel's top";
}

TEST_F(SetupFixture, OutOfRangeStoredValuesFallBackToTheDefaults) {
  // Modules run from 0 to 12, so 13 is the first number past the end.
  write("SaverModule", "13");
  write("AllSpeeds", "9x22222222222");
  // Only four digits are given: the 8 at index 0 is replaced by 7, while index 4 lies past the end
  // and reads as 0.
  write("AllMetals", "8722");
  write("PWProtected", "2");
  open();
  EXPECT_EQ(form->CurrentModule, 0);
  EXPECT_EQ(form->ModuleSpeeds[0], 2) << "speed 9 has no slider position";
  EXPECT_EQ(form->ModuleSpeeds[1], 0) << "a non-digit counts 0";
  EXPECT_EQ(form->ModuleMetals[0], 7) << "mask 8 has no lamps";
  EXPECT_EQ(form->ModuleMetals[4], 0) << "positions past the end count 0";
  EXPECT_FALSE(form->PasswordOn);
}

TEST_F(SetupFixture, HelpShowsItsThreeLinesAndAboutOpensTheAboutBox) {
  open();
  std::string text, title;
  app.setMessageBoxObserver([&](const std::string& t, platform::MessageIcon, const std::string& ti) {
    text = t;
    title = ti;
  });
  // The Enter key is queued 100,000 microseconds ahead, before the click, so that it arrives while
  // the message box is waiting and lets cmdHelp_Click return.
  platform::InputEvent enter;
  enter.kind = InputEvent::Kind::KeyChar;
  enter.charCode = 13;
  hp.backend.schedule(hp.backend.nowMicros() + 100'000, enter);
  form->cmdHelp_Click();
  EXPECT_EQ(title, "Auralith: Help");
  EXPECT_EQ(text,
            "  AURALITH ScreenSavers render metallic surfaces, making them more like sculpture than painting.\n"
            "   You may choose any one, any two, or all three metals.\n"
            "   You may also choose between four display speeds.");
  form->cmdAbout_Click();
  EXPECT_EQ(aboutShown, 1);
}

}  // namespace
}  // namespace auralith::setup
