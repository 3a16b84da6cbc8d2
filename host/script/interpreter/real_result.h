// REAL results of natives, checked as the floating-point trap would have:
// an invalid operation, a division by zero or an overflow (the narrowing to
// single precision included) ends the run with "Floating Point Exception".
#pragma once
#include <cfenv>

#include "tarvix/value.h"

namespace tvx {

// Clears the flags; call before computing the result.
inline void RealBegin() { std::feclearexcept(FE_ALL_EXCEPT); }

// Narrows value into a REAL result; raises for the flags set since RealBegin.
void SetRealChecked(Evalue* result, long double value);

}  // namespace tvx
