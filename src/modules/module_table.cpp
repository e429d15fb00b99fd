#include "modules/module_table.h"

namespace auralith::modules {

ModuleRoutine RoutineFor(int saverModule, int /*delayCount*/) {
  switch (saverModule) {
    case 3: return &DrawNeutronStar;
    default: return nullptr;
  }
}

}  // namespace auralith::modules
