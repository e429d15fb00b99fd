#include "dialogs/about_form.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "modules/numeric.h"
#include "platform/fonts/text_layout.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/bevel.h"
#include "resources/pictures.h"
#include "settings/settings.h"

namespace auralith::dialogs {

using modules::IDiv;
using modules::RoundHalfEven;
using platform::FixedColour;

namespace {

const platform::FontSpec kTitleFont{"MS Sans Serif", 9.75, true};
const platform::FontSpec kAddressFont{"MS Sans Serif", 8.25, false};

// The home folder as ~, so the usual path fits the panel.
std::string Abbreviated(const std::string& path) {
  const char* home = std::getenv("HOME");
  // An unset, empty or relative HOME leaves the path unchanged.
  if (home == nullptr || home[0] != '/') return path;
  std::string_view h(home);
  while (h.size() > 1 && h.back() == '/') h.remove_suffix(1);
  // Requiring a slash after the prefix limits the match to whole folder names: with
  // HOME=/home/user, /home/user/a.ini becomes ~/a.ini, while /home/user2/a.ini stays as it is.
  if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/') {
    std::string shortened(1, '~');
    shortened.append(path, h.size(), std::string::npos);
    return shortened;
  }
  return path;
}

// Cuts the middle of a line that is wider than `maxWidth` pixels, keeping both
// ends (the start of the folder and the file name).
std::string FitLine(const platform::Font& font, const std::string& line, int maxWidth) {
  if (font.textWidth(line) <= maxWidth) return line;
  const std::string dots = "...";
  std::size_t keep = line.size();
  // Each pass gives up one more byte, taken from the middle. A 10-byte line is first tried with 4
  // bytes of head and 5 of tail, then 4 and 4, and so on; the dots add width themselves, so the
  // first cuts may still be too wide.
  while (keep > 0) {
    --keep;
    // Cut between characters, never inside one.
    std::size_t head = keep / 2, tailStart = line.size() - (keep - keep / 2);
    while (head > 0 && (static_cast<unsigned char>(line[head]) & 0xC0) == 0x80) --head;
    while (tailStart < line.size() && (static_cast<unsigned char>(line[tailStart]) & 0xC0) == 0x80) ++tailStart;
    std::string cut = line.substr(0, head) + dots + line.substr(tailStart);
    if (font.textWidth(cut) <= maxWidth) return cut;
  }
  // Reached when even the dots are too wide; they are returned all the same, so the caller must
  // not count on the result fitting.
  return dots;
}

}  // namespace

AboutPictures AboutPicturesFromResources() {
  using resources::LoadPicture;
  using resources::PictureId;
  // The initialisers go by field order: icon, logo, background.
  return AboutPictures{LoadPicture(PictureId::ProgramIcon), LoadPicture(PictureId::AboutLogo),
                       LoadPicture(PictureId::AboutBackground)};
}

// Pure arithmetic, so it can be checked without a window. A 260 x 126 logo at 15 twips per pixel
// gives LW 3900 and LH 1890, hence panels 3870 x 1134, an OK button 1950 x 630 and a window 4680 x
// 5838.
AboutLayout LayOutAbout(int logoWidthPixels, int logoHeightPixels, int px, int py, int screenWidth,
                        int screenHeight) {
  AboutLayout a;
  const int LW = logoWidthPixels * px, LH = logoHeightPixels * py;
  a.okHeight = IDiv(LH, 3);
  a.okWidth = IDiv(LW, 2);
  a.panelHeight = RoundHalfEven(0.6 * LH);
  // One pixel narrower than the logo on each side once both are centred.
  a.panelWidth = LW - 2 * px;
  a.width = RoundHalfEven(1.2 * LW);
  // The 70 pixels are the gaps of the stack, 20 + 10 + 10 + 10 + 20; changing a gap in the tops
  // below means changing this sum too.
  a.height = a.panelHeight + LH + a.panelHeight + a.okHeight + 70 * py;
  // On a 9600 x 7200 twip screen the example window lands at 2460, 681. A screen smaller than the
  // window gives negative positions, which centre it just the same.
  a.left = IDiv(screenWidth - a.width, 2);
  a.top = IDiv(screenHeight - a.height, 2);
  // Twenty pixels above the title panel, ten between the parts, twenty below OK.
  a.panelLeft = IDiv(a.width - a.panelWidth, 2);
  a.logoLeft = IDiv(a.width - LW, 2);
  a.okLeft = IDiv(a.width - a.okWidth, 2);
  a.titleTop = 20 * py;
  a.logoTop = a.panelHeight + 30 * py;
  a.addressTop = a.panelHeight + LH + 40 * py;
  a.okTop = a.panelHeight + LH + a.panelHeight + 50 * py;
  return a;
}

// The line feeds matter to Form_Load, which splits on them and fits each line by itself.
std::string AboutText(const std::string& productTitle, const std::string& iniPath) {
  return productTitle + ", a screen saver of metal in motion\n" + "Version " + kVersion + "\n" +
         "Free software; see the README\n" + "Settings: " + Abbreviated(iniPath);
}

AboutForm::AboutForm(platform::Application& app, AboutPictures pictures, std::string productTitle)
    : Form(app),
      picAbout(*this),
      imgIcon(*this, &picAbout),
      imgLogo(*this),
      picAddress(*this),
      lblAddress(*this, &picAddress),
      cmdOK(*this),
      pictures_(std::move(pictures)),
      productTitle_(std::move(productTitle)) {
  SetBorderStyle(platform::BorderStyle::None);
  SetControlBox(false);
  SetCaption("About " + productTitle_);
  SetBackColor(FixedColour(7));
  SetScaleMode(platform::ScaleMode::Twips);
  SetAutoRedraw(true);

  for (platform::PictureBox* panel : {&picAbout, &picAddress}) {
    panel->SetBorder(true);
    panel->SetBackColor(FixedColour(7));
    panel->TabStop = false;
  }
  picAbout.SetFont(kTitleFont);
  picAbout.SetAutoRedraw(true);

  lblAddress.SetFont(kAddressFont);
  lblAddress.SetAlignment(platform::Alignment::Center);
  lblAddress.SetBackStyleOpaque(false);
  lblAddress.SetAutoSize(true);

  cmdOK.SetFont(kTitleFont);
  cmdOK.SetCaption("OK");
  cmdOK.Click = [this] { cmdOK_Click(); };
  // OK is the way out, and the only control: it has the focus, so Enter or
  // Space presses it. Esc presses nothing (the box has no cancel button).
}

AboutForm::~AboutForm() = default;

void AboutForm::Form_Load() {
  platform::Application& a = app();
  const int px = a.TwipsPerPixelX(), py = a.TwipsPerPixelY();
  layout_ =
      LayOutAbout(pictures_.logo.width(), pictures_.logo.height(), px, py, a.ScreenWidth(), a.ScreenHeight());
  const AboutLayout& L = layout_;

  // The pictures, then the sizes everything else is laid out from.
  imgIcon.SetPicture(pictures_.icon);
  imgLogo.SetPicture(pictures_.logo);
  cmdOK.SetHeight(L.okHeight);
  cmdOK.SetWidth(L.okWidth);
  for (platform::PictureBox* panel : {&picAddress, &picAbout}) {
    panel->SetHeight(L.panelHeight);
    panel->SetWidth(L.panelWidth);
  }
  PrintAboutTitle();
  // The window centred on the screen, the four parts stacked and centred in it.
  Move(L.left, L.top, L.width, L.height);
  picAbout.Move(L.panelLeft, L.titleTop, L.panelWidth, L.panelHeight);
  imgLogo.SetLeft(L.logoLeft);
  imgLogo.SetTop(L.logoTop);
  picAddress.Move(L.panelLeft, L.addressTop, L.panelWidth, L.panelHeight);
  cmdOK.Move(L.okLeft, L.okTop, L.okWidth, L.okHeight);
  // The lines about the program, centred in their panel.
  const platform::Font& font = lblAddress.font();
  const int room = std::max(0, picAddress.pixelRect().width - 2 * picAddress.clientInsetPixels() - 8);
  const std::string iniPath = a.platform().profile().pathOf(settings::IniFile).string();
  const std::string lines = AboutText(productTitle_, iniPath);
  std::string text;
  bool first = true;
  for (std::string_view line : platform::SplitLines(lines)) {
    if (!first) text += '\n';
    first = false;
    text += FitLine(font, std::string(line), room);
  }
  lblAddress.SetCaption(text);
  lblAddress.SetLeft(IDiv(picAddress.ScaleWidth() - lblAddress.Width(), 2));
  lblAddress.SetTop(IDiv(picAddress.ScaleHeight() - lblAddress.Height(), 2));
  imgIcon.SetLeft(10 * px);
  imgIcon.SetTop(10 * py);
  DrawBackgroundPicture();
  TileBackground(100, 100);
  // Drawn once: the surface keeps them.
  platform::DrawFormBevel(*this, "raised", 2, 0);
  platform::DrawFormBevel(*this, "sunken", 2, 4);
  platform::DrawControlBevel(picAddress, "raised", 1);
  platform::DrawControlBevel(picAbout, "raised", 1);
}

void AboutForm::PrintAboutTitle() {
  picAbout.SetForeColor(FixedColour(4));
  // The outer width, border included: the title sits one border width right of
  // the inner centre.
  picAbout.SetCurrentX(IDiv(picAbout.Width() - picAbout.TextWidth(productTitle_), 2));
  picAbout.SetCurrentY(RoundHalfEven(0.5 * picAbout.TextHeight(productTitle_)));
  picAbout.Print(productTitle_);
}

void AboutForm::DrawBackgroundPicture() {
  // The window's picture at its top-left corner; see-through cells show the face colour.
  platform::IndexedSurface& s = drawingSurface();
  const platform::Picture& p = pictures_.background;
  // Clipped to the smaller of surface and picture, so neither row pointer is read or written past
  // its end.
  const int w = std::min(s.width(), p.width()), h = std::min(s.height(), p.height());
  for (int y = 0; y < h; ++y) {
    const platform::Cell* in = p.row(y);
    platform::Cell* out = s.row(y);
    for (int x = 0; x < w; ++x) out[x] = in[x] == platform::kTransparent ? BackColor() : in[x];
  }
  // Writing cells directly bypasses the drawing calls, so the changed rows are reported by hand;
  // with no rows, h - 1 would be -1.
  if (h > 0) s.markDirty(0, h - 1);
}

void AboutForm::TileBackground(int tileWidth, int tileHeight) {
  if (tileWidth <= 0 || tileHeight <= 0) return;
  platform::Gdi& gdi = app().platform().gdi();
  const int px = app().TwipsPerPixelX(), py = app().TwipsPerPixelY();
  const platform::Hdc dc = hDC();
  // Whole tiles that fit, used as inclusive bounds to cover the remainder: a window 312 pixels
  // wide gives 3, so columns 0 to 3 cover 400. The first tile copies onto itself, and the others
  // never touch the source area.
  const int columns = IDiv(IDiv(Width(), px), tileWidth), rows = IDiv(IDiv(Height(), py), tileHeight);
  for (int x = 0; x <= columns; ++x)
    for (int y = 0; y <= rows; ++y)
      gdi.BitBlt(dc, x * tileWidth, y * tileHeight, tileWidth, tileHeight, dc, 0, 0, platform::SRCCOPY);
  drawingSurface().markAllDirty();
}

void AboutForm::cmdOK_Click() { Unload(); }

// The form takes its pictures by value, so the caller's set is copied and can be used to open the
// box again.
void ShowAbout(platform::Application& app, const AboutPictures& pictures, const std::string& productTitle) {
  AboutForm about(app, pictures, productTitle);
  about.Show(true);
}

}  // namespace auralith::dialogs
