// Intervals read the platform clock, so tests and the simulator that speed
// it up see their own time here too.
#include "tarvix/timing.h"

#include <ctime>

#include "platform/clock.h"
#include "platform/wall_clock.h"

extern "C" {

uint32_t tinit(uint32_t* mark) { return *mark = tvx::plat::TickCount(); }

uint32_t telapsed(const uint32_t* mark) { return tvx::plat::TickCount() - *mark; }

int64_t tnow(void) { return tvx::WallClockSeconds(); }

}  // extern "C"
