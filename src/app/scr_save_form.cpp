#include "app/scr_save_form.h"

#include <cmath>
#include <cstdio>

#include "modules/module_table.h"
#include "password/get_password_form.h"
#include "settings/settings.h"

namespace auralith::app {

using platform::FixedColour;

ScrSaveForm::ScrSaveForm(platform::Application& app, SaverHooks hooks)
    : Form(app),
      hooks_(std::move(hooks)),
      drawing_(app.platform(), values_),
      palette_(app.platform().gdi()),
      timer1_(app, [this] { Timer1_Timer(); }) {
  SetBorderStyle(platform::BorderStyle::None);
  SetNativeResolution(true);  // the pictures are drawn at the display's own resolution
  SetBackColor(FixedColour(0));
  timer1_.SetInterval(55);
  timer1_.SetEnabled(false);
}

ScrSaveForm::~ScrSaveForm() = default;

void ScrSaveForm::Form_Load() {
  platform::Application& a = app();
  // A second copy ends at once: no window, no message, no settings read.
  if (a.PrevInstance()) a.End(0);
  a.platform().randomize();
  values_.IgnoreInput = false;
  if (IsConfigurationMode(a.Command())) {
    if (hooks_.showSetupDialog) hooks_.showSetupDialog();
    // The dialog ends the program itself; if it ever comes back another way
    // there is nothing left to do.
    a.End(0);
  }
  StartSaver();
}

void ScrSaveForm::StartSaver() {
  platform::Application& a = app();
  platform::Platform& p = a.platform();
  const platform::Profile& profile = p.profile();

  // 1. The three settings.
  SaverModule_ = settings::ReadSaverModule(profile);
  SaverMetals_ = settings::ReadSaverMetals(profile);
  SaverSpeed_ = settings::ReadSaverSpeed(profile);
  // 2. The module "Random" stands for, drawn whether or not it is selected.
  RandomModule_ = static_cast<int>(std::floor(p.random().next() * 12));
  // 3. The speed's busy-wait.
  values_.DelayCount = modules::DelayCountForSpeed(SaverSpeed_);
  // 4. The colour-depth check (a notice opens modeless and the start goes on).
  CheckColourDepth(p.gdi(), hDC(), a.Command(), ColourCount_, hooks_.showColourNotice);
  // 5.
  HideMousePointer();
  // 6. Pixels, covering the screen.
  SetScaleMode(platform::ScaleMode::Pixels);
  Move(0, 0, a.ScreenWidth(), a.ScreenHeight());
  // 7. Persistent drawing on while the window is first shown.
  SetAutoRedraw(true);
  // 8. The shared values.
  values_.MaxX = ScaleWidth() - 1;
  values_.MaxY = ScaleHeight() - 1;
  values_.SaverDC = hDC();
  values_.CenterX = modules::IDiv(values_.MaxX, 2);
  values_.CenterY = modules::IDiv(values_.MaxY, 2);
  // 9. A black rectangle covering the screen. It keeps keyboard and pointer for
  // the whole run, so no desktop shortcut can switch away from a protected saver.
  SetSystemModal(true);
  Show(false);
  // 10. Drawing goes straight to the screen from now on; on top of everything.
  SetAutoRedraw(false);
  ZOrder();
  // 11.
  values_.SaverDC = hDC();
  // 12. The metal palette and its reference copy.
  palette_.BuildFromSaverMetals(SaverMetals_);
  // 13.
  HideMousePointer();
  // 14. The first tick comes 55 ms from now.
  timer1_.SetEnabled(true);
  // 15. The desktop's own saver stays off while this one runs.
  int zero = 0;
  a.SystemParametersInfo(platform::SPI_SETSCREENSAVEACTIVE, 0, &zero, 0);
  // 16. Input is ignored until the first module starts.
  values_.IgnoreInput = true;
  started_ = true;
  a.setTerminateHandler([this] { Teardown(); });
}

void ScrSaveForm::HideMousePointer() {
  platform::Application& a = app();
  int count = a.ShowCursor(false);
  while (count > -1) count = a.ShowCursor(false);
  while (count < -1) count = a.ShowCursor(true);
}

bool ScrSaveForm::PromptForPassword() {
  return password::VerifyPassword(app(), password_, values_.RestartDrawing, [this] { HideMousePointer(); });
}

bool ScrSaveForm::HoldsTheScreen() {
  const platform::Profile& profile = app().platform().profile();
  return started_ && settings::GetIniInt(profile, settings::PWProtectedKey, 0) == 1 &&
         !password::GetPassword(profile).empty();
}

void ScrSaveForm::KeepHoldingAfter(const std::exception& failure) {
  if (!failureSaid_) {
    std::fprintf(stderr,
                 "auralith: %s; the protected saver keeps the screen and can now be ended only by "
                 "SIGTERM, SIGINT or SIGHUP\n",
                 failure.what());
    failureSaid_ = true;
  }
  // As after a refused password: pointer hidden, saver on top with the input.
  HideMousePointer();
  values_.IgnoreInput = true;
  values_.RestartDrawing = true;
  MouseMovedOnce_ = false;
  ZOrder();
  app().platform().backend().grabInput(&window());
}

void ScrSaveForm::Form_Click() {
  if (!values_.IgnoreInput) Unload();
}

void ScrSaveForm::Form_KeyPress(int& /*KeyAscii*/) {
  if (!values_.IgnoreInput) Unload();
}

void ScrSaveForm::Form_MouseMove(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  if (values_.IgnoreInput) return;
  if (MouseMovedOnce_) {
    Unload();
    MouseMovedOnce_ = false;
  } else {
    MouseMovedOnce_ = true;
  }
}

void ScrSaveForm::Form_Paint() {
  if (palette_.PaletteHandle() == platform::kNoObject) return;
  platform::Gdi& gdi = app().platform().gdi();
  gdi.SelectPalette(values_.SaverDC, palette_.PaletteHandle(), false);
  gdi.RealizePalette(values_.SaverDC);
}

void ScrSaveForm::Form_Unload(int& Cancel) {
  const platform::Profile& profile = app().platform().profile();
  if (settings::GetIniInt(profile, settings::PWProtectedKey, 0) == 1 && !password::GetPassword(profile).empty()) {
    const bool ok = hooks_.verifyPassword ? hooks_.verifyPassword() : false;
    if (!ok) {
      if (!hooks_.verifyPassword) values_.RestartDrawing = true;
      Cancel = 1;
      values_.IgnoreInput = true;
      ZOrder();
      // The prompt held the input while it was open; the saver takes it back.
      app().platform().backend().grabInput(&window());
      return;
    }
  }
  Teardown();
}

void ScrSaveForm::Teardown() {
  platform::Application& a = app();
  platform::Gdi& gdi = a.platform().gdi();
  if (started_) {
    gdi.SelectPalette(values_.SaverDC, gdi.GetStockObject(platform::DEFAULT_PALETTE), false);
    palette_.DeletePaletteHandle();
    a.ShowCursor(true);
    timer1_.SetEnabled(false);
    int zero = 0;
    a.SystemParametersInfo(platform::SPI_SETSCREENSAVEACTIVE, 1, &zero, 0);
    a.platform().backend().grabInput(nullptr);
  }
  a.End(0);
}

void ScrSaveForm::Timer1_Timer() {
  ++timerEntries_;
  if (SaverModule_ == 12) SaverModule_ = RandomModule_;
  modules::ModuleRoutine routine = modules::RoutineFor(SaverModule_, values_.DelayCount);
  if (routine == nullptr) {
    // No module clears IgnoreInput here, yet input must still end the saver.
    values_.IgnoreInput = false;
    return;
  }
  modules::ModuleContext context{drawing_, palette_, windowState_, SaverSpeed_};
  routine(context);
}

}  // namespace auralith::app
