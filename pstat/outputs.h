// The bias DAC as the current-interrupt settings also rewrite it.
#pragma once
#include "pstat/pstat_record.h"

namespace tvx::pstat {

// The bias code, plus the current-interrupt code while the current
// interrupt feeds back in potentiostat mode, negated and limited.
void WriteBiasDac(Pstat* p);

}  // namespace tvx::pstat
