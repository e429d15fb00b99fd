// frmAbout: the about box the setup dialog's About button opens modally. A
// borderless window on a tiled grey texture: the title panel with the program
// icon, the logo, a panel of a few lines about the program, and OK. Everything
// is sized from the logo and drawn once, at load, on a surface that keeps it.
#pragma once

#include <string>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace auralith::dialogs {

inline constexpr const char* kVersion = "0.1.0";

struct AboutPictures {
  platform::Picture icon;        // the program icon, 32 x 32
  platform::Picture logo;        // 260 x 126
  platform::Picture background;  // 128 x 128, its top-left 100 x 100 repeat over the window
};

// The program's own icon, logo and background.
AboutPictures AboutPicturesFromResources();

// Where everything goes, in twips, from the logo's size in pixels, the screen's
// twips per pixel (px across, py down) and the screen's size in twips.
struct AboutLayout {
  int okWidth = 0, okHeight = 0;
  int panelWidth = 0, panelHeight = 0;  // the title and information panels alike
  int width = 0, height = 0, left = 0, top = 0;
  int panelLeft = 0, logoLeft = 0, okLeft = 0;
  int titleTop = 0, logoTop = 0, addressTop = 0, okTop = 0;
};
AboutLayout LayOutAbout(int logoWidthPixels, int logoHeightPixels, int px, int py, int screenWidth,
                        int screenHeight);

// The information panel's lines: what the program is, its version, its licence
// and where its settings live (`iniPath`, with the home folder written as ~).
std::string AboutText(const std::string& productTitle, const std::string& iniPath);

class AboutForm final : public platform::Form {
 public:
  // The product title and the icon come from the setup dialog that opens the box.
  AboutForm(platform::Application& app, AboutPictures pictures, std::string productTitle);
  ~AboutForm() override;

  void Form_Load() override;
  void cmdOK_Click();

  // Prints the product title centred on the title panel, half a line down.
  void PrintAboutTitle();
  // Repeats the window's top-left tileWidth x tileHeight pixels over the whole
  // window; the last row and column of tiles reach past its edges.
  void TileBackground(int tileWidth, int tileHeight);

  const AboutLayout& layout() const { return layout_; }

  platform::PictureBox picAbout;
  platform::Image imgIcon;
  platform::Image imgLogo;
  platform::PictureBox picAddress;
  platform::Label lblAddress;
  platform::CommandButton cmdOK;

 private:
  void DrawBackgroundPicture();

  AboutPictures pictures_;
  std::string productTitle_;
  AboutLayout layout_;
};

// Opens the about box modally; returns once OK has closed it.
void ShowAbout(platform::Application& app, const AboutPictures& pictures, const std::string& productTitle);

}  // namespace auralith::dialogs
