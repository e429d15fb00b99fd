#include "dialogs/colour_notice.h"

#include <cctype>

#include "modules/numeric.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/bevel.h"

namespace auralith::dialogs {

using modules::IDiv;
using modules::RoundHalfEven;
using platform::FixedColour;

namespace {

const platform::FontSpec kNoticeFont{"MS Sans Serif", 12, true};
constexpr int kLabelWidth = 3075;  // twips

std::string Capitals(std::string s) {
  // The cast is needed because toupper is undefined for negative values, which plain char can
  // hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string ColourNoticeText(const std::string& productTitle, long colourCount) {
  const char lf = '\n';
  // Starting from a std::string makes each + a concatenation; lf + "..." would be pointer
  // arithmetic.
  return std::string(1, lf) + "Remember: Video must be in 256-Color Mode for " + Capitals(productTitle) +
         " screensavers to display properly." + lf + lf + "Video is currently in " + std::to_string(colourCount) +
         "-Color Mode." + lf;
}

ColourNoticeForm::ColourNoticeForm(platform::Application& app, std::string productTitle, long colourCount)
    : Form(app), Label1(*this), cmdOK(*this), productTitle_(std::move(productTitle)), colourCount_(colourCount) {
  SetBorderStyle(platform::BorderStyle::None);
  SetControlBox(false);
  SetCaption(productTitle_);
  SetBackColor(FixedColour(7));
  SetFont(kNoticeFont);

  Label1.SetFont(kNoticeFont);
  Label1.SetForeColor(FixedColour(0));
  Label1.SetBackColor(FixedColour(7));
  Label1.SetAlignment(platform::Alignment::Center);
  Label1.SetWordWrap(true);
  Label1.SetAutoSize(true);

  cmdOK.SetFont(kNoticeFont);
  cmdOK.SetCaption("OK");
  cmdOK.Click = [this] { cmdOK_Click(); };
  setDefaultButton(&cmdOK);
  setCancelButton(&cmdOK);
}

ColourNoticeForm::~ColourNoticeForm() = default;

void ColourNoticeForm::Form_Load() {
  platform::Application& a = app();
  // Half the screen each way, centred.
  const int SW = a.ScreenWidth(), SH = a.ScreenHeight();
  const int W = IDiv(SW, 2), H = IDiv(SH, 2);
  Move(IDiv(SW - W, 2), IDiv(SH - H, 2), W, H);
  // The fixed-width label grows down to fit the text.
  Label1.SetWidth(kLabelWidth);
  // Set after the width, which decides the wrapping and so the height used for the top below.
  Label1.SetCaption(ColourNoticeText(productTitle_, colourCount_));
  Label1.SetLeft(IDiv(W - Label1.Width(), 2));
  // Puts 40% of the spare height above the label, leaving more below for the button.
  Label1.SetTop(RoundHalfEven(0.4 * (H - Label1.Height())));
  // OK: half as wide as the window, an eighth as high, one button height above the bottom.
  const int bw = IDiv(W, 2), bh = IDiv(H, 8);
  // On a 9600 x 7200 screen the window is 4800 x 3600, so OK is 2400 x 450 with its top at 2700
  // and 450 free beneath.
  cmdOK.Move(IDiv(W - bw, 2), H - 2 * bh, bw, bh);
}

void ColourNoticeForm::Form_Paint() {
  platform::DrawFormBevel(*this, "raised", 2, 0);
  platform::DrawFormBevel(*this, "sunken", 2, 4);
  platform::DrawControlBevel(Label1, "raised", 1);
}

void ColourNoticeForm::cmdOK_Click() { Unload(); }

// ---------------------------------------------------------------- owner

ColourNotice::ColourNotice(platform::Application& app, std::string productTitle)
    : app_(app), productTitle_(std::move(productTitle)) {}

ColourNotice::~ColourNotice() = default;

void ColourNotice::Show(long colourCount, bool modal) {
  // Counts requests, including those that find the notice already open.
  ++shown_;
  if (form_ && form_->loaded()) {
    // Already open (and perhaps waiting in its own modal loop): bring it forward.
    form_->ZOrder();
    // The open notice keeps the count and modality it was opened with.
    return;
  }
  // A closed form is freed here or with the owner, not inside its own OK handler.
  form_ = std::make_unique<ColourNoticeForm>(app_, productTitle_, colourCount);
  form_->Show(modal);
}

// The callback holds this object's address, so the owner must outlive it. An empty count function
// shows 0.
std::function<void(bool)> ColourNotice::Hook(std::function<long()> colourCount) {
  return [this, count = std::move(colourCount)](bool modal) { Show(count ? count() : 0, modal); };
}

}  // namespace auralith::dialogs
