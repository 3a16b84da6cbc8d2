// The C interface's boundary: no exception crosses it.
#pragma once
#include <new>

#include "platform/last_error.h"

namespace tvx::plat {

// Runs f; an escaping exception becomes `fail` with a last-error code.
template <class R, class F>
R Guard(R fail, F f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    SetLastError(ERROR_INVALID_FUNCTION);
  }
  return fail;
}

}  // namespace tvx::plat
