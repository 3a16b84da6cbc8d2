// The settings the drivers' sampling routines read, copied into the shared
// part of the record.
#pragma once
#include "pstat/pstat_record.h"

namespace tvx::pstat {

// With the shared lock held.
void FillKernelSettings(Pstat* p);
// Takes the lock.
void PublishKernelSettings(Pstat* p);

}  // namespace tvx::pstat
