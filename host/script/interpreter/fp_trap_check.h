// The floating-point checks around every native call, inline: reading the
// status flags costs a few instructions; only a raised trapped flag calls out.
#pragma once
#include <cfenv>
#include <cstdint>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "tarvix/fptrap.h"

namespace tvx {

// FE_ flags of the exceptions the calling thread traps (0: none).
extern thread_local int t_fp_trapped;

// The raised flags among mask, read straight from the SSE and x87 status
// registers (whose flag bits are the FE_ values) on x86-64.
inline int RaisedFlags(int mask) {
#if defined(__x86_64__)
  uint16_t x87;
  __asm__ volatile("fnstsw %0" : "=am"(x87));
  return int((_mm_getcsr() | x87) & unsigned(mask));
#else
  return std::fetestexcept(mask);
#endif
}

inline void FpTrapArm() {
  if (t_fp_trapped && RaisedFlags(t_fp_trapped)) FPTrapArm();
}

inline void FpTrapCheck() {
  if (t_fp_trapped && RaisedFlags(t_fp_trapped)) FPTrapCheck();
}

}  // namespace tvx
