// Any bytes as CONTROL.INI: every reader of the program must cope, and a write of
// one key must change that key's line (or add it, with its section if need be)
// and keep every other line byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_folder.h"
#include "platform/profile/profile.h"
#include "settings/settings.h"

namespace {

using auralith::fuzz::Violation;
namespace settings = auralith::settings;

struct SplitLine {
  std::string_view content;
  std::string_view ending;
};

// Lines as the profile code sees them: CRLF, CR or LF ends a line.
std::vector<SplitLine> SplitLines(std::string_view text) {
  std::vector<SplitLine> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::size_t after = end;
    if (after < text.size())
      after += (text[after] == '\r' && after + 1 < text.size() && text[after + 1] == '\n') ? 2 : 1;
    lines.push_back({text.substr(pos, end - pos), text.substr(end, after - end)});
    pos = after;
  }
  return lines;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A line the write may have added or rewritten: blank, the section's header, or
// the key (in any spelling of its name) with exactly the new value.
bool IsWrittenLine(std::string_view line, std::string_view section, std::string_view key, std::string_view value) {
  if (line.empty()) return true;
  if (line == "[" + std::string(section) + "]") return true;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view name = line.substr(0, equals);
  while (!name.empty() &&
         (name.front() == ' ' || name.front() == '\t' || name.front() == '\v' || name.front() == '\f')) {
    name.remove_prefix(1);
  }
  return EqualsIgnoringAsciiCase(name, key) && line.substr(equals + 1) == value;
}

void CheckOnlyTheKeyChanged(std::string_view before, std::string_view after, std::string_view section,
                            std::string_view key, std::string_view value) {
  if (before == after) return;  // the key already held the value, spelled as we write it
  // The byte-order mark is no part of the first line: it stays where it is.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (before.starts_with(kByteOrderMark)) {
    if (!after.starts_with(kByteOrderMark)) Violation("byte-order mark lost");
    before.remove_prefix(kByteOrderMark.size());
    after.remove_prefix(kByteOrderMark.size());
  }
  const std::vector<SplitLine> old = SplitLines(before);
  const std::vector<SplitLine> now = SplitLines(after);
  std::size_t head = 0;
  while (head < old.size() && head < now.size() && old[head].content == now[head].content &&
         old[head].ending == now[head].ending) {
    ++head;
  }
  std::size_t tail = 0;
  while (tail < old.size() - head && tail < now.size() - head &&
         old[old.size() - 1 - tail].content == now[now.size() - 1 - tail].content &&
         old[old.size() - 1 - tail].ending == now[now.size() - 1 - tail].ending) {
    ++tail;
  }
  std::size_t oldChanged = old.size() - head - tail;
  std::size_t firstNew = head;
  // A last line without a line ending gains one when something goes after it; one
  // that ends in a lone CR may see the LF that follows join its ending (the blank
  // line before a new section then merges into it, a cosmetic loss only).
  if (oldChanged >= 1 && head + 1 == old.size() && tail == 0 && head < now.size() &&
      now[head].content == old[head].content && now[head].ending.size() > old[head].ending.size() &&
      now[head].ending.starts_with(old[head].ending)) {
    oldChanged = 0;
    ++firstNew;
  }
  if (oldChanged > 1) Violation("more than one old line changed");
  const std::size_t added = now.size() - tail - firstNew;
  if (added < 1 || added > 3) Violation("unexpected number of new lines");
  for (std::size_t i = firstNew; i < now.size() - tail; ++i) {
    if (!IsWrittenLine(now[i].content, section, key, value)) Violation("a new line is not the written key");
  }
}

struct KeyChoice {
  std::string_view section;
  std::string_view key;
};

constexpr KeyChoice kKeys[] = {
    {settings::IniSection, settings::SaverModuleKey},      {settings::IniSection, settings::SaverMetalsKey},
    {settings::IniSection, settings::SaverSpeedKey},       {settings::IniSection, settings::AllMetalsKey},
    {settings::IniSection, settings::AllSpeedsKey},        {settings::IniSection, settings::PWProtectedKey},
    {settings::ScreenSaverSection, settings::PasswordKey},
};
constexpr std::string_view kValues[] = {"5", "7226571374367", "", "kiC", "a=b;[c]"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path& folder = auralith::fuzz::FuzzFolder();
  const std::filesystem::path file = folder / std::string(settings::IniFile);
  auralith::fuzz::Spill(file, bytes);
  const auralith::platform::Profile profile(folder);

  // Every reader of the program.
  // Unsigned, as the values read may be anything and their sum may wrap.
  volatile unsigned sink = static_cast<unsigned>(settings::ReadSaverModule(profile)) +
                           static_cast<unsigned>(settings::ReadSaverMetals(profile)) +
                           static_cast<unsigned>(settings::ReadSaverSpeed(profile)) +
                           static_cast<unsigned>(settings::ReadPWProtected(profile));
  for (const int digit : settings::ReadAllMetals(profile)) {
    if (digit < 0 || digit > 9) Violation("metal digit out of range");
  }
  for (const int digit : settings::ReadAllSpeeds(profile)) {
    if (digit < 0 || digit > 9) Violation("speed digit out of range");
  }
  if (settings::ReadPasswordKey(profile).size() > 19) Violation("password read past its buffer");

  // The raw reads, through every buffer size that matters.
  for (const KeyChoice& choice : kKeys) {
    sink = sink +
           static_cast<unsigned>(profile.GetPrivateProfileInt(choice.section, choice.key, -1, settings::IniFile));
    const std::string whole =
        profile.GetPrivateProfileString(choice.section, choice.key, "def ", settings::IniFile);
    for (const int bufferSize : {0, 1, 2, 20, 256}) {
      std::vector<char> buffer(static_cast<std::size_t>(bufferSize) + 1, '#');
      const int count = profile.GetPrivateProfileString(choice.section, choice.key, "def ", buffer.data(),
                                                        bufferSize, settings::IniFile);
      if (buffer[static_cast<std::size_t>(bufferSize)] != '#') Violation("string read wrote past its buffer");
      if (bufferSize == 0) {
        if (count != 0) Violation("a read into no room returned characters");
        continue;
      }
      if (count < 0 || count >= bufferSize || buffer[static_cast<std::size_t>(count)] != '\0') {
        Violation("string read not terminated within its buffer");
      }
      if (std::string_view(buffer.data(), static_cast<std::size_t>(count)) !=
          std::string_view(whole).substr(0, static_cast<std::size_t>(count))) {
        Violation("buffered read differs from the whole read");
      }
    }
  }
  (void)sink;

  // One write, chosen by the last byte, then the whole file again.
  const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
  const KeyChoice& target = kKeys[pick % std::size(kKeys)];
  const std::string_view value = kValues[(pick / std::size(kKeys)) % std::size(kValues)];
  if (!profile.WritePrivateProfileString(target.section, target.key, value, settings::IniFile)) {
    Violation("write to a regular file failed");
  }
  const std::string after = auralith::fuzz::Slurp(file);
  if (profile.GetPrivateProfileString(target.section, target.key, "<missing>", settings::IniFile) != value) {
    Violation("written value does not read back");
  }
  CheckOnlyTheKeyChanged(bytes, after, target.section, target.key, value);
  return 0;
}
