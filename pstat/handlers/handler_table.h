// The handler tables as the driver library builds them. The slot numbers
// and operation types are public (tarvix/handler_table.h), since the
// curves in the host index the same tables.
#pragma once
#include "tarvix/handler_table.h"

extern "C" {

// The handler tables, one export per kind.
void* DtaqIVTRegister(void** table);
void* DtaqAutoRegister(void** table);

}  // extern "C"

namespace tvx::pstat {

enum DtaqSlot : int {
  kDtaqNew = DTAQ_SLOT_NEW,
  kDtaqDelete = DTAQ_SLOT_DELETE,
  kDtaqRun = DTAQ_SLOT_RUN,
  kDtaqStop = DTAQ_SLOT_STOP,
  kDtaqPause = DTAQ_SLOT_PAUSE,
  kDtaqResume = DTAQ_SLOT_RESUME,
  kDtaqSkip = DTAQ_SLOT_SKIP,
  kDtaqPoint = DTAQ_SLOT_POINT,
  kDtaqCommonSlots = DTAQ_COMMON_SLOTS,
};

enum AutoSlot : int { kAutoNew = 0, kAutoDelete = 1, kAutoRun = 2, kAutoPoint = 3, kAutoStop = 4, kAutoSlots = 6 };

inline constexpr int kIvtThresholds = DTAQ_IVT_THRESHOLDS;
inline constexpr int kIvtStopAts = DTAQ_IVT_STOP_ATS;
inline constexpr int kIvtDelays = DTAQ_IVT_DELAYS;
inline constexpr int kIvtSlots = DTAQ_IVT_SLOTS;

}  // namespace tvx::pstat
