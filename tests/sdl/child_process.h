// Starting the real programs from the end-to-end tests and waiting for them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace auralith::testing {

// Starts argv[0] (a path) with this process's environment, where the entries
// of `extraEnv` ("NAME=value") replace inherited ones of the same name and the
// names in `drop` are left out. -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::vector<std::string>& drop = {});

// The exit status (128 + signal for a death by signal) once the process ends
// within `limit`, else -1 (still running). `took` gets the time it waited.
int WaitFor(pid_t pid, std::chrono::milliseconds limit, std::chrono::milliseconds* took = nullptr);

}  // namespace auralith::testing
