// Form1, the setup dialog: the module list, the option panel behind its door,
// and OK, Cancel, Help and About. OK writes the choices to CONTROL.INI; both
// OK and Cancel end the program.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/toolkit/control_array.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "settings/settings.h"

namespace auralith::setup {

// The pictures of the option panel's buttons.
struct OptionPictures {
  std::array<platform::Picture, 2> imgButn;         // round lamp off, on
  std::array<platform::Picture, 2> imgDiamondButn;  // diamond lamp off, on
  std::array<platform::Picture, 4> img4Butn;        // slider, knob at 0 (bottom) .. 3 (top)
};

// What the dialog opens that lives elsewhere.
struct SetupHooks {
  std::function<void()> showAbout;           // frmAbout, modal
  std::function<void()> showChangePassword;  // frmSetPW, modal
  // The colour-depth check with the dialog's drawing context (modal notice).
  std::function<void(platform::Hdc)> checkColourDepth;
};

class SetupForm final : public platform::Form {
 public:
  SetupForm(platform::Application& app, OptionPictures pictures, SetupHooks hooks = {});
  ~SetupForm() override;

  void Form_Load() override;
  void Form_Paint() override;

  void cmdSaver_Click(int Index);
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  void cmdAbout_Click();

  // The dialog's state, for the option panel and for tests.
  int CurrentModule = 0;
  settings::ModuleDigits ModuleMetals{};
  settings::ModuleDigits ModuleSpeeds{};
  std::array<bool, 3> MetalOn{};
  int CurrentSpeed = 0;
  bool PasswordOn = false;
  bool DoorOpen = false;
  int SpeedStep = 1;

  // Controls.
  platform::Label lblTitle;
  platform::ControlArray<platform::CommandButton> cmdSaver;
  platform::PictureBox picOptionBox;
  platform::PictureBox picOptionDoor;
  platform::Image imgDoorButn;
  platform::ControlArray<platform::Image> imgMetalButn;
  platform::ControlArray<platform::Label> lblMetal;
  platform::Image imgSpeedButn;
  platform::Label lblFast;
  platform::Label lblSlow;
  platform::Image imgPassWordButn;
  platform::Label lblPassWord;
  platform::CommandButton cmdPassWord;
  platform::Image imgDummy;
  platform::CommandButton cmdOK;
  platform::CommandButton cmdCancel;
  platform::CommandButton cmdHelp;
  platform::CommandButton cmdAbout;

  // The option panel.
  void OpenDoor();
  void CloseDoor();
  void LayoutOptions();
  void ShowOptionState();

 private:
  // The constructor's steps, one per area of the dialog, in this order.
  void setUpWindow();
  void setUpModuleButtons();
  void setUpOptionPanel();
  void setUpMetalControls();
  void setUpSpeedControls();
  void setUpPasswordControls();
  void setUpBottomButtons();

  void LoadSettings();
  void SaveSettings();
  void MetalOnFromMask(int mask);
  void PrepareDoor();
  void DrawDoorFace();
  void RaisedPlate(platform::PictureBox& box, int x, int y, int width, int height);
  bool OnlyMetal(int i) const;
  void metalPress(int i);
  void metalRelease(int i);
  void metalClick(int i);
  void speedPress();
  void passwordPress();
  void passwordRelease();
  void passwordClick();
  void WaitOneSecond();

  OptionPictures pictures_;
  SetupHooks hooks_;
};

// The product title, the dialog's caption.
inline constexpr const char* kProductTitle = "Auralith";

}  // namespace auralith::setup
