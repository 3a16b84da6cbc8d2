// The AC correction tables of each model group: how the IE converter and
// the control loop bend an impedance away from the cell's own, per range,
// and up to which frequency a range may serve AC work at all.
#pragma once
#include "pstat/pstat_record.h"

namespace tvx::pstat {

inline constexpr int kStabilities = 3;

// Points the record at its model's tables; an unknown model gets none.
void SelectAcTables(Pstat* p);

// The entry the IE range uses in the present control mode and stability;
// none when the model has no tables or the range is outside 0..15.
const AcCorrection* AcEntryFor(const Pstat* p, int range);

}  // namespace tvx::pstat
