/*
 * Maps a module number to its routine without running it; callers must check for nullptr.
 */
#include "modules/module_table.h"

namespace auralith::modules {

ModuleRoutine RoutineFor(int saverModule, int delayCount) {
  switch (saverModule) {
    // With a count from DelayCountForSpeed, speed 3 and settings outside 0..3 give 0 and so the
    // fast variant.
    case 0: return delayCount == 0 ? &DrawAlienMachineFast : &DrawAlienMachine;
    case 1: return &DrawMoonscape;
    case 2: return &DrawRobotDreams;
    case 3: return &DrawNeutronStar;
    case 4: return &DrawElectricPizza;
    case 5: return &DrawRobotNightmare;
    case 6: return &DrawWarped;
    case 7: return &DrawCosmicCage;
    case 8: return &DrawRingworld;
    case 9: return &DrawPulsar;
    case 10: return &DrawPlanetaryGears;
    case 11: return &DrawLuminarium;
    default: return nullptr;
  }
}

}  // namespace auralith::modules
