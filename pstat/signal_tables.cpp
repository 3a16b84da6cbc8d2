// The nine signal operation tables and the board-level signal operations.
// The tables live in the locked block the boards were given (the drivers
// mark entry 15 of each), so the host, the handlers and the drivers all
// index the same 16 entries.
#include <cstdarg>
#include <cstring>

#include "pstat/device_list.h"
#include "pstat/operations.h"
#include "pstat/signal_build.h"
#include "pstat/signal_ops.h"
#include "tarvix/locked_memory.h"
#include "tarvix/signal.h"
#include "tarvix/winapi.h"

using namespace tvx::pstat;

namespace {

constexpr DWORD kNoSignal = 0xE000000F;
constexpr DWORD kWrongKind = 0xE0000010;
constexpr DWORD kNoFirstPoint = 0xE0000011;

int OpReset(TvxSignal* s) {
  TvxSignalReset(s);
  return 1;
}
int OpAdvance(TvxSignal* s) { return TvxSignalAdvance(s); }
double OpBias(TvxSignal* s) { return s->bias; }
int OpScanRange(TvxSignal* s) { return s->scan_range; }
double OpNext(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle) { return TvxSignalNext(s, valid, seg, cycle); }
uint32_t OpPoints(TvxSignal* s) { return s->npoints; }
double OpPeriod(TvxSignal* s) { return s->period; }
double OpLowest(TvxSignal* s) { return s->lowest + s->bias; }
double OpHighest(TvxSignal* s) { return s->highest + s->bias; }
int OpKind(TvxSignal* s) { return s->kind; }
int OpIERange(TvxSignal* s) { return s->ie_range; }
double OpPreStep(TvxSignal* s) { return s->pre_step; }

template <uint32_t T>
int OpAccepts(TvxSignal* s, int kind) {
  return T == TVX_SIG_CAL || kind == s->kind ? 1 : 0;
}

template <uint32_t T>
int OpIsConst(TvxSignal*) {
  return T == TVX_SIG_CONST || T == TVX_SIG_CAL ? 1 : 0;
}

// Builds on a copy: a failure (a run-time error of the calling script)
// leaves the record as it was. The kind is the record's own.
template <uint32_t T>
int OpInit(TvxSignal* s, Pstat* p, const TvxAnyFn* table, int count, ...) {
  const SignalForm& form = FormOf(T);
  if (!s || count != form.count) return 0;
  TvxSignal copy;
  std::memcpy(&copy, s, sizeof copy);
  copy.type = T;
  if (T == TVX_SIG_CAL) copy.kind = TVX_SIG_ANY;
  va_list values;
  va_start(values, count);
  for (int k = 0; k < count; ++k) copy.param[k] = va_arg(values, double);
  va_end(values);
  const char* names[TVX_SIG_MAX_PARAMS];
  for (int k = 0; k < count; ++k) names[k] = form.params[k].name;
  BuildSignal(p, table, &copy, names);
  std::memcpy(s, &copy, sizeof copy);
  return 1;
}

template <class F>
uint64_t Entry(F f) {
  return reinterpret_cast<uintptr_t>(f);
}

template <uint32_t T>
void Fill(uint64_t* t) {
  const uint64_t entries[15] = {
      Entry(&OpReset),       Entry(&OpAdvance),  Entry(&OpBias),      Entry(&OpScanRange), Entry(&OpNext),
      Entry(&OpPoints),      Entry(&OpPeriod),   Entry(&OpLowest),    Entry(&OpHighest),   Entry(&OpKind),
      Entry(&OpAccepts<T>),  Entry(&OpIERange),  Entry(&OpIsConst<T>), Entry(&OpInit<T>),  Entry(&OpPreStep),
  };
  std::memcpy(t, entries, sizeof entries);
}

TvxSignal* Attached(Pstat* p) { return p ? static_cast<TvxSignal*>(p->signal) : nullptr; }

int Fail(DWORD code) {
  SetLastError(code);
  return 0;
}

// Whether the board's control mode suits the signal; a current signal also
// needs its IE range, and a board whose limits refuse that range would
// apply a current off by decades.
bool KindFits(Pstat* p, const TvxSignal* s) {
  int ctrl = PstatCtrlMode(p);
  if (s->kind == TVX_SIG_CURRENT) return ctrl == 0 && PstatSetIERange(p, s->ie_range) == s->ie_range;
  if (s->kind >= 1 && s->kind <= 3) return ctrl != 0;
  return s->kind == TVX_SIG_ANY;
}

int Register(uint32_t type, void* out) {
  if (out) *static_cast<const uint64_t**>(out) = SignalTableOf(type);
  return 0;
}

}  // namespace

namespace tvx::pstat {

void FillSignalOperations(uint64_t* tables) {
  Fill<TVX_SIG_CAL>(tables + 0 * kSignalTableEntries);
  Fill<TVX_SIG_CONST>(tables + 1 * kSignalTableEntries);
  Fill<TVX_SIG_DSTEP>(tables + 2 * kSignalTableEntries);
  Fill<TVX_SIG_MSTEP>(tables + 3 * kSignalTableEntries);
  Fill<TVX_SIG_RAMP>(tables + 4 * kSignalTableEntries);
  Fill<TVX_SIG_RUPDN>(tables + 5 * kSignalTableEntries);
  Fill<TVX_SIG_STEP>(tables + 6 * kSignalTableEntries);
  Fill<TVX_SIG_UPDN>(tables + 7 * kSignalTableEntries);
  Fill<TVX_SIG_PV>(tables + 8 * kSignalTableEntries);
}

const uint64_t* SignalTableOf(uint32_t type) {
  auto* base = static_cast<const uint64_t*>(SignalTables());
  if (!base || type < TVX_SIG_CAL || type > TVX_SIG_PV) return nullptr;
  return base + (type - TVX_SIG_CAL) * kSignalTableEntries;
}

}  // namespace tvx::pstat

extern "C" {

int PstatInitSignal(Pstat* p) {
  TvxSignal* s = Attached(p);
  if (!s) return Fail(kNoSignal);
  p->signal_points = s->npoints;
  p->shared.point_counter = 0;
  if (!KindFits(p, s)) return Fail(kWrongKind);
  int valid = 0;
  TvxPstatLock(&p->shared);
  TvxSignalReset(s);
  float first = TvxSignalNext(s, &valid, nullptr, nullptr);
  TvxPstatUnlock(&p->shared);
  if (!valid) return Fail(kNoFirstPoint);
  // The drivers step the signal from its system address, with their
  // routine for its type.
  uint64_t address = SystemAddressOf(s);
  TvxPstatLock(&p->shared);
  p->shared.signal = address;
  p->shared.signal_routine = s->type;
  p->shared.signal_running = 0;
  // A pulse train's first cycle owes nothing to the last run's.
  p->shared.pv_prev_cycle = 0;
  p->shared.pv_over = 0;
  p->shared.pv_under = 1;
  p->shared.pv_v_phase[0] = p->shared.pv_v_phase[1] = 0;
  TvxPstatUnlock(&p->shared);
  PstatSetTimer(p, s->period);
  PstatSetBias(p, s->bias);
  PstatSetScanRange(p, s->scan_range);
  PstatSetScan(p, first);
  PstatLatchDacs(p);
  return 1;
}

// The lock keeps the step out of the interrupt routine's; the scan write
// takes it itself.
int PstatNewPoint(Pstat* p) {
  TvxSignal* s = Attached(p);
  if (!s) return 0;
  int valid = 0;
  TvxPstatLock(&p->shared);
  float value = TvxSignalNext(s, &valid, nullptr, nullptr);
  if (valid) p->shared.signal_running = 1;
  TvxPstatUnlock(&p->shared);
  if (valid) PstatSetScan(p, value);
  return valid;
}

int PstatAdvanceSignal(Pstat* p) {
  TvxSignal* s = Attached(p);
  if (!s) return 0;
  TvxPstatLock(&p->shared);
  int moved = TvxSignalAdvance(s);
  TvxPstatUnlock(&p->shared);
  return moved;
}

int PstatSignalIsConst(Pstat* p) {
  TvxSignal* s = Attached(p);
  return s && (s->type == TVX_SIG_CONST || s->type == TVX_SIG_CAL) ? 1 : 0;
}

int ExpSignalCalRegister(Evalue*, void* out) { return Register(TVX_SIG_CAL, out); }
int ExpSignalConstRegister(Evalue*, void* out) { return Register(TVX_SIG_CONST, out); }
int ExpSignalDstepRegister(Evalue*, void* out) { return Register(TVX_SIG_DSTEP, out); }
int ExpSignalMstepRegister(Evalue*, void* out) { return Register(TVX_SIG_MSTEP, out); }
int ExpSignalPVRegister(Evalue*, void* out) { return Register(TVX_SIG_PV, out); }
int ExpSignalRampRegister(Evalue*, void* out) { return Register(TVX_SIG_RAMP, out); }
int ExpSignalRUpdnRegister(Evalue*, void* out) { return Register(TVX_SIG_RUPDN, out); }
int ExpSignalStepRegister(Evalue*, void* out) { return Register(TVX_SIG_STEP, out); }
int ExpSignalUpdnRegister(Evalue*, void* out) { return Register(TVX_SIG_UPDN, out); }

}  // extern "C"
