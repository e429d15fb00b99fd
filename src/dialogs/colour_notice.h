// frmMsg: the colour-depth notice. The metal pictures need a 256-colour
// palette display; on any other display this small bevelled window says which
// mode is needed and which one is set. Modal in setup mode, modeless beside the
// running saver; it never stops the mode that opened it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

namespace auralith::dialogs {

// The notice's text: line feeds around and between its two sentences, the
// product title in capitals, the colour count in digits.
std::string ColourNoticeText(const std::string& productTitle, long colourCount);

class ColourNoticeForm final : public platform::Form {
 public:
  ColourNoticeForm(platform::Application& app, std::string productTitle, long colourCount);
  ~ColourNoticeForm() override;

  void Form_Load() override;
  void Form_Paint() override;
  void cmdOK_Click();

  platform::Label Label1;
  platform::CommandButton cmdOK;

 private:
  std::string productTitle_;
  long colourCount_;
};

// Keeps the notice for as long as it may stay open: a modeless notice outlives
// the call that opened it and goes with this object (at the end of the program
// at the latest), so make it live longer than the window that opens it.
class ColourNotice {
 public:
  ColourNotice(platform::Application& app, std::string productTitle);
  ~ColourNotice();
  ColourNotice(const ColourNotice&) = delete;
  ColourNotice& operator=(const ColourNotice&) = delete;

  // Modal: returns once OK has closed the notice. Modeless: returns at once.
  void Show(long colourCount, bool modal);
  // What CheckColourDepth calls, with the count it has just set.
  std::function<void(bool modal)> Hook(std::function<long()> colourCount);

  // The notice last opened (still loaded until OK), or nullptr.
  ColourNoticeForm* form() const { return form_.get(); }
  int timesShown() const { return shown_; }

 private:
  platform::Application& app_;
  std::string productTitle_;
  std::unique_ptr<ColourNoticeForm> form_;
  int shown_ = 0;
};

}  // namespace auralith::dialogs
