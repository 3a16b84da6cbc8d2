// The IVT curve: current and potential versus time on one potentiostat.
// The object's data is the curve header followed by the fields below.
//
// Threads. The script thread makes, runs, configures and frees the curve;
// while a run goes on it is frozen and the cook thread stores the points,
// serves the runner's buttons and ends the run (the thaw). `running` is
// written by the script thread only before it freezes and by the cook
// thread only while the script thread is frozen; `stop_reason` is written
// by the cook thread during a run and read by the script thread after it.
#pragma once
#include <cstdint>

#include "tarvix/curve.h"
#include "tarvix/handler_table.h"
#include "tarvix/value.h"

namespace tvx::experiments {

// The handler's 36-byte record, as the curve queue carries it.
struct IvtRecord {
  uint32_t point;
  uint8_t ranges[3];
  uint8_t status;  // bit 5 set: the point is plotted
  float t, sig, im, vf, vu, ach;
  int32_t stop_code;  // 0, or the stop condition (1-6) this point met
};
static_assert(sizeof(IvtRecord) == 36);

// One table row: the columns T, Vf, Vu, Im, Sig, Ach, Over in that order.
struct IvtRow {
  float t, vf, vu, im, sig, ach;
  uint32_t over;
};
static_assert(sizeof(IvtRow) == 28);

struct IvtCurve {
  CurveHeader header;
  int32_t stop_reason;
  int32_t measure_ach;
  int32_t interrupt_test;
  const TvxAnyFn* pstat_table;
  void* board;
  Evalue pstat;  // keeps the potentiostat object alive as long as the curve
  const TvxAnyFn* handler;
  void* acquisition;
};

inline IvtCurve* Ivt(CurveHeader* c) { return reinterpret_cast<IvtCurve*>(c); }

// The status text of a stop code ("Curve Done" for none).
const char* IvtStopText(int32_t code);

// The handler's operations; a missing handler or object does nothing.
void IvtHandlerOp(const IvtCurve* s, int slot);

// The cook window's procedure (cook thread).
LRESULT IvtCookProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The script thread's IVT object of a value; a parameter error otherwise.
IvtCurve* IvtSelf(Evalue* value);

}  // namespace tvx::experiments
