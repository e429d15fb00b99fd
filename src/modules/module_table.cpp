#include "modules/module_table.h"

#include <cctype>
#include <charconv>

namespace auralith::modules {
namespace {

std::string_view WithoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

ModuleRoutine RoutineFor(int saverModule, int delayCount) {
  switch (saverModule) {
    case 0:
      return delayCount == 0 ? &DrawAlienMachineFast : &DrawAlienMachine;
    case 1:
      return &DrawMoonscape;
    case 2:
      return &DrawRobotDreams;
    case 3:
      return &DrawNeutronStar;
    case 4:
      return &DrawElectricPizza;
    case 5:
      return &DrawRobotNightmare;
    case 6:
      return &DrawWarped;
    case 7:
      return &DrawCosmicCage;
    case 8:
      return &DrawRingworld;
    case 9:
      return &DrawPulsar;
    case 10:
      return &DrawPlanetaryGears;
    case 11:
      return &DrawLuminarium;
    default:
      return nullptr;
  }
}

std::optional<int> ModuleByNameOrNumber(std::string_view text) {
  int number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec == std::errc{} && end == text.data() + text.size()) {
    if (number >= 0 && number < static_cast<int>(kModuleNames.size())) return number;
    return std::nullopt;
  }
  // The exact name, or the name without its trailing blank.
  for (std::size_t i = 0; i < kModuleNames.size(); ++i) {
    const std::string_view name = kModuleNames[i];
    if (SameLetters(text, name) || SameLetters(text, WithoutTrailingBlanks(name))) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace auralith::modules
