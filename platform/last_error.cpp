/*
 * Keeps a separate last-error code for each thread, starting at ERROR_SUCCESS.
 */
#include "platform/last_error.h"

namespace tvx::plat {

namespace {
thread_local DWORD t_last_error = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_last_error; }
void SetLastError(DWORD code) { t_last_error = code; }

}  // namespace tvx::plat
