#include "setup/setup_form.h"

#include <cmath>

#include "modules/module_table.h"
#include "modules/numeric.h"
#include "platform/fonts/fitting_font.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/bevel.h"
#include "platform/toolkit/message_box.h"

namespace auralith::setup {

using modules::IDiv;
using modules::RoundHalfEven;
using platform::DrawControlBevel;
using platform::DrawFormBevel;
using platform::FixedColour;

namespace {

const platform::FontSpec kDialogFont{"MS Sans Serif", 9.75, true};
const platform::FontSpec kTitleFont{"MS Sans Serif", 9.75, false};
const platform::FontSpec kSmallFont{"MS Sans Serif", 8.25, false};

// What a command button of `width` pixels leaves for its caption: its 3-D edge,
// the focus ring and a pixel for a glyph reaching past its advance.
int CaptionRoom(int width) { return width - 8; }

// A stored value the dialog has no counterpart for falls back to the default.
int DigitOr(int digit, int low, int high, int fallback) { return digit < low || digit > high ? fallback : digit; }

}  // namespace

SetupForm::SetupForm(platform::Application& app, OptionPictures pictures, SetupHooks hooks)
    : Form(app),
      lblTitle(*this),
      cmdSaver(*this),
      picOptionBox(*this),
      picOptionDoor(*this, &picOptionBox),
      imgDoorButn(*this, &picOptionDoor),
      imgMetalButn(*this, &picOptionBox),
      lblMetal(*this, &picOptionBox),
      imgSpeedButn(*this, &picOptionBox),
      lblFast(*this, &picOptionBox),
      lblSlow(*this, &picOptionBox),
      imgPassWordButn(*this, &picOptionBox),
      lblPassWord(*this, &picOptionBox),
      cmdPassWord(*this, &picOptionBox),
      imgDummy(*this, &picOptionBox),
      cmdOK(*this),
      cmdCancel(*this),
      cmdHelp(*this),
      cmdAbout(*this),
      pictures_(std::move(pictures)),
      hooks_(std::move(hooks)) {
  setUpWindow();
  setUpModuleButtons();
  setUpOptionPanel();
  setUpMetalControls();
  setUpSpeedControls();
  setUpPasswordControls();
  setUpBottomButtons();
  // The door covers everything else on the panel.
  picOptionDoor.ZOrder();
}

// The window itself and its title line.
void SetupForm::setUpWindow() {
  SetBorderStyle(platform::BorderStyle::None);
  SetBackColor(FixedColour(7));
  SetFont(kDialogFont);
  SetCaption(kProductTitle);

  lblTitle.SetFont(kTitleFont);
  lblTitle.SetForeColor(FixedColour(4));
  lblTitle.SetBackColor(FixedColour(7));
  lblTitle.SetAlignment(platform::Alignment::Center);
}

// The module buttons, one per module once loaded.
void SetupForm::setUpModuleButtons() {
  cmdSaver(0).SetFont(kSmallFont);
  cmdSaver.Click = [this](int i) { cmdSaver_Click(i); };
}

// The option panel and the door that covers it until opened.
void SetupForm::setUpOptionPanel() {
  picOptionBox.SetScaleMode(platform::PictureBox::Scale::Pixels);
  picOptionBox.SetBorderStyle(platform::PictureBox::Border::FlatSingle);
  picOptionBox.SetBackColor(FixedColour(7));
  picOptionBox.SetAutoRedraw(true);
  picOptionBox.SetFont(kDialogFont);
  picOptionBox.TabStop = false;

  picOptionDoor.SetScaleMode(platform::PictureBox::Scale::Pixels);
  picOptionDoor.SetBorderStyle(platform::PictureBox::Border::FlatSingle);
  picOptionDoor.SetBackColor(FixedColour(7));
  picOptionDoor.SetFont(kDialogFont);
  picOptionDoor.Paint = [this] { DrawDoorFace(); };

  imgDoorButn.MouseDown = [this](int, int, int, int) { imgDoorButn.SetPicture(pictures_.imgButn[1]); };
  imgDoorButn.MouseUp = [this](int, int, int, int) { imgDoorButn.SetPicture(pictures_.imgButn[0]); };
  imgDoorButn.Click = [this] { OpenDoor(); };
}

// The first metal button and label of their arrays; the others are loaded
// when the options are laid out.
void SetupForm::setUpMetalControls() {
  imgMetalButn.MouseDown = [this](int i, int, int, int, int) { metalPress(i); };
  imgMetalButn.MouseUp = [this](int i, int, int, int, int) { metalRelease(i); };
  imgMetalButn.Click = [this](int i) { metalClick(i); };
  imgMetalButn(0).SetVisible(false);
  lblMetal(0).SetFont(kDialogFont);
  lblMetal(0).SetAutoSize(true);
  lblMetal(0).SetBackStyleOpaque(false);
  lblMetal(0).SetVisible(false);
}

// The speed button and its Fast and Slow labels.
void SetupForm::setUpSpeedControls() {
  imgSpeedButn.MouseDown = [this](int, int, int, int) { speedPress(); };
  imgSpeedButn.SetVisible(false);
  for (platform::Label* l : {&lblFast, &lblSlow}) {
    l->SetFont(kDialogFont);
    l->SetForeColor(FixedColour(4));
    l->SetAlignment(platform::Alignment::Center);
    l->SetBackStyleOpaque(false);
    l->SetAutoSize(true);
    l->SetVisible(false);
  }
  lblFast.SetCaption("Fast");
  lblSlow.SetCaption("Slow");
}

// The password switch, its label and the button that changes the password;
// and the 1 x 1 transparent image whose move forces the panel to repaint.
void SetupForm::setUpPasswordControls() {
  imgPassWordButn.MouseDown = [this](int, int, int, int) { passwordPress(); };
  imgPassWordButn.MouseUp = [this](int, int, int, int) { passwordRelease(); };
  imgPassWordButn.Click = [this] { passwordClick(); };
  imgPassWordButn.SetVisible(false);
  lblPassWord.SetFont(kSmallFont);
  lblPassWord.SetAlignment(platform::Alignment::Center);
  lblPassWord.SetBackStyleOpaque(false);
  lblPassWord.SetAutoSize(true);
  lblPassWord.SetCaption("Use Password  ");
  lblPassWord.SetVisible(false);
  cmdPassWord.SetFont(kDialogFont);
  cmdPassWord.SetCaption(" Set PassWord...");
  cmdPassWord.TabIndex = 17;
  cmdPassWord.SetVisible(false);
  cmdPassWord.Click = [this] {
    if (hooks_.showChangePassword) hooks_.showChangePassword();
  };

  platform::Picture dummy(1, 1);
  dummy.fill(platform::kTransparent);
  imgDummy.SetPicture(dummy);
}

// OK, Cancel, Help and About along the bottom.
void SetupForm::setUpBottomButtons() {
  struct Bottom {
    platform::CommandButton* b;
    const char* caption;
    int tab;
    void (SetupForm::*click)();
  };
  for (const Bottom& x : {Bottom{&cmdOK, "OK", 0, &SetupForm::cmdOK_Click},
                          Bottom{&cmdCancel, "Cancel", 1, &SetupForm::cmdCancel_Click},
                          Bottom{&cmdHelp, "Help", 2, &SetupForm::cmdHelp_Click},
                          Bottom{&cmdAbout, "About...", 3, &SetupForm::cmdAbout_Click}}) {
    x.b->SetFont(kDialogFont);
    x.b->SetCaption(x.caption);
    x.b->TabIndex = x.tab;
    auto click = x.click;
    x.b->Click = [this, click] { (this->*click)(); };
  }
}

SetupForm::~SetupForm() = default;

// ---------------------------------------------------------------- load

void SetupForm::Form_Load() {
  platform::Application& a = app();
  const int SW = a.ScreenWidth(), SH = a.ScreenHeight();
  const int py = a.TwipsPerPixelY();

  // 1. The dialog: 0.7 x 0.9 of the screen, centred.
  const int W = RoundHalfEven(0.7 * SW), H = RoundHalfEven(0.9 * SH);
  Move(IDiv(SW - W, 2), IDiv(SH - H, 2), W, H);

  // 2. The option panel.
  picOptionBox.Move(IDiv(W, 9) * 5, IDiv(H, 6), IDiv(W, 3), RoundHalfEven(H / 1.5));

  // 3. The title across the top.
  const int titleWidth = RoundHalfEven(2.5 * picOptionBox.Width());
  const int titleHeight = TextHeight("!");
  lblTitle.Move(IDiv(W - titleWidth, 2), IDiv(picOptionBox.Top() - titleHeight, 2) - 4 * py, titleWidth,
                titleHeight);
  lblTitle.SetCaption(std::string(kProductTitle) + " Setup");

  // 4. The module list: button 0 and twelve copies of it, in one size that
  // fits every caption in bold (the chosen module's).
  const int buttonHeight = IDiv(picOptionBox.Height(), 15);
  cmdSaver(0).Move(IDiv(W, 9), picOptionBox.Top(), IDiv(W, 3), buttonHeight);
  platform::FontSpec listFont = kSmallFont;
  listFont.bold = true;
  listFont = platform::FittingFont(a.platform().fonts(), listFont, dpi(), modules::kModuleNames,
                                   CaptionRoom(cmdSaver(0).pixelRect().width));
  listFont.bold = false;
  cmdSaver(0).SetFont(listFont);
  for (int i = 0; i <= 12; ++i) {
    platform::CommandButton& b = i == 0 ? cmdSaver(0) : cmdSaver.Load(i);
    b.Move(IDiv(W, 9), picOptionBox.Top() + RoundHalfEven((7.0 / 6.0 * i) * buttonHeight), IDiv(W, 3),
           buttonHeight);
    b.TabIndex = i + 4;
    b.SetVisible(true);
    b.SetCaption(std::string(modules::kModuleNames[static_cast<std::size_t>(i)]));
  }

  // 5, 6.
  LoadSettings();
  cmdSaver(CurrentModule).SetFontBold(true);

  // 7. The bottom row.
  const int bw = IDiv(W, 7), bh = IDiv(H, 12), top = RoundHalfEven(H - 1.5 * bh);
  cmdOK.Move(IDiv(W, 21), top, bw, bh);
  cmdCancel.Move(IDiv(5 * W, 21), top, bw, bh);
  cmdHelp.Move(IDiv(9 * W, 21), top, bw, bh);
  cmdAbout.Move(IDiv(17 * W, 21), top, bw, bh);
  const std::string_view rowCaptions[] = {"OK", "Cancel", "Help", "About..."};
  const platform::FontSpec rowFont = platform::FittingFont(a.platform().fonts(), kDialogFont, dpi(), rowCaptions,
                                                           CaptionRoom(cmdOK.pixelRect().width));
  for (platform::CommandButton* b : {&cmdOK, &cmdCancel, &cmdHelp, &cmdAbout}) b->SetFont(rowFont);

  // 8 - 10.
  PrepareDoor();
  SpeedStep = 1;
  if (hooks_.checkColourDepth) hooks_.checkColourDepth(hDC());
}

// Unpacks a mask of 0 to 7 into the three lamps: 1 is copper, 2 silver, 4 gold. For 6 the tests
// give false, true, true. metalClick packs the lamps back the same way.
void SetupForm::MetalOnFromMask(int m) {
  MetalOn[0] = m % 2 != 0;
  MetalOn[1] = m % 4 == 2 || m % 4 == 3;
  MetalOn[2] = m / 4 != 0;
}

void SetupForm::LoadSettings() {
  const platform::Profile& profile = app().platform().profile();
  CurrentModule = settings::GetIniInt(profile, settings::SaverModuleKey, 0);
  if (CurrentModule < 0 || CurrentModule > 12) CurrentModule = 0;
  ModuleMetals = settings::ReadAllMetals(profile);
  ModuleSpeeds = settings::ReadAllSpeeds(profile);
  for (int k = 0; k < settings::ModuleCount; ++k) {
    const int defaultMetals = settings::DefaultAllMetals[static_cast<std::size_t>(k)] - '0';
    const int defaultSpeed = settings::DefaultAllSpeeds[static_cast<std::size_t>(k)] - '0';
    ModuleMetals[static_cast<std::size_t>(k)] =
        DigitOr(ModuleMetals[static_cast<std::size_t>(k)], 0, 7, defaultMetals);
    ModuleSpeeds[static_cast<std::size_t>(k)] =
        DigitOr(ModuleSpeeds[static_cast<std::size_t>(k)], 0, 3, defaultSpeed);
  }
  MetalOnFromMask(ModuleMetals[static_cast<std::size_t>(CurrentModule)]);
  CurrentSpeed = ModuleSpeeds[static_cast<std::size_t>(CurrentModule)];
  PasswordOn = settings::GetIniInt(profile, settings::PWProtectedKey, 0) == 1;
}

// The form has no border, so DrawFormBevel puts a black outline at distance 0 and starts its rings
// one pixel further in. The raised pair lies at distances 1 and 2 and the sunken pair at 5 and 6,
// which leaves two pixels of plain face between them.
void SetupForm::Form_Paint() {
  DrawFormBevel(*this, "raised", 2, 0);
  DrawFormBevel(*this, "sunken", 2, 4);
  DrawControlBevel(picOptionBox, "sunken", 2);
  DrawControlBevel(lblTitle, "sunken", 2);
}

// ---------------------------------------------------------------- buttons

void SetupForm::cmdSaver_Click(int Index) {
  for (int i = 0; i <= cmdSaver.UBound(); ++i) cmdSaver(i).SetFontBold(false);
  cmdSaver(Index).SetFontBold(true);
  CurrentModule = Index;
  MetalOnFromMask(ModuleMetals[static_cast<std::size_t>(Index)]);
  CurrentSpeed = ModuleSpeeds[static_cast<std::size_t>(Index)];
  // With the door still shut the lamps are left alone; OpenDoor sets them before it uncovers the
  // panel.
  if (DoorOpen) ShowOptionState();
}

void SetupForm::WaitOneSecond() {
  // The door rests closed for a moment before the dialog goes; nothing repaints.
  app().platform().backend().sleepMicros(1'000'000);
}

void SetupForm::SaveSettings() {
  settings::SetupChoice choice;
  choice.module = CurrentModule;
  choice.metals = ModuleMetals;
  choice.speeds = ModuleSpeeds;
  // This is still true after cmdOK_Click has run CloseDoor, because CloseDoor leaves DoorOpen as
  // it is. Clearing the flag there would tell the save that the panel had not been opened.
  choice.doorOpened = DoorOpen;
  choice.passwordOn = PasswordOn;
  settings::SaveSettings(app().platform().profile(), choice);
}

// Closes the door if it was opened, takes the dialog off the screen, then saves and ends. DoEvents
// comes between Hide and the save so that the hiding is dealt with before the profile is written.
void SetupForm::cmdOK_Click() {
  if (DoorOpen) {
    CloseDoor();
    WaitOneSecond();
  }
  Hide();
  app().DoEvents();
  SaveSettings();
  app().End(0);
}

// Ends without calling SaveSettings, so changes to module, metals, speed and password use are
// dropped.
void SetupForm::cmdCancel_Click() {
  if (DoorOpen) {
    CloseDoor();
    WaitOneSecond();
  }
  app().End(0);
}

void SetupForm::cmdHelp_Click() {
  const std::string text = std::string("  AURALITH ScreenSavers render metallic surfaces, making") +
                           " them more like sculpture than painting." + "\n" +
                           "   You may choose any one, any two, or all three metals." + "\n" +
                           "   You may also choose between four display speeds.";
  platform::MsgBox(app(), text, platform::vbInformation, std::string(kProductTitle) + ": Help");
}

void SetupForm::cmdAbout_Click() {
  if (hooks_.showAbout) hooks_.showAbout();
}

// ---------------------------------------------------------------- option panel

void SetupForm::PrepareDoor() {
  const int SW = picOptionBox.ScaleWidth(), SH = picOptionBox.ScaleHeight();
  // The door reaches one pixel past the panel's inner area on every side, so its outermost pixels
  // stay out of sight. CloseDoor brings the top back to this same -1.
  picOptionDoor.Move(-1, -1, SW + 2, SH + 2);
  imgDoorButn.SetPicture(pictures_.imgButn[0]);
  const int DW = picOptionDoor.ScaleWidth(), DH = picOptionDoor.ScaleHeight();
  imgDoorButn.SetLeft(IDiv(DW, 2) - 16);
  imgDoorButn.SetTop(IDiv(DH, 2));
}

// Draws the whole frame in colour 8 and then goes over the left and top edges in 15, so the order
// of the calls matters. LineRel starts at the current point, which the calls before it may have
// moved, so the point goes back to the corner before each edge.
void SetupForm::RaisedPlate(platform::PictureBox& box, int x, int y, int width, int height) {
  box.Box(x, y, x + width, y + height, FixedColour(8));
  box.SetCurrentX(x);
  box.SetCurrentY(y);
  box.LineRel(0, height, FixedColour(15));
  box.SetCurrentX(x);
  box.SetCurrentY(y);
  box.LineRel(width, 0, FixedColour(15));
}

void SetupForm::DrawDoorFace() {
  const int DW = picOptionDoor.ScaleWidth(), DH = picOptionDoor.ScaleHeight();
  RaisedPlate(picOptionDoor, IDiv(DW, 4), IDiv(DH, 3), IDiv(DW, 2), IDiv(DH, 3));
  picOptionDoor.SetCurrentX(IDiv(DW - picOptionDoor.TextWidth("Options"), 2));
  // Puts the word one line's height above the middle, where the door button begins. With a door
  // 282 high and text 16 high the word covers 109 to 125 and the button starts at 141.
  picOptionDoor.SetCurrentY(IDiv(DH - 4 * picOptionDoor.TextHeight("Options"), 2));
  picOptionDoor.Print("Options");
}

// Slides the door up four pixels at a time and repaints the panel at each step. The options are
// placed and lit first, because the sliding door uncovers them at once. LayoutOptions must come
// before ShowOptionState, as it loads the second and third lamp that ShowOptionState sets.
void SetupForm::OpenDoor() {
  LayoutOptions();
  ShowOptionState();
  const int SH = picOptionBox.ScaleHeight();
  for (int y = 0; y <= SH; y += 4) {
    picOptionDoor.SetTop(-y);
    picOptionBox.Refresh();
  }
  DoorOpen = true;
}

// Brings the door down one pixel at a time and ends at -1, its resting place from PrepareDoor.
void SetupForm::CloseDoor() {
  const int SH = picOptionBox.ScaleHeight();
  for (int y = SH; y >= 1; --y) {
    picOptionDoor.SetTop(-y);
    // Repaints at every twentieth pixel, and only while more than a quarter of the way is left.
    // For a panel 300 high that is at 300, 280 and so on down to 80, twelve times.
    if (y % 20 == 0 && y > SH / 4.0) picOptionDoor.Refresh();
  }
}

void SetupForm::LayoutOptions() {
  const int SW = picOptionBox.ScaleWidth(), SH = picOptionBox.ScaleHeight();
  imgDummy.SetLeft(0);
  imgDummy.SetTop(0);
  static constexpr std::string_view kMetalNames[3] = {"Copper", "Silver", "Gold"};
  // The names end inside the metal plate, a pixel clear of its right edge.
  lblMetal(0).SetFont(
      platform::FittingFont(app().platform().fonts(), kDialogFont, dpi(), kMetalNames, IDiv(SW, 2) - 26));
  for (int i = 0; i <= 2; ++i) {
    platform::Image& lamp = i <= imgMetalButn.UBound() ? imgMetalButn(i) : imgMetalButn.Load(i);
    lamp.SetLeft(IDiv(SW, 4));
    lamp.SetTop(IDiv(SH, 14) * i + 16);
    lamp.SetVisible(true);
  }
  for (int i = 0; i <= 2; ++i) {
    platform::Label& label = i <= lblMetal.UBound() ? lblMetal(i) : lblMetal.Load(i);
    label.SetLeft(IDiv(SW, 4) + 24);
    label.SetTop(IDiv(SH, 14) * i + 24);
    label.SetVisible(true);
    label.SetCaption(std::string(kMetalNames[i]));
  }
  imgSpeedButn.SetLeft(IDiv(SW - 32, 2));
  imgSpeedButn.SetTop(IDiv(SH, 2) - 16);
  imgSpeedButn.SetVisible(true);
  lblFast.SetLeft(IDiv(SW - lblFast.Width(), 2));
  lblFast.SetTop(IDiv(SH, 2) - lblFast.Height() - 20);
  lblFast.SetVisible(true);
  lblSlow.SetLeft(IDiv(SW - lblSlow.Width(), 2));
  lblSlow.SetTop(IDiv(SH, 2) + 20);
  lblSlow.SetVisible(true);
  const int ph = RoundHalfEven(0.1 * SH), pw = RoundHalfEven(0.7 * SW + 4);
  cmdPassWord.Move(IDiv(SW - pw, 2), RoundHalfEven(SH - 1.5 * ph), pw, ph);
  const std::string_view passwordCaption[] = {cmdPassWord.Caption()};
  cmdPassWord.SetFont(
      platform::FittingFont(app().platform().fonts(), kDialogFont, dpi(), passwordCaption, CaptionRoom(pw)));
  cmdPassWord.SetEnabled(PasswordOn);
  cmdPassWord.SetVisible(true);
  imgPassWordButn.SetLeft(cmdPassWord.Left() - 8);
  imgPassWordButn.SetTop(cmdPassWord.Top() - 32);
  imgPassWordButn.SetVisible(true);
  lblPassWord.SetLeft(IDiv(SW - lblPassWord.Width(), 2));
  lblPassWord.SetTop(cmdPassWord.Top() - 24);
  lblPassWord.SetVisible(true);
  RaisedPlate(picOptionBox, IDiv(SW, 4), IDiv(SH, 3), IDiv(SW, 2), IDiv(SH, 3));
  RaisedPlate(picOptionBox, IDiv(SW, 4), imgMetalButn(0).Top(), IDiv(SW, 2), imgMetalButn(2).Top() + 16);
  picOptionDoor.ZOrder();
}

// Makes the pictures match the state members. The bound check lets it run when only the first lamp
// has been loaded.
void SetupForm::ShowOptionState() {
  for (int i = 0; i <= 2 && i <= imgMetalButn.UBound(); ++i)
    imgMetalButn(i).SetPicture(pictures_.imgButn[MetalOn[static_cast<std::size_t>(i)] ? 1 : 0]);
  imgSpeedButn.SetPicture(pictures_.img4Butn[static_cast<std::size_t>(CurrentSpeed)]);
  imgPassWordButn.SetPicture(pictures_.imgDiamondButn[PasswordOn ? 1 : 0]);
  cmdPassWord.SetEnabled(PasswordOn);
}

// True when lamp i is lit and the other two are dark. With no lamp lit it is false for every i, so
// a module stored with mask 0 can still be given its first metal.
bool SetupForm::OnlyMetal(int i) const {
  for (int k = 0; k < 3; ++k)
    if (MetalOn[static_cast<std::size_t>(k)] != (k == i)) return false;
  return true;
}

void SetupForm::metalPress(int i) { imgMetalButn(i).SetPicture(pictures_.imgButn[1]); }

// Undoes the lit look of the press when the metal is off, so a press that no click follows leaves
// the lamp showing MetalOn. A metal that is on already has the right picture.
void SetupForm::metalRelease(int i) {
  if (OnlyMetal(i)) return;
  if (!MetalOn[static_cast<std::size_t>(i)]) imgMetalButn(i).SetPicture(pictures_.imgButn[0]);
}

void SetupForm::metalClick(int i) {
  if (OnlyMetal(i)) return;  // the last metal stays chosen
  bool& on = MetalOn[static_cast<std::size_t>(i)];
  on = !on;
  imgMetalButn(i).SetPicture(pictures_.imgButn[on ? 1 : 0]);
  ModuleMetals[static_cast<std::size_t>(CurrentModule)] =
      (MetalOn[0] ? 1 : 0) + (MetalOn[1] ? 2 : 0) + (MetalOn[2] ? 4 : 0);
}

// Moves the speed one step and turns round at the ends: from 1 going up it runs 2, 3, 2, 1, 0, 1.
// The two tests come before the addition and keep the result within 0 to 3. SpeedStep is shared by
// all modules, so after a change of module the slider goes on in the same direction unless it
// stands at an end.
void SetupForm::speedPress() {
  if (CurrentSpeed == 0) SpeedStep = 1;
  if (CurrentSpeed == 3) SpeedStep = -1;
  CurrentSpeed += SpeedStep;
  imgSpeedButn.SetPicture(pictures_.img4Butn[static_cast<std::size_t>(CurrentSpeed)]);
  ModuleSpeeds[static_cast<std::size_t>(CurrentModule)] = CurrentSpeed;
}

void SetupForm::passwordPress() { imgPassWordButn.SetPicture(pictures_.imgDiamondButn[1]); }

void SetupForm::passwordRelease() {
  if (!PasswordOn) imgPassWordButn.SetPicture(pictures_.imgDiamondButn[0]);
}

// Changes the member and the panel only; the new setting is stored when OK is pressed. The
// password button can be used only while protection is on.
void SetupForm::passwordClick() {
  PasswordOn = !PasswordOn;
  imgPassWordButn.SetPicture(pictures_.imgDiamondButn[PasswordOn ? 1 : 0]);
  cmdPassWord.SetEnabled(PasswordOn);
}

}  // namespace auralith::setup
