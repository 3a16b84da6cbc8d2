// The current and potential versus time kind (mode 6): 36-byte records
// forwarded as they come but for the stop code, which the thresholds and
// stop-at conditions on Im, Vf and Ach decide.
#include <cstring>

#include "pstat/handlers/common_slots.h"
#include "pstat/handlers/handler_table.h"
#include "pstat/handlers/stop_engine.h"
#include "tarvix/winapi.h"

namespace tvx::pstat {

namespace {

constexpr int kIvtCode = DTAQ_KIND_IVT;
// Each of Im, Vf and Ach is checked twice, against a minimum and a maximum, so check K pairs with
// entry K of the array built in Forward.
constexpr int kChecks = 6;  // IMin, IMax, VMin, VMax, AMin, AMax

// Record offsets.
constexpr int kImAt = 16;
constexpr int kVfAt = 20;
constexpr int kAchAt = 28;
// The stop code fills the record's last four bytes: 32 + 4 = 36, the kind's record size.
constexpr int kStopCodeAt = 32;

// Copying the bytes reads a float at any offset, whatever the record's alignment.
float RealAt(const uint8_t* record, int offset) {
  float v;
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}

class IvtAcquisition final : public Acquisition {
 public:
  // Bits 0, 1 and 2 of 0x7 let Run accept control modes 0 to 2; the signal sets the period, so
  // fixed_period goes unused.
  static constexpr KindTraits kTraits{36, 256, 0x7u /* control modes 0, 1, 2 */, true, 0};

  IvtAcquisition(Pstat* board, const TvxAnyFn* table, Queue* curve, int mode)
      : Acquisition(kTraits, board, table, curve, mode) {}

  void Arm() override { stops.Arm(); }

  int Forward(const uint8_t* record, uint8_t* slot) override {
    float i = RealAt(record, kImAt), v = RealAt(record, kVfAt), ach = RealAt(record, kAchAt);
    const float q[kChecks] = {i, i, v, v, ach, ach};
    int32_t code = stops.Evaluate(q, q);
    // The first 32 bytes go to the curve unchanged; the record's own stop code is replaced by the
    // engine's, and a nonzero return makes the drain advance the signal.
    std::memcpy(slot, record, kStopCodeAt);
    std::memcpy(slot + kStopCodeAt, &code, sizeof code);
    return code;
  }

  StopEngine stops{kChecks, kChecks};
};

IvtAcquisition* Ivt(void* object) { return static_cast<IvtAcquisition*>(slots::Of(object)); }

void* New(Queue* curve, void* board, const TvxAnyFn* table, int kind) {
  // The kind also becomes the mode that Run sets on the board.
  if (kind != kIvtCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NewAcquisition<IvtAcquisition>(curve, static_cast<Pstat*>(board), table, kind);
}

template <int K>
int SetThreshold(void* object, double value, int enable) {
  // A null object gives 0; K picks the check in the order listed at kChecks.
  return object && Ivt(object)->stops.SetThreshold(K, value, enable != 0) ? 1 : 0;
}

template <int K>
int SetStopAt(void* object, double value, int enable) {
  return object && Ivt(object)->stops.SetStopAt(K, value, enable != 0) ? 1 : 0;
}

template <int K>
int SetDelay(void* object, int32_t count) {
  return object && Ivt(object)->stops.SetDelay(K, count) ? 1 : 0;
}

using slots::Slot;

const TvxAnyFn kTable[kIvtSlots] = {
    Slot(&New),              Slot(&slots::Delete),    Slot(&slots::Run),       Slot(&slots::Stop),
    Slot(&slots::Pause),     Slot(&slots::Resume),    Slot(&slots::Skip),      Slot(&slots::Point),
    Slot(&SetThreshold<0>),  Slot(&SetThreshold<1>),  Slot(&SetThreshold<2>),  Slot(&SetThreshold<3>),
    Slot(&SetThreshold<4>),  Slot(&SetThreshold<5>),  Slot(&SetStopAt<0>),     Slot(&SetStopAt<1>),
    Slot(&SetStopAt<2>),     Slot(&SetStopAt<3>),     Slot(&SetStopAt<4>),     Slot(&SetStopAt<5>),
    Slot(&SetDelay<0>),      Slot(&SetDelay<1>),      Slot(&SetDelay<2>),      Slot(&SetDelay<3>),
    Slot(&SetDelay<4>),      Slot(&SetDelay<5>),
};
// The three groups of six setters after kIvtThresholds must end exactly at the table's size.
static_assert(kIvtThresholds + 3 * kChecks == kIvtSlots);

}  // namespace

}  // namespace tvx::pstat

// The table is returned, and also stored through a non-null table pointer.
extern "C" void* DtaqIVTRegister(void** table) {
  void* t = const_cast<TvxAnyFn*>(tvx::pstat::kTable);
  if (table) *table = t;
  return t;
}
