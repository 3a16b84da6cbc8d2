// Checks on caller memory before a driver reads or writes it in place. The
// kernel probes a user buffer; here the caller shares our address space, so
// the probe asks the system whether the range can be copied, which fails
// cleanly (EFAULT) instead of faulting when it cannot.
#pragma once
#include <cstddef>

namespace tvx::drv {

bool CallerReadable(const void* p, size_t length);
// Copies `length` bytes to caller memory; false, and nothing written, when
// the range is not writable.
bool CallerWrite(void* destination, const void* source, size_t length);

}  // namespace tvx::drv
