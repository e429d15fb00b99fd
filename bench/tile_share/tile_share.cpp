// How much of the screen each refresh really changes, module by module: the
// share of tiles a refresh converts and sends (drawn since the last one, or
// holding an entry whose colour changed), the entries each refresh flags, and
// the share of pixels whose colour on screen really changed (the floor for
// any finer tracking), over a headless run at 1920x1080 on the virtual clock
// (exact and repeatable, a few seconds of CPU for every module together).
//
//   auralith_tile_share [seconds] [first-second-counted]   (default 12 and 4)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/run.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/present.h"
#include "recording/render_job.h"

namespace {

using namespace auralith;

const char* const kNames[] = {"Alien Machine",  "Moonscape",       "Robot Dreams",    "Neutron Star",
                              "Electric Pizza", "Robot Nightmare", "Warped",          "Cosmic Cage",
                              "Ringworld",      "Pulsar",          "Planetary Gears", "Luminarium"};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 12;
  const double from = argc > 2 ? std::atof(argv[2]) : 4;
  std::printf(
      "1920x1080, %dx%d tiles, speed 3, all metals, %.0f s on the virtual clock, refreshes from %.0f s counted\n",
      platform::kTileSize, platform::kTileSize, seconds, from);
  std::printf("%-3s %-16s %10s %12s %12s %14s %14s %12s\n", "#", "module", "refreshes", "tiles sent", "of tiles",
              "entries/push", "pixels changed", "pixels sent");
  for (int module = 0; module < 12; ++module) {
    char pattern[] = "/tmp/auralith-tile-share-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    const std::filesystem::path folder = pattern;
    recording::RenderJob job;
    job.module = module;
    job.metals = 7;
    job.speed = 3;
    job.width = 1920;
    job.height = 1080;
    job.seconds = seconds;
    if (!recording::WriteRenderSettings(job, folder)) return 1;
    platform::HeadlessBackend backend(job.backendOptions());
    platform::Platform platform(backend, folder);
    platform::TilePlan plan;
    std::uint64_t shownVersion = 0, shownFlagged = 0;
    bool first = true;
    long refreshes = 0;
    double tiles = 0, flagged = 0, total = 0, changedPixels = 0, allPixels = 0, sentPixels = 0;
    std::vector<std::uint32_t> shown, now;
    backend.setFrameObserver(
        [&](const platform::IndexedSurface& s, const platform::ColourTable& c, std::int64_t micros) {
          plan.build(s, first ? platform::EntrySet{} : c.changedSince(shownVersion), first);
          const std::uint64_t entries = c.flaggedEntries() - shownFlagged;
          first = false;
          shownVersion = c.version();
          shownFlagged = c.flaggedEntries();
          now.resize(static_cast<std::size_t>(s.width()) * static_cast<std::size_t>(s.height()));
          platform::ConvertAll(s, c, now.data());
          const bool counted = micros >= static_cast<std::int64_t>(from * 1e6) && shown.size() == now.size();
          if (counted) {
            for (std::size_t i = 0; i < now.size(); ++i) changedPixels += now[i] != shown[i] ? 1 : 0;
            allPixels += static_cast<double>(now.size());
          }
          shown.swap(now);
          if (!counted) return;
          ++refreshes;
          tiles += plan.count();
          total += s.tileCount();
          for (const platform::CellRect& r : plan.rectangles(platform::kMostUpdateRectangles))
            sentPixels += static_cast<double>(r.width) * r.height;
          flagged += static_cast<double>(entries);
        });
    app::RunOptions ro;
    app::run(platform, "/s", ro);
    std::filesystem::remove_all(folder);
    std::printf("%-3d %-16s %10ld %12.1f %11.1f%% %14.1f %13.1f%% %11.1f%%\n", module, kNames[module], refreshes,
                refreshes ? tiles / static_cast<double>(refreshes) : 0.0, total > 0 ? 100.0 * tiles / total : 0.0,
                refreshes ? flagged / static_cast<double>(refreshes) : 0.0,
                allPixels > 0 ? 100.0 * changedPixels / allPixels : 0.0,
                allPixels > 0 ? 100.0 * sentPixels / allPixels : 0.0);
  }
  return 0;
}
