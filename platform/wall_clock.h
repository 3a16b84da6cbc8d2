// Calendar time in seconds since 1970 that runs with the platform clock:
// the system time when first asked, advanced by the platform clock since.
// With the real clock it follows the system time; with an accelerated
// clock, waits for a calendar time end as fast as the clock runs.
#pragma once
#include <cstdint>

namespace tvx {

int64_t WallClockSeconds();

}  // namespace tvx
