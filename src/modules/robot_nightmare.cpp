// TEMPORARY placeholder: replaced by the module's real routine before anything lands.
#include "modules/module_table.h"

namespace auralith::modules {

void DrawRobotNightmare(ModuleContext& m) { m.values().IgnoreInput = false; }

}  // namespace auralith::modules
