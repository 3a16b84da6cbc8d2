// The constant coefficient tables of the ESA filters (designed by
// design_coefficients.py) and the rules that pick one for a stage.
#pragma once
#include <cstdint>

namespace tvx::pstat::esa {

// A stage filter: a 72-tap symmetric low-pass behind a leading 0.
inline constexpr uint32_t kStageTaps = 73;
extern const float kStageTable0[kStageTaps];  // any decimation but 5 and 10
extern const float kStageTable1[kStageTaps];  // decimation 5
extern const float kStageTable2[kStageTaps];  // decimation 10

// The final filters: an N-tap low-pass and a trailing 0 (N + 1 values).
extern const float kFinalTable0[17 + 1];
extern const float kFinalTable1[43 + 1];
extern const float kFinalTable2[68 + 1];

struct FinalFilter {
  int32_t order;
  const float* taps;
};
// In the order of EsaFilterOrder's index.
inline constexpr FinalFilter kFinalFilters[] = {{17, kFinalTable0}, {43, kFinalTable1}, {68, kFinalTable2}};

inline const float* StageTable(uint32_t decimation) {
  return decimation == 5 ? kStageTable1 : decimation == 10 ? kStageTable2 : kStageTable0;
}

// Null for an order without a table.
inline const float* FinalTable(int64_t order) {
  for (const FinalFilter& f : kFinalFilters)
    if (f.order == order) return f.taps;
  return nullptr;
}

}  // namespace tvx::pstat::esa
