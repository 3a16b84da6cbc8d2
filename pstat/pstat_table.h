// The operation table through which the host and the experiment code drive
// a board: 161 addresses in a fixed order (callers index it), the same in
// both builds. Slot 4 is reserved; a null slot is an operation this
// library does not provide yet.
#pragma once
#include "tarvix/native.h"

inline constexpr int kPstatTableSlots = 161;

extern "C" const TvxAnyFn PstatTable[kPstatTableSlots];
