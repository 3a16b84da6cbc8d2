// The drivers' interrupt-time signal routines, named by id: the id, never a
// code address, goes into entry 15 of each of the library's nine signal
// operation tables, so only the drivers' own routines can ever be called.
#pragma once
#include <cstdint>

#include "tarvix/pstat_shared.h"

namespace tvx::drv {

// In the order of the signal-table request.
enum class SignalRoutine : uint32_t { kNone = 0, kCal = 1, kConst, kDStep, kMStep, kRamp, kRUpDn, kStep, kUpDn, kPv };
static_assert(static_cast<uint32_t>(SignalRoutine::kPv) == TVX_SIGNAL_TYPES);

inline bool IsSignalRoutine(uint32_t id) { return id >= 1 && id <= TVX_SIGNAL_TYPES; }

// The request's input: the caller addresses of the nine tables, each an
// array of pointer-sized entries.
struct SignalTableRequest {
  uint64_t table[TVX_SIGNAL_TYPES];
};
static_assert(sizeof(SignalTableRequest) == 72);

}  // namespace tvx::drv
