// auralith-render as a user runs it: options, the picture, the trace, the
// recordings, and leaving the user's own settings alone.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/run.h"
#include "recording/decoded_gif.h"
#include "recording/render_job.h"
#include "support/headless_fixture.h"

namespace {

struct Result {
  int status = -1;
  std::string err, out;
};

Result RunTool(const std::string& args, const std::filesystem::path& home, const std::string& envOptions = "") {
  const std::string errFile = (home / "stderr.txt").string();
  const std::string outFile = (home / "stdout.txt").string();
  const std::string cmd = "env " + envOptions + " HOME='" + home.string() +
                          "' XDG_CONFIG_HOME= '" AURALITH_RENDER "' " + args + " 2>'" + errFile + "' >'" +
                          outFile + "'";
  Result r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile);
  std::getline(in, r.err, '\0');
  std::ifstream out(outFile);
  std::getline(out, r.out, '\0');
  return r;
}

TEST(RenderTool, BadOptionsGetAOneLineReasonAndStatusTwo) {
  auralith::testing::TempFolder home;
  struct Case {
    const char* args;
    const char* why;  // the first line, after "auralith-render: "
  };
  const Case cases[] = {
      {"--module 13", "bad value for --module: 13 (0..12 or a module's name)"},
      {"--module x", "bad value for --module: x (0..12 or a module's name)"},
      {"--module Neutron", "bad value for --module: Neutron"},
      {"--module 'Neutron  Star'", "bad value for --module: Neutron  Star"},
      {"--size 0x10", "bad value for --size: 0x10 (want WxH, 1..16384)"},
      {"--size 640", "bad value for --size: 640"},
      {"--size 16385x10", "bad value for --size: 16385x10"},
      {"--seconds -1", "bad value for --seconds: -1 (0..86400)"},
      {"--seconds 86401", "bad value for --seconds: 86401 (0..86400)"},
      {"--seconds nan", "bad value for --seconds: nan"},
      {"--speed 1.5", "bad value for --speed: 1.5 (0..9)"},
      {"--fps 0", "bad value for --fps: 0 (1..100)"},
      {"--fps 101", "bad value for --fps: 101 (1..100)"},
      {"--fps 2.5", "bad value for --fps: 2.5 (1..100)"},
      {"--seed 86400", "bad value for --seed: 86400 (0..86399)"},
      {"--from -1", "bad value for --from: -1 (0..86400)"},
      {"--from 10", "--from must be below --seconds"},
      {"--from 3 --seconds 2", "--from must be below --seconds"},
      {"--out ''", "bad value for --out: an empty name"},
      {"--trace ''", "bad value for --trace: an empty name"},
      {"--bogus", "unknown option --bogus"},
      {"--bogus 3", "unknown option --bogus"},
      {"--module=3", "unknown option --module=3"},
      {"-module 3", "unknown option -module"},
      {"out.png", "unknown option out.png"},
      {"--module", "missing value for --module"},
      {"--fps", "missing value for --fps"},
      {"--quiet --module", "missing value for --module"},
      {"--out", "missing value for --out"},
      {"", "--out is missing: nothing would be written"},
      {"--module 3 --seconds 1", "--out is missing: nothing would be written"},
  };
  for (const Case& c : cases) {
    // Every case but the missing --out has somewhere to write, so only the named fault is at stake.
    const std::string out = std::string(c.args).find("--out") == std::string::npos &&
                                    std::string(c.why).find("--out is missing") == std::string::npos
                                ? "--out '" + (home.path() / "x.png").string() + "' "
                                : "";
    const Result r = RunTool(out + c.args, home.path());
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err.rfind(std::string("auralith-render: ") + c.why, 0), 0u) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find("\nusage: auralith-render"), std::string::npos) << c.args;
    EXPECT_FALSE(std::filesystem::exists(home.path() / "x.png")) << c.args;
  }
}

TEST(RenderTool, HelpNamesEveryOptionWithItsLimitsAndVersionIsOneLine) {
  auralith::testing::TempFolder home;
  const Result help = RunTool("--help", home.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  const std::string& text = help.out;
  for (const char* part : {"usage: auralith-render --out",
                           "--module N|NAME",
                           "default 3",
                           "Neutron Star",
                           "--metals M",
                           "--speed S",
                           "--size WxH",
                           "1..16384",
                           "--seconds T",
                           "0..86400",
                           "--from S",
                           "--seed N",
                           "0..86399",
                           "--fps F",
                           "1..100",
                           "--trace FILE",
                           "--quiet",
                           "--verbose",
                           "50 MB",
                           "--version"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  const Result version = RunTool("--version", home.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "auralith-render " AURALITH_VERSION "\n");
}

// Every file the tool writes is checked: the picture, the recording and the trace.
TEST(RenderTool, AFileThatCannotBeWrittenEndsWithStatusOneAndItsName) {
  auralith::testing::TempFolder home;
  const std::string png = (home.path() / "x.png").string();
  const std::string missing = (home.path() / "no" / "such" / "folder").string();
  struct Case {
    std::string args, named;
  };
  const Case cases[] = {
      {"--out '" + png + "' --trace /dev/full", "cannot write /dev/full: No space left on device"},
      {"--out '" + missing + "/x.png'", missing + "/x.png"},
      {"--out '" + missing + "/x.gif'", missing + "/x.gif"},
      {"--out '" + png + "' --trace '" + missing + "/t.jsonl'", missing + "/t.jsonl"},
  };
  for (const Case& c : cases) {
    const Result r = RunTool("--seconds 1 --size 64x48 " + c.args, home.path());
    EXPECT_EQ(r.status, 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
  }
}

// The estimate comes before the run: a folder that does not exist lets the
// test see it without writing hundreds of megabytes.
TEST(RenderTool, AGifEstimatedAboveFiftyMegabytesGetsAWarningFirst) {
  auralith::testing::TempFolder home;
  const std::string gif = (home.path() / "no" / "x.gif").string();
  struct Case {
    const char* args;
    bool warned;
  };
  const Case cases[] = {
      {"--size 1280x720 --seconds 30", true},
      {"--size 1280x720 --seconds 30 --fps 2", false},  // 60 frames
      {"--size 1280x720 --seconds 30 --from 25", false},
      {"--size 640x480 --seconds 10", false},  // the defaults
      {"--size 1920x1080 --seconds 10", true},
  };
  for (const Case& c : cases) {
    const Result r = RunTool(std::string(c.args) + " --quiet --out '" + gif + "'", home.path());
    EXPECT_EQ(r.status, 1) << c.args << ": " << r.err;
    const bool warned = r.err.find("auralith-render: warning: " + gif + " may reach about") != std::string::npos;
    EXPECT_EQ(warned, c.warned) << c.args << ": " << r.err;
    if (warned) {
      EXPECT_NE(r.err.find("--fps"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
    }
  }
}

TEST(RenderTool, WritesThePictureAndATraceOfTheFirstCycleInOrder) {
  auralith::testing::TempFolder home;
  const auto png = home.path() / "x.png";
  const auto trace = home.path() / "x.jsonl";
  const Result r =
      RunTool("--module 3 --seconds 5 --out '" + png.string() + "' --trace '" + trace.string() + "'", home.path());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  EXPECT_FALSE(std::filesystem::exists(home.path() / ".config"))
      << "the user's own CONTROL.INI is neither read nor written";

  std::ifstream in(trace);
  std::vector<std::string> ops;
  const std::regex line(
      R"re(^\{"t":([0-9]+\.[0-9]{3}),"op":"([A-Za-z]+)","args":\[(-?[0-9,-]*)\](,"rgb":"([0-9a-f]*)")?\}$)re");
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
  auralith::testing::TempFolder home;
  const auto a = home.path() / "a.png", b = home.path() / "b.png";
  ASSERT_EQ(
      RunTool("--module 8 --seconds 2 --size 320x240 --seed 1234 --out '" + a.string() + "'", home.path()).status,
      0);
  ASSERT_EQ(
      RunTool("--module 8 --seconds 2 --size 320x240 --seed 1234 --out '" + b.string() + "'", home.path()).status,
      0);
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  const std::string da((std::istreambuf_iterator<char>(fa)), {}), db((std::istreambuf_iterator<char>(fb)), {});
  EXPECT_EQ(da, db);
}

using Pixels = std::vector<std::uint32_t>;

// Turns a job into the options that ask the tool for the same run, so both sides of a comparison
// start from one description. %g writes 3 as "3" and 2.5 as "2.5", and keeps six significant
// digits, enough for the seeds used here.
std::string ArgsFor(const auralith::recording::RenderJob& job, int fps) {
  char seconds[32], seed[32];
  std::snprintf(seconds, sizeof seconds, "%g", job.seconds);
  std::snprintf(seed, sizeof seed, "%g", job.seed);
  return "--module " + std::to_string(job.module) + " --metals " + std::to_string(job.metals) + " --speed " +
         std::to_string(job.speed) + " --size " + std::to_string(job.width) + "x" + std::to_string(job.height) +
         " --seconds " + seconds + " --seed " + seed + " --fps " + std::to_string(fps);
}

// The same run in this process, every present captured, then sampled at
// from + k / fps: the screen as last presented at or before that moment, black
// before the first.
std::vector<Pixels> ScreensAtSampleTimes(const auralith::recording::RenderJob& job, int fps, double from = 0) {
  using namespace auralith;
  auralith::testing::TempFolder dir;
  EXPECT_TRUE(recording::WriteRenderSettings(job, dir.path()));
  platform::HeadlessBackend backend(job.backendOptions());
  platform::Platform platform(backend, dir.path());
  std::vector<std::pair<std::int64_t, Pixels>> presents;
  backend.setFrameObserver([&](const platform::IndexedSurface& s, const platform::ColourTable& c, std::int64_t t) {
    presents.emplace_back(t, platform::HeadlessBackend::Capture(s, c));
  });
  app::run(platform, "/s");
  const Pixels black(static_cast<std::size_t>(job.width) * job.height, 0);
  std::vector<Pixels> samples;
  const std::int64_t fromMicros = static_cast<std::int64_t>(from * 1e6);
  for (std::int64_t k = 0; k == 0 || k * 1000000 < (job.stopMicros() - fromMicros) * fps; ++k) {
    const Pixels* shown = &black;
    for (const auto& [t, pixels] : presents)
      if ((t - fromMicros) * fps <= k * 1000000) shown = &pixels;
    samples.push_back(*shown);
  }
  return samples;
}

std::size_t ColourCount(const Pixels& p) { return std::set<std::uint32_t>(p.begin(), p.end()).size(); }

TEST(RenderTool, AGifOfARunDecodesToTheScreensTheRunShowedAtEverySample) {
  struct Case {
    int module, metals, fps;
    double seconds, from;
  };
  // Rotating palette over ellipses; fixed colours that grow (cropped frames); a
  // picture that is drawn once and then only animated; frames off the refresh
  // grid; recordings that start later, on and off a sample's time.
  for (const Case& c : std::vector<Case>{{3, 7, 20, 3, 0},
                                         {0, 7, 20, 3, 0},
                                         {9, 4, 20, 2, 0},
                                         {8, 7, 7, 2.5, 0},
                                         {5, 7, 10, 3, 1.5},
                                         {3, 7, 20, 2.5, 1.03}}) {
    SCOPED_TRACE("module " + std::to_string(c.module) + " at " + std::to_string(c.fps) + " fps");
    auralith::testing::TempFolder home;
    auralith::recording::RenderJob job;
    job.module = c.module;
    job.metals = c.metals;
    job.width = 160;
    job.height = 120;
    job.seconds = c.seconds;
    job.seed = 4321;
    const auto gif = home.path() / "run.gif";
    const std::string from = c.from > 0 ? " --from " + std::to_string(c.from) : "";
    const Result r = RunTool(ArgsFor(job, c.fps) + from + " --quiet --out '" + gif.string() + "'", home.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "--quiet";

    const std::vector<Pixels> expected = ScreensAtSampleTimes(job, c.fps, c.from);
    if (c.from > 0) {
      const Pixels black(expected[0].size(), 0);
      EXPECT_NE(expected[0], black) << "the first frame shows what was drawn before --from";
    }
    const auralith::testing::DecodedGif d = auralith::testing::DecodeGif(gif);
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.width, job.width);
    EXPECT_EQ(d.height, job.height);
    ASSERT_EQ(d.frames.size(), expected.size());
    int elapsed = 0, frameChanges = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(elapsed, static_cast<int>(std::lround(100.0 * static_cast<double>(k) / c.fps)))
          << "start of " << k;
      elapsed += d.delays[k];
      ASSERT_EQ(d.disposals[k], DISPOSE_DO_NOT);
      ASSERT_FALSE(d.transparent[k]);
      if (k > 0 && expected[k] != expected[k - 1]) ++frameChanges;
      // The metal palettes repeat colours, so real runs fit one table and every
      // colour is exact (frames beyond 256 colours are the recorder tests' concern).
      ASSERT_LE(ColourCount(expected[k]), 256u) << "frame " << k;
      ASSERT_EQ(d.frames[k], expected[k]) << "frame " << k;
    }
    EXPECT_GT(frameChanges, static_cast<int>(expected.size()) / 2) << "the run moves";
  }
}

// Gives an empty list on failure and leaves width and height alone, so a caller that starts them
// at 0 sees the failure in all three.
Pixels ReadPng(const std::filesystem::path& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Asks libpng for three bytes per pixel whatever the file's own format, so palette and
  // true-colour files compare alike.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // Packs each pixel as red, green, blue from the high byte down: 255, 128, 0 becomes 0xFF8000.
  // This has to match the layout of the captured screens.
  Pixels out(rgb.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  return out;
}

TEST(RenderTool, AFolderGetsOneNumberedPicturePerSample) {
  auralith::testing::TempFolder home;
  auralith::recording::RenderJob job;
  job.module = 7;
  job.width = 120;
  job.height = 90;
  job.seconds = 2;
  job.seed = 777;
  const auto folder = home.path() / "frames";
  const Result r = RunTool(ArgsFor(job, 5) + " --out '" + folder.string() + "/'", home.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Pixels> expected = ScreensAtSampleTimes(job, 5);
  ASSERT_EQ(expected.size(), 10u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "%06zu.png", k);
    ASSERT_EQ(names[k], name);
    int w = 0, h = 0;
    EXPECT_EQ(ReadPng(folder / name, w, h), expected[k]) << name;
    EXPECT_EQ(w, job.width);
    EXPECT_EQ(h, job.height);
  }
}

TEST(RenderTool, NamesAndNumbersSelectTheSameModule) {
  auralith::testing::TempFolder home;
  const std::vector<std::vector<std::string>> groups = {
      {"3", "'Neutron Star'", "'neutron star'", "'NEUTRON STAR'"},
      {"5", "'Robot Nightmare'", "'robot nightmare '"},
      {"6", "warped", "'Warped '"},
      {"12", "random", "RANDOM"}};
  std::vector<std::string> pictures;
  for (const auto& group : groups) {
    std::string first;
    for (const std::string& name : group) {
      const auto png = home.path() / "m.png";
      const Result r = RunTool(
          "--module " + name + " --seconds 2 --size 160x120 --seed 99 --out '" + png.string() + "'", home.path());
      ASSERT_EQ(r.status, 0) << name << ": " << r.err;
      std::ifstream in(png, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      if (first.empty()) first = bytes;
      EXPECT_EQ(bytes, first) << name << " against " << group[0];
    }
    pictures.push_back(first);
  }
  for (std::size_t i = 1; i < pictures.size(); ++i)
    EXPECT_NE(pictures[i], pictures[0]) << groups[i][0] << " shows another module than " << groups[0][0];
}

}  // namespace

// --verbose is the one place the choice of presentation is printed; without
// it nothing is said of it, and without a display it says so.
TEST(RenderTool, VerboseTellsHowFramesAreShownAndNothingElseDoes) {
  auralith::testing::TempFolder home;
  const std::string out = " --out '" + (home.path() / "x.png").string() + "'";
  const Result quiet = RunTool("--seconds 1 --quiet" + out, home.path());
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");

  const Result verbose =
      RunTool("--seconds 1 --quiet --verbose" + out, home.path(), "-u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(verbose.status, 0);
  EXPECT_NE(verbose.err.find("auralith-render: frames are captured by cpu conversion (table look-ups"),
            std::string::npos)
      << verbose.err;
  EXPECT_NE(verbose.err.find("auralith-render: no display (DISPLAY is not set)"), std::string::npos)
      << verbose.err;
}
