// The progress line keeps quiet through the first second, then reports frames,
// virtual seconds and speed, and ends with a last line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "recording/progress_line.h"

namespace {

using auralith::recording::ProgressLine;

std::string Written(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int ch; (ch = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(ch));
  return text;
}

TEST(Recording, ProgressStaysQuietForAShortRunAndReportsALongOne) {
  double now = 100.0;
  std::FILE* shortRun = std::tmpfile();
  ASSERT_NE(shortRun, nullptr);
  {
    ProgressLine p(
        shortRun, 160, 8000000, [&] { return now; }, false);
    now += 0.9;
    p.update(150, 7500000);
    p.finish(160, 8000000);
    EXPECT_FALSE(p.shown());
  }
  EXPECT_EQ(Written(shortRun), "");
  std::fclose(shortRun);

  std::FILE* longRun = std::tmpfile();
  ASSERT_NE(longRun, nullptr);
  now = 100.0;
  ProgressLine p(
      longRun, 1200, 60000000, [&] { return now; }, false);
  now += 1.5;
  p.update(300, 15000000);
  now += 1.0;
  p.update(500, 25000000);  // too soon after the last line for a file
  now += 0.5;
  p.finish(1200, 60000000);
  EXPECT_EQ(Written(longRun),
            "auralith-render: frame 300/1200, 15.0/60.0 virtual s, 10.0x real time\n"
            "auralith-render: frame 1200/1200, 60.0/60.0 virtual s, 20.0x real time\n");
  std::fclose(longRun);

  // On a terminal the line rewrites itself and ends with a line feed; no frames, no frame count.
  std::FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  now = 0;
  ProgressLine t(
      terminal, 0, 10000000, [&] { return now; }, true);
  now = 2.0;
  t.update(0, 4000000);
  now = 4.0;
  t.finish(0, 10000000);
  EXPECT_EQ(Written(terminal),
            "\rauralith-render: 4.0/10.0 virtual s, 2.0x real time   "
            "\rauralith-render: 10.0/10.0 virtual s, 2.5x real time   \n");
  std::fclose(terminal);
}

}  // namespace
