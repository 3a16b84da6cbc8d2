// The calling thread's last-error value. One copy for the host and every
// library, since all of them reach it through libtarvix.
#pragma once
#include "tarvix/wintypes.h"

namespace tvx::plat {

DWORD GetLastError();
void SetLastError(DWORD code);

}  // namespace tvx::plat
