// The recorder's end-of-run check: pens and palettes left live and coordinates
// outside the range the primitives draw exactly are reported; whole runs of
// the saver pass it.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/run.h"
#include "modules/drawing.h"
#include "recording/drawing_audit.h"
#include "recording/render_job.h"
#include "support/headless_fixture.h"
#include "support/module_rig.h"

namespace auralith {
namespace {

using recording::DrawingAudit;

// A drawing layer over the screen with the audit watching, and a recorder
// behind it for the calls it passes on.
struct AuditedDrawing {
  AuditedDrawing() : drawing(hp.platform, values) {
    hp.platform.gdi().InitContext(dc, &hp.platform.display().screen(), true);
    values.SaverDC = &dc;
    drawing.setObserver(&audit);
  }
  testing::HeadlessPlatform hp{testing::ModuleRig::Options(64, 48)};
  platform::DeviceContext dc;
  modules::SaverValues values;
  modules::Drawing drawing;
  testing::CallRecorder trace;
  DrawingAudit audit{&trace};
};

TEST(DrawingAudit, PensAndPalettesLeftLiveAreReportedAndDeletingThemClearsIt) {
  AuditedDrawing a;
  platform::Gdi& gdi = a.hp.platform.gdi();
  EXPECT_EQ(a.audit.problems(gdi), "");

  const platform::Handle pen = a.drawing.CreatePalettePen(9);  // never deleted
  EXPECT_EQ(a.audit.problems(gdi), "1 pen and 0 palettes still live after the run");
  const platform::Handle palette = gdi.CreatePalette(platform::LogPalette{});
  const platform::Handle second = a.drawing.CreatePalettePen(10);
  EXPECT_EQ(a.audit.problems(gdi), "2 pens and 1 palette still live after the run");

  { modules::PalettePen scoped(a.drawing, 300); }  // the pen protocol cleans up after itself
  EXPECT_EQ(a.audit.problems(gdi), "2 pens and 1 palette still live after the run");

  a.drawing.DeletePen(pen);
  a.drawing.DeletePen(second);
  EXPECT_EQ(a.audit.problems(gdi), "0 pens and 1 palette still live after the run");
  ASSERT_TRUE(gdi.DeleteObject(palette));
  EXPECT_EQ(a.audit.problems(gdi), "");
}

TEST(DrawingAudit, ACoordinateOutsideTheRangeIsReportedWithTheCallThatPassedIt) {
  struct Case {
    const char* what;
    void (*draw)(modules::Drawing&);
    const char* first;  // how the first offending argument is named
  };
  const Case cases[] = {
      {"Ellipse's left", [](modules::Drawing& d) { d.Ellipse(INT_MIN, 0, 10, 10); },
       "Ellipse argument 1 = -2147483648"},
      {"Arc's end point", [](modules::Drawing& d) { d.Arc(0, 0, 9, 9, 1, 1, 2, INT_MIN); },
       "Arc argument 8 = -2147483648"},
      {"LineTo", [](modules::Drawing& d) { d.LineTo(5, INT_MIN); }, "LineTo argument 2 = -2147483648"},
      {"BitBlt's height", [](modules::Drawing& d) { d.BitBlt(0, 0, 4, INT_MIN, 0, 0, platform::SRCCOPY); },
       "BitBlt argument 4 = -2147483648"},
      {"WindowBox", [](modules::Drawing& d) { d.WindowBox(1, 1, 2, INT_MIN); },
       "WindowBox argument 4 = -2147483648"},
      {"WindowPixel", [](modules::Drawing& d) { d.WindowPixel(INT_MIN, 3); },
       "WindowPixel argument 1 = -2147483648"},
  };
  for (const Case& c : cases) {
    AuditedDrawing a;
    a.drawing.MoveTo(3, 4);
    c.draw(a.drawing);
    a.drawing.LineTo(INT_MIN, INT_MIN);  // a second one: counted, but the first is named
    const std::string why = a.audit.problems(a.hp.platform.gdi());
    EXPECT_EQ(why, "3 coordinates outside -2147483647..2147483647, first " + std::string(c.first)) << c.what;
    EXPECT_EQ(a.audit.lowest(), INT_MIN) << c.what;
    EXPECT_EQ(a.trace.calls.size(), 3u) << c.what << ": every call goes on to the trace";
  }
}

TEST(DrawingAudit, TheWholeRangeIsAcceptedAndColoursAreNoCoordinates) {
  AuditedDrawing a;
  a.drawing.MoveTo(-INT_MAX, INT_MAX);
  a.drawing.LineTo(INT_MAX, -INT_MAX);
  a.drawing.Ellipse(-INT_MAX, -INT_MAX, INT_MAX, INT_MAX);
  a.drawing.SetPixel(1, 2, 0xFFFFFFFFu);  // a colour beyond the int range, and no coordinate
  a.drawing.BitBlt(0, 0, 8, 8, 1, 1, platform::SRCINVERT);
  a.drawing.WindowLine(0, 0, 5, 5, 15);
  a.drawing.WaitDelay(INT_MIN);  // a count, not a coordinate
  EXPECT_EQ(a.audit.problems(a.hp.platform.gdi()), "");
  EXPECT_EQ(a.audit.coordinateCount(), 2u + 2 + 4 + 2 + 6 + 4);
  EXPECT_EQ(a.audit.lowest(), -INT_MAX);
  EXPECT_EQ(a.audit.highest(), INT_MAX);
}

// Whole runs as the recorder makes them: nothing left live, every coordinate in range.
class DrawingAuditOfARun : public ::testing::TestWithParam<int> {};

TEST_P(DrawingAuditOfARun, ARunOfTheSaverPassesTheCheck) {
  recording::RenderJob job;
  job.module = GetParam();
  job.speed = 3;
  job.width = 97;
  job.height = 61;
  job.seconds = 20;
  testing::TempFolder dir;
  ASSERT_TRUE(recording::WriteRenderSettings(job, dir.path()));
  platform::HeadlessBackend backend(job.backendOptions());
  platform::Platform platform(backend, dir.path());
  DrawingAudit audit;
  app::RunOptions ro;
  ro.onSaverWindow = [&](app::ScrSaveForm& saver) { saver.drawing().setObserver(&audit); };
  EXPECT_EQ(app::run(platform, "/s", ro), 0);
  EXPECT_EQ(audit.problems(platform.gdi()), "");
  EXPECT_GT(audit.coordinateCount(), 100u) << "the module drew";
  EXPECT_GE(audit.lowest(), -10 * job.width) << audit.summary();
  EXPECT_LE(audit.highest(), 10 * job.width) << audit.summary();
}

INSTANTIATE_TEST_SUITE_P(Modules, DrawingAuditOfARun, ::testing::Values(1, 4, 5, 9, 12));

}  // namespace
}  // namespace auralith
