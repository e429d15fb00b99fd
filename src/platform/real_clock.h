// The real clock, as the backends for real displays read it and sleep on it.
#pragma once

#include <cstdint>

namespace auralith::platform {

// Local time of day in seconds since midnight, with fraction.
double LocalSecondsSinceMidnight();

// Sleeps `micros` on the monotonic clock to an absolute deadline: a signal
// that interrupts the sleep costs only the time it took, and the restart
// sleeps exactly what is left.
void SleepMonotonicMicros(std::int64_t micros);

}  // namespace auralith::platform
