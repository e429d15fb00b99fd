// auralith-render as a user runs it: options, the picture, the trace, and
// leaving the user's own settings alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/headless_fixture.h"

namespace {

struct Result {
  int status = -1;
  std::string err;
};

Result RunTool(const std::string& args, const std::filesystem::path& home) {
  const std::string errFile = (home / "stderr.txt").string();
  const std::string cmd = "env HOME='" + home.string() + "' XDG_CONFIG_HOME= '" AURALITH_RENDER "' " + args +
                          " 2>'" + errFile + "' >/dev/null";
  Result r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile);
  std::getline(in, r.err, '\0');
  return r;
}

TEST(RenderTool, BadOptionsGetAOneLineReasonAndStatusTwo) {
  auralith::testing::TempDir home;
  for (const char* args : {"--module 13", "--module x", "--size 0x10", "--size 640", "--seconds -1", "--bogus",
                           "--module", "--speed 1.5"}) {
    const Result r = RunTool(args, home.path());
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("auralith-render: "), std::string::npos) << args;
    EXPECT_NE(r.err.find("usage: auralith-render"), std::string::npos) << args;
  }
}

TEST(RenderTool, WritesThePictureAndATraceOfTheFirstCycleInOrder) {
  auralith::testing::TempDir home;
  const auto png = home.path() / "x.png";
  const auto trace = home.path() / "x.jsonl";
  const Result r = RunTool("--module 3 --seconds 5 --out '" + png.string() + "' --trace '" + trace.string() + "'", home.path());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  EXPECT_FALSE(std::filesystem::exists(home.path() / ".config")) << "the user's own CONTROL.INI is neither read nor written";

  std::ifstream in(trace);
  std::vector<std::string> ops;
  const std::regex line(R"re(^\{"t":([0-9]+\.[0-9]{3}),"op":"([A-Za-z]+)","args":\[(-?[0-9,-]*)\](,"rgb":"([0-9a-f]*)")?\}$)re");
  std::string text;
  double lastT = -1;
  int lines = 0;
  while (std::getline(in, text)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text.substr(0, 200);
    const double t = std::stod(m[1]);
    EXPECT_GE(t, lastT) << "calls in time order";
    lastT = t;
    if (m[2] == "AnimatePalette") {
      EXPECT_EQ(m[3], "0,255");
      EXPECT_EQ(m[5].length(), 255u * 6);
    }
    if (ops.size() < 400) ops.push_back(m[2]);
    ++lines;
  }
  EXPECT_GT(lines, 100);
  EXPECT_LE(lastT, 5000.0 + 300.0) << "the run stops at the first yield after 5 virtual seconds";
  // The common start, then the steps of the first cycle: wait, push, pen, ellipses, delete.
  ASSERT_GE(ops.size(), 12u);
  EXPECT_EQ(ops[0], "WindowPixel");
  std::size_t i = 1;
  for (int step = 0; step < 3; ++step) {
    EXPECT_EQ(ops[i++], "WaitDelay") << step;
    EXPECT_EQ(ops[i++], "AnimatePalette") << step;
    EXPECT_EQ(ops[i++], "CreatePen") << step;
    int ellipses = 0;
    while (i < ops.size() && ops[i] == "Ellipse") ++i, ++ellipses;
    EXPECT_GE(ellipses, 2) << "the cross or the spanning ellipses at least";
    ASSERT_LT(i, ops.size());
    EXPECT_EQ(ops[i++], "DeleteObject") << step;
  }
}

TEST(RenderTool, TheSameSeedGivesTheSamePicture) {
  auralith::testing::TempDir home;
  const auto a = home.path() / "a.png", b = home.path() / "b.png";
  ASSERT_EQ(RunTool("--module 8 --seconds 2 --size 320x240 --seed 1234 --out '" + a.string() + "'", home.path()).status, 0);
  ASSERT_EQ(RunTool("--module 8 --seconds 2 --size 320x240 --seed 1234 --out '" + b.string() + "'", home.path()).status, 0);
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  const std::string da((std::istreambuf_iterator<char>(fa)), {}), db((std::istreambuf_iterator<char>(fb)), {});
  EXPECT_EQ(da, db);
}

}  // namespace
