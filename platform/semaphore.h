// Counting semaphores; a satisfied wait takes one count.
#pragma once
#include "platform/handle.h"

namespace tvx::plat {

// Null when the counts are out of range (initial > maximum, maximum < 1).
HANDLE CreateSemaphore(long initial_count, long maximum_count);
// Fails, changing nothing, when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, long release_count, long* previous_count);

}  // namespace tvx::plat
