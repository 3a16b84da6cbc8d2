// The memory manager's devices: "memdrvDevice" + n, linked as
// "memdrvdevice" + n. Instance 0, with the default block limit, exists
// from the program's start, as a driver loaded at boot would.
#pragma once
#include <cstddef>
#include <memory>

#include "drivers/memdrv/memory_manager.h"

namespace tvx::drv {

// Puts a fresh memory manager under instance n's names, replacing the one
// there (opens of the old one keep it until they close).
std::shared_ptr<MemoryManager> InstallMemoryManager(unsigned instance,
                                                    size_t block_limit = MemoryManager::kDefaultBlockLimit);

// True when [p, p + length) lies inside a block that an installed memory
// manager holds now: the check the board drivers make on every address
// they take from shared memory.
bool LockedBlockHeld(const void* p, size_t length);

}  // namespace tvx::drv
