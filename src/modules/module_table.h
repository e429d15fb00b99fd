// The module numbers of the settings and the routine each one runs.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "modules/module_context.h"

namespace auralith::modules {

// The names the setup dialog shows, by module number; two keep their trailing blank.
inline constexpr std::array<std::string_view, 13> kModuleNames{
    "Alien Machine",    "Moonscape",  "Robot Dreams", "Neutron Star", "Electric Pizza",
    "Robot Nightmare ", "Warped ",    "Cosmic Cage",  "Ringworld",    "Pulsar",
    "Planetary Gears",  "Luminarium", "Random"};

// The routine for module 0..11 (0 picks the fast variant when delayCount is 0);
// nullptr for any other number, which draws nothing.
ModuleRoutine RoutineFor(int saverModule, int delayCount);

// A module by number (0..12) or by its name in the setup dialog, in any letter
// case, with or without the trailing blank two of the names carry.
std::optional<int> ModuleByNameOrNumber(std::string_view text);

void DrawAlienMachine(ModuleContext& m);
void DrawAlienMachineFast(ModuleContext& m);
void DrawMoonscape(ModuleContext& m);
void DrawRobotDreams(ModuleContext& m);
void DrawNeutronStar(ModuleContext& m);
void DrawElectricPizza(ModuleContext& m);
void DrawRobotNightmare(ModuleContext& m);
void DrawWarped(ModuleContext& m);
void DrawCosmicCage(ModuleContext& m);
void DrawRingworld(ModuleContext& m);
void DrawPulsar(ModuleContext& m);
void DrawPlanetaryGears(ModuleContext& m);
void DrawLuminarium(ModuleContext& m);

}  // namespace auralith::modules
