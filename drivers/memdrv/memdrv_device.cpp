/*
 * Installs memory managers as devices and tracks instances 0 to 3 for the block check.
 */
#include "drivers/memdrv/memdrv_device.h"

#include <array>
#include <mutex>
#include <string>

namespace tvx::drv {

namespace {

constexpr unsigned kInstances = 4;

struct Installed {
  std::mutex mutex;
  std::array<std::shared_ptr<MemoryManager>, kInstances> managers;
};

Installed& Managers() {
  static Installed installed;
  return installed;
}

// Installs instance 0 during static initialization; the table is a function-local static, so it is
// built on first use.
const bool kBootInstance = (InstallMemoryManager(0), true);

}  // namespace

std::shared_ptr<MemoryManager> InstallMemoryManager(unsigned instance, size_t block_limit) {
  auto manager = std::make_shared<MemoryManager>(block_limit);
  std::string n = std::to_string(instance);
  plat::ReplaceDevice("memdrvDevice" + n, "memdrvdevice" + n, manager);
  // Instances from 4 up get device names but stay out of the table, so LockedBlockHeld never
  // checks their blocks.
  if (instance < kInstances) {
    Installed& i = Managers();
    std::lock_guard lock(i.mutex);
    i.managers[instance] = manager;
  }
  return manager;
}

bool LockedBlockHeld(const void* p, size_t length) {
  Installed& i = Managers();
  std::lock_guard lock(i.mutex);
  for (const auto& m : i.managers)
    if (m && m->held().Contains(p, length)) return true;
  return false;
}

}  // namespace tvx::drv
