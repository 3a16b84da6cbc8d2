// Thread-local slots by index, as TlsAlloc gives them: the runner publishes
// its records to libraries through two such indexes.
#pragma once
#include "tarvix/wintypes.h"

namespace tvx::plat {

inline constexpr DWORD kTlsSlots = 128;

// A free index whose value is null in every thread, or TLS_OUT_OF_INDEXES.
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
// Null for an index that is not allocated (last error ERROR_INVALID_PARAMETER);
// on success the last error is cleared, as Windows does.
void* TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, void* value);

}  // namespace tvx::plat
