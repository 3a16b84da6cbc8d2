// The automatic kind: range finding (modes 8, 9, 10: the drivers move the
// IE converter's, the voltage channel's or the current channel's range
// until its word fits, then end the queue) and single points (mode 16:
// every record is the last). No signal is stepped: the timer runs at
// 0.1 s, and a Run that prepared a signal would reprogram it and the DACs.
#include <cstring>

#include "pstat/handlers/common_slots.h"
#include "pstat/handlers/handler_table.h"
#include "tarvix/winapi.h"

namespace tvx::pstat {

namespace {

constexpr int kRecordSize = 36;

bool IsAutoMode(int kind) { return kind == 8 || kind == 9 || kind == 10 || kind == 16; }

// The callers test the control mode each ranging mode needs; the driver
// refuses the rest. Run keeps the common meaning of autorun (the callers
// pass 1): without it the timer waits, and Point takes the single point.
class AutoAcquisition final : public Acquisition {
 public:
  static constexpr KindTraits kTraits{kRecordSize, 4, kAnyControlMode, false, 0.1};

  AutoAcquisition(Pstat* board, const TvxAnyFn* table, Queue* curve, int mode)
      : Acquisition(kTraits, board, table, curve, mode) {}

  int Forward(const uint8_t* record, uint8_t* slot) override {
    std::memcpy(slot, record, kRecordSize);
    return 0;
  }
};

void* New(Queue* curve, void* board, const TvxAnyFn* table, int kind) {
  if (!IsAutoMode(kind)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NewAcquisition<AutoAcquisition>(curve, static_cast<Pstat*>(board), table, kind);
}

using slots::Slot;

const TvxAnyFn kTable[kAutoSlots] = {
    Slot(&New), Slot(&slots::Delete), Slot(&slots::Run), Slot(&slots::Point), Slot(&slots::Stop), nullptr,
};

}  // namespace

}  // namespace tvx::pstat

extern "C" void* DtaqAutoRegister(void** table) {
  void* t = const_cast<TvxAnyFn*>(tvx::pstat::kTable);
  if (table) *table = t;
  return t;
}
