#include "platform/wall_clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

#include "platform/clock.h"

namespace tvx {

namespace {
// Tests install clocks of their own: each clock gets its own base.
struct Base {
  const plat::Clock* clock = nullptr;
  std::chrono::nanoseconds epoch{};  // system time when the clock was first seen
  plat::Duration start{};            // the clock's time then
};
std::mutex g_mutex;
Base g_base;  // guarded by g_mutex
}  // namespace

int64_t WallClockSeconds() {
  plat::Clock& clock = plat::CurrentClock();
  plat::Duration now = clock.Now();
  std::lock_guard lock(g_mutex);
  if (g_base.clock != &clock) g_base = Base{&clock, std::chrono::seconds(std::time(nullptr)), now};
  return std::chrono::duration_cast<std::chrono::seconds>(g_base.epoch + (now - g_base.start)).count();
}

}  // namespace tvx
