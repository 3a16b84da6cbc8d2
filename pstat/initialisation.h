// The one-time initialisation that brings a new board to its default
// state, on a thread of its own (it waits 3.5 s for the board's reset).
#pragma once
#include "pstat/pstat_record.h"

namespace tvx::pstat {

// Waits (at most 10 s of the host's clock) for the initialisation to end;
// true when the board is ready.
bool WaitUntilReady(Pstat* p);
// Initialisation's potentiostat mode (ie_range.cpp).
void StartInPotentiostatMode(Pstat* p);

}  // namespace tvx::pstat
