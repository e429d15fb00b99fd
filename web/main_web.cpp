// auralith in the browser: the saver on the page's canvas, run after run.
//
// The page (page.js) starts the program and owns the bar; the settings live
// in the browser's localStorage as CONTROL.INI's own text, copied into the
// program's in-memory file system for each run and back after it.
//
// With `capture=1` in the page's query the page is a test: one unpaced run of
// `seconds` virtual seconds with the meanings of auralith-render's options
// (module, metals, speed, seconds, seed, size), whose last frame goes into
// the element #frame as a PNG data URL and whose present count into #frames.
#include <emscripten.h>

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/run.h"
#include "modules/module_table.h"
#include "platform/backends/web/web_backend.h"
#include "platform/platform.h"
#include "platform/profile/profile.h"
#include "recording/render_job.h"
#include "settings/settings.h"

namespace {

using namespace auralith;

// ---- the page's side ----

// The bodies below are JavaScript, which clang-format would mangle as C++.
// clang-format off
// The page's query string without its "?" (malloc'd, freed by the caller).
EM_JS(char*, auralith_page_query, (), {
  const text = window.location.search.substring(1);
  const size = lengthBytesUTF8(text) + 1;
  const p = _malloc(size);
  stringToUTF8(text, p, size);
  return p;
});

// The saved CONTROL.INI text, or an empty string.
EM_JS(char*, auralith_page_load_settings, (), {
  let text = "";
  try { text = window.localStorage.getItem("auralith/CONTROL.INI") || ""; } catch (e) {}
  const size = lengthBytesUTF8(text) + 1;
  const p = _malloc(size);
  stringToUTF8(text, p, size);
  return p;
});

EM_JS(void, auralith_page_save_settings, (const char* text), {
  try { window.localStorage.setItem('auralith/CONTROL.INI', UTF8ToString(text)); } catch (e) {}
});

EM_JS(int, auralith_page_width, (), { return Module.auralithPage.screenWidth(); });
EM_JS(int, auralith_page_height, (), { return Module.auralithPage.screenHeight(); });

// The module names for the bar's list, one per line.
EM_JS(void, auralith_page_set_module_names, (const char* names), {
  Module.auralithPage.setModuleNames(UTF8ToString(names).split('\n'));
});

// A run starts with these settings (the bar shows them).
EM_JS(void, auralith_page_run_starting, (int module, int metals, int speed), {
  Module.auralithPage.runStarting(module, metals, speed);
});

// A change the user made on the bar since it was last asked: out[0..2] =
// module, metals, speed, each -1 when unchanged. 0 when there is none.
EM_JS(int, auralith_page_take_choice, (int* out), {
  const c = Module.auralithPage.takeChoice();
  if (!c) return 0;
  const at = out >> 2;
  HEAP32[at] = c.module;
  HEAP32[at + 1] = c.metals;
  HEAP32[at + 2] = c.speed;
  return 1;
});

// 1 while the page should hold the next run back (the pointer still moving
// after it ended the last one, the page hidden).
EM_JS(int, auralith_page_hold_next_run, (), { return Module.auralithPage.holdNextRun() ? 1 : 0; });

EM_JS(void, auralith_page_run_ended, (int status), { Module.auralithPage.runEnded(status); });

EM_JS(double, auralith_page_time_of_day, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

EM_JS(void, auralith_page_publish_frame, (int frames, int status), {
  Module.auralithPage.publishFrame(frames, status);
});

EM_JS(void, auralith_page_publish_error, (const char* why), {
  Module.auralithPage.publishError(UTF8ToString(why));
});
// clang-format on

std::string TakeString(char* s) {
  std::string out = s != nullptr ? s : "";
  std::free(s);
  return out;
}

// ---- the query ----

std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      int v = 0;
      const auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
      if (ec == std::errc{} && p == s.data() + i + 3) {
        out += static_cast<char>(v);
        i += 2;
      } else {
        out += s[i];
      }
    } else {
      out += s[i];
    }
  }
  return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view q) {
  std::map<std::string, std::string> out;
  while (!q.empty()) {
    const std::size_t amp = q.find('&');
    const std::string_view pair = q.substr(0, amp);
    q = amp == std::string_view::npos ? std::string_view{} : q.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    out[Unescape(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : Unescape(pair.substr(eq + 1));
  }
  return out;
}

std::optional<long long> ParseInt(std::string_view s) {
  long long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseNumber(const std::string& s) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || errno != 0 || !(v == v)) return std::nullopt;
  return v;
}

// The test run's job from the query, with auralith-render's ranges; an error
// text names the first bad value.
std::optional<recording::RenderJob> JobFromQuery(const std::map<std::string, std::string>& q, std::string& why) {
  recording::RenderJob job;
  for (const auto& entry : q) {
    const std::string& key = entry.first;
    const std::string& value = entry.second;
    auto intIn = [&](long long lo, long long hi, int& into) {
      const auto v = ParseInt(value);
      if (!v || *v < lo || *v > hi) {
        why = "bad value for " + key + ": " + value;
        return false;
      }
      into = static_cast<int>(*v);
      return true;
    };
    if (key == "module") {
      const auto m = modules::ModuleByNameOrNumber(value);
      if (!m) {
        why = "bad value for module: " + value + " (0..12 or a module's name)";
        return std::nullopt;
      }
      job.module = *m;
    } else if (key == "metals") {
      if (!intIn(0, 99, job.metals)) return std::nullopt;
    } else if (key == "speed") {
      if (!intIn(0, 9, job.speed)) return std::nullopt;
    } else if (key == "size") {
      const std::size_t x = value.find('x');
      const auto w = x == std::string::npos ? std::nullopt : ParseInt(std::string_view(value).substr(0, x));
      const auto h = x == std::string::npos ? std::nullopt : ParseInt(std::string_view(value).substr(x + 1));
      if (!w || !h || *w < 1 || *h < 1 || *w > 4096 || *h > 4096) {
        why = "bad value for size: " + value + " (want WxH, 1..4096)";
        return std::nullopt;
      }
      job.width = static_cast<int>(*w);
      job.height = static_cast<int>(*h);
    } else if (key == "seconds") {
      const auto v = ParseNumber(value);
      if (!v || *v < 0 || *v > 86400) {
        why = "bad value for seconds: " + value;
        return std::nullopt;
      }
      job.seconds = *v;
    } else if (key == "seed") {
      const auto v = ParseNumber(value);
      if (!v || *v < 0 || *v >= 86400) {
        why = "bad value for seed: " + value + " (0..86399)";
        return std::nullopt;
      }
      job.seed = *v;
    } else if (key != "capture") {
      why = "unknown parameter " + key;
      return std::nullopt;
    }
  }
  return job;
}

// ---- the runs ----

int RunOnce(platform::WebBackend& backend, const std::filesystem::path& folder) {
  try {
    platform::Platform platform(backend, folder);
    app::RunOptions options;
    options.previousInstance = false;
    return app::run(platform, "/s", options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "auralith: %s\n", e.what());
    return 1;
  }
}

int RunCapture(const std::map<std::string, std::string>& query) {
  std::string why;
  const auto job = JobFromQuery(query, why);
  if (!job) {
    auralith_page_publish_error(why.c_str());
    return 2;
  }
  // A folder of this run's own: the page's saved settings are not touched.
  const std::filesystem::path folder = "/capture";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!recording::WriteRenderSettings(*job, folder)) {
    auralith_page_publish_error("cannot write the run's settings");
    return 1;
  }
  platform::WebBackend::Options o;
  o.width = job->width;
  o.height = job->height;
  o.paced = false;
  o.startSecondsSinceMidnight = job->seed;
  o.stopAtMicros = job->stopMicros();
  platform::WebBackend backend(o);
  const int status = RunOnce(backend, folder);
  backend.showLastFrame();
  auralith_page_publish_frame(static_cast<int>(backend.presentCount()), status);
  return status;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void RunLive() {
  const std::filesystem::path folder = "/settings";
  const std::filesystem::path ini = folder / std::string(settings::IniFile);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  {
    const std::string saved = TakeString(auralith_page_load_settings());
    if (!saved.empty()) std::ofstream(ini, std::ios::binary) << saved;
  }
  std::string names;
  for (std::string_view n : modules::kModuleNames) {
    if (!names.empty()) names += '\n';
    names += n;
  }
  auralith_page_set_module_names(names.c_str());

  for (;;) {
    platform::Profile profile(folder);
    // The bar's choices are written the way the setup dialog's OK writes them.
    int choice[3];
    bool changed = false;
    while (auralith_page_take_choice(choice) != 0) {
      const std::string_view keys[3] = {settings::SaverModuleKey, settings::SaverMetalsKey,
                                        settings::SaverSpeedKey};
      for (int i = 0; i < 3; ++i) {
        if (choice[i] < 0) continue;
        if (!profile.WritePrivateProfileString(settings::IniSection, keys[i], std::to_string(choice[i]),
                                               settings::IniFile))
          std::fprintf(stderr, "auralith: cannot write %s\n", ini.c_str());
        changed = true;
      }
    }
    if (changed) auralith_page_save_settings(ReadFile(ini).c_str());
    const int module = settings::ReadSaverModule(profile);
    const int metals = settings::ReadSaverMetals(profile);
    const int speed = settings::ReadSaverSpeed(profile);

    platform::WebBackend::Options o;
    o.width = auralith_page_width();
    o.height = auralith_page_height();
    o.paced = true;
    o.startSecondsSinceMidnight = auralith_page_time_of_day();
    int status = 0;
    {
      platform::WebBackend backend(o);
      auralith_page_run_starting(module, metals, speed);
      status = RunOnce(backend, folder);
    }
    // A run may change the settings file (nothing in the saver does today,
    // but whatever it wrote is the user's).
    const std::string text = ReadFile(ini);
    if (!text.empty()) auralith_page_save_settings(text.c_str());
    auralith_page_run_ended(status);
    do emscripten_sleep(100);
    while (auralith_page_hold_next_run() != 0);
  }
}

}  // namespace

int main() {
  const auto query = ParseQuery(TakeString(auralith_page_query()));
  if (query.count("capture") != 0 && query.at("capture") == "1") return RunCapture(query);
  RunLive();
}
